/*
 * Builds and drives the print preview window around a TppViewer, which does the paging, zooming
 * and printing. CreateComponents makes the actions first, because menu items and tool buttons both
 * take them over; user input then reaches the viewer through the handlers, and the viewer's events
 * come back to refresh the page number, zoom, status bar and enabled state. The zoom is held in
 * two coupled edits, with FZoomSyncing keeping their change events from calling each other in
 * circles. What saving does depends on who owns the report: the viewer's data module or one of two
 * query forms.
 */
#include "fmOrvanPrvDlg.h"

#include "MessageGroup.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmAboutRpt.h"
#include "utReportHelpers.h"
#include "utRptUtils.h"
#include "utUtils.h"

#include "Language/LangComp.h"
#include "controls/Clipbrd.h"
#include "controls/Mouse.h"
#include "report/ppTexts.h"
#include "report/ui/ppViewerLayout.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <algorithm>

// 0 means not set, and Init refuses to go on with it; 1 shows the mail action and 2 the Copy ID
// button (see FormShow).
uint8_t ApplicationSource = 0;

namespace {

// The character Enter delivers in a key press event. The zoom handlers also pass it on to one
// another, to act as if Enter had been pressed.
constexpr char16_t KeyEnter = 13;

// The owners of query reports, whose previews save their report as a document.
constexpr const char* QueryReportOwners[] = {"TfrmRBuilder_Prepared", "TfrmQueriesSelfDesign"};

// Saves the report of the viewer's own data module as a report file, through the module's save dialog.
void SaveModuleReport(TdtmRptTable& Module, TppReport& Report)
{
  // Both locals exist to fill parameters of the call; nothing here reads them afterwards.
  TReportAttributes Attributes;
  std::string DestFileName;
  Module.SaveReport(raSaveToFile, rpt::NoStream, rpt::NoFileNames, Module.DefaultPassword(),
                    Module.ShowPasswordDialog(), &Report, rffTuq, rpt::ShowSaveDialog, rpt::NoAttachment,
                    rpt::BestJpegQuality, rpt::NoScp, DestFileName, rpt::NoForcedFileName, &Attributes,
                    Module.TblRptDetail_DetailDataSetVersion->AsInteger());
}

// Sets Report's printer back to Name; a printer that went away meanwhile leaves the setup as it is.
void RestorePrinterName(TppReport& Report, const std::string& Name)
{
  // This also runs while mniWinFaxClick is passing on an error, which an EStringListError from
  // here would otherwise replace.
  try {
    Report.PrinterSetup().SetPrinterName(Name);
  } catch (const EStringListError&) {
  }
}

} // namespace

TfrmPrintPreviewRB::TfrmPrintPreviewRB(TComponent* AOwner) : TppCustomPreviewer(AOwner) {}

void TfrmPrintPreviewRB::CreateComponents()
{
  SetName("frmPrintPreviewRB");
  SetCaption("Print Preview");
  SetBorderIcons({biSystemMenu, biMaximize});
  SetClientWidth(931);
  SetClientHeight(754);
  SetPosition(poScreenCenter);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

  CreateActions();
  CreateMenu();
  CreateToolbar();

  ppViewer_ = TComponent::Create<TppViewer>(*this);
  ppViewer_->SetName("ppViewer_");
  ppViewer_->SetParent(this);
  ppViewer_->SetAlign(alClient);
  ppViewer_->SetDeadSpace(30);
  ppViewer_->SetZoomPercentage(100);
  // FormShow reads this setting back to decide which zoom action is checked.
  ppViewer_->SetZoomSetting(zsWholePage);
  ppViewer_->OnPageChange = [this](TObject* Sender) { ppViewer_PageChange(Sender); };
  ppViewer_->OnPrintStateChange = [this](TObject* Sender) { ppViewer_PrintStateChange(Sender); };
  ppViewer_->OnStatusChange = [this](TObject* Sender) { ppViewer_StatusChange(Sender); };
  // The page area takes the keys first; they page and scroll as in the edits.
  ppViewer_->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  SetActiveControl(ppViewer_);

  dlgSaveQueryReport = TComponent::Create<TSaveDialog>(*this);
  dlgSaveQueryReport->SetName("dlgSaveQueryReport");
  // A name typed without an extension becomes a PDF; SaveQueryReport picks the output format from
  // the extension.
  dlgSaveQueryReport->SetDefaultExt("pdf");
  dlgSaveQueryReport->SetFilter(
      "Adobe PDF Files|*.pdf|Microsoft Excel Workbook|*.xls|Rich Text Format|*.rtf|Word Document|*.doc");
  // Adds to the options already set rather than replacing them, so that the dialog asks before an
  // existing file is overwritten.
  dlgSaveQueryReport->SetOptions(dlgSaveQueryReport->Options() | ofOverwritePrompt);

  lngPrintPreviewRB = TComponent::Create<TLangForm>(*this);
  lngPrintPreviewRB->SetName("lngPrintPreviewRB");
  lngPrintPreviewRB->SetLangManager("LangManager");
  lngPrintPreviewRB->SetLoadLanguageOn(ltAfterOnCreate);

  // Has to come after CreateToolbar, because it writes to the buttons.
  LanguageChanged();
}

void TfrmPrintPreviewRB::CreateActions()
{
  ActionList = TComponent::Create<TActionList>(*this);
  ActionList->SetName("ActionList");
  // Field is a reference to the member, so a call both creates the action and fills the form's
  // pointer. Key 0 means no shortcut and Group 0 an ordinary command. A positive group makes the
  // action one of a set in which one is checked at a time: 1 for the zoom, 2 for the page display.
  const auto Add = [this](TAction*& Field, const char* Name, const char* Caption, const char* Hint,
                          void (TfrmPrintPreviewRB::*Handler)(TObject*), TShortCut Key = 0, int32_t Group = 0) {
    Field = TComponent::Create<TAction>(*this);
    Field->SetName(Name);
    Field->SetActionList(ActionList);
    Field->SetCaption(Caption);
    Field->SetHint(Hint);
    Field->SetShortCut(Key);
    // Copies the member pointer, since the lambda lives on in the action after Add has returned.
    Field->OnExecute = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    if (Group > 0) {
      Field->SetGroupIndex(Group);
      Field->SetAutoCheck(true);
    }
  };
  using F = TfrmPrintPreviewRB;
  Add(actPrint_, "actPrint_", "&Print", "Print Report", &F::actPrint_Execute, ShortCut('P', {ssCtrl}));
  Add(actPreviewPrintDialog_, "actPreviewPrintDialog_", "Print &Dialog...", "Print Dialog",
      &F::actPreviewPrintDialog_Execute);
  Add(actPreviewWhole_, "actPreviewWhole_", "Preview &Whole", "Whole Page", &F::actPreviewWhole_Execute, 0, 1);
  Add(actPreviewWidth_, "actPreviewWidth_", "Preview W&idth", "Page Width", &F::actPreviewWidth_Execute, 0, 1);
  Add(actPreview100Percent_, "actPreview100Percent_", "100 &Percent", "100 %", &F::actPreview100Percent_Execute, 0, 1);
  Add(actPreviewFirst_, "actPreviewFirst_", "&First Page", "First Page", &F::actPreviewFirst_Execute);
  Add(actPreviewPrior_, "actPreviewPrior_", "&Prior Page", "Prior Page", &F::actPreviewPrior_Execute);
  Add(actPreviewNext_, "actPreviewNext_", "&Next Page", "Next Page", &F::actPreviewNext_Execute);
  Add(actPreviewLast_, "actPreviewLast_", "&Last Page", "Last Page", &F::actPreviewLast_Execute);
  // VK_F1 + 3 is the code of F4, because the function key codes run in sequence: the shortcut is
  // Ctrl+F4.
  Add(actPreviewClose_, "actPreviewClose_", "&Close", "Close", &F::actPreviewClose_Execute,
      ShortCut(VK_F1 + 3, {ssCtrl}));
  Add(actReportSaveAs_, "actReportSaveAs_", "Save &As...", "Save As", &F::actReportSaveAs_Execute,
      ShortCut('S', {ssCtrl}));
  Add(actOpenReport_, "actOpenReport_", "&Open...", "Open Report", &F::actOpenReport_Execute, ShortCut('O', {ssCtrl}));
  Add(actSendToMailRecipient_, "actSendToMailRecipient_", "&Internal Mail Recipient...", "",
      &F::actSendToMailRecipient_Execute, ShortCut('M', {ssAlt}));
  Add(actSendToMailRecipientMAPI_, "actSendToMailRecipientMAPI_", "&Mail Recipient...", "Email Report",
      &F::actSendToMailRecipientMAPI_Execute, ShortCut('M', {ssCtrl}));
  Add(actSinglePageView_, "actSinglePageView_", "Single Page View", "Single Page View", &F::actSinglePageView_Execute,
      0, 2);
  Add(actDoublePageView_, "actDoublePageView_", "Two Page View", "Two Page View", &F::actDoublePageView_Execute, 0, 2);
  Add(actContinuesPageView_, "actContinuesPageView_", "Page Scrolling", "Page Scrolling",
      &F::actContinuesPageView_Execute, 0, 2);
  Add(actContinuesDoublePageView_, "actContinuesDoublePageView_", "Two Page Scrolling", "Two Page Scrolling",
      &F::actContinuesDoublePageView_Execute, 0, 2);
  // A starting mark only: the viewer begins with the whole page, and FormShow moves the mark to
  // match the viewer's setting.
  actPreview100Percent_->SetChecked(true);
  actSinglePageView_->SetChecked(true);
}

void TfrmPrintPreviewRB::CreateMenu()
{
  mnuMain = TComponent::Create<TMainMenu>(*this);
  mnuMain->SetName("mnuMain");
  // The form owns the item, while Parent only places it in the menu. A caption of "-" gives a
  // separator line.
  const auto Item = [this](TMenuItem* Parent, const std::string& Name, const std::string& Caption = {}) {
    auto* I = TComponent::Create<TMenuItem>(*this);
    I->SetName(Name);
    I->SetCaption(Caption);
    Parent->Add(I);
    return I;
  };
  // The caption is left out because the action supplies it, along with the shortcut and the
  // handler. RadioGroup repeats the action's own group number, so the menu shows the same set with
  // radio marks.
  const auto ActionItem = [&](TMenuItem* Parent, const std::string& Name, TAction* Action, int32_t RadioGroup = 0) {
    TMenuItem* I = Item(Parent, Name);
    I->SetAction(Action);
    if (RadioGroup > 0) {
      I->SetRadioItem(true);
      I->SetGroupIndex(RadioGroup);
    }
    return I;
  };

  TMenuItem* File = Item(mnuMain->Items(), "mniFile", "&File");
  ActionItem(File, "mniOpen", actOpenReport_);
  Item(File, "mniFileSeparator1", "-");
  ActionItem(File, "mniSaveAs", actReportSaveAs_);
  mniSendTo = Item(File, "mniSendTo", "Sen&d To");
  mniMailRecipient = ActionItem(mniSendTo, "mniMailRecipient", actSendToMailRecipientMAPI_);
  mniMailRecipient->SetDefault(true);
  mniInternalMailRecipient = ActionItem(mniSendTo, "mniInternalMailRecipient", actSendToMailRecipient_);
  Item(mniSendTo, "mniSendToSeparator", "-")->SetVisible(false);
  mniWinFax = Item(mniSendTo, "mniWinFax", "&WinFax");
  mniWinFax->SetVisible(false);
  mniWinFax->OnClick = [this](TObject* Sender) { mniWinFaxClick(Sender); };
  Item(File, "mniFileSeparator2", "-");
  ActionItem(File, "mniPrintDialog", actPreviewPrintDialog_);
  ActionItem(File, "mniPrint", actPrint_);
  Item(File, "mniFileSeparator3", "-");
  ActionItem(File, "mniClose", actPreviewClose_);

  TMenuItem* View = Item(mnuMain->Items(), "mniView", "&View");
  mniToolbar = Item(View, "mniToolbar", "&Toolbar");
  // Matches the toolbar's starting state; mniToolbarClick keeps the mark up to date from then on.
  mniToolbar->SetChecked(true);
  mniToolbar->OnClick = [this](TObject* Sender) { mniToolbarClick(Sender); };
  Item(View, "mniViewSeparator1", "-");
  TMenuItem* Zoom = Item(View, "mniZoom", "Zoom");
  ActionItem(Zoom, "mniWhole", actPreviewWhole_, 1);
  ActionItem(Zoom, "mniWidth", actPreviewWidth_, 1);
  ActionItem(Zoom, "mni100Percent", actPreview100Percent_, 1);
  TMenuItem* PageDisplay = Item(View, "mniPageDisplay", "Page Display");
  ActionItem(PageDisplay, "mniSinglePageView", actSinglePageView_, 2);
  ActionItem(PageDisplay, "mniDoublePageView", actDoublePageView_, 2);
  ActionItem(PageDisplay, "mniContinuesPageView", actContinuesPageView_, 2);
  ActionItem(PageDisplay, "mniContinuesDoublePageView", actContinuesDoublePageView_, 2);
  Item(View, "mniViewSeparator2", "-");
  mniOptions_ = Item(View, "mniOptions_", "&Options...");
  mniOptions_->OnClick = [this](TObject* Sender) { mniOptions_Click(Sender); };

  TMenuItem* Navigate = Item(mnuMain->Items(), "mniNavigate", "Navigate");
  ActionItem(Navigate, "mniFirst", actPreviewFirst_);
  ActionItem(Navigate, "mniPrior", actPreviewPrior_);
  ActionItem(Navigate, "mniNext", actPreviewNext_);
  ActionItem(Navigate, "mniLast", actPreviewLast_);

  TMenuItem* Help = Item(mnuMain->Items(), "mniHelp", "&Help");
  mniAbout = Item(Help, "mniAbout", "&About...");
  mniAbout->OnClick = [this](TObject* Sender) { mniAboutClick(Sender); };

  SetMenu(mnuMain);
}

void TfrmPrintPreviewRB::CreateToolbar()
{
  MainToolbar = TComponent::Create<TToolBar>(*this);
  MainToolbar->SetName("MainToolbar");
  MainToolbar->SetParent(this);
  MainToolbar->SetAlign(alTop);
  MainToolbar->SetHeight(29);
  // The buttons are laid out once, when all are in: a failure on the way frees the half-made form anyway.
  MainToolbar->DisableAlign();
  // Counts up across the calls because component names have to be unique within their owner:
  // tbsSeparator1, tbsSeparator2 and so on.
  int32_t Separators = 0;
  const auto Separator = [&] {
    auto* S = TComponent::Create<TToolButton>(*this);
    S->SetName("tbsSeparator" + std::to_string(++Separators));
    S->SetStyle(tbsSeparator);
    S->SetParent(MainToolbar);
  };
  // The buttons show short labels in place of glyphs; their hints name them in full.
  const auto Button = [this](const std::string& Name, const std::string& Label, TAction* Action,
                             TToolButtonStyle Style = tbsButton) {
    auto* B = TComponent::Create<TToolButton>(*this);
    B->SetName(Name);
    B->SetStyle(Style);
    // Grouped check buttons standing side by side form one set, so the separator between the page
    // display and zoom buttons keeps the two sets apart.
    B->SetGrouped(Style == tbsCheck);
    B->SetAction(Action);
    // Comes after SetAction, which brings the action's own caption: "Save" replaces "Save &As..."
    // on the button.
    B->SetCaption(Label);
    B->SetParent(MainToolbar);
    return B;
  };
  // T is deduced from the member passed in, so one lambda creates the edits and the zoom box
  // alike, each with its own class.
  const auto Edit = [this]<class T>(T*& Field, const std::string& Name, const std::string& Hint, int32_t Width) {
    Field = TComponent::Create<T>(*this);
    Field->SetName(Name);
    Field->SetHint(Hint);
    Field->SetWidth(Width);
    Field->SetParent(MainToolbar);
  };
  const auto KeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

  btnPrint = Button("btnPrint", "Print", actPrint_);
  Separator();
  Button("btnSaveAs", "Save", actReportSaveAs_);
  btnMail = Button("btnMail", "Mail", actSendToMailRecipient_);
  // This action has an empty hint, so the button gets its own once the action is attached.
  btnMail->SetHint("Email Report");
  Separator();
  btnAutoSearch = Button("btnAutoSearch", "Search", nullptr);
  btnAutoSearch->SetHint("Search");
  btnAutoSearch->OnClick = [this](TObject* Sender) { btnAutoSearchClick(Sender); };
  Separator();
  Button("btnSinglePageView", "1 Page", actSinglePageView_, tbsCheck);
  Button("btnDoublePageView", "2 Pages", actDoublePageView_, tbsCheck);
  Button("btnContinuesPageView", "Scroll", actContinuesPageView_, tbsCheck);
  Button("btnContinuesDoublePageView", "2 Scroll", actContinuesDoublePageView_, tbsCheck);
  Separator();
  btnWhole = Button("btnWhole", "Whole", actPreviewWhole_, tbsCheck);
  btnWidth = Button("btnWidth", "Width", actPreviewWidth_, tbsCheck);
  btn100Percent = Button("btn100Percent", "100%", actPreview100Percent_, tbsCheck);
  Edit(mskPreviewPercentage, "mskPreviewPercentage", "Edit Percent", 45);
  // Up to three digits, then a fixed blank and percent sign: five characters, as in the maximum
  // length below. The middle field 0 keeps the fixed characters out of Text, so "100 %" reads back
  // as 100.
  mskPreviewPercentage->SetEditMask("999\\ %;0; ");
  mskPreviewPercentage->SetMaxLength(5);
  // The edit is hidden but still carries the zoom figure between the viewer and the zoom box.
  mskPreviewPercentage->SetVisible(false);
  mskPreviewPercentage->OnChange = [this](TObject* Sender) { mskPreviewPercentageChange(Sender); };
  mskPreviewPercentage->OnKeyPress = [this](TObject* Sender, char16_t& Key) {
    mskPreviewPercentageKeyPress(Sender, Key);
  };
  mskPreviewPercentage->OnKeyDown = KeyDown;
  Edit(cbxZoom, "cbxZoom", "Zoom", 70);
  for (const char* Zoom : {"250%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"})
    cbxZoom->Items().Add(Zoom);
  cbxZoom->OnChange = [this](TObject* Sender) { cbxZoomChange(Sender); };
  cbxZoom->OnKeyPress = [this](TObject* Sender, char16_t& Key) { cbxZoomKeyPress(Sender, Key); };
  Separator();
  btnFirst = Button("btnFirst", "|<", actPreviewFirst_);
  btnPrior = Button("btnPrior", "<", actPreviewPrior_);
  Edit(mskPreviewPage_, "mskPreviewPage_", "Preview Page", 45);
  // Five optional digits, so 99999 is the highest page number that can be typed.
  mskPreviewPage_->SetEditMask("99999;0; ");
  mskPreviewPage_->SetMaxLength(5);
  mskPreviewPage_->OnKeyDown = KeyDown;
  mskPreviewPage_->OnKeyPress = [this](TObject* Sender, char16_t& Key) { mskPreviewPage_KeyPress(Sender, Key); };
  btnNext = Button("btnNext", ">", actPreviewNext_);
  btnLast = Button("btnLast", ">|", actPreviewLast_);
  Separator();
  btnCopyObjectID_COM = Button("btnCopyObjectID_COM", "Copy ID", nullptr);
  btnCopyObjectID_COM->SetHint("Copy Object ID");
  btnCopyObjectID_COM->OnClick = [this](TObject* Sender) { btnCopyObjectID_COM_Click(Sender); };
  Separator();
  btnClose = Button("btnClose", "Close", actPreviewClose_);
  Edit(PageCountEdit, "PageCountEdit", "Page Count", 110);
  // Disabled because it only displays the text written by ppViewer_PageChange.
  PageCountEdit->SetEnabled(false);
  PageCountEdit->SetAlignment(taCenter);
  TFont Navy;
  Navy.SetColor(clNavy);
  PageCountEdit->SetFont(Navy);
  // A field of no width that takes the keyboard focus after a zoom was entered; its key handler
  // keeps the paging keys working there.
  Edit(edtFocus, "edtFocus", "", 0);
  edtFocus->OnKeyDown = KeyDown;
  MainToolbar->EnableAlign();
}

void TfrmPrintPreviewRB::LanguageChanged()
{
  const std::string Language = Report() != nullptr ? Report()->Language() : std::string();
  // Only these hints and the two captions below are set from the report's language here. Without a
  // report, an empty language name is passed.
  const std::pair<TToolButton*, TppTextId> Hints[] = {
      {btnAutoSearch, ppTxtSearch}, {btnPrint, ppTxtPrint},           {btnWhole, ppTxtWholePage},
      {btnWidth, ppTxtPageWidth},   {btn100Percent, ppTxt100Percent}, {btnFirst, ppTxtFirstPage},
      {btnPrior, ppTxtPriorPage},   {btnNext, ppTxtNextPage},         {btnLast, ppTxtLastPage}};
  for (const auto& [Button, Id] : Hints)
    Button->SetHint(ppLoadStr(Id, Language));
  btnClose->SetCaption(ppLoadStr(ppTxtClose, Language));
  SetCaption(ppLoadStr(ppTxtPrintPreview, Language));
}

void TfrmPrintPreviewRB::Init()
{
  // InitializeViewerUnits sets the value for the viewer, so this stops a program that opens a
  // preview without such a start-up step.
  if (ApplicationSource == 0)
    throw Exception("Application source not defined");
  if (Report() != nullptr)
    ppViewer_->SetReport(Report());
}

void TfrmPrintPreviewRB::FormCreate(TObject* /*Sender*/)
{
  // Created here and not in CreateComponents, where the viewer's events are already connected;
  // their handlers therefore test StatusBar for null.
  StatusBar = TComponent::Create<TStatusBar>(*this);
  StatusBar->SetName("StatusBar");
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);
  mniMailRecipient->SetVisible(false);
  mniOptions_->SetVisible(false);
  mniSendTo->SetVisible(false);
  btnMail->SetVisible(false);
}

// The form is freed on closing, so a pointer to it must not be used once the close has taken
// effect.
void TfrmPrintPreviewRB::FormClose(TObject* /*Sender*/, TCloseAction& Action) { Action = caFree; }

void TfrmPrintPreviewRB::FormShow(TObject* /*Sender*/)
{
  btnAutoSearch->SetVisible(Report() != nullptr && Report()->ShowAutoSearchDialog());
  // A setting other than these three leaves all three actions unchecked.
  const TppZoomSettingType Zoom = ppViewer_->ZoomSetting();
  for (const auto& [Action, Setting] :
       {std::pair{actPreviewWhole_, zsWholePage}, std::pair{actPreviewWidth_, zsPageWidth},
        std::pair{actPreview100Percent_, zs100Percent}})
    Action->SetChecked(Zoom == Setting);
  actSendToMailRecipient_->SetVisible(ApplicationSource == 1);
  btnCopyObjectID_COM->SetVisible(ApplicationSource == 2);
}

// Serves the form, the viewer and the edits. Without Ctrl and with a scroll box, the arrow and
// paging keys scroll by one visible height or width. With Ctrl, or when there is no scroll box,
// Page Up, Page Down, Home and End change the page instead.
void TfrmPrintPreviewRB::FormKeyDown(TObject* /*Sender*/, uint16_t& Key, TShiftState Shift)
{
  TppViewer& V = *ppViewer_;
  if (!Shift.Has(ssCtrl) && V.HasScrollBox()) {
    switch (Key) {
    case VK_PRIOR:
    case VK_UP:
      // The sum is passed on without a limit on this side: at position 200 with a box 600 high, it
      // asks for -400.
      V.SetVertScrollPosition(V.VertScrollPosition() - V.ScrollBoxHeight());
      break;
    case VK_NEXT:
    case VK_DOWN:
      V.SetVertScrollPosition(V.VertScrollPosition() + V.ScrollBoxHeight());
      break;
    case VK_LEFT:
      V.SetHorzScrollPosition(V.HorzScrollPosition() - V.ScrollBoxWidth());
      break;
    case VK_RIGHT:
      V.SetHorzScrollPosition(V.HorzScrollPosition() + V.ScrollBoxWidth());
      break;
    default:
      // Returns before the key is cleared, so a key not handled here still reaches the focused
      // control, such as a digit typed in the page edit.
      return;
    }
  } else {
    switch (Key) {
    case VK_PRIOR:
      V.PriorPage();
      break;
    case VK_NEXT:
      V.NextPage();
      break;
    case VK_END:
      V.LastPage();
      break;
    case VK_HOME:
      V.FirstPage();
      break;
    default:
      return;
    }
  }
  // Marks the key as used, so that the focused control does not act on it as well.
  Key = 0;
}

void TfrmPrintPreviewRB::ppViewer_PageChange(TObject* /*Sender*/)
{
  // Set first, because the page count text below reads the number back from this edit: 3 and 12
  // give "Page 3 of 12".
  mskPreviewPage_->SetText(IntToStr(ppViewer_->AbsolutePageNo()));
  ShowCalculatedZoom();
  PageCountEdit->SetText("Page " + mskPreviewPage_->Text() + " of " + IntToStr(ppViewer_->AbsolutePageCount()));
}

void TfrmPrintPreviewRB::ppViewer_StatusChange(TObject* /*Sender*/)
{
  if (StatusBar != nullptr)
    StatusBar->SetSimpleText(ppViewer_->Status());
}

void TfrmPrintPreviewRB::ppViewer_PrintStateChange(TObject* /*Sender*/)
{
  // Lets waiting events run before Busy is read, so that the state used below is the one they
  // leave behind.
  Application->ProcessMessages();
  const bool Busy = ppViewer_->Busy();
  // The close button stays usable: while the report prints it cancels.
  for (TControl* C : std::initializer_list<TControl*>{cbxZoom, mskPreviewPercentage, mskPreviewPage_, btnFirst,
                                                      btnPrior, btnNext, btnLast, btnWhole, btnWidth, btn100Percent})
    C->SetEnabled(!Busy);
  const TCursor Cursor = Busy ? crHourGlass : crDefault;
  if (StatusBar != nullptr)
    StatusBar->SetCursor(Cursor);
  ppViewer_->SetCursor(Cursor);
  const std::string Language = Report() != nullptr ? Report()->Language() : std::string();
  btnClose->SetCaption(ppLoadStr(Busy ? ppTxtCancel : ppTxtClose, Language));
  // Puts the pointer where it already is. It does not move, but the new cursor shape can appear
  // without waiting for the user to move the mouse.
  Mouse->SetCursorPos(Mouse->CursorPos());
}

void TfrmPrintPreviewRB::btnAutoSearchClick(TObject* /*Sender*/) { ppViewer_->ShowAutoSearchDialog(); }

void TfrmPrintPreviewRB::mskPreviewPage_KeyPress(TObject* /*Sender*/, char16_t& Key)
{
  // Other keys go on to the edit unchanged; Enter is cleared below so that the edit does not
  // handle it too.
  if (Key != KeyEnter)
    return;
  Key = 0;
  // The mask can leave blanks around a short number, which Trim removes before the conversion.
  ppViewer_->GotoPage(StrToInt(Trim(mskPreviewPage_->Text())));
}

void TfrmPrintPreviewRB::mskPreviewPercentageKeyPress(TObject* /*Sender*/, char16_t& Key)
{
  if (Key != KeyEnter)
    return;
  Key = 0;
  // Blank or unreadable text falls back to 100 percent.
  ppViewer_->SetZoomPercentage(StrToIntDef(Trim(mskPreviewPercentage->Text()), 100));
  // An entered percentage is none of the three fixed settings, so their marks are removed.
  for (TAction* A : {actPreviewWhole_, actPreviewWidth_, actPreview100Percent_})
    A->SetChecked(false);
  // Writes back the zoom the viewer arrived at, which mskPreviewPercentageChange then copies to
  // the zoom box.
  ShowCalculatedZoom();
  edtFocus->SetFocus();
}

// Copies the hidden edit's number to the zoom box, which is how a zoom chosen by a button shows up
// there: 75 becomes "75%".
void TfrmPrintPreviewRB::mskPreviewPercentageChange(TObject* /*Sender*/)
{
  std::string Text = mskPreviewPercentage->Text();
  if (Text.empty())
    return;
  if (Text.back() != '%')
    Text += '%';
  // Equal texts need no update; this also ends the chain when the zoom box itself was the source
  // of the number.
  if (cbxZoom->Text() == Text)
    return;
  FZoomSyncing = true;
  // Clears the flag on leaving the scope, also when SetText raises. A flag left on would make the
  // zoom box ignore further input.
  struct TDone
  {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FZoomSyncing};
  cbxZoom->SetText(Text);
}

void TfrmPrintPreviewRB::cbxZoomChange(TObject* /*Sender*/)
{
  const std::string& Text = cbxZoom->Text();
  // A set flag means that the change comes from the code and not from the user. Text without a
  // percent sign may still be in the middle of typing and waits for Enter: picking "150%" acts at
  // once, typing 15 does not.
  if (FZoomSyncing || Text.empty() || Text.back() != '%')
    return;
  // The handler takes the key by reference and clears it, so it needs a variable to work on.
  char16_t Key = KeyEnter;
  cbxZoomKeyPress(cbxZoom, Key);
}

// Turns the text of the zoom box into a percentage. A typed 75 first gets its sign, then "75%" is
// cut back to 75 for the hidden edit, and the last call applies it as if Enter had been pressed
// there.
void TfrmPrintPreviewRB::cbxZoomKeyPress(TObject* /*Sender*/, char16_t& Key)
{
  if (Key != KeyEnter || FZoomSyncing)
    return;
  std::string Text = cbxZoom->Text();
  if (Text.empty())
    return;
  Key = 0;
  FZoomSyncing = true;
  struct TDone
  {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FZoomSyncing};
  // The flag is already on, so a change event from this SetText returns at once and does not start
  // this handler again.
  if (Text.back() != '%') {
    Text += '%';
    cbxZoom->SetText(Text);
  }
  // The length is tested before the conversion, so StrToInt sees three digits at most and cannot
  // overflow: 1500 becomes 999 by its length alone. Text that is not all digits is passed on as it
  // is.
  std::string Number = Text.substr(0, Text.size() - 1);
  // More than the percentage edit holds is its largest zoom.
  if (!Number.empty() && std::all_of(Number.begin(), Number.end(), [](char C) { return C >= '0' && C <= '9'; }) &&
      (Number.size() > 3 || StrToInt(Number) > 999))
    Number = "999";
  mskPreviewPercentage->SetText(Number);
  char16_t Enter = KeyEnter;
  mskPreviewPercentageKeyPress(mskPreviewPercentage, Enter);
}

// The viewer works out the figure, since whole page and page width have no fixed percentage.
void TfrmPrintPreviewRB::ShowCalculatedZoom() { mskPreviewPercentage->SetText(IntToStr(ppViewer_->CalculatedZoom())); }

void TfrmPrintPreviewRB::actPrint_Execute(TObject* /*Sender*/) { PrintReport(false); }

void TfrmPrintPreviewRB::actPreviewPrintDialog_Execute(TObject* /*Sender*/) { PrintReport(true); }

void TfrmPrintPreviewRB::PrintReport(bool ShowPrintDialog)
{
  // The setting stays on the report after printing, so both print commands write it anew each
  // time.
  if (TppReport* R = ppViewer_->Report())
    R->SetShowPrintDialog(ShowPrintDialog);
  ppViewer_->Print();
}

void TfrmPrintPreviewRB::actPreviewWhole_Execute(TObject* /*Sender*/)
{
  ppViewer_->SetZoomSetting(zsWholePage);
  ShowCalculatedZoom();
}

void TfrmPrintPreviewRB::actPreviewWidth_Execute(TObject* /*Sender*/)
{
  ppViewer_->SetZoomSetting(zsPageWidth);
  ShowCalculatedZoom();
}

void TfrmPrintPreviewRB::actPreview100Percent_Execute(TObject* /*Sender*/)
{
  ppViewer_->SetZoomSetting(zs100Percent);
  ShowCalculatedZoom();
}

void TfrmPrintPreviewRB::actPreviewFirst_Execute(TObject* /*Sender*/) { ppViewer_->FirstPage(); }

void TfrmPrintPreviewRB::actPreviewPrior_Execute(TObject* /*Sender*/) { ppViewer_->PriorPage(); }

void TfrmPrintPreviewRB::actPreviewNext_Execute(TObject* /*Sender*/) { ppViewer_->NextPage(); }

void TfrmPrintPreviewRB::actPreviewLast_Execute(TObject* /*Sender*/) { ppViewer_->LastPage(); }

void TfrmPrintPreviewRB::actPreviewClose_Execute(TObject* /*Sender*/)
{
  // While the report prints, this command only cancels the printing and the preview stays open.
  if (Report() != nullptr && Report()->Printing())
    ppViewer_->Cancel();
  else
    Close();
}

void TfrmPrintPreviewRB::actSinglePageView_Execute(TObject* /*Sender*/) { ppViewer_->SetPageDisplay(pdSinglePage); }

void TfrmPrintPreviewRB::actDoublePageView_Execute(TObject* /*Sender*/) { ppViewer_->SetPageDisplay(pdTwoUp); }

void TfrmPrintPreviewRB::actContinuesPageView_Execute(TObject* /*Sender*/) { ppViewer_->SetPageDisplay(pdContinuous); }

void TfrmPrintPreviewRB::actContinuesDoublePageView_Execute(TObject* /*Sender*/)
{
  ppViewer_->SetPageDisplay(pdContinuousTwoUp);
}

void TfrmPrintPreviewRB::actSendToMailRecipient_Execute(TObject* /*Sender*/) {}

void TfrmPrintPreviewRB::actSendToMailRecipientMAPI_Execute(TObject* /*Sender*/) {}

void TfrmPrintPreviewRB::mniToolbarClick(TObject* /*Sender*/)
{
  MainToolbar->SetVisible(!MainToolbar->Visible());
  // Read back from the toolbar, so that the mark agrees with what is shown.
  mniToolbar->SetChecked(MainToolbar->Visible());
}

void TfrmPrintPreviewRB::mniOptions_Click(TObject* /*Sender*/) {}

void TfrmPrintPreviewRB::mniAboutClick(TObject* /*Sender*/)
{
  // Held by the smart pointer, so the dialog is freed on return, once ShowModal has ended.
  TObjectPtr<TfrmAboutRpt> About = CreateForm<TfrmAboutRpt>(this);
  About->ShowModal();
}

TdtmRptTable* TfrmPrintPreviewRB::ReportModule() const
{
  // The owner tells what kind of report this is. Null means no report, or one that belongs to
  // something other than the viewer's data module.
  return Report() != nullptr ? dynamic_cast<TdtmRptTable*>(Report()->Owner()) : nullptr;
}

void TfrmPrintPreviewRB::btnCopyObjectID_COM_Click(TObject* /*Sender*/)
{
  TdtmRptTable* Module = ReportModule();
  // Repeats the condition under which FormShow shows the button, and adds that the report must
  // belong to the module, since the ID is read from there.
  if (Module == nullptr || ApplicationSource != 2)
    return;
  Clipboard()->Clear();
  Clipboard()->SetAsText(Module->TblRptDetail_ObjectID_COM->AsString());
}

void TfrmPrintPreviewRB::actOpenReport_Execute(TObject* /*Sender*/)
{
  TdtmRptTable* Module = ReportModule();
  if (Module == nullptr)
    return;
  TOpenDialog& Dialog = *Module->dlgOpenReport;
  // When the dialog's folder does not exist, the save dialog's folder takes its place, provided
  // that one exists; otherwise the setting stays.
  if (!DirectoryExists(Dialog.InitialDir()))
    if (const auto* Save = Module->Find<TSaveDialog>("dlgSaveReport");
        Save != nullptr && DirectoryExists(Save->InitialDir()))
      Dialog.SetInitialDir(Save->InitialDir());
  if (!Dialog.Execute())
    return;
  // Nothing is loaded here. The request is left on the module before the preview is asked to
  // close, so it is in place by the time the form goes.
  Module->OpenAnotherReport = true;
  Module->AnotherReportFileName = Dialog.FileName();
  actPreviewClose_->Execute();
}

void TfrmPrintPreviewRB::actReportSaveAs_Execute(TObject* /*Sender*/)
{
  TComponent* Owner = Report() != nullptr ? Report()->Owner() : nullptr;
  // The viewer's module saves through its own dialog. Another owner has to be one of the listed
  // query forms, or nothing happens.
  if (auto* Module = dynamic_cast<TdtmRptTable*>(Owner)) {
    if (TppReport* R = ppViewer_->Report())
      SaveModuleReport(*Module, *R);
    return;
  }
  if (Owner == nullptr)
    return;
  // These owners are recognised by class name alone, so their types need not be known here.
  for (const char* Name : QueryReportOwners)
    if (Owner->ClassName() == Name) {
      SaveQueryReport(AskQueryReportFileName());
      return;
    }
}

std::string TfrmPrintPreviewRB::GetQueryReportFolder() const
{
  // Made on first use, so that the save dialog has a folder to start in.
  const std::string Folder = IncludeTrailingPathDelimiter(GetCompanyDataFolder()) + "QueryReport/";
  if (!DirectoryExists(Folder))
    ForceDirectories(Folder);
  return Folder;
}

std::string TfrmPrintPreviewRB::AskQueryReportFileName()
{
  dlgSaveQueryReport->SetInitialDir(GetQueryReportFolder());
  // Drops the name left from an earlier save.
  dlgSaveQueryReport->SetFileName("");
  // An empty result stands for a cancelled dialog; SaveQueryReport returns on it without printing.
  return dlgSaveQueryReport->Execute() ? dlgSaveQueryReport->FileName() : std::string();
}

// Saving is a print to a file: the extension picks the device, the report prints without its
// dialog, and the device is then set back to the printer. A file sales.xls, for instance, goes out
// through the XLSReport device.
void TfrmPrintPreviewRB::SaveQueryReport(const std::string& FileName)
{
  TppReport* R = Report();
  if (FileName.empty() || R == nullptr || R->Owner() == nullptr)
    return;
  // The owner is checked here as well, so the rule also holds for a caller other than
  // actReportSaveAs_Execute; letter case is ignored.
  const std::string OwnerClass = R->Owner()->ClassName();
  if (std::none_of(std::begin(QueryReportOwners), std::end(QueryReportOwners),
                   [&](const char* Name) { return SameText(OwnerClass, Name); }))
    return;
  const std::string Ext = ExtractFileExt(FileName);
  if (SameText(Ext, ".pdf"))
    TppReportHelper::BeforeSaveToPdf(R);
  else if (SameText(Ext, ".xls"))
    R->SetDeviceType("XLSReport");
  else if (SameText(Ext, ".rtf"))
    R->SetDeviceType("RTF");
  else if (SameText(Ext, ".doc"))
    R->SetDeviceType("DOC");
  R->SetShowPrintDialog(false);
  R->SetTextFileName(FileName);
  // A failed print must not leave the report set to a file device, or the next print would go
  // there and not to the printer. Both ways out therefore set the printer device and turn the
  // print dialog on.
  try {
    R->Print();
  } catch (...) {
    R->SetDeviceType(ppDevicePrinter);
    R->SetShowPrintDialog(true);
    throw;
  }
  R->SetDeviceType(ppDevicePrinter);
  R->SetShowPrintDialog(true);
}

void TfrmPrintPreviewRB::mniWinFaxClick(TObject* /*Sender*/)
{
  TppReport* R = Report();
  if (R == nullptr)
    return;
  // Taken before the first switch, because both ways out put this name back.
  const std::string Saved = R->PrinterSetup().PrinterName();
  TdtmRptTable* Module = ReportModule();
  // Gives false for a missing module, an empty name or an EStringListError, so that the next
  // printer can be tried. A report without the module therefore ends in the error below.
  const auto SwitchTo = [&](const std::string& Name) {
    try {
      return Module != nullptr && !Name.empty() && TdtmRptTable::TryChangePrinterNameTwice(R->PrinterSetup(), Name);
    } catch (const EStringListError&) {
      return false;
    }
  };
  try {
    // The module's own printer name is tried first; the printer is looked up by its driver only
    // when that fails.
    if (!SwitchTo(Module != nullptr ? Module->WinFaxPrinterName : std::string()) &&
        !SwitchTo(GetPrinterNameByDriver("WinFax (Photo Quality)"))) {
      // The message comes from the string module when there is one; the plain exception below
      // covers the case without it.
      if (dtmStrings != nullptr)
        dtmStrings->expWinFaxPrinterNotFound->RaiseException(EOrvanPrinterDevice::Class());
      throw EOrvanPrinterDevice("WinFax Printer not found.\r\n");
    }
    // Inside the try block, so that a failed print also gets the former printer back.
    PrintReport(false);
  } catch (...) {
    RestorePrinterName(*R, Saved);
    throw;
  }
  RestorePrinterName(*R, Saved);
}

// Only class information is handed over; no form is created at this point.
void RegisterPreviewForm() { ppRegisterForm(TppCustomPreviewer::ClassInfo(), TfrmPrintPreviewRB::ClassInfo()); }

void UnregisterPreviewForm() { ppUnRegisterForm(TfrmPrintPreviewRB::ClassInfo()); }
