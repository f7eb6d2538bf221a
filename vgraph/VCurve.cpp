/*
 * Keeps a curve's settings in step with its X and Y sample buffers, and tells boards and calipers
 * when something changes. Samples arrive from the Values text, by buffer copies, or one at a time
 * through BeginAdd or ContinueAdd, AddPoint and EndAdd. FPointsMode decides which buffers take
 * samples, and PointsCount derives the number of points from that. FValuesChanged is the shared
 * mark that the data differ from what was last prepared for drawing. Most setters store the value,
 * pass it to the buffer where one is concerned, and then ask for a repaint.
 */
#include "VCurve.h"

#include "controls/Dialogs.h"
#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

constexpr int32_t BufferItems = 20;

// Cuts the next token off Rest: up to the first comma, or up to the first blank when Rest holds no comma.
std::string CutToken(std::string& Rest)
{
  // A comma anywhere in the rest wins over an earlier blank: "1 2,3" gives the token "1 2" and
  // leaves "3", while "10 20" gives "10" and leaves "20".
  size_t P = Rest.find(',');
  if (P == std::string::npos)
    P = Rest.find(' ');
  // Without a separator P is npos, so the whole text becomes the token and Rest ends up empty; the
  // next call then returns an empty token.
  std::string Token = Rest.substr(0, P);
  Rest = P == std::string::npos ? std::string() : Rest.substr(P + 1);
  return Token;
}

// A number token: characters other than '-' and digits before it are dropped.
std::string NextNumberToken(std::string& Rest)
{
  // For "x=5,y=7" this skips to "5,y=7", returns "5" and leaves "y=7", from which the next call
  // returns "7". Text with neither a digit nor '-' is used up and gives an empty token.
  const size_t First = Rest.find_first_of("-0123456789");
  Rest = First == std::string::npos ? std::string() : Rest.substr(First);
  return Trim(CutToken(Rest));
}

std::string NextPenToken(std::string& Rest)
{
  // Leading blanks go first; otherwise a blank-separated rest such as " clRed 2" would yield an
  // empty token. A field left empty between commas still comes back empty, as the second one in
  // "clRed,,psDot" does.
  Rest = TrimLeft(Rest);
  return Trim(CutToken(Rest));
}

// An unknown name leaves Style untouched, so the caller can load a default beforehand.
bool PenStyleFromName(const std::string& Name, TPenStyle& Style)
{
  // The position in this list is cast to TPenStyle, so the order must match the enum: "psDot" at
  // index 2 becomes the style with value 2.
  static constexpr const char* Names[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                          "psDashDotDot", "psClear", "psInsideFrame"};
  for (size_t I = 0; I < std::size(Names); ++I)
    if (SameText(Name, Names[I])) {
      Style = static_cast<TPenStyle>(I);
      return true;
    }
  return false;
}

bool ReadAxisToken(std::string& Rest, TDbVBuffer& Buffer)
{
  const std::string Token = NextNumberToken(Rest);
  // No number left on the line counts as success and adds no sample, so an empty line does not
  // fail the whole text.
  if (Token.empty())
    return true;
  long double Value = 0;
  if (!TryTextToFloat(Token, Value))
    return false;
  Buffer.AddFloat(Value);
  return true;
}

} // namespace

// --- lifecycle

TVCurve::TVCurve(TComponent* AOwner)
    : TComponent(AOwner), FXValues(std::make_unique<TDbVBuffer>(btFloat, BufferItems, BufferItems)),
      FYValues(std::make_unique<TDbVBuffer>(btFloat, BufferItems, BufferItems))
{
  CreateOwner = AOwner;
  for (TDbVBuffer* B : {FXValues.get(), FYValues.get()}) {
    // Changes made directly on a buffer, past the curve's methods, raise the mark through this
    // handler as well.
    B->OnGlobalChanged = [this](TObject*) { FValuesChanged = true; };
    B->SetFirstValue(0);
    B->SetUnitValue(1);
  }
  SetOverflowCalls();
  // With an owner that is still loading, the curve leaves its pen defaults unset and stays not
  // ready until Loaded has read the values.
  const bool OwnerReady = AOwner != nullptr && !AOwner->ComponentState().Has(csLoading);
  if (OwnerReady)
    ::SetPen(FCurvePen, psSolid, clBlue, 1, pmCopy);
  // Attached only after the pen has its defaults. Attached earlier, the handler could run
  // PenChanged during setup and add the first data pen before the line below does.
  FCurvePen.OnChange = [this](TObject*) { PenChanged(); };
  AddDPen(0, FCurvePen.Color(), FCurvePen.Width(), FCurvePen.Style(), true, false);
  FValuesChanged = true;
  FReady = OwnerReady;
}

TVCurve::~TVCurve()
{
  FReady = false;
  // The loop runs over a copy, so a caliper that leaves the list meanwhile cannot invalidate it.
  for (IVCurveCalibre* C : std::vector<IVCurveCalibre*>(FVCalibres))
    C->DelCurve();
  FVCalibres.clear();
  // Every board still showing the curve drops it, and so do the owner's windowed controls.
  CurveMsg = TCurveMsg{VCM_DeleteCurve, 0, this, 0};
  for (IVCurveBoard* B : BoardsToTell())
    B->brdDeleteCurve(CurveMsg);
  FVBoards.clear();
  BroadcastToWinControls(Owner(), VCM_DeleteCurve, 0, reinterpret_cast<intptr_t>(this));
}

void TVCurve::Loaded()
{
  // Not ready while the values are read. The flag is set again on both ways out, so an exception
  // does not leave the curve unable to paint for good.
  FReady = false;
  try {
    TComponent::Loaded();
    // With 0 recorded here, the next PointsCount that finds any points sees a difference and
    // raises FValuesChanged.
    PrepareArrCnt = 0;
    LoadValues();
  } catch (...) {
    FReady = true;
    throw;
  }
  FReady = true;
  if (PointsCount() > 0) {
    if (FMultiPen && FCalibresPen)
      SetCalibresDPens();
    FValuesChanged = true;
    RePaint(nullptr, 1);
  }
}

void TVCurve::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TVCurve*>(Source);
  // Reached for a null source too, since the cast of a null pointer gives null.
  if (S == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  // Setters are used instead of plain field copies so that the buffers receive types, first values
  // and units as well.
  SetDataTypeX(S->FDataTypeX);
  SetDataTypeY(S->FDataTypeY);
  SetFirstValueX(S->FFirstValueX);
  SetUnitValueX(S->FUnitValueX);
  SetFirstValueY(S->FFirstValueY);
  SetUnitValueY(S->FUnitValueY);
  SetClipStyle(S->FClipStyle);
  SetClipRange(S->FClipRange);
  SetClipOffset(S->FClipOffset);
  SetPointsMode(S->FPointsMode);
  FCurvePen.Assign(&S->FCurvePen);
  SetVisible(S->FVisible);
  FXMultiply = S->FXMultiply;
  FYMultiply = S->FYMultiply;
}

void TVCurve::CopyPublishedState(TComponent& Dest) const
{
  // The cast to a reference throws when Dest is not a TVCurve.
  auto& D = dynamic_cast<TVCurve&>(Dest);
  // Only the text is copied and it is not read here; CreateCopy transfers the samples themselves
  // from buffer to buffer.
  D.FValues.Assign(FValues);
  D.SetDataTypeX(FDataTypeX);
  D.SetDataTypeY(FDataTypeY);
  D.SetFirstValueX(FFirstValueX);
  D.SetFirstValueY(FFirstValueY);
  D.SetUnitValueX(FUnitValueX);
  D.SetUnitValueY(FUnitValueY);
  D.SetPointsMode(FPointsMode);
  D.SetCount(FCount);
  D.SetPen(FCurvePen);
  D.SetBufMinimumItemsX(BufMinimumItemsX());
  D.SetBufMinimumItemsY(BufMinimumItemsY());
  D.SetBufGrowthItemsX(BufGrowthItemsX());
  D.SetBufGrowthItemsY(BufGrowthItemsY());
  D.SetClipStyle(FClipStyle);
  D.SetClipRange(FClipRange);
  D.SetClipOffset(FClipOffset);
  D.SetVisible(FVisible);
  // Carries over locked or unlocked, not the depth: a source locked three times gives a fresh copy
  // a lock count of 1.
  D.SetLockedPaint(LockedPaint());
  D.SetMultiPen(FMultiPen);
  D.SetCalibresPen(FCalibresPen);
  D.SetDrawNegative(FDrawNegative);
  D.OnAddVCalibre = OnAddVCalibre;
  D.OnDeleteVCalibre = OnDeleteVCalibre;
  D.OnExchangeVCalibre = OnExchangeVCalibre;
  D.OnBeforeSetAllMultiPaint = OnBeforeSetAllMultiPaint;
  D.OnBeforeMultiPaint = OnBeforeMultiPaint;
  D.OnBeforeMovedMultiPaintEvent = OnBeforeMovedMultiPaintEvent;
}

TVCurve* TVCurve::CreateCopy(TComponent* AOwner, TComponent* aParent, TWinControl* aVBoard, TCCOptions aCCOptions)
{
  auto* Copy = As<TVCurve>(CreateCopyOfComponent(nullptr, this, AOwner, As<TWinControl>(aParent), true));
  // The samples are in place before the board gets the copy, so the board never shows it without
  // them.
  Copy->FXValues->Assign_(FXValues.get());
  Copy->FYValues->Assign_(FYValues.get());
  if (auto* Board = dynamic_cast<IVCurveBoard*>(aVBoard))
    Board->AddCurve(Copy);
  if (aCCOptions.Has(ccoCalibres))
    CreateCopyCalibres(AOwner, aParent, aVBoard, Copy, aCCOptions);
  return Copy;
}

void TVCurve::CreateCopyCalibres(TComponent* AOwner, TComponent* aParent, TWinControl* aVBoard, TVCurve* aVCurve,
                                 TCCOptions aCCOptions)
{
  // New calipers may attach themselves to aVCurve; the copied list keeps the loop finite and valid
  // even when that is this same curve.
  for (IVCurveCalibre* C : std::vector<IVCurveCalibre*>(FVCalibres)) {
    const bool OnBoard = dynamic_cast<IVCurveBoard*>(C->CalibreControl()->Parent()) != nullptr;
    if (aCCOptions.Has(ccoCalibreNotParentIsTVBoard) && OnBoard)
      continue;
    C->CreateCopy(AOwner, aCCOptions.Has(ccoCalibresOnBoard) ? aVBoard : aParent, aVCurve);
  }
}

void TVCurve::CopyFree(TCCOptions aCCOptions)
{
  // Calipers go first because the next statement destroys the curve; callers must not use it
  // afterwards. Without ccoCalibres they survive, and the destructor only detaches them.
  CopyFreeCalibres(aCCOptions);
  TObjectDeleter()(this);
}

void TVCurve::CopyFreeCalibres(TCCOptions aCCOptions)
{
  if (!aCCOptions.Has(ccoCalibres))
    return;
  const std::vector<IVCurveCalibre*> Calibres = FVCalibres;
  // Emptied before any caliper is freed, so the destructor that follows in CopyFree cannot reach a
  // freed one. DelCurve precedes the freeing so that a caliper no longer refers to this curve
  // while it goes.
  FVCalibres.clear();
  for (IVCurveCalibre* C : Calibres) {
    C->DelCurve();
    C->CopyFree(aCCOptions);
  }
}

void TVCurve::CreateRawEcg()
{
  // Takes type, count and delta from the Y buffer but not its samples. A second call frees the
  // previous raw buffer.
  FRawEcg = std::make_unique<TVBuffer>(FYValues->DataType(), FYValues->Count(), FYValues->Delta());
}

void TVCurve::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDescriptionPanel)
    FDescriptionPanel = nullptr;
}

void TVCurve::SetDescriptionPanel(TPanel* Value)
{
  if (Value == FDescriptionPanel)
    return;
  // The free notification moves along with the pointer: withdrawn from the old panel and requested
  // from the new one, which lets Notification clear FDescriptionPanel in time.
  if (FDescriptionPanel != nullptr)
    FDescriptionPanel->RemoveFreeNotification(this);
  FDescriptionPanel = Value;
  if (Value != nullptr)
    Value->FreeNotification(this);
}

// --- published properties

void TVCurve::SetValues(const TStrings& Value)
{
  FValues.Assign(Value);
  // The text stays stored even when it does not read, and the repaint below shows whatever points
  // were taken.
  if (!GetStringsValues(FValues))
    MessageDlg(VCurveFormatText, mtConfirmation, {mbOK}, 0);
  RePaint(nullptr, 0);
}

void TVCurve::SetDataTypeX(TCurveDataType Value)
{
  // A type that curves do not support is ignored without an error, which keeps the field and the
  // buffer in agreement.
  if (!IsCurveDataType(Value))
    return;
  FDataTypeX = Value;
  FXValues->SetDataType(Value);
  RePaint(nullptr, 0);
}

void TVCurve::SetDataTypeY(TCurveDataType Value)
{
  if (!IsCurveDataType(Value))
    return;
  FDataTypeY = Value;
  FYValues->SetDataType(Value);
  RePaint(nullptr, 0);
}

void TVCurve::SetFirstValueX(long double Value)
{
  FXValues->SetFirstValue(Value);
  FFirstValueX = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetFirstValueY(long double Value)
{
  FYValues->SetFirstValue(Value);
  FFirstValueY = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetUnitValueX(long double Value)
{
  // A unit of 0 would place all points of the series on the same X value.
  if (Value == 0)
    return;
  FXValues->SetUnitValue(Value);
  FUnitValueX = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetUnitValueY(long double Value)
{
  if (Value == 0)
    return;
  FYValues->SetUnitValue(Value);
  FUnitValueY = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetOverflowCalls()
{
  // The flag marks an axis that holds samples, and PointsCount goes by it, so this must run after
  // every change of FPointsMode. In pmValuesY, X gets false and Y gets true.
  FXValues->SetOverflowCall(FPointsMode == pmValuesXY || FPointsMode == pmValuesX);
  FYValues->SetOverflowCall(FPointsMode == pmValuesXY || FPointsMode == pmValuesY);
}

void TVCurve::SetPointsMode(TPointsMode Value)
{
  FPointsMode = Value;
  SetOverflowCalls();
  // The same buffers now mean different points even if their count is unchanged, so a comparison
  // of counts would not notice.
  FValuesChanged = true;
  RePaint(nullptr, 0);
}

void TVCurve::SetCount(int32_t Value)
{
  FCount = Value;
  // In the other modes PointsCount takes its number from the buffers, so FCount has no effect on
  // the drawing.
  if (FPointsMode == pmNone)
    RePaint(nullptr, 0);
}

void TVCurve::PenChanged()
{
  if (DPens.empty())
    AddDPen(0, FCurvePen.Color(), FCurvePen.Width(), FCurvePen.Style(), true, false);
  // The first data pen mirrors the curve pen; pens added for later samples keep their own colour,
  // width and style.
  TDataPen& First = *DPens.front();
  First.dColor = FCurvePen.Color();
  First.dWidth = FCurvePen.Width();
  First.dStyle = FCurvePen.Style();
  RePaint(nullptr, 0);
}

void TVCurve::SetClipStyle(TClipStyle Value)
{
  if (Value == FClipStyle)
    return;
  FClipStyle = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetClipRange(long double Value)
{
  if (Value == FClipRange)
    return;
  FClipRange = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetClipOffset(long double Value)
{
  if (Value == FClipOffset)
    return;
  FClipOffset = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetMultiPen(bool Value)
{
  FMultiPen = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetCalibresPen(bool Value)
{
  FCalibresPen = Value;
  RePaint(nullptr, 0);
}

void TVCurve::SetDrawNegative(bool Value)
{
  FDrawNegative = Value;
  FXValues->SetNegative(Value);
  FYValues->SetNegative(Value);
}

void TVCurve::SetValuesChanged(bool Value)
{
  FValuesChanged = Value;
  if (Value)
    BoardsValuesChanged();
}

// --- values

void TVCurve::LoadValues()
{
  if (!GetStringsValues(FValues))
    MessageDlg(VCurveFormatText, mtError, {mbOK}, 0);
}

void TVCurve::ReadValuesLine(const std::string& Line, int32_t LineIndex, bool& Failed)
{
  std::string Rest = Line;
  if (((FPointsMode == pmValuesXY || FPointsMode == pmValuesX) && !ReadAxisToken(Rest, *FXValues)) ||
      ((FPointsMode == pmValuesXY || FPointsMode == pmValuesY) && !ReadAxisToken(Rest, *FYValues))) {
    Failed = true;
    return;
  }
  if (Trim(Rest).empty())
    return;
  // The rest of the line is a data pen from this line's index on: colour, width, style.
  const std::string ColorToken = NextPenToken(Rest);
  const std::string WidthToken = NextPenToken(Rest);
  const std::string StyleToken = NextPenToken(Rest);
  // Each missing part falls back to the curve pen, so a line may give just a colour.
  const TColor Color = ColorToken.empty() ? FCurvePen.Color() : ColorFromName(ColorToken);
  const int32_t Width = WidthToken.empty() ? FCurvePen.Width() : StrToInt(WidthToken);
  TPenStyle Style = FCurvePen.Style();
  if (!StyleToken.empty())
    PenStyleFromName(StyleToken, Style);
  // The index table is not rebuilt for each pen; GetStringsValues does that once after the last
  // line.
  AddDPen(LineIndex, Color, Width, Style, false, false);
}

bool TVCurve::GetStringsValues(const TStrings& Sts)
{
  auto RestartPens = [this] {
    DPens.clear();
    // CurDPen points into DPens, so it would dangle after the clear.
    CurDPen = nullptr;
    AddDPen(0, FCurvePen.Color(), FCurvePen.Width(), FCurvePen.Style(), true, false);
  };
  try {
    Reset();
    RestartPens();
    for (int32_t L = 0; L < Sts.Count(); ++L) {
      bool Failed = false;
      ReadValuesLine(Sts[L], L, Failed);
      if (Failed)
        return false;
    }
    SetPenIdxs(Sts.Count());
    return true;
  } catch (const Exception&) {
    // Unlike a bad number token, which keeps the points read so far, an exception drops them and
    // leaves only the curve pen.
    Reset();
    RestartPens();
    return false;
  }
}

void TVCurve::BeginValues(long double aFirstValueX, long double aFirstValueY, long double aUnitValueX,
                          long double aUnitValueY)
{
  FXValues->SetFirstValue(aFirstValueX);
  FYValues->SetFirstValue(aFirstValueY);
  FXValues->SetUnitValue(aUnitValueX);
  FYValues->SetUnitValue(aUnitValueY);
  Reset();
}

void TVCurve::ResetAddPntParam()
{
  FLastAutoIndexAddPnt = 0;
  FLastAutoRangeAddPnt = 0;
  FLastAutoNRollsAddPnt = 0;
  FCrvOnProcAutoScrollRanges = false;
}

void TVCurve::BeginAdd()
{
  Reset();
  FOnAddPnt = true;
  ResetAddPntParam();
  FValuesChanged = true;
  CurveRec = TCurveRec{this, 0, {}, nullptr, 0, 0};
  TellBoards(&IVCurveBoard::brdBeginAddPointCurve, CurveRec);
}

void TVCurve::ContinueAdd()
{
  // Continuing keeps the samples. The auto-scroll counters restart only when no adding is under
  // way, so a call in the middle of a series does not lose its scroll position.
  if (!FOnAddPnt)
    ResetAddPntParam();
  FOnAddPnt = true;
  FValuesChanged = true;
  CurveRec = TCurveRec{this, 0, {}, nullptr, 0, 0};
  TellBoards(&IVCurveBoard::brdBeginAddPointCurve, CurveRec);
}

void TVCurve::AddPoint(long double X, long double Y, bool ToJump)
{
  // A value for an axis that holds no samples is ignored.
  if (FPointsMode == pmValuesXY || FPointsMode == pmValuesX)
    FXValues->AddFloat(X);
  if (FPointsMode == pmValuesXY || FPointsMode == pmValuesY)
    FYValues->AddFloat(Y);
  const TCurveDoStates States{dcsDrawCalibre, dcsPointInfo};
  // Index of the point just added: with 4 points before, the count is now 5 and Last is 4.
  const int32_t Last = PointsCount() - 1;
  if (ToJump) {
    JumpTo(Last, States, nullptr);
  } else if (CanPaint()) {
    CurveRec = TCurveRec{this, Last, States, nullptr, 0, 0};
    TellBoards(&IVCurveBoard::brdAddPointCurve, CurveRec);
  }
}

// Jumps only for the first point, so the boards move to the start of the series. The 0 for X is
// ignored in pmValuesY but would be stored as a sample in pmValuesXY.
void TVCurve::AddYPoint(long double Y) { AddPoint(0, Y, PointsCount() == 0); }

void TVCurve::JumpTo(int32_t I, TCurveDoStates aDoStates, IVCurveBoard* aVBoard)
{
  if (!CanPaint())
    return;
  CurveRec = TCurveRec{this, I, aDoStates, aVBoard, 0, 0};
  TellBoards(&IVCurveBoard::brdJumpToCurve, CurveRec);
}

void TVCurve::EndAdd()
{
  if (!FOnAddPnt)
    return;
  FOnAddPnt = false;
  if (FCalibresPen)
    SetCalibresDPens();
  FValuesChanged = true;
  // A curve that can paint is redrawn in full; otherwise the boards are only told that adding has
  // ended.
  if (CanPaint()) {
    RePaint(nullptr, 2);
    return;
  }
  for (IVCurveBoard* B : BoardsToTell())
    B->brdEndAddPointCurve(this);
}

void TVCurve::AssignValues(TVBuffer* aXValues, TVBuffer* aYValues)
{
  // A copy holds exactly the given samples: nothing of what the buffer held before stays behind.
  for (auto [Buffer, Given] : {std::pair{FXValues.get(), aXValues}, std::pair{FYValues.get(), aYValues}}) {
    // Resetting a buffer that was given as its own source would wipe the samples about to be
    // copied.
    if (Given == Buffer)
      continue;
    if (Given != nullptr)
      Buffer->Reset(0);
    Buffer->Assign(Given);
  }
  BoardsValuesChanged();
}

void TVCurve::CopyTo(TVCurve* Dest, int32_t aFrom, int32_t aNumber, bool aAdjustment)
{
  if (Dest == nullptr)
    return;
  FYValues->CopyTo(Dest->FYValues.get(), aFrom, aNumber, aAdjustment);
  FXValues->CopyTo(Dest->FXValues.get(), aFrom, aNumber, aAdjustment);
  // The mark is raised by the handler on Dest's buffers, or was still pending from before; in both
  // cases Dest's boards are told.
  if (Dest->FValuesChanged)
    Dest->BoardsValuesChanged();
}

void TVCurve::ResetValues(int32_t aXCount, int32_t aYCount)
{
  // A negative count leaves that buffer alone: ResetValues(-1, 0) empties Y and keeps X.
  if (aXCount >= 0)
    FXValues->Reset(aXCount);
  if (aYCount >= 0)
    FYValues->Reset(aYCount);
  BoardsValuesChanged();
}

void TVCurve::Reset() { ResetValues(0, 0); }

int32_t TVCurve::PointsCount()
{
  const bool X = FXValues->OverflowCall();
  const bool Y = FYValues->OverflowCall();
  int32_t N = FCount;
  // Only complete pairs count: 5 X samples and 4 Y samples make 4 points.
  if (X && Y)
    N = std::min(FXValues->Count(), FYValues->Count());
  else if (Y)
    N = FYValues->Count();
  else if (X)
    N = FXValues->Count();
  // This query has a side effect: a count that differs from the prepared one marks the values as
  // changed.
  if (N != PrepareArrCnt)
    FValuesChanged = true;
  return N;
}

void TVCurve::BoardsValuesChanged()
{
  FValuesChanged = true;
  CurveMsg = TCurveMsg{VCM_CurveChanged, 0, this, 0};
  for (IVCurveBoard* B : BoardsToTell())
    B->brdCurveChanged(CurveMsg);
}

void TVCurve::SetMinMax()
{
  FXValues->SetMinMax();
  FYValues->SetMinMax();
}

long double TVCurve::XValue(int32_t I) { return FXValues->GetAsFloat(I); }

long double TVCurve::YValue(int32_t I) { return FYValues->GetAsFloat(I); }

long double TVCurve::AxisExtreme(bool HoldsSamples, bool SeriesOfPoints, TDbVBuffer& Buffer, long double First,
                                 long double Unit, bool Largest)
{
  if (HoldsSamples)
    return Largest ? Buffer.Max() : Buffer.Min();
  // The series of one axis is as long as the other axis has samples: First 10, Unit 0.5 and 5
  // points give 10 as the smallest and 10 + 0.5 * 4 = 12 as the largest.
  if (SeriesOfPoints && PointsCount() > 0)
    return Largest ? First + Unit * (PointsCount() - 1) : First;
  return Largest ? BufferEmptyMax : BufferEmptyMin;
}

long double TVCurve::GetMinX()
{
  return AxisExtreme(FPointsMode == pmValuesXY || FPointsMode == pmValuesX, FPointsMode == pmValuesY, *FXValues,
                     FFirstValueX, FUnitValueX, false);
}

long double TVCurve::GetMaxX()
{
  return AxisExtreme(FPointsMode == pmValuesXY || FPointsMode == pmValuesX, FPointsMode == pmValuesY, *FXValues,
                     FFirstValueX, FUnitValueX, true);
}

long double TVCurve::GetMinY()
{
  return AxisExtreme(FPointsMode == pmValuesXY || FPointsMode == pmValuesY, FPointsMode == pmValuesX, *FYValues,
                     FFirstValueY, FUnitValueY, false);
}

long double TVCurve::GetMaxY()
{
  return AxisExtreme(FPointsMode == pmValuesXY || FPointsMode == pmValuesY, FPointsMode == pmValuesX, *FYValues,
                     FFirstValueY, FUnitValueY, true);
}

int32_t TVCurve::HighestCalibre()
{
  int32_t Highest = 0;
  for (IVCurveCalibre* C : FVCalibres)
    Highest = std::max(Highest, C->CalibreControl()->Height());
  return Highest;
}

long double TVCurve::RealTop(TObject* OnBoard)
{
  auto* Board = dynamic_cast<IVCurveBoard*>(OnBoard);
  if (FIgnoreCalibreHight || Board == nullptr)
    return GetMaxY();
  // Leaves room for the tallest caliper above the curve: a maximum of 10, a height of 20 pixels
  // and 0.1 units per pixel give 12. RealBottom does the same below the minimum.
  return GetMaxY() + Board->PxlToRealY(HighestCalibre());
}

long double TVCurve::RealBottom(TObject* OnBoard)
{
  auto* Board = dynamic_cast<IVCurveBoard*>(OnBoard);
  if (FIgnoreCalibreHight || Board == nullptr)
    return GetMinY();
  return GetMinY() - Board->PxlToRealY(HighestCalibre());
}

// --- locking and visibility

void TVCurve::UnLockPaint(bool ToPaint, int32_t aFlag)
{
  // The count stops at 0, so a surplus unlock cannot cancel a later lock.
  if (FLockCount > 0)
    --FLockCount;
  if (ToPaint)
    Paint(nullptr, aFlag);
}

void TVCurve::UnLockRePaint(bool ToPaint, int32_t aFlag)
{
  if (FLockCount > 0)
    --FLockCount;
  if (ToPaint)
    RePaint(nullptr, aFlag);
}

void TVCurve::SetLockedPaint(bool Value)
{
  // While designing or loading, the property is a plain switch that sets the count to 0 or 1 and
  // paints nothing. At run time each true adds a lock, so two of them need two releases.
  if (ComponentState().Has(csDesigning) || Loading()) {
    FLockCount = Value ? 1 : 0;
    return;
  }
  if (Value)
    LockPaint();
  else
    UnLockRePaint(true, 0);
}

void TVCurve::Freeze()
{
  // Locked before hiding, because SetVisible tells nobody while painting is locked: boards and
  // calipers keep their present picture.
  LockPaint();
  Hide();
}

void TVCurve::UnFreeze()
{
  // Made visible while still locked, so this step is silent too; the release below then asks for a
  // single repaint.
  Show();
  UnLockRePaint(true, 0);
}

void TVCurve::SetVisible(bool Value)
{
  FVisible = Value;
  // The data pens that follow the calipers are rebuilt before the boards hear that the curve is
  // visible.
  if (Value && FMultiPen && FCalibresPen)
    SetCalibresDPens();
  // While locked or loading the new state is only stored; neither the boards nor the calipers'
  // controls hear of it.
  if (PaintIsLocked() || Loading())
    return;
  CurveMsg = TCurveMsg{VCM_VisibleCurve, 0, this, 0};
  for (IVCurveBoard* B : BoardsToTell())
    B->brdVisibleCurve(CurveMsg);
  for (IVCurveCalibre* C : std::vector<IVCurveCalibre*>(FVCalibres))
    C->CalibreControl()->SetVisible(Value);
}
