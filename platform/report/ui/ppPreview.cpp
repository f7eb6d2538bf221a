/*
 * Keeps the map from previewer base classes to the form classes created for them, and builds the
 * standard preview window around a viewer. A previewer is given its report first, and Init then
 * hands that report to the viewer. In the standard window the buttons and keys call the viewer
 * directly, while the viewer's events flow back into the page label and the Close button. Captions
 * are set in one place, LanguageChanged, which finds the buttons by name.
 */
#include "ppPreview.h"

#include "report/ppComponent.h"
#include "report/ppReport.h"
#include "report/ppTexts.h"

#include <map>

namespace {
// Maps each ancestor to its form class. The map is built on first use, so a registration made
// during static initialisation works whatever the order of the translation units.
std::map<TClass, TClass>& Registry()
{
  static std::map<TClass, TClass> Map;
  return Map;
}
} // namespace

void ppRegisterForm(TClass Ancestor, TClass FormClass) { Registry()[Ancestor] = FormClass; }

// Searches by form class rather than by ancestor, so a form registered for several ancestors loses
// all those entries at once.
void ppUnRegisterForm(TClass FormClass)
{
  std::erase_if(Registry(), [&](const auto& E) { return E.second == FormClass; });
}

// Only an exact match of Ancestor counts; the parents of the class are not tried.
TClass ppGetFormClass(TClass Ancestor)
{
  if (const auto It = Registry().find(Ancestor); It != Registry().end())
    return It->second;
  if (Ancestor == TppCustomPreviewer::ClassInfo())
    return TppPrintPreview::ClassInfo();
  return nullptr;
}

// TppCustomPreviewer

TppCustomPreviewer::TppCustomPreviewer(TComponent* AOwner) : TForm(AOwner) {}

void TppCustomPreviewer::SetReport(TppReport* Value) { ppSetReference(*this, FReport, Value); }

// Looks only at components the form owns directly, in their order, and gives nullptr when none is
// a viewer.
TppViewer* TppCustomPreviewer::GetViewer()
{
  for (int32_t I = 0; I < ComponentCount(); ++I)
    if (auto* V = dynamic_cast<TppViewer*>(Components(I)))
      return V;
  return nullptr;
}

// Needs SetReport to have run, since the viewer gets whatever FReport holds at this moment. A form
// without a viewer is left alone.
void TppCustomPreviewer::Init()
{
  if (TppViewer* V = GetViewer())
    V->SetReport(FReport);
}

void TppCustomPreviewer::Notification(TComponent* AComponent, TOperation Operation)
{
  TForm::Notification(AComponent, Operation);
  // The report is not owned and may go before the form, so the pointer is cleared to keep it from
  // dangling.
  if (Operation == opRemove && AComponent == FReport)
    FReport = nullptr;
}

// TppPrintPreview

TppPrintPreview::TppPrintPreview(TComponent* AOwner) : TppCustomPreviewer(AOwner) {}

// Left is both input and output: each button is 84 wide and moves it on by 86, leaving a gap of 2.
// Starting at 4, the buttons stand at 4, 90, 176 and so on; after nine of them Left is 778.
TButton* TppPrintPreview::AddButton(const std::string& Name, int32_t& Left, const TNotifyEvent& Click)
{
  // The form owns the button although the tool bar is its parent, which lets FindComponent on the
  // form find it by name.
  auto* B = TComponent::Create<TButton>(*this);
  B->SetName(Name);
  B->SetParent(FToolBar);
  B->SetBounds(Left, 4, 84, 25);
  B->OnClick = Click;
  Left += 86;
  return B;
}

void TppPrintPreview::CreateComponents()
{
  SetBounds(0, 0, 931, 754);
  SetPosition(poScreenCenter);
  // The form sees keys before the focused control does, so paging works wherever the focus is.
  SetKeyPreview(true);
  OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };

  FToolBar = TComponent::Create<TPanel>(*this);
  FToolBar->SetName("ToolBar");
  FToolBar->SetParent(this);
  FToolBar->SetAlign(alTop);
  FToolBar->SetHeight(33);
  FToolBar->SetBevelOuter(bvNone);

  FViewer = TComponent::Create<TppViewer>(*this);
  FViewer->SetName("Viewer");
  FViewer->SetParent(this);
  FViewer->SetAlign(alClient);
  // The two handlers use FPageLabel and FCloseButton, which are created further down, so these
  // events must not fire before this method has finished.
  FViewer->OnPageChange = [this](TObject* S) { ViewerPageChange(S); };
  FViewer->OnPrintStateChange = [this](TObject* S) { ViewerPrintStateChange(S); };

  int32_t Left = 4;
  AddButton("PrintButton", Left, [this](TObject*) { FViewer->Print(); });
  AddButton("WholePageButton", Left, [this](TObject*) { FViewer->SetZoomSetting(zsWholePage); });
  AddButton("PageWidthButton", Left, [this](TObject*) { FViewer->SetZoomSetting(zsPageWidth); });
  AddButton("Percent100Button", Left, [this](TObject*) { FViewer->SetZoomSetting(zs100Percent); });
  AddButton("FirstButton", Left, [this](TObject*) { FViewer->FirstPage(); });
  AddButton("PriorButton", Left, [this](TObject*) { FViewer->PriorPage(); });
  AddButton("NextButton", Left, [this](TObject*) { FViewer->NextPage(); });
  AddButton("LastButton", Left, [this](TObject*) { FViewer->LastPage(); });
  // One button with two roles: it cancels while the viewer is busy and closes the form otherwise.
  // ViewerPrintStateChange keeps its caption in step.
  FCloseButton = AddButton("CloseButton", Left, [this](TObject*) {
    if (FViewer->Busy())
      FViewer->Cancel();
    else
      Close();
  });
  FPageLabel = TComponent::Create<TLabel>(*this);
  FPageLabel->SetName("PageLabel");
  FPageLabel->SetParent(FToolBar);
  FPageLabel->SetBounds(Left + 4, 9, 120, 17);
  // Has to come last, because it gives captions only to buttons that already exist.
  LanguageChanged();
}

void TppPrintPreview::LanguageChanged()
{
  const std::string Language = Report() != nullptr ? Report()->Language() : std::string();
  SetCaption(ppLoadStr(ppTxtPrintPreview, Language));
  // The names must equal those passed to AddButton; a name that isn't found is skipped silently
  // and its button keeps its old caption.
  const std::pair<const char*, TppTextId> Captions[] = {
      {"PrintButton", ppTxtPrint},           {"WholePageButton", ppTxtWholePage}, {"PageWidthButton", ppTxtPageWidth},
      {"Percent100Button", ppTxt100Percent}, {"FirstButton", ppTxtFirstPage},     {"PriorButton", ppTxtPriorPage},
      {"NextButton", ppTxtNextPage},         {"LastButton", ppTxtLastPage},       {"CloseButton", ppTxtClose}};
  for (const auto& [Name, Id] : Captions)
    if (auto* B = dynamic_cast<TButton*>(FindComponent(Name)))
      B->SetCaption(ppLoadStr(Id, Language));
}

void TppPrintPreview::ViewerPageChange(TObject*)
{
  FPageLabel->SetCaption(ppFormatStr(ppTxtPageOf, FViewer->AbsolutePageNo(), FViewer->AbsolutePageCount()));
}

void TppPrintPreview::ViewerPrintStateChange(TObject*)
{
  FCloseButton->SetCaption(ppLoadStr(FViewer->Busy() ? ppTxtCancel : ppTxtClose));
}

// Handled keys end at the bottom, where Key is set to 0 to stop further processing. The early
// returns leave Key as it is, so Home or End without Ctrl still reaches the focused control.
void TppPrintPreview::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift)
{
  switch (Key) {
  case VK_PRIOR:
    FViewer->PriorPage();
    break;
  case VK_NEXT:
    FViewer->NextPage();
    break;
  case VK_HOME:
    if (Shift.Has(ssCtrl))
      FViewer->FirstPage();
    else
      return;
    break;
  case VK_END:
    if (Shift.Has(ssCtrl))
      FViewer->LastPage();
    else
      return;
    break;
  default:
    return;
  }
  Key = 0;
}
