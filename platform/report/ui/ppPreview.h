#pragma once
// Previewer forms: the base class of the window that shows a report on screen (TppCustomPreviewer), the engine's
// own previewer (TppPrintPreview: a tool bar with print, zoom and paging buttons over a viewer), and the registry that
// tells the engine which previewer class to create.
//
// The engine creates the registered class for every report shown on screen, sets its report, fires the report's
// OnPreviewFormCreate, calls Init, generates the pages into the viewer and shows the form (modally when the report's
// ModalPreview is set); it frees the form afterwards. Errors: none of their own.

#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "ppViewer.h"

class TppReport;

class TppCustomPreviewer : public TForm
{
  ORVAN_COMPONENT_CLASS(TppCustomPreviewer, TForm)

  explicit TppCustomPreviewer(TComponent* AOwner);

  // The report shown; not owned.
  TppReport* Report() const { return FReport; }
  void SetReport(TppReport* Value);
  TppViewer* Viewer() { return GetViewer(); }

  // The viewer of the form: the first one it owns by default. Not owned by the caller.
  virtual TppViewer* GetViewer();
  // Called by the engine before the form shows: the viewer takes the report.
  virtual void Init();
  // Called when the language of the engine's texts changes; the base does nothing.
  virtual void LanguageChanged() {}

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TppReport* FReport = nullptr;
};

// The engine's previewer: "Print Preview" with a tool bar (print, whole page, page width, 100 %, first, prior, next,
// last, close), a page label and the viewer.
class TppPrintPreview : public TppCustomPreviewer
{
  ORVAN_COMPONENT_CLASS(TppPrintPreview, TppCustomPreviewer)

  explicit TppPrintPreview(TComponent* AOwner);

  TppViewer* GetViewer() override { return FViewer; }
  void LanguageChanged() override;

  TPanel* ToolBar() const { return FToolBar; }
  TLabel* PageLabel() const { return FPageLabel; }

protected:
  void CreateComponents() override;

private:
  TButton* AddButton(const std::string& Name, int32_t& Left, const TNotifyEvent& Click);
  void ViewerPageChange(TObject* Sender);
  void ViewerPrintStateChange(TObject* Sender);
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);

  TPanel* FToolBar = nullptr;
  TppViewer* FViewer = nullptr;
  TLabel* FPageLabel = nullptr;
  TButton* FCloseButton = nullptr;
};

// Registers FormClass (a TppCustomPreviewer descendant that can be created by name) as the class the engine creates
// for Ancestor, replacing any class registered for it before.
void ppRegisterForm(TClass Ancestor, TClass FormClass);
// Removes the registration of FormClass; the engine's own class takes its place again.
void ppUnRegisterForm(TClass FormClass);
// The class registered for Ancestor, else the engine's own (TppPrintPreview for TppCustomPreviewer), else nullptr.
TClass ppGetFormClass(TClass Ancestor);
