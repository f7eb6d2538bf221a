/*
 * Gives curve tests a board control that logs a curve's calls and maps units to pixels by plain
 * scaling, and a control that acts as a caliper. A curve joins the board through AddCurve and
 * leaves through brdDeleteCurve, a VCM_DeleteCurve message or the board's destructor, all of which
 * end in the curve's Delete. Tests set the scales, RowRange and Watched before they drive the
 * curve, then inspect the public vectors and counters.
 */
#pragma once
// A stand-in board and caliper for the curve tests: they record what a curve asks of them.

#include "../VCurve.h"

#include "rtl/Math.h"

#include <string>
#include <vector>

namespace curvefixtures {

// The arguments of one CurveToFunc call in curve units, before scaling. The defaulted equality
// compares them exactly, with no tolerance.
struct TSegment
{
  long double LX, LY, X, Y;
  bool operator==(const TSegment&) const = default;
};

// A windowed control that shows curves on a scale of ScaleX pixels per X unit and ScaleY per Y unit.
class TFakeBoard : public TWinControl, public IVCurveBoard
{
  ORVAN_COMPONENT_CLASS(TFakeBoard, TWinControl)
  using TWinControl::TWinControl;
  ~TFakeBoard() override
  {
    // Walks a copy, so the loop stays valid if a curve's Delete leads back to Forget, which erases
    // from Curves.
    for (TVCurve* C : std::vector<TVCurve*>(Curves))
      C->Delete(this);
  }

  long double ScaleX = 1;
  long double ScaleY = 1;
  long double RowRange = 0;
  // Call names in order of arrival. Records grows only for calls that pass a TCurveRec, so the two
  // lists do not share indices once EndAdd, Changed, Visible or Delete has come in.
  std::vector<std::string> Requests;
  std::vector<TCurveRec> Records;
  std::vector<std::pair<long double, long double>> Starts;
  std::vector<TSegment> Segments;
  std::vector<std::tuple<int32_t, int32_t, uint16_t>> Redrawn;
  std::vector<TVCurve*> Curves;
  std::vector<TMessage> Messages;
  TPen* Watched = nullptr; // its colour is noted for every segment
  std::vector<TColor> SegmentColors;

  void brdDrawCurve(const TCurveRec& Rec) override { Note("Draw", Rec); }
  void brdPaintAllCurve(const TCurveRec& Rec) override { Note("PaintAll", Rec); }
  void brdAddPointCurve(const TCurveRec& Rec) override { Note("AddPoint", Rec); }
  void brdJumpToCurve(const TCurveRec& Rec) override { Note("JumpTo", Rec); }
  void brdBeginAddPointCurve(const TCurveRec& Rec) override { Note("BeginAdd", Rec); }
  void brdEndAddPointCurve(TVCurve*) override { Requests.push_back("EndAdd"); }
  void brdCurveChanged(TCurveMsg&) override { Requests.push_back("Changed"); }
  void brdVisibleCurve(TCurveMsg&) override { Requests.push_back("Visible"); }
  void brdDeleteCurve(TCurveMsg& Msg) override
  {
    Requests.push_back("Delete");
    Forget(Msg.Curve);
  }
  void AddCurve(TVCurve* Curve) override
  {
    // Listed before Add, so the board already knows the curve if Add calls back.
    Curves.push_back(Curve);
    Curve->Add(this);
  }

  void StartPointFunc(long double X, long double Y, int32_t& XX, int32_t& YY) override
  {
    Starts.emplace_back(X, Y);
    XX = RealToPxlX(X);
    YY = RealToPxlY(Y);
  }
  bool CurveToFunc(long double LX, long double LY, long double X, long double Y, int32_t& XX, int32_t& YY) override
  {
    Segments.push_back({LX, LY, X, Y});
    // The colour is read at the moment of the call, so a pen change between two segments shows up
    // in SegmentColors.
    if (Watched != nullptr)
      SegmentColors.push_back(Watched->Color());
    // The pixel comes from LX and LY, not X and Y: with ScaleX 2, LX 3 and X 5, XX is 6.
    XX = RealToPxlX(LX);
    YY = RealToPxlY(LY);
    return false;
  }
  // There is no offset, so unit 0 is pixel 0, and the scales must not be 0. With ScaleX 4, unit 2
  // becomes pixel 8 and pixel 8 becomes unit 2 again.
  long double PxlToRealX(int32_t I) override { return I / ScaleX; }
  long double PxlToRealY(int32_t I) override { return I / ScaleY; }
  int32_t RealToPxlX(long double R) override { return static_cast<int32_t>(Round(R * ScaleX)); }
  int32_t RealToPxlY(long double R) override { return static_cast<int32_t>(Round(R * ScaleY)); }
  void CurvePosToReal(TVCurve*, int32_t XX, int32_t YY, long double& X, long double& Y) override
  {
    X = XX / ScaleX;
    Y = YY / ScaleY;
  }
  long double GetRealXZeroFromLSide() override { return 0; }
  long double GetCurveRolledRangeX(TVCurve*) override { return RowRange; }
  TPointInfo GoGetCurrPointInfo(TVCurve* Curve, int32_t Index) override
  {
    TPointInfo P;
    P.iX = RealToPxlX(Curve->XValue(Index));
    P.iY = RealToPxlY(Curve->YValue(Index));
    return P;
  }
  TPointInfo GetCurCrvPointInfo() override
  {
    TPointInfo P;
    // A fixed value that does not depend on the curves, by which a test can recognise this
    // method's result.
    P.iX = -7;
    return P;
  }
  void DrawCurveOffScreenFromTo(TVCurve*, const TFromToList& FromTo, TCurveDoStates) override
  {
    for (const auto& F : FromTo)
      Redrawn.emplace_back(F->FromI, F->ToI, F->DPenI);
  }

protected:
  void WndProc(TMessage& Message) override
  {
    // Messages are logged and not passed on to TWinControl; for VCM_DeleteCurve, LParam carries
    // the curve pointer.
    Messages.push_back(Message);
    if (Message.Msg == VCM_DeleteCurve)
      Forget(reinterpret_cast<TVCurve*>(Message.LParam));
  }

private:
  void Note(const char* What, const TCurveRec& Rec)
  {
    Requests.push_back(What);
    Records.push_back(Rec);
  }
  void Forget(TVCurve* Curve)
  {
    // Erasing comes first, so a repeated or nested request for the same curve finds nothing and
    // does not call Delete again.
    if (std::erase(Curves, Curve) > 0)
      Curve->Delete(this);
  }
};

// A caliper tied to curve point Index (counted from 1).
class TFakeCalibre : public TControl, public IVCurveCalibre
{
  ORVAN_COMPONENT_CLASS(TFakeCalibre, TControl)
  using TControl::TControl;
  ~TFakeCalibre() override { Detach(); }

  int32_t Index = 0;
  TPen Pen;
  // Lock calls minus unlock calls: back at 0 when they are paired, negative after one unlock too
  // many.
  int32_t Locks = 0;
  int32_t Repaints = 0;
  std::vector<TPointInfo> Placed;
  struct TAnchor
  {
    TPointInfo Info;
    bool DoLeft, DoTop;
  };
  std::vector<TAnchor> Anchored;
  // Assigned by the test. DelCurve just drops it, while Detach first tells the curve that the
  // caliper is leaving.
  TVCurve* Curve = nullptr;
  TVCurve* CopiedFor = nullptr;

  TControl* CalibreControl() override { return this; }
  int32_t CalibreCurveIndex() override { return Index; }
  TPen& CurvePen() override { return Pen; }
  void LockPaint() override { ++Locks; }
  void UnLockPaint() override { --Locks; }
  void CalibreRepaint() override { ++Repaints; }
  void Position(const TPointInfo& PointInfo, bool aDoLeft, bool aDoTop) override
  {
    Anchored.push_back({PointInfo, aDoLeft, aDoTop});
  }
  void PositionPaint(const TPointInfo& PointInfo) override { Placed.push_back(PointInfo); }
  void DelCurve() override { Curve = nullptr; }
  // Leaves the curve, as a caliper does when it goes.
  void Detach()
  {
    if (Curve != nullptr)
      Curve->DeleteVCalibre(this);
    Curve = nullptr;
  }
  IVCurveCalibre* CreateCopy(TComponent* AOwner, TComponent* aParent, TVCurve* aVCurve) override
  {
    // AOwner must not be null, since it is dereferenced. A parent that is not a TWinControl
    // becomes null in the cast below. The copy takes over Index but not Pen, and its Curve stays
    // null; CopiedFor holds the curve it was made for.
    auto* Copy = TComponent::Create<TFakeCalibre>(*AOwner);
    Copy->SetParent(dynamic_cast<TWinControl*>(aParent));
    Copy->Index = Index;
    Copy->CopiedFor = aVCurve;
    return Copy;
  }
  // The object destroys itself here, which also runs Detach, so the caller's pointer is dead
  // afterwards.
  void CopyFree(TCCOptions) override { TObjectDeleter()(this); }
};

} // namespace curvefixtures
