/*
 * Turns the properties and pipeline values of report components into draw commands. For texts and
 * memos this takes two steps: CalcPrintHeight fetches the content, runs the events and stores the
 * result in FPrintText and FPrintLines, and PropertiesToDrawCommand copies those fields, so it
 * must come second. The other components read their values while the command is filled. Data-aware
 * components get their value through PipelineValue. Each PropertiesToDrawCommand calls the base
 * version first and then fills a command of the class its constructor registered.
 */
#include "ppCtrls.h"

#include "ppDB.h"
#include "ppDrawCmd.h"
#include "ppReport.h"
#include "ppTextLayout.h"
#include "rtl/DateUtils.h"
#include "rtl/Format.h"
#include "rtl/Streams.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {
std::vector<std::string> ToVector(const TStrings& L)
{
  std::vector<std::string> V;
  V.reserve(static_cast<size_t>(L.Count()));
  for (int32_t I = 0; I < L.Count(); ++I)
    V.push_back(L[I]);
  return V;
}

// A component without pipeline or field and a field that holds Null look the same to callers, so
// one Null check covers both.
Variant PipelineValue(const TppComponent& C)
{
  if (C.DataPipeline() == nullptr || C.DataField().empty())
    return Null();
  return C.DataPipeline()->GetFieldValue(C.DataField());
}
} // namespace

// TppCustomText

TppCustomText::TppCustomText(TComponent* AOwner) : TppComponent(AOwner)
{
  SetDrawCommandClass(TppDrawText::ClassInfo());
  FFont.SetName("Arial");
  FFont.SetSize(10);
  FFont.SetColor(clBlack);
}

namespace {
// The lines of paragraph P at Width, added to Lines until they number MaxLines. A paragraph that fits is measured
// through the widths the font keeps: a text is laid out again on every page it prints.
void BreakInto(std::vector<std::string>& Lines, const TFont& Font, const std::string& P, int32_t Width, bool CharWrap,
               const TppMeasureFunc& Measure, size_t MaxLines = SIZE_MAX)
{
  // Callers go on passing paragraphs after the limit is reached. Returning here also keeps the
  // subtraction MaxLines - Lines.size() below from wrapping around.
  if (Lines.size() >= MaxLines)
    return;
  // An empty paragraph still makes one line, so blank lines survive. The byte length is tested
  // before ppTextWidth, so an overlong paragraph goes to the breaker without being measured whole.
  if (P.empty() || (P.size() <= ppLongTextBytes && ppTextWidth(Font, P) <= Width)) {
    Lines.push_back(P);
    return;
  }
  // Asks only for the lines still wanted: with 3 of 10 lines filled, the limit passed on is 7.
  for (std::string& L : ppBreakParagraph(P, Width, CharWrap, Measure, MaxLines - Lines.size()))
    Lines.push_back(std::move(L));
}
} // namespace

// The handler runs on every call. CalcPrintHeight therefore calls this once and stores the text,
// and PropertiesToDrawCommand uses the stored copy.
std::string TppCustomText::Text()
{
  std::string T = GetTheText();
  if (OnGetText)
    OnGetText(this, T);
  return T;
}

std::vector<TppClassProperty> TppCustomText::ClassProperties() { return {{"Font", &FFont}}; }

// Prepares the text to print; the height returned is the component's own in every case, so wrapped
// text does not make it taller.
int32_t TppCustomText::CalcPrintHeight(int32_t Width)
{
  FPrintText = Text();
  // Lines left from an earlier call would otherwise print again, because PropertiesToDrawCommand
  // copies whatever is here.
  FPrintLines.clear();
  // AutoSize wins over WordWrap: with both set the text stays in one piece and the command is
  // widened instead.
  if (FWordWrap && !FAutoSize) {
    const TppMeasureFunc Measure = ppMeasurer(FFont);
    // The height is fixed, so breaking stops at the lines it can show. All paragraphs share this
    // limit because they add to the same list.
    const size_t MaxLines = ppShownLineCount(FPrintText.size(), mmHeight(), ppMeasureFont(FFont).LineHeight);
    for (const std::string& P : ppSplitParagraphs(FPrintText))
      BreakInto(FPrintLines, FFont, P, Width, false, Measure, MaxLines);
  } else if (FPrintText.size() > ppLongTextBytes) {
    // A text grows at most to the page's width.
    const TppCustomReport* R = Report();
    // With Width 50000 and a page 210000 wide, the limit is 210000, since AutoSize may widen the
    // text beyond the component. Without a report there is no page to ask and Width alone counts.
    FPrintText = ppShownText(FPrintText, R != nullptr ? std::max(Width, R->PrinterSetup().mmPageWidth()) : Width,
                             FAlignment, ppMeasurer(FFont));
  }
  return mmHeight();
}

void TppCustomText::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  auto* T = dynamic_cast<TppDrawText*>(aDrawCommand);
  // A command of another class keeps just what the base version wrote to it.
  if (T == nullptr)
    return;
  T->SetText(FPrintText);
  T->Lines() = FPrintLines;
  T->Font().Assign(&FFont);
  T->SetAlignment(FAlignment);
  T->SetTransparent(FTransparent);
  T->SetColor(FColor);
  const TppFontMetrics M = ppMeasureFont(FFont);
  T->SetLineHeight(M.LineHeight);
  if (FAutoSize) {
    // The width can only grow from here: a text narrower than the command leaves it as it is.
    int32_t Width = std::max(T->Width(), ppTextWidth(FFont, FPrintText));
    // A text grows up to the page's printable right edge; what went beyond would print over the margin or off the
    // paper.
    if (const TppPage* Page = T->Page()) {
      const TppPrinterSetup& S = Page->PrinterSetup();
      // On a page 210000 wide with a right margin of 10000, a text at 150000 has 50000 left; if it
      // measures 70000 in a command 30000 wide, it gets 50000. The inner max keeps a command that
      // is already wider than the room, say 60000, from shrinking.
      Width = std::min(Width, std::max(T->Width(), S.mmPageWidth() - S.mmMarginRight() - T->Left()));
    }
    T->SetWidth(Width);
    T->SetHeight(std::max(T->Height(), M.LineHeight));
  }
}

// TppLabel

TppLabel::TppLabel(TComponent* AOwner) : TppCustomText(AOwner) {}

// TppDBText

TppDBText::TppDBText(TComponent* AOwner) : TppCustomText(AOwner) {}

// A type set on the component wins over the pipeline's. With neither, the result is dtNotKnown,
// which GetTheText prints as the value's plain string.
TppDataType TppDBText::DataType() const
{
  if (FDataType != dtNotKnown || DataPipeline() == nullptr)
    return FDataType;
  return DataPipeline()->GetFieldDataType(DataField());
}

Variant TppDBText::FieldValue() const { return PipelineValue(*this); }

std::string TppDBText::GetTheText()
{
  const Variant V = FieldValue();
  const TppDataType DT = DataType();
  std::string T;
  if (!V.IsNull() && !V.IsEmpty()) {
    switch (DT) {
    case dtDateTime:
    case dtDate:
    case dtTime:
      // A pattern replaces all three default forms, so a dtDate field with a time pattern prints a
      // time.
      if (!FDisplayFormat.empty())
        T = FormatDateTime(FDisplayFormat, V.AsDateTime());
      else if (DT == dtDate)
        T = DateToStr(V.AsDateTime());
      else if (DT == dtTime)
        T = TimeToStr(V.AsDateTime());
      else
        T = DateTimeToStr(V.AsDateTime());
      break;
    case dtInteger:
    case dtDouble:
      // Tested before the pattern, so a format such as 0.00 cannot bring the zero back. Only an
      // exact zero is blanked: 0.004 still goes through the pattern.
      if (FBlankWhenZero && V.AsDouble() == 0)
        T.clear();
      else if (!FDisplayFormat.empty())
        T = FormatFloat(FDisplayFormat, V.AsDouble());
      else
        T = V.AsString();
      break;
    default:
      T = V.AsString();
      break;
    }
  }
  // Runs for Null and empty values too, with T still empty, so a handler can supply a text for
  // missing data. Otherwise T arrives already formatted.
  if (OnFormat)
    OnFormat(this, FDisplayFormat, DT, V, T);
  return T;
}

// TppSystemVariable

TppSystemVariable::TppSystemVariable(TComponent* AOwner) : TppCustomText(AOwner) {}

// Lists the variables for which GetTheText prints Count. A new one that prints the count must be
// added here as well.
bool TppSystemVariable::NeedsPageCount() const
{
  return FVarType == vtPageSet || FVarType == vtPageSetDesc || FVarType == vtPageCount;
}

std::string TppSystemVariable::GetTheText()
{
  TppCustomReport* R = Report();
  if (R == nullptr)
    return {};
  // Page numbers come from the object PageNumbers returns, but the time comes from the main
  // report, so the reports below it take their date from one place.
  const TppCustomReport& Numbers = R->PageNumbers();
  const std::string No = std::to_string(Numbers.PageNo());
  const std::string Count = std::to_string(Numbers.PageCount());
  const TDateTime When = R->MainReport()->PrintDateTime();
  // On page 3 of 12, vtPageSet gives "3 of 12" and vtPageSetDesc gives "Page 3 of 12".
  switch (FVarType) {
  case vtPageNo:
    return No;
  case vtPageNoDesc:
    return "Page " + No;
  case vtPageSet:
    return No + " of " + Count;
  case vtPageSetDesc:
    return "Page " + No + " of " + Count;
  case vtPageCount:
    return Count;
  case vtDate:
    return FDisplayFormat.empty() ? DateToStr(When) : FormatDateTime(FDisplayFormat, When);
  case vtTime:
    return FDisplayFormat.empty() ? TimeToStr(When) : FormatDateTime(FDisplayFormat, When);
  // Both print the same and share the return after the switch.
  case vtDateTime:
  case vtPrintDateTime:
    break;
  }
  return FDisplayFormat.empty() ? DateTimeToStr(When) : FormatDateTime(FDisplayFormat, When);
}

// TppCustomMemo

TppCustomMemo::TppCustomMemo(TComponent* AOwner) : TppComponent(AOwner)
{
  SetDrawCommandClass(TppDrawText::ClassInfo());
  SetStretch(false);
  FFont.SetName("Arial");
  FFont.SetSize(10);
  FFont.SetColor(clBlack);
}

std::vector<std::string> TppCustomMemo::MemoLines()
{
  TStringList L;
  GetTheLines(L);
  // The event runs before the split below, so line breaks in text that a handler adds are split
  // too.
  if (OnGetMemo)
    OnGetMemo(this, L);
  // Lines that hold line breaks of their own count as several.
  std::vector<std::string> Result;
  for (const std::string& Line : ToVector(L))
    for (std::string& P : ppSplitParagraphs(Line))
      Result.push_back(std::move(P));
  return Result;
}

std::vector<std::string> TppCustomMemo::WrapLines(const std::vector<std::string>& Lines, int32_t Width) const
{
  const TppMeasureFunc Measure = ppMeasurer(FFont);
  size_t Bytes = 0;
  // Each line counts one byte more for its break: lines of 3 and 5 bytes make 10.
  for (const std::string& L : Lines)
    Bytes += L.size() + 1;
  // A stretching memo gets its height from the number of lines, so it needs them all; a fixed one
  // stops at what its height can show.
  const size_t MaxLines = Stretch() ? SIZE_MAX : ppShownLineCount(Bytes, mmHeight(), LineHeight());
  std::vector<std::string> Result;
  for (const std::string& L : Lines)
    BreakInto(Result, FFont, L, Width, FCharWrap, Measure, MaxLines);
  return Result;
}

// The line limit, the stretched height and the draw command all use this value. They must agree,
// or the printed lines would not match the space reserved.
int32_t TppCustomMemo::LineHeight() const { return ppMeasureFont(FFont).LineHeight + FLeading; }

std::vector<TppClassProperty> TppCustomMemo::ClassProperties() { return {{"Font", &FFont}}; }

int32_t TppCustomMemo::CalcPrintHeight(int32_t Width)
{
  FPrintLines = WrapLines(MemoLines(), Width);
  // Trailing empty lines of the text still take their space; a memo without text takes none.
  if (FPrintLines.size() == 1 && FPrintLines.front().empty())
    FPrintLines.clear();
  if (!Stretch())
    return mmHeight();
  // The leading counts after the last line too: 3 lines with a font line height of 4000 and a
  // leading of 500 need 13500.
  return static_cast<int32_t>(FPrintLines.size()) * LineHeight();
}

void TppCustomMemo::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  auto* T = dynamic_cast<TppDrawText*>(aDrawCommand);
  if (T == nullptr)
    return;
  T->SetIsMemo(true);
  T->Lines() = FPrintLines;
  T->Font().Assign(&FFont);
  T->SetAlignment(FAlignment);
  T->SetTransparent(FTransparent);
  T->SetColor(FColor);
  T->SetLineHeight(LineHeight());
}

// TppMemo

TppMemo::TppMemo(TComponent* AOwner) : TppCustomMemo(AOwner) {}

// TppDBMemo

TppDBMemo::TppDBMemo(TComponent* AOwner) : TppCustomMemo(AOwner) {}

void TppDBMemo::GetTheLines(TStrings& Lines)
{
  // Cleared before the value is read, so a Null value leaves an empty list.
  Lines.Clear();
  const Variant V = PipelineValue(*this);
  if (V.IsNull() || V.IsEmpty())
    return;
  for (const std::string& P : ppSplitParagraphs(V.AsString()))
    Lines.Add(P);
}

// TppShape

TppShape::TppShape(TComponent* AOwner) : TppComponent(AOwner) { SetDrawCommandClass(TppDrawShape::ClassInfo()); }

std::vector<TppClassProperty> TppShape::ClassProperties() { return {{"Brush", &FBrush}, {"Pen", &FPen}}; }

void TppShape::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  if (auto* S = dynamic_cast<TppDrawShape*>(aDrawCommand)) {
    S->SetShapeType(FShape);
    S->Brush().Assign(&FBrush);
    S->Pen().Assign(&FPen);
    S->SetCornerRound(FCornerRound);
  }
}

// TppLine

TppLine::TppLine(TComponent* AOwner) : TppComponent(AOwner) { SetDrawCommandClass(TppDrawLine::ClassInfo()); }

std::vector<TppClassProperty> TppLine::ClassProperties() { return {{"Pen", &FPen}}; }

void TppLine::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  if (auto* L = dynamic_cast<TppDrawLine*>(aDrawCommand)) {
    L->SetPosition(FPosition);
    L->SetLineStyle(FStyle);
    L->SetWeight(FWeight);
    L->Pen().Assign(&FPen);
  }
}

// TppImage

TppImage::TppImage(TComponent* AOwner) : TppComponent(AOwner) { SetDrawCommandClass(TppDrawImage::ClassInfo()); }

std::vector<TppClassProperty> TppImage::ClassProperties() { return {{"Picture", &FPicture}}; }

void TppImage::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  if (auto* I = dynamic_cast<TppDrawImage*>(aDrawCommand)) {
    // PrintedPicture is virtual. TppDBImage loads its field during this call, so the picture is
    // that of the record current now.
    I->Picture().Assign(&PrintedPicture());
    I->SetStretch(Stretch());
    I->SetCenter(FCenter);
    I->SetMaintainAspectRatio(FMaintainAspectRatio);
    I->SetTransparent(FTransparent);
  }
}

// TppDBImage

TppDBImage::TppDBImage(TComponent* AOwner) : TppImage(AOwner) {}

// The result refers to FFieldPicture, which the next call empties and fills again, so it must be
// used before then.
const TPicture& TppDBImage::PrintedPicture()
{
  // The early returns below rely on this: without it, a record with no picture would print the one
  // loaded before.
  FFieldPicture.Assign(nullptr);
  const Variant V = PipelineValue(*this);
  if (V.VarType() != varBytes && V.VarType() != varString)
    return FFieldPicture;
  const std::vector<uint8_t> Bytes = V.AsBytes();
  if (Bytes.empty())
    return FFieldPicture;
  try {
    TBytesStream Stream(Bytes);
    FFieldPicture.Bitmap().LoadFromStream(Stream);
  } catch (const Exception&) {
    // A value that is no picture prints nothing.
    FFieldPicture.Assign(nullptr);
  }
  return FFieldPicture;
}

// TppDBCheckBox

TppDBCheckBox::TppDBCheckBox(TComponent* AOwner) : TppComponent(AOwner)
{
  SetDrawCommandClass(TppDrawCheckBox::ClassInfo());
  FFont.SetName("Arial");
  FFont.SetSize(10);
  FFont.SetColor(clBlack);
}

bool TppDBCheckBox::Checked() const
{
  const Variant V = PipelineValue(*this);
  switch (V.VarType()) {
  case varNull:
  case varEmpty:
    return false;
  case varString:
    // Case does not matter, so "TRUE" matches the default "True"; a text such as "Yes" ticks the
    // box only when BooleanTrue is set to it.
    return SameText(V.AsString(), FBooleanTrue);
  case varBoolean:
    return V.AsBoolean();
  default:
    // Other types count as numbers, and any value but zero ticks the box, negative ones included.
    // One that cannot be converted leaves it unticked instead of ending the print.
    try {
      return V.AsDouble() != 0;
    } catch (const Exception&) {
      return false;
    }
  }
}

std::vector<TppClassProperty> TppDBCheckBox::ClassProperties() { return {{"Font", &FFont}}; }

void TppDBCheckBox::PropertiesToDrawCommand(TppDrawCommand* aDrawCommand)
{
  TppComponent::PropertiesToDrawCommand(aDrawCommand);
  if (auto* C = dynamic_cast<TppDrawCheckBox*>(aDrawCommand)) {
    C->SetChecked(Checked());
    // Of the font, only the colour is handed on here.
    C->SetColor(FFont.Color());
  }
}
