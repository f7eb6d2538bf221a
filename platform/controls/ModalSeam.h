#pragma once
// The modal seam: every modal loop (a form's ShowModal, the standard message dialog, ShowMessage,
// Application->ShowException) runs through TForm::ShowModal, which asks the seam how to run it.
//
// Without a script a real Qt modal loop runs. A test installs a TModalScript: each modal form that opens is laid out
// and shown (offscreen under the test platform), then the script's steps act on it, one after another, until the form
// has a modal result. A step that cannot act (no such button) and a modal form still open when the script has no step
// left raise EInvalidOperation, so a scripted run never waits for a person.

#include "Controls.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// What the script saw of one modal form.
struct TModalRecord
{
  std::string ClassName;
  std::string Caption;
  std::string Text;                 // the lines of the form's "Message" memo, if it has one
  std::vector<std::string> Buttons; // captions of the form's buttons in creation order
  TModalResult Result = mrNone;
};

using TModalAction = std::function<void(TForm& Form)>;

class TModalScript
{
public:
  // Installs the script; scripts nest, the newest one acts.
  TModalScript();
  ~TModalScript();
  TModalScript(const TModalScript&) = delete;
  TModalScript& operator=(const TModalScript&) = delete;

  // Presses the visible, enabled button whose caption is Caption (with or without its "&" marks).
  TModalScript& PressButton(const std::string& Caption);
  // Presses the visible, enabled button whose modal result is Result.
  TModalScript& PressResult(TModalResult Result);
  // Closes the window as its title-bar button does.
  TModalScript& CloseWindow();
  // Sends a key press to the form's focused control (or the form).
  TModalScript& PressKey(uint16_t Key, TShiftState Shift = {});
  // Runs Action on the shown form; it may set the modal result itself.
  TModalScript& Run(TModalAction Action);

  size_t Remaining() const { return FSteps.size(); }
  const std::vector<TModalRecord>& Shown() const { return FShown; }

  // The acting script, or nullptr. Not owned by the caller.
  static TModalScript* Active();

  // Called by TForm::ShowModal.
  void Opened(TForm& Form);
  void Step(TForm& Form);
  void Closed(TForm& Form);

private:
  struct TStep
  {
    std::string Description;
    TModalAction Action;
  };
  TModalScript& Add(std::string Description, TModalAction Action);

  std::deque<TStep> FSteps;
  std::vector<TModalRecord> FShown;
  TModalScript* FOuter = nullptr;
};
