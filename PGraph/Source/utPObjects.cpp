/*
 * Keeps the look settings of a graph and tells the graph when they change. A setter stores its
 * value and calls Changed, which hands the sending object to the parent graph; a pen reports
 * through its OnChange handler and PenChanged instead. Assign copies the fields of a like object
 * and passes a foreign one up the chain to TPersistent::Assign, which refuses it. The compound
 * objects hand Assign down to their parts, and these report for themselves, so one copy can reach
 * the graph several times.
 */
#include "utPObjects.h"

#include "rtl/Math.h"

namespace {
// Stores Value in Field when it differs; true when it did.
template <class T> bool Store(T& Field, T Value)
{
  if (Field == Value)
    return false;
  Field = Value;
  return true;
}

// Compares with a tolerance, so rounding alone does not count as a change. A step too small to
// count is not stored either, and a run of such steps does not add up, since each is measured
// against the same old value.
bool StoreReal(float& Field, float Value)
{
  if (SameValue(Field, Value))
    return false;
  Field = Value;
  return true;
}
} // namespace

// TPBaseCommon

void TPBaseCommon::Assign(const TPersistent* Source)
{
  // An object of the very same class passes with nothing copied here, because its values are the
  // business of the derived Assign.
  if (Is<TPBaseCommon>(Source) && Source->ClassType() == ClassType())
    return;
  TPersistent::Assign(Source);
}

void TPBaseCommon::Changed()
{
  if (FParentPGraph != nullptr)
    FParentPGraph->Changed(this);
}

// TPCutomCommon

TPCutomCommon::TPCutomCommon(TPGraphCustom* AOwner) : TPBaseCommon(AOwner)
{
  // PenChanged is pure in this class and is only bound here, not called: until the derived
  // constructor takes over there is no override that a pen change could run.
  FPen.OnChange = [this](TObject*) { PenChanged(); };
}

void TPCutomCommon::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPCutomCommon*>(Source);
  // The class must match exactly: an X axis does not take the pen of a Y axis, nor a minor
  // division that of a major one. Such a source leaves through the base Assign before any field is
  // touched.
  if (S == nullptr || S->ClassType() != ClassType()) {
    TPBaseCommon::Assign(Source);
    return;
  }
  FVisible = S->FVisible;
  FPen.Assign(&S->FPen);
}

// TPBorder

TPBorder::TPBorder(TPGraphCustom* AOwner) : TPCutomCommon(AOwner)
{
  // The pen starts black, the border's colour.
}

void TPBorder::Assign(const TPersistent* Source)
{
  TPCutomCommon::Assign(Source);
  if (const auto* S = dynamic_cast<const TPBorder*>(Source)) {
    FIntensity = S->FIntensity;
    FWidth = S->FWidth;
    FTransition = S->FTransition;
    Changed();
  }
}

void TPBorder::SetVisible(bool Value)
{
  TPCutomCommon::SetVisible(Value);
  Changed();
}

void TPBorder::SetIntensity(uint8_t Value)
{
  // The border's setters report each call, even one that brings the value already held, so the
  // result of Store is not looked at.
  Store(FIntensity, Value);
  Changed();
}

void TPBorder::SetWidth(uint8_t Value)
{
  Store(FWidth, Value);
  Changed();
}

void TPBorder::SetTransition(uint8_t Value)
{
  Store(FTransition, Value);
  Changed();
}

// TPGutter

void TPGutter::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPGutter*>(Source);
  if (S == nullptr) {
    TPBaseCommon::Assign(Source);
    return;
  }
  FWidth = S->FWidth;
  FPosition = S->FPosition;
  FBackgroundColor = S->FBackgroundColor;
  FPrintSeriesTitle = S->FPrintSeriesTitle;
  Changed();
}

void TPGutter::SetWidth(float Value)
{
  if (SameValue(FWidth, Value))
    return;
  // Checked before the store, so with a width of 5 a call with -2 throws and leaves 5 in place. A
  // value that SameValue takes for the current width has already returned without reaching this
  // check.
  if (Value < 0)
    throw Exception("Gutter width can not be negative");
  FWidth = Value;
  Changed();
}

void TPGutter::SetPosition(TPGutterPositions Value)
{
  if (Store(FPosition, Value))
    Changed();
}

void TPGutter::SetBackgroundColor(TColor Value)
{
  if (Store(FBackgroundColor, Value))
    Changed();
}

void TPGutter::SetPrintSeriesTitle(bool Value)
{
  if (Store(FPrintSeriesTitle, Value))
    Changed();
}

// TPMargins

void TPMargins::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPMargins*>(Source);
  if (S == nullptr) {
    TPBaseCommon::Assign(Source);
    return;
  }
  FTopWidth = S->FTopWidth;
  FLeftWidth = S->FLeftWidth;
  FBottomWidth = S->FBottomWidth;
  FRightWidth = S->FRightWidth;
  FBackgroundColor = S->FBackgroundColor;
  Changed();
}

void TPMargins::SetTopWidth(float Value)
{
  StoreReal(FTopWidth, Value);
  Changed();
}

void TPMargins::SetLeftWidth(float Value)
{
  if (StoreReal(FLeftWidth, Value))
    Changed();
}

void TPMargins::SetBottomWidth(float Value)
{
  if (StoreReal(FBottomWidth, Value))
    Changed();
}

void TPMargins::SetRightWidth(float Value)
{
  if (StoreReal(FRightWidth, Value))
    Changed();
}

void TPMargins::SetBackgroundColor(TColor Value)
{
  if (Store(FBackgroundColor, Value))
    Changed();
}

// TPGridDevision

void TPGridDevision::SetVisible(bool Value)
{
  TPCutomCommon::SetVisible(Value);
  Changed();
}

void TPGridDevisionMinor::Assign(const TPersistent* Source)
{
  TPCutomCommon::Assign(Source);
  if (const auto* S = dynamic_cast<const TPGridDevisionMinor*>(Source)) {
    FRelativeStep = S->FRelativeStep;
    Changed();
  }
}

void TPGridDevisionMinor::SetRelativeStep(int32_t Value)
{
  // Zero and negative steps are dropped silently. From the initial 1, a call with 0 keeps 1, a
  // call with 5 stores and reports it, and a second 5 does nothing.
  if (Value > 0 && Store(FRelativeStep, Value))
    Changed();
}

// TPGridLine

TPGridLine::TPGridLine(TPGraphCustom* AOwner) : TPBaseCommon(AOwner), FMajor(AOwner), FMinor(AOwner) {}

void TPGridLine::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPGridLine*>(Source);
  if (S == nullptr) {
    TPBaseCommon::Assign(Source);
    return;
  }
  // The major part goes first: the minor part ends its Assign with a report, and by then both are
  // copied.
  FMajor.Assign(&S->FMajor);
  FMinor.Assign(&S->FMinor);
}

// TPGrid

TPGrid::TPGrid(TPGraphCustom* AOwner) : TPBaseCommon(AOwner), FXLine(AOwner), FYLine(AOwner) {}

void TPGrid::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPGrid*>(Source);
  if (S == nullptr) {
    TPBaseCommon::Assign(Source);
    return;
  }
  FXLine.Assign(&S->FXLine);
  FYLine.Assign(&S->FYLine);
  FDrawMillimetreDivisions = S->FDrawMillimetreDivisions;
  FDrawMillimetreDots = S->FDrawMillimetreDots;
  MillimetersColor = S->MillimetersColor;
  ReportMainGridColor = S->ReportMainGridColor;
  // Needed although the lines have reported already, because the flags and the two colours were
  // copied after them.
  Changed();
}

void TPGrid::SetDrawMillimetreDivisions(bool Value)
{
  if (Store(FDrawMillimetreDivisions, Value))
    Changed();
}

void TPGrid::SetDrawMillimetreDots(bool Value)
{
  if (Store(FDrawMillimetreDots, Value))
    Changed();
}

// TPNotchs

void TPNotchs::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPNotchs*>(Source);
  if (S == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FMinorNotch.Assign(&S->FMinorNotch);
  FMajorNotch.Assign(&S->FMajorNotch);
}

// TPCustomAxis

void TPCustomAxis::Assign(const TPersistent* Source)
{
  TPCutomCommon::Assign(Source);
  if (const auto* S = dynamic_cast<const TPCustomAxis*>(Source); S != nullptr && S->ClassType() == ClassType()) {
    FReferenceType = S->FReferenceType;
    FReferenceValue = S->FReferenceValue;
    FNotchs.Assign(&S->FNotchs);
    Changed();
  }
}

void TPCustomAxis::SetReferenceType(TReferenceType Value)
{
  if (Store(FReferenceType, Value))
    Changed();
}

void TPCustomAxis::SetReferenceValue(float Value)
{
  if (StoreReal(FReferenceValue, Value))
    Changed();
}

// TPAxes

void TPAxes::Assign(const TPersistent* Source)
{
  const auto* S = dynamic_cast<const TPAxes*>(Source);
  if (S == nullptr) {
    TPBaseCommon::Assign(Source);
    return;
  }
  FAxisX.Assign(&S->FAxisX);
  FAxisY.Assign(&S->FAxisY);
}
