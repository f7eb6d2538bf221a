#pragma once
// The "List of all forms" picker of the run-time translation editor: a tool window with one sorted list of the open
// forms (but itself and its owner) and the data modules that carry a language form component, by name. A
// double-click picks the selected entry and closes the window; closing it otherwise picks nothing.

#include "controls/Forms.h"
#include "controls/ListCtrls.h"

class TfrmListAllForms : public TForm
{
  ORVAN_COMPONENT_CLASS(TfrmListAllForms, TForm)

  explicit TfrmListAllForms(TComponent* AOwner);

  // Shows the picker modally, owned by AOwner, with Selected preselected; the picked form or data module, or
  // nullptr. Not owned by the caller.
  static TComponent* PickForm(TComponent* AOwner, const TComponent* Selected);

  // Lists the forms and data modules anew and selects Selected when it is listed.
  void FillList(const TComponent* Selected);
  // The picked entry once the window closed with a pick, else nullptr; not owned.
  TComponent* Picked() const { return FPicked; }

  TListBox* lstForms = nullptr;

  void lstFormsDblClick(TObject* Sender);

protected:
  void CreateComponents() override;

private:
  TComponent* FPicked = nullptr;
};
