/*
 * Checks the settings objects of a graph board: initial values, callbacks that can refuse or
 * rewrite a value, notifications, copying through Assign, and limits and points with their events.
 * A typical test puts the settings on a TFakeBoard, calls a setter, and reads the stored value,
 * the number of OnChanged calls and the board's StructureChanged flag. A changing callback is
 * asked before a guarded value is stored, and OnChanged runs after it. The fake board never lowers
 * StructureChanged by itself, so a test that looks at a second step lowers it in between.
 */
#include "Vobjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A board that records what its settings tell it.
struct TFakeBoard : IVBoard
{
  // The flag keeps only the last value, while Log keeps the sequence of calls, which is what shows
  // that a flag was raised and lowered again.
  void SetStructureChanged(bool Value) override
  {
    StructureChanged = Value;
    Log.push_back(std::string("structure=") + (Value ? "1" : "0"));
  }
  void SetOnReality(bool Value) override
  {
    OnReality = Value;
    Log.push_back(std::string("reality=") + (Value ? "1" : "0"));
  }
  bool IsDesigning() const override { return Designing; }

  bool StructureChanged = false;
  bool OnReality = false;
  bool Designing = false;
  std::vector<std::string> Log;
};

// The handler holds a reference to N, so the counter has to live as long as the event can still
// fire.
TNotifyEvent Count(int& N)
{
  return [&N](TObject*) { ++N; };
}

TEST(BoardDefaultsTest, FreshBoardSettingsHoldTheirInitialValues)
{
  TFakeBoard Board;
  // The settings work on the board through this pointer, so the board is declared first and
  // destroyed last.
  TGraphBoard GB(&Board);
  const TOneDivision& D = *GB.Structure()->X()->OneDivision();
  EXPECT_EQ(D.mmScreen(), 10.0);
  EXPECT_EQ(D.Fuctor(), 1.0L);
  EXPECT_EQ(D.Reality(), 10.0L);
  EXPECT_EQ(D.Base(), 0.0L);
  EXPECT_EQ(D.FuctorDefault, 1.0);
  EXPECT_EQ(GB.Zoom()->Y()->mmScreen(), 1.0L);
  EXPECT_EQ(GB.Zoom()->Y()->Reality(), 1.0L);
  EXPECT_FALSE(GB.Zoom()->RP()->Active());
  EXPECT_EQ(GB.Axis()->Options(), (TAxisOptions{aoVisibleX, aoVisibleY}));
  EXPECT_TRUE(GB.Grid()->X()->Major()->Visible());
  EXPECT_EQ(GB.Grid()->Y()->Minor()->SubDivisions(), 2);
  EXPECT_EQ(GB.Notches()->Minor()->Len(), 2);
  EXPECT_EQ(GB.Notches()->Major()->VisibleX(), TVisibleXs{nxDown});
  EXPECT_EQ(GB.Notches()->Major()->VisibleY(), TVisibleYs{nyLeft});
  EXPECT_EQ(GB.Notches()->Minor()->SubDivisionsX(), 0);
  EXPECT_EQ(GB.Scale()->JumpX(), 1);
  EXPECT_TRUE(GB.Scale()->OnAxisY());
  EXPECT_EQ(GB.Scale()->VisibleY(), TVisibleYs{nyLeft});
  EXPECT_EQ(GB.DrawOffsetType(), doNone);
  TMergin M(&Board);
  EXPECT_EQ((std::vector<int32_t>{M.Left(), M.Up(), M.Right(), M.Down()}), (std::vector<int32_t>{10, 10, 10, 10}));
  // Building the settings and reading them must not mark the structure as changed.
  EXPECT_FALSE(Board.StructureChanged);
}

// One value that goes through a changing callback.
struct TGuardedValue
{
  const char* Name;
  // Installs Cb as the value's changing callback; the callback sees and may rewrite the value as a long double.
  std::function<void(TGraphBoard&, std::function<bool(long double&)>)> Install;
  std::function<void(TGraphBoard&, long double)> Set;
  std::function<long double(TGraphBoard&)> Get;
  // The setting whose own OnChanged has to fire when Set is accepted.
  std::function<TVBoardSetting&(TGraphBoard&)> Object;
};

std::vector<TGuardedValue> GuardedValues()
{
  return {
      {"division mmScreen",
       [](TGraphBoard& G, auto Cb) {
         // This value is a double, so it is widened for Cb and written back afterwards. The write
         // back happens for a refusal too, so the setter itself must drop a value that was
         // rewritten and then refused.
         G.Structure()->X()->OneDivision()->OnmmScreenChanging = [Cb](TObject*, double& V) {
           long double L = V;
           const bool R = Cb(L);
           V = static_cast<double>(L);
           return R;
         };
       },
       [](TGraphBoard& G, long double V) { G.Structure()->X()->OneDivision()->SetmmScreen(static_cast<double>(V)); },
       [](TGraphBoard& G) -> long double { return G.Structure()->X()->OneDivision()->mmScreen(); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Structure()->X()->OneDivision(); }},
      {"zoom mmScreen",
       [](TGraphBoard& G, auto Cb) {
         // The type already matches, so Cb works directly on the setter's variable and no write
         // back is needed.
         G.Zoom()->Y()->OnmmScreenChanging = [Cb](TObject*, long double& V) { return Cb(V); };
       },
       [](TGraphBoard& G, long double V) { G.Zoom()->Y()->SetmmScreen(V); },
       [](TGraphBoard& G) { return G.Zoom()->Y()->mmScreen(); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Zoom()->Y(); }},
      {"zoom Reality",
       [](TGraphBoard& G, auto Cb) {
         G.Zoom()->X()->OnRealityChanging = [Cb](TObject*, long double& V) { return Cb(V); };
       },
       [](TGraphBoard& G, long double V) { G.Zoom()->X()->SetReality(V); },
       [](TGraphBoard& G) { return G.Zoom()->X()->Reality(); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Zoom()->X(); }},
      {"minor grid SubDivisions",
       [](TGraphBoard& G, auto Cb) {
         // Values have to fit a uint8_t to survive the way to long double and back; the 5, 4 and 3
         // used by the tests do.
         G.Grid()->X()->Minor()->SubDivisionsChanging = [Cb](TObject*, uint8_t& V) {
           long double L = V;
           const bool R = Cb(L);
           V = static_cast<uint8_t>(L);
           return R;
         };
       },
       [](TGraphBoard& G, long double V) { G.Grid()->X()->Minor()->SetSubDivisions(static_cast<uint8_t>(V)); },
       [](TGraphBoard& G) -> long double { return G.Grid()->X()->Minor()->SubDivisions(); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Grid()->X()->Minor(); }},
  };
}

TEST(ChangingCallbackTest, NoCallbackKeepsTheValue)
{
  for (const TGuardedValue& V : GuardedValues()) {
    SCOPED_TRACE(V.Name);
    TFakeBoard Board;
    TGraphBoard GB(&Board);
    const long double Before = V.Get(GB);
    int Changes = 0;
    V.Object(GB).OnChanged = Count(Changes);
    // Without a changing callback these setters store nothing, as if the value had been refused. 5
    // differs from the initial values, such as 10 for the division and 1 for a zoom, so a value
    // that got through would show.
    V.Set(GB, 5);
    EXPECT_EQ(V.Get(GB), Before);
    EXPECT_EQ(Changes, 0);
    EXPECT_FALSE(Board.StructureChanged);
  }
}

TEST(ChangingCallbackTest, AcceptedValueIsTheOneTheCallbackLeaves)
{
  for (const TGuardedValue& V : GuardedValues()) {
    SCOPED_TRACE(V.Name);
    TFakeBoard Board;
    TGraphBoard GB(&Board);
    // -1 is never offered, so it would still be here if the callback had not been called.
    long double Seen = -1;
    V.Install(GB, [&Seen](long double& X) {
      Seen = X;
      X = 4;
      return true;
    });
    int Changes = 0;
    V.Object(GB).OnChanged = Count(Changes);
    // 5 is offered, the callback turns it into 4, and 4 is what gets stored, with a single
    // OnChanged.
    V.Set(GB, 5);
    EXPECT_EQ(Seen, 5);
    EXPECT_EQ(V.Get(GB), 4);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(Board.StructureChanged);
  }
}

TEST(ChangingCallbackTest, RefusedValueChangesNothing)
{
  for (const TGuardedValue& V : GuardedValues()) {
    SCOPED_TRACE(V.Name);
    TFakeBoard Board;
    TGraphBoard GB(&Board);
    const long double Before = V.Get(GB);
    // The rewritten 3 must be lost along with the offered 5: a refusal leaves the old value, not
    // the callback's.
    V.Install(GB, [](long double& X) {
      X = 3;
      return false;
    });
    int Changes = 0;
    V.Object(GB).OnChanged = Count(Changes);
    V.Set(GB, 5);
    EXPECT_EQ(V.Get(GB), Before);
    EXPECT_EQ(Changes, 0);
    EXPECT_FALSE(Board.StructureChanged);
  }
}

TEST(ChangingCallbackTest, FuctorChangedEventReplacesTheChangedStep)
{
  TFakeBoard Board;
  TOneDivision D(&Board);
  int Changes = 0;
  int FuctorChanges = 0;
  D.OnChanged = Count(Changes);
  // This callback gets the value by copy, so unlike the ones above it can accept or refuse but not
  // rewrite.
  D.OnFuctorChanging = [](TObject*, long double V) { return V >= 0.2L; };

  D.SetFuctor(0.1L);
  EXPECT_EQ(D.Fuctor(), 1.0L);
  D.SetFuctor(0.5L);
  EXPECT_EQ(D.Fuctor(), 0.5L);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Board.StructureChanged);

  Board.StructureChanged = false;
  // From here on OnFuctorChanged takes the place of the usual step: OnChanged stays at 1 and the
  // board is not marked.
  D.OnFuctorChanged = Count(FuctorChanges);
  D.SetFuctor(0.5L); // no comparison with the old value
  EXPECT_EQ(FuctorChanges, 1);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Board.StructureChanged);
}

TEST(OneDivisionTest, RealityAndBaseSequences)
{
  struct TStep
  {
    char What; // 'R' Reality, 'B' Base, 'I' Init(10, Base, Reality)
    long double A;
    // Used by 'I' only, where A is the base and B the reality.
    long double B;
  };
  struct TCase
  {
    const char* Name;
    std::vector<TStep> Steps;
    long double Reality;
    long double Base;
  };
  // The base starts at 0, and the first positive reality fills it: 25 gives 25 and 25. A later 5
  // finds a base and leaves it, giving 5 and 25. In the other direction a positive base takes the
  // reality with it, so 4 followed by base 8 ends as 8 and 8, while -3 is stored as base and
  // leaves the reality at 10.
  const TCase Cases[] = {
      {"zero reality is ignored", {{'R', 0, 0}}, 10, 0},
      {"negative reality is ignored", {{'R', -1, 0}}, 10, 0},
      {"first positive reality also sets a zero base", {{'R', 25, 0}}, 25, 25},
      {"a later reality keeps the base", {{'R', 25, 0}, {'R', 5, 0}}, 5, 25},
      {"base on a fresh division sets both", {{'B', 51.2L, 0}}, 51.2L, 51.2L},
      {"init after base", {{'B', 51.2L, 0}, {'I', 51.2L, 25.6L}}, 25.6L, 51.2L},
      {"base resets a zoomed reality", {{'R', 4, 0}, {'B', 8, 0}}, 8, 8},
      {"a non-positive base keeps the reality", {{'B', -3, 0}}, 10, -3},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeBoard Board;
    TOneDivision D(&Board);
    // mmScreen, the first argument of Init, is a guarded value; this callback accepts whatever is
    // offered.
    D.OnmmScreenChanging = [](TObject*, double&) { return true; };
    for (const TStep& S : C.Steps) {
      if (S.What == 'R')
        D.SetReality(S.A);
      else if (S.What == 'B')
        D.SetBase(S.A);
      else
        D.Init(10, S.A, S.B);
    }
    EXPECT_EQ(D.Reality(), C.Reality);
    EXPECT_EQ(D.Base(), C.Base);
  }
}

TEST(OneDivisionTest, RealityRaisesTheBoardFlagAroundChangedAlsoWhenItThrows)
{
  TFakeBoard Board;
  TOneDivision D(&Board);
  bool FlagSeen = false;
  // The flag can only be seen from inside the handler, since it is lowered again by the time
  // SetReality is left.
  D.OnChanged = [&](TObject*) {
    FlagSeen = Board.OnReality;
    throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(D.SetReality(20), std::runtime_error);
  EXPECT_TRUE(FlagSeen);
  EXPECT_FALSE(Board.OnReality);
  // The exception does not roll the value back: the new reality stays stored.
  EXPECT_EQ(D.Reality(), 20);
  // The mark on the structure falls between raising and lowering the reality flag, and the flag is
  // lowered although the handler threw. A flag left up would make the board take later changes for
  // reality changes.
  EXPECT_EQ(Board.Log, (std::vector<std::string>{"reality=1", "structure=1", "reality=0"}));
}

TEST(OneDivisionTest, WithoutBoardRealityIsStoredWithoutChanged)
{
  TOneDivision D(nullptr);
  int Changes = 0;
  D.OnChanged = Count(Changes);
  // With no board the reality is stored but OnChanged stays silent. This is particular to the
  // reality: the axis options further down run OnChanged without a board too.
  D.SetReality(20);
  EXPECT_EQ(D.Reality(), 20);
  EXPECT_EQ(Changes, 0);
}

TEST(OneDivisionTest, CalcBaseGivesTheSamplesOfOneDivision)
{
  TFakeBoard Board;
  TOneDivision D(&Board);
  // The 10 mm is the initial mmScreen, so the base becomes 500 samples a second x 0.4 s = 200, and
  // the reality follows it.
  D.CalcBase(500, 25); // 10 mm at 25 mm/s is 0.4 s
  EXPECT_EQ(D.SamplesPerSecond, 500);
  EXPECT_EQ(D.Base(), 200);
  EXPECT_EQ(D.Reality(), 200);
  // A speed of zero raises before the base is touched, so the 200 from the call above is still
  // there.
  EXPECT_THROW(D.CalcBase(500, 0), EZeroDivide);
  EXPECT_EQ(D.Base(), 200);
}

TEST(GraphBoardTest, ZoomedScreenRoundsHalvesToEven)
{
  struct TCase
  {
    double Screen;
    long double Zoom;
    int32_t Expected;
  };
  // Halves go to the even neighbour: 12.5 gives 12 and 17.5 gives 18, 2.5 gives 2 and 3.5 gives 4.
  // Anything else goes to the nearest number, as 2.6 gives 3.
  const TCase Cases[] = {{25, 0.5L, 12}, {35, 0.5L, 18}, {10, 1.0L, 10}, {5, 0.5L, 2}, {7, 0.5L, 4}, {10, 0.26L, 3}};
  for (const TCase& C : Cases)
    EXPECT_EQ(TGraphBoard::GetZoommScreen(C.Screen, C.Zoom), C.Expected) << C.Screen << " x " << C.Zoom;
}

TEST(GraphBoardTest, ZoomedRealityDividesByTheZoom)
{
  EXPECT_EQ(TGraphBoard::GetZoommReality(10, 4), 2.5L);
  EXPECT_THROW(TGraphBoard::GetZoommReality(10, 0), EZeroDivide);

  TFakeBoard Board;
  TGraphBoard GB(&Board);
  GB.Zoom()->X()->OnRealityChanging = [](TObject*, long double&) { return true; };
  GB.Zoom()->X()->SetReality(4);
  EXPECT_EQ(GB.GetXZoomReality(), 2.5L);
  // Only X was zoomed; Y still has its zoom of 1 and gives the plain 10.
  EXPECT_EQ(GB.GetYZoomReality(), 10);
}

TEST(GraphBoardTest, ZeroZoomBecomesOneWithoutNotification)
{
  TFakeBoard Board;
  TGraphBoard GB(&Board);
  for (TZoomXY* Z : {GB.Zoom()->X(), GB.Zoom()->Y()}) {
    // Without accepting callbacks the zeros below would be turned away and the zooms would keep
    // their initial 1, so the test would prove nothing.
    Z->OnmmScreenChanging = [](TObject*, long double&) { return true; };
    Z->OnRealityChanging = [](TObject*, long double&) { return true; };
    Z->SetmmScreen(0);
    Z->SetReality(0);
  }
  Board.StructureChanged = false;
  int Changes = 0;
  GB.Zoom()->X()->OnChanged = Count(Changes);
  GB.Structure()->Y()->OneDivision()->OnmmScreenChanging = [](TObject*, double&) { return true; };
  GB.Structure()->Y()->OneDivision()->SetmmScreen(25);
  // Storing the 25 has marked the board, so the flag is lowered again to show only what the
  // getters do.
  Board.StructureChanged = false;

  // A zoom of 0 counts as 1: the screen gives 10 x 1 and 25 x 1 instead of 0, and the reality
  // gives 10 / 1 instead of a division by zero. The zoom values themselves read 1 afterwards, with
  // no OnChanged and no mark on the board.
  EXPECT_EQ(GB.GetXZoommScreen(), 10);
  EXPECT_EQ(GB.GetYZoommScreen(), 25);
  EXPECT_EQ(GB.GetXZoomReality(), 10);
  EXPECT_EQ(GB.GetYZoomReality(), 10);
  EXPECT_EQ(GB.Zoom()->X()->mmScreen(), 1.0L);
  EXPECT_EQ(GB.Zoom()->Y()->Reality(), 1.0L);
  EXPECT_EQ(Changes, 0);
  EXPECT_FALSE(Board.StructureChanged);
}

// A setter and whether it compares with the old value before notifying.
struct TNotifyingSetter
{
  const char* Name;
  bool Compares;
  std::function<void(TGraphBoard&)> Set; // sets a value other than the initial one
  std::function<TVBoardSetting&(TGraphBoard&)> Object;
};

TEST(SetterNotificationTest, ComparingAndAlwaysNotifyingSetters)
{
  // Object has to name the setting that owns the event: the major grid for its visibility, but the
  // whole TGraphBoard for the draw offset.
  const TNotifyingSetter Setters[] = {
      {"axis options", true, [](TGraphBoard& G) { G.Axis()->SetOptions({aoVisibleY}); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Axis(); }},
      {"major grid visible", true, [](TGraphBoard& G) { G.Grid()->Y()->Major()->SetVisible(false); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Grid()->Y()->Major(); }},
      {"notch length", true, [](TGraphBoard& G) { G.Notches()->Major()->SetLen(-4); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Notches()->Major(); }},
      {"notch sides", true,
       [](TGraphBoard& G) {
         G.Notches()->Minor()->SetVisibleY({nyRight, nyAxis});
       },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Notches()->Minor(); }},
      {"scale decimals", true, [](TGraphBoard& G) { G.Scale()->SetAfterPointY(2); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Scale(); }},
      {"scale jump", true, [](TGraphBoard& G) { G.Scale()->SetJumpX(5); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Scale(); }},
      {"scale on axis", true, [](TGraphBoard& G) { G.Scale()->SetOnAxisX(false); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Scale(); }},
      {"curve begin points", true, [](TGraphBoard& G) { G.Scale()->SetCurveBeginPointsY(true); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Scale(); }},
      {"axis value", true, [](TGraphBoard& G) { G.Structure()->Y()->AxisReference()->SetValue(1.5L); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Structure()->Y()->AxisReference(); }},
      {"minor notch subdivisions", false, [](TGraphBoard& G) { G.Notches()->Minor()->SetSubDivisionsX(5); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Notches()->Minor(); }},
      {"scale overlapping", false, [](TGraphBoard& G) { G.Scale()->SetOverlapping(true); },
       [](TGraphBoard& G) -> TVBoardSetting& { return *G.Scale(); }},
      {"draw offset", false, [](TGraphBoard& G) { G.SetDrawOffset(7); },
       [](TGraphBoard& G) -> TVBoardSetting& { return G; }},
      {"draw offset type", false, [](TGraphBoard& G) { G.SetDrawOffsetType(doBottom); },
       [](TGraphBoard& G) -> TVBoardSetting& { return G; }},
  };
  for (const TNotifyingSetter& S : Setters) {
    SCOPED_TRACE(S.Name);
    TFakeBoard Board;
    TGraphBoard GB(&Board);
    int Changes = 0;
    S.Object(GB).OnChanged = Count(Changes);
    S.Set(GB);
    EXPECT_EQ(Changes, 1);
    EXPECT_TRUE(Board.StructureChanged);
    // The same value is now set a second time. A comparing setter stays at one change and leaves
    // the flag down; one that does not compare reaches two and raises it again.
    Board.StructureChanged = false;
    S.Set(GB);
    EXPECT_EQ(Changes, S.Compares ? 1 : 2);
    EXPECT_EQ(Board.StructureChanged, !S.Compares);
  }
}

TEST(SetterNotificationTest, NotchOverlappingNotifiesBothNotchKinds)
{
  TFakeBoard Board;
  TGraphBoard GB(&Board);
  int Major = 0;
  int Minor = 0;
  GB.Notches()->Major()->OnChanged = Count(Major);
  GB.Notches()->Minor()->OnChanged = Count(Minor);
  // The setting belongs to the notches as a whole, so both kinds are told. The repeated call
  // changes nothing, so each counter stops at 1.
  GB.Notches()->SetOverlapping(true);
  GB.Notches()->SetOverlapping(true);
  EXPECT_TRUE(GB.Notches()->Overlapping());
  EXPECT_EQ(Major, 1);
  EXPECT_EQ(Minor, 1);
}

TEST(SetterNotificationTest, PlainStoresDoNotNotify)
{
  TFakeBoard Board;
  TGraphBoard GB(&Board);
  int Changes = 0;
  // The counter listens to GB only; a notification from the zoom or the axis reference would show
  // in the board's flag instead.
  GB.OnChanged = Count(Changes);
  GB.SetBottomOffset(12);
  GB.Zoom()->X()->SetDesignmmScreen(3);
  GB.Structure()->X()->AxisReference()->SetDesignPercent(30);
  EXPECT_EQ(GB.BottomOffset(), 12);
  EXPECT_EQ(Changes, 0);
  EXPECT_FALSE(Board.StructureChanged);
}

TEST(SetterNotificationTest, PensAndFontsAreAssignedIntoTheOwnedObjects)
{
  TFakeBoard Board;
  TGraphBoard GB(&Board);
  TPen Red;
  Red.SetColor(clRed);
  Red.SetWidth(3);
  // The pointer is kept to show that SetPen copies colour and width into the axis's own pen. The
  // axis does not take over Red, which stays with the caller.
  TPen* Own = GB.Axis()->Pen();
  GB.Axis()->SetPen(&Red);
  EXPECT_EQ(GB.Axis()->Pen(), Own);
  EXPECT_EQ(Own->Color(), clRed);
  EXPECT_EQ(Own->Width(), 3);
  TFont Big;
  Big.SetSize(20);
  GB.Scale()->SetFont(&Big);
  EXPECT_EQ(GB.Scale()->Font()->Size(), 20);
}

TEST(SetterNotificationTest, ScaleValuesOutsideTheirRangeAreTakenAtTheNearerEnd)
{
  TGraphBoard GB(nullptr);
  // Decimals end at 6, so 9 becomes 6. Jumps run from 1 to 200, so 0 becomes 1 and 255 becomes
  // 200.
  GB.Scale()->SetAfterPointX(9);
  GB.Scale()->SetJumpX(0);
  GB.Scale()->SetJumpY(255);
  EXPECT_EQ(GB.Scale()->AfterPointX(), 6);
  EXPECT_EQ(GB.Scale()->JumpX(), 1);
  EXPECT_EQ(GB.Scale()->JumpY(), 200);
}

TEST(SetterNotificationTest, ObjectsWithoutBoardStillRunOnChanged)
{
  TGraphBoard GB(nullptr);
  int Changes = 0;
  GB.Axis()->OnChanged = Count(Changes);
  GB.Axis()->SetOptions({});
  // Not counted, because the counter listens to the axis: this call only has to work without a
  // board.
  GB.Structure()->X()->AxisReference()->SetFLocate(4);
  EXPECT_EQ(Changes, 1);
}

TEST(AxisReferenceTest, PublishedAndQuietSetters)
{
  // SetLocate, SetPercent and SetValue run OnChanged for a new value; the SetF forms never do, but
  // still mark the board when the value differs. Locate has its own event besides: SetFLocate
  // fires it even for an equal value, whereas IncFLocate(0) does nothing at all.
  struct TCase
  {
    const char* Name;
    std::function<void(TAxisReference&)> Act;
    int LocateEvents;
    int PercentEvents;
    int Changes;
    bool Structure;
  };
  // The reference starts at Locate 5, Percent 20, Value 1.
  const TCase Cases[] = {
      {"Locate new", [](TAxisReference& A) { A.SetLocate(6); }, 1, 0, 1, true},
      {"Locate same", [](TAxisReference& A) { A.SetLocate(5); }, 0, 0, 0, false},
      {"Percent new", [](TAxisReference& A) { A.SetPercent(30); }, 0, 1, 1, true},
      {"Value new", [](TAxisReference& A) { A.SetValue(2); }, 0, 0, 1, true},
      {"SetFLocate new", [](TAxisReference& A) { A.SetFLocate(6); }, 1, 0, 0, true},
      {"SetFLocate same still tells", [](TAxisReference& A) { A.SetFLocate(5); }, 1, 0, 0, false},
      {"IncFLocate", [](TAxisReference& A) { A.IncFLocate(-2); }, 1, 0, 0, true},
      {"IncFLocate zero", [](TAxisReference& A) { A.IncFLocate(0); }, 0, 0, 0, false},
      {"SetFPercent new", [](TAxisReference& A) { A.SetFPercent(40); }, 0, 0, 0, true},
      {"SetFPercent same", [](TAxisReference& A) { A.SetFPercent(20); }, 0, 0, 0, false},
      {"SetFValue new", [](TAxisReference& A) { A.SetFValue(3); }, 0, 0, 0, true},
      {"SetFValue same", [](TAxisReference& A) { A.SetFValue(1); }, 0, 0, 0, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeBoard Board;
    TAxisReference A(&Board);
    A.SetLocate(5);
    A.SetPercent(20);
    A.SetValue(1);
    // The starting values have marked the board, so it is lowered, and the handlers are attached
    // only afterwards. What is counted then comes from Act alone.
    Board.StructureChanged = false;
    int Locate = 0;
    int Percent = 0;
    int Changes = 0;
    A.OnLocateChanged = Count(Locate);
    A.OnPercentChanged = Count(Percent);
    A.OnChanged = Count(Changes);
    C.Act(A);
    EXPECT_EQ(Locate, C.LocateEvents);
    EXPECT_EQ(Percent, C.PercentEvents);
    EXPECT_EQ(Changes, C.Changes);
    EXPECT_EQ(Board.StructureChanged, C.Structure);
  }
  // Increments add up from the initial 0: 3 + 4 = 7, also without a board.
  TAxisReference A(nullptr);
  A.IncFLocate(3);
  A.IncFLocate(4);
  EXPECT_EQ(A.Locate(), 7);
}

TEST(DesignMirrorTest, DesigningBoardKeepsDesignCopies)
{
  for (const bool Designing : {false, true}) {
    SCOPED_TRACE(Designing);
    TFakeBoard Board;
    Board.Designing = Designing;
    TGraphBoard GB(&Board);
    TAxisReference& A = *GB.Structure()->X()->AxisReference();
    TZoomXY& Z = *GB.Zoom()->X();
    Z.OnmmScreenChanging = [](TObject*, long double&) { return true; };
    Z.OnRealityChanging = [](TObject*, long double&) { return true; };
    // The public setters and the quiet SetF forms alike write the design copy, but only while the
    // board is designing. Otherwise the copy keeps its 0.
    A.SetPercent(25);
    Z.SetmmScreen(2);
    Z.SetFReality(3);
    EXPECT_EQ(A.DesignPercent(), Designing ? 25 : 0);
    EXPECT_EQ(Z.DesignmmScreen(), Designing ? 2 : 0);
    EXPECT_EQ(Z.DesignReality(), Designing ? 3 : 0);
    A.SetFPercent(35);
    EXPECT_EQ(A.DesignPercent(), Designing ? 35 : 0);
  }
}

TEST(DesignMirrorTest, BackToDesignValueNotifiesOnlyWhenAskedToPaint)
{
  TFakeBoard Board;
  TZoomXY Z(&Board);
  int Changes = 0;
  Z.OnChanged = Count(Changes);
  Z.SetDesignmmScreen(2.5L);
  Z.SetDesignReality(0.5L);
  Z.SetToDesignmmScreen(true); // no callback: nothing stored
  EXPECT_EQ(Z.mmScreen(), 1.0L);
  EXPECT_EQ(Changes, 0);

  Z.OnmmScreenChanging = [](TObject*, long double&) { return true; };
  Z.OnRealityChanging = [](TObject*, long double&) { return true; };
  // The argument decides only about the notification. With false the 2.5 is stored and nobody is
  // told; with true, below, the 0.5 brings one OnChanged.
  Z.SetToDesignmmScreen(false);
  EXPECT_EQ(Z.mmScreen(), 2.5L);
  EXPECT_EQ(Changes, 0);
  Z.SetToDesignReality(true);
  EXPECT_EQ(Z.Reality(), 0.5L);
  EXPECT_EQ(Changes, 1);
  // The quiet setter returns whether the value was accepted and leaves the count where it was.
  EXPECT_TRUE(Z.SetFmmScreen(4));
  EXPECT_EQ(Changes, 1);
}

TEST(AssignTest, StructureCopiesValuesAndTheCopyNotifiesItsOwnBoard)
{
  TFakeBoard SourceBoard;
  TFakeBoard CopyBoard;
  TStructure Source(&SourceBoard);
  TStructure Copy(&CopyBoard);
  int SourceChanges = 0;
  int CopyChanges = 0;
  int SourceLocates = 0;
  int CopyLocates = 0;
  for (TStructureXY* XY : {Source.X(), Source.Y()}) {
    XY->OneDivision()->OnmmScreenChanging = [](TObject*, double&) { return true; };
    XY->OneDivision()->OnChanged = Count(SourceChanges);
    XY->AxisReference()->OnLocateChanged = Count(SourceLocates);
  }
  for (TStructureXY* XY : {Copy.X(), Copy.Y()}) {
    // The copy gets a stricter callback than the source, so that a refusal later on shows whose
    // callback is in force after Assign.
    XY->OneDivision()->OnmmScreenChanging = [](TObject*, double& V) { return V < 100; };
    XY->OneDivision()->OnChanged = Count(CopyChanges);
    XY->AxisReference()->OnLocateChanged = Count(CopyLocates);
  }
  // The arguments are mmScreen, base and reality, in that order.
  Source.Y()->OneDivision()->Init(25, 200, 50);
  Source.Y()->OneDivision()->SamplesPerSecond = 500;
  Source.Y()->AxisReference()->SetLocate(40);
  Source.Y()->AxisReference()->SetPercent(12.5L);
  Source.Y()->AxisReference()->SetValue(-1);
  // Filling the source has fired its events; from here the counters are to show only what the copy
  // causes.
  SourceChanges = 0;
  SourceLocates = 0;

  Copy.Assign(&Source);
  const TOneDivision& D = *Copy.Y()->OneDivision();
  EXPECT_EQ(D.mmScreen(), 25);
  EXPECT_EQ(D.Base(), 200);
  EXPECT_EQ(D.Reality(), 50);
  EXPECT_EQ(D.SamplesPerSecond, 500);
  EXPECT_EQ(Copy.Y()->AxisReference()->Locate(), 40);
  EXPECT_EQ(Copy.Y()->AxisReference()->Percent(), 12.5L);
  EXPECT_EQ(Copy.Y()->AxisReference()->Value(), -1);
  EXPECT_EQ(CopyChanges, 0); // assigning notifies nobody

  Copy.Y()->OneDivision()->SetmmScreen(200); // refused by the copy's own callback
  EXPECT_EQ(Copy.Y()->OneDivision()->mmScreen(), 25);
  Copy.Y()->OneDivision()->SetmmScreen(30);
  Copy.X()->AxisReference()->SetLocate(9);
  // Only the 30 counts, as the 200 was refused. CopyLocates was not reset after Assign, so its 1
  // also proves that taking over the 40 fired no event.
  EXPECT_EQ(CopyChanges, 1);
  EXPECT_EQ(CopyLocates, 1);
  // The copy has taken values only: the source's handlers neither moved to the copy nor hear its
  // changes.
  EXPECT_EQ(SourceChanges, 0);
  EXPECT_EQ(SourceLocates, 0);
  EXPECT_TRUE(CopyBoard.StructureChanged);
}

TEST(AssignTest, AssignOneDivisionValuesCopiesOnlyTheDivisions)
{
  TStructure Source(nullptr);
  TStructure Copy(nullptr);
  Source.X()->OneDivision()->SetBase(3);
  Source.X()->AxisReference()->SetLocate(8);
  Copy.AssignOneDivisionValues(Source);
  EXPECT_EQ(Copy.X()->OneDivision()->Base(), 3);
  // The axis reference was not copied: it keeps its initial 0 although the source has 8.
  EXPECT_EQ(Copy.X()->AxisReference()->Locate(), 0);
}

TEST(AssignTest, GridsGoThroughTheirSetters)
{
  TFakeBoard Board;
  TGrid Source(&Board);
  TGrid Copy(&Board);
  Source.Y()->Minor()->SubDivisionsChanging = [](TObject*, uint8_t&) { return true; };
  Source.Y()->Minor()->SetSubDivisions(5);
  Source.Y()->Minor()->SetVisible(false);
  Source.Y()->Major()->Pen()->SetColor(clBlue);
  std::vector<uint8_t> Offered;
  // The copy needs a callback too: its subdivisions arrive through the setter, which keeps the old
  // number when there is none.
  Copy.Y()->Minor()->SubDivisionsChanging = [&](TObject*, uint8_t& V) {
    Offered.push_back(V);
    return true;
  };
  int MinorChanges = 0;
  Copy.Y()->Minor()->OnChanged = Count(MinorChanges);
  // Unlike a structure or a zoom, a grid is assigned through its setters, so the callback is
  // asked, once and with 5, and OnChanged runs for each value that differs.
  Copy.Assign(&Source);
  EXPECT_EQ(Offered, (std::vector<uint8_t>{5}));
  EXPECT_EQ(Copy.Y()->Minor()->SubDivisions(), 5);
  EXPECT_FALSE(Copy.Y()->Minor()->Visible());
  EXPECT_EQ(Copy.Y()->Major()->Pen()->Color(), clBlue);
  EXPECT_EQ(MinorChanges, 2); // subdivisions, then visibility
}

TEST(AssignTest, ZoomCopiesPlainlyWithoutCallbacks)
{
  TFakeBoard Board;
  TZoom Source(&Board);
  TZoom Copy(&Board);
  Source.X()->OnmmScreenChanging = [](TObject*, long double&) { return true; };
  Source.X()->SetmmScreen(3);
  Source.X()->SetDesignReality(2);
  Source.RP()->SetPnt(1, 2);
  Source.RP()->SetActive(true);
  bool Asked = false;
  // The assignment both notes the call and gives the true that accepts the value.
  Copy.X()->OnmmScreenChanging = [&](TObject*, long double&) { return Asked = true; };
  Copy.Assign(&Source);
  EXPECT_FALSE(Asked);
  EXPECT_EQ(Copy.X()->mmScreen(), 3);
  EXPECT_EQ(Copy.X()->DesignReality(), 2);
  EXPECT_EQ(Copy.RP()->Pnt(), (TEPoint{1, 2}));
  EXPECT_TRUE(Copy.RP()->Active());
}

TEST(AssignTest, ForeignSourcesRaiseExceptOnAnAxisStructure)
{
  TGraphBoard GB(nullptr);
  TPen Pen;
  EXPECT_THROW(GB.Structure()->Assign(&Pen), EConvertError);
  // A zoom axis has an mmScreen and a reality as well, but it is another class and is refused like
  // a pen.
  EXPECT_THROW(GB.Structure()->X()->OneDivision()->Assign(GB.Zoom()->X()), EConvertError);
  EXPECT_THROW(GB.Grid()->X()->Major()->Assign(&Pen), EConvertError);
  EXPECT_THROW(GB.Axis()->Assign(GB.Axis()), EConvertError); // no Assign of its own
  GB.Structure()->X()->OneDivision()->SetBase(4);
  // An axis structure ignores a foreign source in silence where the others raise. Its own kind is
  // still copied, even from the X axis to the Y axis, as the base of 4 shows.
  EXPECT_NO_THROW(GB.Structure()->Y()->Assign(&Pen));
  EXPECT_NO_THROW(GB.Structure()->Y()->Assign(GB.Structure()->X()));
  EXPECT_EQ(GB.Structure()->Y()->OneDivision()->Base(), 4);
}

TEST(MerginTest, SetFAllMarksTheStructureOnlyForADifference)
{
  TFakeBoard Board;
  TMergin M(&Board);
  // These are the initial margins, so there is no difference to report. The arguments go left, up,
  // right, down.
  M.SetFAll(10, 10, 10, 10);
  EXPECT_FALSE(Board.StructureChanged);
  M.SetFAll(1, 2, 3, 4);
  EXPECT_TRUE(Board.StructureChanged);
  EXPECT_EQ((std::vector<int32_t>{M.Left(), M.Up(), M.Right(), M.Down()}), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(PointTest, SetPntNotifiesOnceAndOnlyForAChange)
{
  TExtPoint P;
  int Changes = 0;
  P.OnChanged = Count(Changes);
  P.SetPnt(1, 2);
  P.SetPnt(1, 2);
  P.SetX(1);
  P.SetY(3);
  // The first SetPnt and SetY(3) count; the repeated point and SetX(1) bring nothing new.
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(P.Pnt(), (TEPoint{1, 3}));

  THolderSize H;
  H.OnChanged = Count(Changes);
  H.SetPnt(4, 5);
  H.SetChangeAble(false);
  // A size that may not change turns the new point away without an error. The counter is shared
  // with P, so the 3 below is the 2 from before plus one for the first SetPnt.
  H.SetPnt(6, 7);
  EXPECT_EQ(H.Pnt(), (TPoint{4, 5}));
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(THolderPoint().Pnt(), (TPoint{2, 2}));
  EXPECT_EQ(TCalibreMerginPoint().Pnt(), (TPoint{2, 2}));
}

TEST(LimitTest, IntegerLimitsNeverPassTheCurrentValue)
{
  TIntLimit L;
  L.SetMin(-10);
  L.SetMax(10);
  L.SetCurrent(5);
  // An integer limit gives way to the current value instead of moving it: 7 would pass the current
  // 5, so the minimum stops at 5.
  L.SetMin(7);
  EXPECT_EQ(L.Min(), 5);
  L.SetMax(3); // below Min
  EXPECT_EQ(L.Max(), 10);
  EXPECT_EQ(L.Current(), 5);

  TIntLimit M;
  M.SetMin(-10);
  M.SetMax(10);
  M.SetCurrent(5);
  // Here the minimum is still -10, so 3 is not below it and is not ignored as above; it is held at
  // the current 5.
  M.SetMax(3);
  EXPECT_EQ(M.Max(), 5);
  EXPECT_EQ(M.Current(), 5);
  EXPECT_EQ(TCalibreIndex().Min(), -1);
}

TEST(LimitTest, SetCurrentClampsAndNotifies)
{
  struct TCase
  {
    const char* Name;
    bool Active;
    long double Value;
    long double Current;
    int Changes;
  };
  // Limits -10..10, current 5.
  const TCase Cases[] = {
      {"inside", true, 7, 7, 1}, {"above", true, 50, 10, 1},   {"below", true, -50, -10, 1},
      {"equal", true, 5, 5, 0},  {"inactive", false, 7, 5, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TIntLimit I;
    TExtLimit E;
    // The range is widened before the current value is set, since a current value outside the
    // limits would be clamped.
    I.SetMin(-10);
    I.SetMax(10);
    E.SetMin(-10);
    E.SetMax(10);
    I.SetCurrent(5);
    E.SetCurrent(5);
    int Changes = 0;
    I.OnChanged = Count(Changes);
    E.OnChanged = Count(Changes);
    I.SetActive(C.Active);
    E.SetActive(C.Active);
    I.SetCurrent(static_cast<int32_t>(C.Value));
    E.SetCurrent(C.Value);
    EXPECT_EQ(I.Current(), C.Current);
    EXPECT_EQ(E.Current(), C.Current);
    // Both kinds of limit feed the same counter, so each must notify as often as the case says.
    EXPECT_EQ(Changes, 2 * C.Changes);
  }
  TIntLimit I;
  I.SetMax(0);
  I.SetMin(-5);
  I.SetCurrent(3); // clamped to the old value still counts as stored
  int Changes = 0;
  I.OnChanged = Count(Changes);
  // The comparison is made with the value as offered: 9 differs from the current 0, so it is
  // taken, clamped back to 0, and OnChanged runs although nothing moved.
  I.SetCurrent(9);
  EXPECT_EQ(I.Current(), 0);
  EXPECT_EQ(Changes, 1);
}

TEST(LimitTest, ExtendedLimitsMoveTheCurrentValueIntoRange)
{
  for (const bool Active : {true, false}) {
    SCOPED_TRACE(Active);
    TExtLimit L;
    L.SetCurrent(5);
    L.SetActive(Active);
    int Changes = 0;
    L.OnChanged = Count(Changes);
    // Extended limits work the other way round from the integer ones: the limit stands and the
    // current value moves, here from 5 to 7. An inactive limit leaves the 5 below its minimum and
    // tells nobody.
    L.SetMin(7);
    EXPECT_EQ(L.Min(), 7);
    EXPECT_EQ(L.Current(), Active ? 7 : 5);
    EXPECT_EQ(Changes, Active ? 1 : 0);
    L.SetMax(3); // below Min
    // 3 lies below the minimum of 7 and is ignored, so the initial maximum remains.
    EXPECT_EQ(L.Max(), 1000000000);
  }
  const TPercentLimit P;
  EXPECT_EQ(P.Min(), 0);
  EXPECT_EQ(P.Max(), 100);
}

TEST(LimitPointTest, LimitTypeChoosesTheLimitClasses)
{
  struct TCase
  {
    TExtLimitType Type;
    TClass Class;
    int32_t Max;
  };
  const TCase Cases[] = {{elRegular, TExtLimit::ClassInfo(), 1000000000},
                         {elPercent, TPercentLimit::ClassInfo(), 100},
                         {elActRegular, TActExtLimit::ClassInfo(), 1000000000},
                         {elActPercent, TActPercentLimit::ClassInfo(), 100}};
  for (const TCase& C : Cases) {
    const TLimitExtPoint P(C.Type);
    // The exact class is compared, so a related limit class with the same maximum would not pass.
    EXPECT_EQ(P.X()->ClassType(), C.Class);
    EXPECT_EQ(P.Y()->ClassType(), C.Class);
    EXPECT_EQ(P.Y()->Max(), C.Max);
    EXPECT_EQ(P.LimitType(), C.Type);
  }
}

TEST(LimitPointTest, LimitChangesArePassedOnWithTheLimitAsSender)
{
  TLimitExtPoint P(elRegular);
  std::vector<std::string> Events;
  // Assigned after construction: the point passes on what it holds at the time.
  P.OnChangedX = [&](TObject* S) { Events.push_back(S == P.X() ? "x" : "?"); };
  P.OnChangedY = [&](TObject* S) { Events.push_back(S == P.Y() ? "y" : "?"); };
  P.OnChanged = [&](TObject* S) { Events.push_back(S == &P ? "point" : "?"); };
  P.X()->SetCurrent(1);
  P.Y()->SetCurrent(2);
  // Changing one limit directly fires the event of its axis but not the point's own OnChanged.
  EXPECT_EQ(Events, (std::vector<std::string>{"x", "y"}));

  Events.clear();
  EXPECT_TRUE(P.SetFCurrents(1, 3)); // only Y differs, both are tried
  EXPECT_EQ(P.Y()->Current(), 3);
  EXPECT_TRUE(P.SetFCurrents(4, 5));
  EXPECT_EQ(P.X()->Current(), 4);
  EXPECT_EQ(P.Y()->Current(), 5);
  // The result tells whether either value changed, and setting the same pair again changes
  // neither. None of these calls fires an event.
  EXPECT_FALSE(P.SetFCurrents(4, 5));
  EXPECT_TRUE(Events.empty());
  // Setting both at once fires the point's event instead of the axis events. The second call
  // brings no change and adds nothing.
  P.SetCurrents(6, 5);
  P.SetCurrents(6, 5);
  EXPECT_EQ(Events, (std::vector<std::string>{"point"}));

  P.X()->SetActive(false);
  // One active limit is enough to keep the point active; it turns inactive when both are off.
  EXPECT_TRUE(P.IsActive());
  P.Y()->SetActive(false);
  EXPECT_FALSE(P.IsActive());
}

TEST(CalibreConnectionTest, ActiveChangeAnnouncesTheNewTarget)
{
  struct TCase
  {
    TCalibreAcive To;
    std::vector<std::string> Events;
  };
  // A fresh connection already points at the curve index, so choosing that again fires nothing.
  // Any other choice fires changing, then the events of the new target, then changed; acNone has
  // no target and so nothing in between.
  const TCase Cases[] = {
      {acCurveIndex, {}},
      {acCurvePercent, {"changing", "percent x", "percent y", "changed"}},
      {acBoardPoint, {"changing", "board x", "board y", "changed"}},
      {acNone, {"changing", "changed"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.To);
    TCalibreConnection Con;
    std::vector<std::string> Events;
    // The events belong to different objects, but the sender must be the connection in every one,
    // so another sender is logged under a different text. What is copied into the handler because
    // it is gone once Log returns.
    const auto Log = [&](const char* What) {
      return [&Events, &Con, What](TObject* S) { Events.push_back(S == &Con ? What : "wrong sender"); };
    };
    Con.OnActiveChanging = Log("changing");
    Con.OnActiveChanged = Log("changed");
    Con.CurveIndex()->OnChanged = Log("index");
    Con.CurvePercent()->OnChangedX = Log("percent x");
    Con.CurvePercent()->OnChangedY = Log("percent y");
    Con.BoardPoint()->OnChangedX = Log("board x");
    Con.BoardPoint()->OnChangedY = Log("board y");
    Con.SetActive(C.To);
    EXPECT_EQ(Con.Active(), C.To);
    EXPECT_EQ(Events, C.Events);
  }
  TCalibreConnection Con;
  std::vector<std::string> Events;
  // The curve index is the initial choice, so it has to be left first for its event to fire on the
  // way back.
  Con.SetActive(acNone);
  Con.CurveIndex()->OnChanged = [&](TObject*) { Events.push_back("index"); };
  Con.SetActive(acCurveIndex);
  EXPECT_EQ(Events, (std::vector<std::string>{"index"}));
}

TEST(CalibreConnectionTest, IsActiveAndIsMoveAbleFollowTheActiveTarget)
{
  TCalibreConnection Con;
  EXPECT_EQ(Con.CurvePercent()->LimitType(), elActPercent);
  EXPECT_EQ(Con.BoardPoint()->LimitType(), elActRegular);
  Con.CurveIndex()->SetActive(false);
  Con.CurvePercent()->SetMoveAble(false);
  struct TCase
  {
    TCalibreAcive Active;
    bool IndexActive;
    bool PercentActive;
    bool BoardActive;
    bool NoneActive;
    bool MoveAble;
  };
  // IsActive holds only for the chosen target, and only if that target is active itself: with the
  // curve index chosen but switched off, all four answers are false. IsMoveAble asks the chosen
  // target alone, so only the curve percent gives false, and with none chosen it is true.
  const TCase Cases[] = {
      {acCurveIndex, false, false, false, false, true},
      {acCurvePercent, false, true, false, false, false},
      {acBoardPoint, false, false, true, false, true},
      {acNone, false, false, false, true, true},
  };
  // One connection runs through all rows, so the two targets changed above keep their state while
  // only the choice moves.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Active);
    Con.SetActive(C.Active);
    EXPECT_EQ(Con.IsActive(acCurveIndex), C.IndexActive);
    EXPECT_EQ(Con.IsActive(acCurvePercent), C.PercentActive);
    EXPECT_EQ(Con.IsActive(acBoardPoint), C.BoardActive);
    EXPECT_EQ(Con.IsActive(acNone), C.NoneActive);
    EXPECT_EQ(Con.IsMoveAble(), C.MoveAble);
  }
}

} // namespace
