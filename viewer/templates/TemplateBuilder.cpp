/*
 * Turns the tables of the templates into report components. AddReport sets up a report, AddBand
 * finds it by name and gives it a band, and AddRows makes the band's rows one by one: MakeOfKind
 * creates a component with its look, PlaceInBand names, positions and binds it, and WireHandlers
 * attaches its events. Pipelines, regions and shift partners are looked up by name at that moment,
 * so they have to exist already. A mistake in a table, such as a missing handler or a repeated
 * name, raises EComponentError during the build instead of showing up in print. AddCaptionedBoxes
 * and AddMemoChain just append rows.
 */
#include "TemplateBuilder.h"

#include "ppPGraph.h"
#include "ppVGraph.h"

#include "report/ppDB.h"
#include "report/ppRegion.h"
#include "rtl/SysUtils.h"

#include <cstring>
#include <type_traits>

namespace tpl {

namespace {

// A null pointer and an empty string mean the same throughout the tables: not given.
bool Empty(const char* S) { return S == nullptr || *S == '\0'; }

// "<points>[B][I][U]" of Arial, or "<family>:<points>[B][I][U]".
void ApplyFont(TFont& Font, const char* Description)
{
  // Without a description the font stays entirely as the component made it, colour included.
  if (Empty(Description))
    return;
  std::string Text = Description;
  std::string Family = "Arial";
  if (const size_t Colon = Text.find(':'); Colon != std::string::npos) {
    Family = Text.substr(0, Colon);
    Text.erase(0, Colon + 1);
  }
  // The size is the run of digits at the front and the styles are what follows: "14BU" has two
  // digits, so it gives 14 points, bold and underlined. The style letters must be capitals; "14b"
  // is refused.
  size_t Digits = 0;
  while (Digits < Text.size() && (Text[Digits] >= '0' && Text[Digits] <= '9'))
    ++Digits;
  Font.SetName(Family);
  Font.SetSize(StrToInt(Text.substr(0, Digits)));
  TFontStyles Styles;
  for (const char C : Text.substr(Digits)) {
    if (C == 'B')
      Styles.Include(fsBold);
    else if (C == 'I')
      Styles.Include(fsItalic);
    else if (C == 'U')
      Styles.Include(fsUnderline);
    else
      throw EComponentError(std::string("Unknown font style in \"") + Description + "\"");
  }
  Font.SetStyle(Styles);
  Font.SetColor(clBlack);
}

// Names must match exactly, including case. PrintDate gives vtDate, the date alone, while
// PrintDateTime has a type of its own.
TppVarType VarTypeOf(const char* Name)
{
  static const std::map<std::string, TppVarType, std::less<>> Types = {{"PageSet", vtPageSet},
                                                                       {"PageSetDesc", vtPageSetDesc},
                                                                       {"PageNo", vtPageNo},
                                                                       {"PageNoDesc", vtPageNoDesc},
                                                                       {"PageCount", vtPageCount},
                                                                       {"PrintDate", vtDate},
                                                                       {"PrintDateTime", vtPrintDateTime},
                                                                       {"Time", vtTime}};
  const auto It = Types.find(Name);
  if (It == Types.end())
    throw EComponentError(std::string("Unknown system variable \"") + Name + "\"");
  return It->second;
}

// fRight wins when a row sets both fRight and fCenter.
TppTextAlignment AlignmentOf(uint16_t Flags)
{
  if ((Flags & fRight) != 0)
    return taRightJustified;
  if ((Flags & fCenter) != 0)
    return taCentered;
  return taLeftJustified;
}

// The brush and pen of shapes and regions.
template <class T> void SetFrameLook(T& C, const TRow& Row)
{
  // The style is set after the colour so that fClearBrush has the last word on the brush. The pen
  // works the same way: fNoFrame clears it whatever width the row gives.
  C.Brush().SetColor(Row.Color);
  if ((Row.Flags & fClearBrush) != 0)
    C.Brush().SetStyle(bsClear);
  C.Pen().SetWidth(Row.PenWidth);
  if ((Row.Flags & fNoFrame) != 0)
    C.Pen().SetStyle(psClear);
}

// The handler Name of Handlers; EComponentError when the module has none of that name.
template <class TEvent>
const TEvent& HandlerOf(const std::map<std::string, TEvent, std::less<>>& Handlers, const char* Name)
{
  // The result refers to the entry in the map, so it is valid as long as that entry is. An empty
  // name would count as missing too, so callers test for it first.
  const auto It = Handlers.find(Name);
  if (It == Handlers.end())
    throw EComponentError(std::string("The templates name the missing handler ") + Name);
  return It->second;
}

// Shared by labels, data texts, system variables and memos. They are transparent unless the row
// sets fOpaque, and Row.Color is set either way.
template <class T> void SetTextLook(T& C, const TRow& Row)
{
  ApplyFont(C.Font(), Row.Font);
  C.SetAlignment(AlignmentOf(Row.Flags));
  C.SetTransparent((Row.Flags & fOpaque) == 0);
  C.SetColor(Row.Color);
}

// Makers of the components of one kind, with the look their rows give them.

// A label with the row's caption, or a data text.
template <class T> TppComponent* MakeText(TComponent& Owner, const TRow& Row)
{
  auto* C = TComponent::Create<T>(Owner);
  // A label shows Row.Text itself. For a data text it is the name of a field, which PlaceInBand
  // assigns together with the pipeline.
  if constexpr (std::is_same_v<T, TppLabel>)
    C->SetCaption(Row.Text);
  SetTextLook(*C, Row);
  C->SetAutoSize((Row.Flags & fAutoSize) != 0);
  C->SetWordWrap((Row.Flags & fWordWrap) != 0);
  return C;
}

TppComponent* MakeSysVar(TComponent& Owner, const TRow& Row)
{
  auto* V = TComponent::Create<TppSystemVariable>(Owner);
  V->SetVarType(VarTypeOf(Row.Text));
  SetTextLook(*V, Row);
  V->SetAutoSize((Row.Flags & fAutoSize) != 0);
  return V;
}

// A memo with the row's lines, or a data memo.
TppComponent* MakeMemo(TComponent& Owner, const TRow& Row)
{
  // Both kinds of memo are handled through their common base, so the look is set once. Row.Text is
  // the content of a plain memo; for a data memo it is the field, left to PlaceInBand.
  TppCustomMemo* M = nullptr;
  if (Row.Kind == TKind::Memo) {
    auto* Plain = TComponent::Create<TppMemo>(Owner);
    Plain->Lines().SetText(Row.Text);
    M = Plain;
  } else {
    M = TComponent::Create<TppDBMemo>(Owner);
  }
  SetTextLook(*M, Row);
  M->SetCharWrap((Row.Flags & fCharWrap) != 0);
  return M;
}

// A shape or a region.
template <class T> TppComponent* MakeFramed(TComponent& Owner, const TRow& Row)
{
  auto* C = TComponent::Create<T>(Owner);
  SetFrameLook(*C, Row);
  return C;
}

TppComponent* MakeLine(TComponent& Owner, const TRow& Row)
{
  auto* L = TComponent::Create<TppLine>(Owner);
  L->Pen().SetWidth(Row.PenWidth);
  return L;
}

} // namespace

void TBuilder::NotFound(std::string_view Name, const std::string& ClassName)
{
  throw EComponentError("The templates have no " + ClassName + " \"" + std::string(Name) + "\"");
}

// Names have to be unique within FOwner because the tables refer to components by name. A given
// name that is taken is an error, while a missing one is replaced by a generated name: report
// components supply their own, others get one from the class name without its first letter, so
// TppReportEx would start from ppReportEx.
void TBuilder::Name(TComponent& C, const char* AName)
{
  if (!Empty(AName)) {
    if (FOwner.FindComponent(AName) != nullptr)
      throw EComponentError(std::string("The template name \"") + AName + "\" is used twice");
    C.SetName(AName);
  } else if (auto* P = dynamic_cast<TppComponent*>(&C)) {
    C.SetName(P->GetValidName(&C));
  } else {
    C.SetName(ppGetUniqueName(&FOwner, C.ClassName().substr(1)));
  }
}

// No name gives a null event, so callers can assign the result without a test. A name that is
// given but unknown still throws.
TNotifyEvent TBuilder::Notify(const char* AName) const
{
  if (Empty(AName))
    return nullptr;
  return HandlerOf(FHandlers.Notify, AName);
}

TppReportEx* TBuilder::AddReport(const TReportLayout& Layout)
{
  auto* R = TComponent::Create<TppReportEx>(FOwner);
  Name(*R, Layout.Name);
  R->SetUnits(utMillimeters);
  TppPrinterSetup& S = R->PrinterSetup();
  S.SetPrinterName("Default");
  S.SetBinName("Default");
  S.SetDocumentName("Report");
  S.SetDuplex(dpNone);
  S.SetSaveDeviceSettings(false);
  S.SetPaperName(Layout.Paper);
  S.SetOrientation(Layout.Orientation);
  S.SetmmMarginLeft(ppMM(Layout.MarginLeft));
  S.SetmmMarginTop(ppMM(Layout.MarginTop));
  S.SetmmMarginRight(ppMM(Layout.MarginRight));
  S.SetmmMarginBottom(ppMM(Layout.MarginBottom));
  R->SetSavePrinterSetup(false);
  R->SetDeviceType(ppDeviceScreen);
  R->SetDefaultFileDeviceType(ppDevicePDF);
  R->EmailSettings().ReportFormat = "PDF";
  R->SetTextFileName("($MyDocuments)\\Report.pdf");
  R->SetArchiveFileName("($MyDocuments)\\ReportArchive.raf");
  R->SetLanguage("English (United States)");
  R->OutlineSettings().Enabled = false;
  R->ThumbnailSettings().Enabled = true;
  R->ThumbnailSettings().DeadSpace = 30;
  R->TextSearchSettings().Enabled = false;
  TppPDFSettings& Pdf = R->PDFSettings();
  Pdf.SetEmbedFontOptions(efEmbedSubsets);
  Pdf.SetFontEncoding(feAnsi);
  Pdf.SetImageCompressionLevel(25);
  TppEncryptSettings& E = Pdf.EncryptSettings();
  E.SetEnabled(false);
  E.SetKeyLength(kl40Bit);
  E.SetAllowCopy(true);
  E.SetAllowInteract(true);
  E.SetAllowModify(true);
  E.SetAllowPrint(true);
  // The pipeline must have been made before the report. Without one, the automatic stop is left as
  // the report has it.
  if (!Empty(Layout.Pipeline)) {
    R->SetDataPipeline(&Find<TppDataPipeline>(Layout.Pipeline));
    R->SetAutoStop(true);
  }
  R->SetColumns(Layout.Columns);
  // A width of zero or less keeps the report's own column width.
  if (Layout.ColumnWidth > 0)
    R->SetmmColumnWidth(ppMM(Layout.ColumnWidth));
  // With RunHandlers set, all three of these names must be in the notify table, or the report
  // can't be built.
  if (Layout.RunHandlers) {
    R->BeforePrint = Notify("AllReports_BeforePrint");
    R->AfterPrint = Notify("AllReport_AfterPrint");
    R->OnPreviewFormCreate = Notify("AllReports_PreviewFormCreate");
  }
  R->OnStartPage = Notify(Layout.OnStartPage);
  R->OnPrintingComplete = Notify(Layout.OnPrintingComplete);
  return R;
}

// A report takes one band of each kind; asking for a second throws instead of returning the first.
// A band without a name gets one that starts with the report's name, which tells the bands of
// different templates apart. A band has a fixed height unless Flags holds bDynamic.
TppBand* TBuilder::AddBand(const char* Report, TppBandKind Kind, const char* AName, double HeightMM, uint8_t Flags)
{
  auto& R = Find<TppCustomReport>(Report);
  if (R.Band(Kind) != nullptr)
    throw EComponentError(std::string("The template ") + Report + " has a " + ppBandKindName(Kind) + " band already");
  TppBand* B = R.CreateBand(Kind);
  if (!Empty(AName))
    Name(*B, AName);
  else
    B->SetName(ppGetUniqueName(&FOwner, std::string(Report) + ppBandKindName(Kind) + "Band"));
  B->SetmmHeight(ppMM(HeightMM));
  B->SetPrintHeight((Flags & bDynamic) != 0 ? phDynamic : phStatic);
  B->SetNewPage((Flags & bNewPage) != 0);
  return B;
}

// Rows are made in the order given, which lets a row refer to an earlier one but not to a later
// one.
void TBuilder::AddRows(TppBand& Band, std::span<const TRow> Rows, const char* Pipeline)
{
  for (size_t I = 0; I < Rows.size(); ++I) {
    // An error from deep inside doesn't say which table it came from, so the template, the band
    // and the row, counted from 1, are added here. E is caught by reference and rethrown with a
    // bare throw, so the same exception goes on with the longer message.
    try {
      Make(Rows[I], Band, Pipeline);
    } catch (EComponentError& E) {
      const TppCustomReport* Report = Band.Report();
      E.SetMessage(E.Message() + " (template " + (Report != nullptr ? Report->Name() : std::string("none")) +
                   ", band " + Band.Name() + ", row " + std::to_string(I + 1) + " \"" + Rows[I].Name + "\")");
      throw;
    }
  }
}

// Appends three rows per box: the outline, a small caption and below it the value, both 1 mm in
// from the sides. With Top 12, a box at 37 that is 44 wide gets its caption at 38 and 12.4 mm and
// its value at 38 and 16.6 mm, each 42 wide. The value ends at 21.4, within the outline's 22.5.
void AddCaptionedBoxes(std::vector<TRow>& Rows, std::span<const TCaptionedBox> Boxes, double Top, bool AutoSizeCaption)
{
  for (const TCaptionedBox& B : Boxes) {
    Rows.push_back(Shape(B.Shape, B.Left, Top, B.Width, 10.5));
    TRow Caption = Row(TKind::Label, B.Caption, B.Left + 1, Top + 0.4, B.Width - 2, 3.5, B.Text, "7").Get(B.Handler);
    Rows.push_back(AutoSizeCaption ? Caption.F(fAutoSize) : Caption);
    Rows.push_back(DBText(B.Value, B.Left + 1, Top + 4.6, B.Width - 2, 4.8, B.Field, "10B"));
  }
}

// Each frame is placed after the one before it, the first after After if that is given. The name
// of the last frame is returned so that the caller can hang the next block on it; with no items
// that is After itself.
const char* AddMemoChain(std::vector<TRow>& Rows, std::span<const TMemoItem> Items, double Top, const char* After,
                         const TMemoChainLayout& Layout)
{
  const char* Previous = After;
  for (const TMemoItem& M : Items) {
    // The frame is appended before its title and memo because both name it as their region, which
    // has to exist when they are made.
    TRow Frame = Region(M.Frame, Layout.Left, Top, Layout.Width, Layout.Height).F(Layout.FrameFlags).Gap(Layout.Gap);
    if (!Empty(Layout.InRegion))
      Frame = Frame.In(Layout.InRegion);
    if (!Empty(Previous))
      Frame = Frame.After(Previous);
    Rows.push_back(Frame);
    // Positions inside a frame still count from the band, which is why Top is added here. The left
    // edges are used as given, without Layout.Left: the history rows have frames at 1 mm and
    // titles at 1.5, half a millimetre inside.
    TRow Title = Row(TKind::Label, M.Title, Layout.TitleLeft, Top + Layout.TitleTop, Layout.TitleWidth, 4.5, M.Text,
                     Layout.TitleFont)
                     .Get(M.Handler)
                     .In(M.Frame);
    Rows.push_back(Layout.AutoSizeTitle ? Title.F(fAutoSize) : Title);
    // The height of 5 mm is just a start, as fStretch lets the memo grow with its text. The frame
    // can follow only if FrameFlags holds fStretch as well.
    Rows.push_back(DBMemo(M.Memo, Layout.MemoLeft, Top + Layout.MemoTop, Layout.MemoWidth, 5, M.Field, Layout.MemoFont)
                       .F(fStretch)
                       .In(M.Frame));
    Previous = M.Frame;
    // From 38 mm with a pitch of 15 the frames are laid out at 38, 53, 68 and so on; this is the
    // place before any memo has grown.
    Top += Layout.Pitch;
  }
  return Previous;
}

// Placing comes before wiring because it gives the component its name, which the errors of
// WireHandlers quote.
TppComponent* TBuilder::Make(const TRow& Row, TppBand& Band, const char* Pipeline)
{
  TppComponent* C = MakeOfKind(Row, Pipeline);
  PlaceInBand(*C, Row, Band, Pipeline);
  WireHandlers(*C, Row);
  return C;
}

// Row.Text means something different by kind: the caption of a label, the lines of a memo, the
// variable of a system variable, the child report's name for a subreport, and the field for
// data-aware components. Images, check boxes and PGraph take no font, colour or pen from their
// row. There is no default case; a value outside the enumeration falls through to the throw.
TppComponent* TBuilder::MakeOfKind(const TRow& Row, const char* Pipeline)
{
  switch (Row.Kind) {
  case TKind::Label:
    return MakeText<TppLabel>(FOwner, Row);
  case TKind::DBText:
    return MakeText<TppDBText>(FOwner, Row);
  case TKind::SysVar:
    return MakeSysVar(FOwner, Row);
  case TKind::Memo:
  case TKind::DBMemo:
    return MakeMemo(FOwner, Row);
  case TKind::Shape:
    return MakeFramed<TppShape>(FOwner, Row);
  case TKind::Line:
    return MakeLine(FOwner, Row);
  case TKind::Image:
    return TComponent::Create<TppImage>(FOwner);
  case TKind::DBImage:
    return TComponent::Create<TppDBImage>(FOwner);
  case TKind::DBCheckBox:
    return TComponent::Create<TppDBCheckBox>(FOwner);
  case TKind::Region:
    return MakeFramed<TppRegion>(FOwner, Row);
  case TKind::PGraph:
    return TComponent::Create<TppPGraph>(FOwner);
  case TKind::VGraph:
    return MakeRuler(Row);
  case TKind::SubReport:
    return MakeSubReport(Row, Pipeline);
  }
  throw EComponentError("Unknown template component kind " + std::to_string(static_cast<int>(Row.Kind)));
}

// The child report needs its pipeline here because PlaceInBand deals only with the subreport
// component itself. A pipeline named in the row takes precedence over the band's.
TppComponent* TBuilder::MakeSubReport(const TRow& Row, const char* Pipeline)
{
  auto* S = TComponent::Create<TppSubReport>(FOwner);
  TppChildReport* Child = S->CreateChildReport();
  Name(*Child, Row.Text);
  Child->SetUnits(utMillimeters);
  Child->SetDataPipeline(&Find<TppDataPipeline>(Empty(Row.Pipeline) ? Pipeline : Row.Pipeline));
  return S;
}

void TBuilder::PlaceInBand(TppComponent& C, const TRow& Row, TppBand& Band, const char* Pipeline)
{
  Name(C, Row.Name);
  // Copied from the component and not from the row, since a row without a name has just been given
  // a generated one.
  C.SetUserName(C.Name());
  C.SetBand(&Band);
  C.SetmmBounds(ppMM(Row.Left), ppMM(Row.Top), ppMM(Row.Width), ppMM(Row.Height));
  // A row can hide a component but not force it visible; without fHidden the component's own
  // setting stands.
  if ((Row.Flags & fHidden) != 0)
    C.SetVisible(false);
  C.SetStretch((Row.Flags & fStretch) != 0);
  if (C.IsDataAware()) {
    C.SetDataPipeline(&Find<TppDataPipeline>(Empty(Row.Pipeline) ? Pipeline : Row.Pipeline));
    C.SetDataField(Row.Text);
  }
  // Both references must lead to components made earlier: the region to a region, the shift
  // partner to a component of any kind. A wrong name ends the build.
  if (!Empty(Row.InRegion))
    C.SetRegion(&Find<TppRegion>(Row.InRegion));
  if (!Empty(Row.ShiftAfter))
    C.SetShiftRelativeTo(&Find<TppComponent>(Row.ShiftAfter));
  C.SetmmBottomOffset(ppMM(Row.BottomOffset));
}

void TBuilder::WireHandlers(TppComponent& C, const TRow& Row)
{
  C.OnPrint = Notify(Row.OnPrint);
  // Texts and memos have different event types, so their handlers are in separate tables. A text
  // handler named on a memo row is therefore reported as missing, and a component that is neither
  // text nor memo is refused.
  if (!Empty(Row.OnGet)) {
    if (auto* T = dynamic_cast<TppCustomText*>(&C))
      T->OnGetText = HandlerOf(FHandlers.GetText, Row.OnGet);
    else if (auto* M = dynamic_cast<TppCustomMemo*>(&C))
      M->OnGetMemo = HandlerOf(FHandlers.GetMemo, Row.OnGet);
    else
      throw EComponentError(std::string("The template component ") + C.Name() + " has no text to get");
  }
  // Formatting applies to data texts alone; a format handler on a label or a memo is an error, not
  // something to ignore.
  if (!Empty(Row.OnFormat)) {
    auto* T = dynamic_cast<TppDBText*>(&C);
    if (T == nullptr)
      throw EComponentError(std::string("The template component ") + C.Name() + " formats no value");
    T->OnFormat = HandlerOf(FHandlers.Format, Row.OnFormat);
  }
}

} // namespace tpl
