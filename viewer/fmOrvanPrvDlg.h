#pragma once
// The print preview form: the window in which the user looks at a report, with its main menu, tool bar (zoom box,
// page box and page count), status bar, keyboard paging and the commands Open, Save As, Print, Print Dialog and Copy
// Object ID. RegisterPreviewForm makes it the report engine's previewer form; the engine creates one for every report
// shown on screen, calls Init, shows it and frees it afterwards.
//
// The form serves other programs of the same family too: ApplicationSource says which one it runs in.
//
// Errors: Init raises Exception "Application source not defined" for ApplicationSource 0. The commands' errors
// (printing, a page number that is not a number, Save As, WinFax: EOrvanPrinterDevice) go to the application's
// exception handling when the user gives the command, and the preview stays open.

#include "controls/ActnList.h"
#include "controls/ComCtrls.h"
#include "controls/FileDialogs.h"
#include "controls/ListCtrls.h"
#include "controls/Mask.h"
#include "controls/Menus.h"
#include "report/ui/ppPreview.h"

#include <cstdint>
#include <string>

class TLangForm;
class TdtmRptTable;

// The program the preview runs in: 0 undefined, 1 a program with internal mail, 2 the viewer.
extern uint8_t ApplicationSource;

ORVAN_EXCEPTION_CLASS(EOrvanPrinterDevice, Exception)

class TfrmPrintPreviewRB : public TppCustomPreviewer
{
  ORVAN_COMPONENT_CLASS(TfrmPrintPreviewRB, TppCustomPreviewer)

  explicit TfrmPrintPreviewRB(TComponent* AOwner);

  // The engine's texts for the hints, the close button and the caption.
  void LanguageChanged() override;
  TppViewer* GetViewer() override { return ppViewer_; }
  // Before the form shows: raises for an undefined ApplicationSource; the viewer takes the report.
  void Init() override;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormShow(TObject* Sender);
  // Paging and scrolling keys of the form and its edits.
  void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void ppViewer_PageChange(TObject* Sender);
  void ppViewer_PrintStateChange(TObject* Sender);
  void ppViewer_StatusChange(TObject* Sender);
  void btnAutoSearchClick(TObject* Sender);
  void mskPreviewPage_KeyPress(TObject* Sender, char16_t& Key);
  void mskPreviewPercentageKeyPress(TObject* Sender, char16_t& Key);
  void mskPreviewPercentageChange(TObject* Sender);
  void cbxZoomChange(TObject* Sender);
  void cbxZoomKeyPress(TObject* Sender, char16_t& Key);
  void actPrint_Execute(TObject* Sender);
  void actPreviewPrintDialog_Execute(TObject* Sender);
  void actPreviewWhole_Execute(TObject* Sender);
  void actPreviewWidth_Execute(TObject* Sender);
  void actPreview100Percent_Execute(TObject* Sender);
  void actPreviewFirst_Execute(TObject* Sender);
  void actPreviewPrior_Execute(TObject* Sender);
  void actPreviewNext_Execute(TObject* Sender);
  void actPreviewLast_Execute(TObject* Sender);
  // Cancels a running print, else closes the form.
  void actPreviewClose_Execute(TObject* Sender);
  void actReportSaveAs_Execute(TObject* Sender);
  // Asks for another report file; the load that showed this preview loads it once the preview has closed.
  void actOpenReport_Execute(TObject* Sender);
  void actSendToMailRecipient_Execute(TObject* Sender);
  void actSendToMailRecipientMAPI_Execute(TObject* Sender);
  void actSinglePageView_Execute(TObject* Sender);
  void actDoublePageView_Execute(TObject* Sender);
  void actContinuesPageView_Execute(TObject* Sender);
  void actContinuesDoublePageView_Execute(TObject* Sender);
  void mniToolbarClick(TObject* Sender);
  // Prints on the WinFax printer; EOrvanPrinterDevice when there is none.
  void mniWinFaxClick(TObject* Sender);
  void mniOptions_Click(TObject* Sender);
  void mniAboutClick(TObject* Sender);
  // The report's Detail ObjectID_COM onto the clipboard (the viewer's own reports only).
  void btnCopyObjectID_COM_Click(TObject* Sender);

  // Components, owned by the form.
  TppViewer* ppViewer_ = nullptr;
  TEdit* edtFocus = nullptr;
  TMaskEdit* mskPreviewPage_ = nullptr;
  TComboBox* cbxZoom = nullptr;
  TMaskEdit* mskPreviewPercentage = nullptr;
  TEdit* PageCountEdit = nullptr;
  TSaveDialog* dlgSaveQueryReport = nullptr;
  TLangForm* lngPrintPreviewRB = nullptr;
  TStatusBar* StatusBar = nullptr; // made by FormCreate
  TMainMenu* mnuMain = nullptr;
  TActionList* ActionList = nullptr;
  TToolBar* MainToolbar = nullptr;

  TAction* actPrint_ = nullptr;
  TAction* actPreviewPrintDialog_ = nullptr;
  TAction* actPreviewWhole_ = nullptr;
  TAction* actPreviewWidth_ = nullptr;
  TAction* actPreview100Percent_ = nullptr;
  TAction* actPreviewFirst_ = nullptr;
  TAction* actPreviewPrior_ = nullptr;
  TAction* actPreviewNext_ = nullptr;
  TAction* actPreviewLast_ = nullptr;
  TAction* actPreviewClose_ = nullptr;
  TAction* actReportSaveAs_ = nullptr;
  TAction* actOpenReport_ = nullptr;
  TAction* actSendToMailRecipient_ = nullptr;
  TAction* actSendToMailRecipientMAPI_ = nullptr;
  TAction* actSinglePageView_ = nullptr;
  TAction* actDoublePageView_ = nullptr;
  TAction* actContinuesPageView_ = nullptr;
  TAction* actContinuesDoublePageView_ = nullptr;

  TMenuItem* mniSendTo = nullptr;
  TMenuItem* mniMailRecipient = nullptr;
  TMenuItem* mniInternalMailRecipient = nullptr;
  TMenuItem* mniWinFax = nullptr;
  TMenuItem* mniToolbar = nullptr;
  TMenuItem* mniOptions_ = nullptr;
  TMenuItem* mniAbout = nullptr;

  TToolButton* btnPrint = nullptr;
  TToolButton* btnMail = nullptr;
  TToolButton* btnAutoSearch = nullptr;
  TToolButton* btnWhole = nullptr;
  TToolButton* btnWidth = nullptr;
  TToolButton* btn100Percent = nullptr;
  TToolButton* btnFirst = nullptr;
  TToolButton* btnPrior = nullptr;
  TToolButton* btnNext = nullptr;
  TToolButton* btnLast = nullptr;
  TToolButton* btnCopyObjectID_COM = nullptr;
  TToolButton* btnClose = nullptr;

protected:
  void CreateComponents() override;

private:
  void CreateActions();
  void CreateMenu();
  void CreateToolbar();
  // Prints the report through the viewer, with or without the print dialog.
  void PrintReport(bool ShowPrintDialog);
  // The company data folder's "QueryReport/", created when missing.
  std::string GetQueryReportFolder() const;
  // The file name chosen in dlgSaveQueryReport, empty when cancelled.
  std::string AskQueryReportFileName();
  void SaveQueryReport(const std::string& FileName);
  // The report data module that owns the report, or nullptr. Not owned by the caller.
  TdtmRptTable* ReportModule() const;
  // The zoom setting's calculated zoom into the percentage edit.
  void ShowCalculatedZoom();

  bool FZoomSyncing = false; // the zoom box and the percentage edit are passing a value to each other
};

// Start-up and program-end work of the unit: registers the preview form as the report engine's previewer form,
// replacing the form registered before, and removes that registration again.
void RegisterPreviewForm();
void UnregisterPreviewForm();
