// The graph controls of the report templates' twelve measurement rulers, made as the templates' resource streams them:
// each ruler's own values and the settings they share, while loading and after.

#include "RulerFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rulerfixtures;

namespace {

// Ties a component's name and place to the values its graph control is made from. The tests build
// from these rows and compare against the same rows.
struct TRulerRow
{
  const char* Name;
  TRect Microns; // left, top, right, bottom
  TRulerTemplate T;
};

// Takes width and height, while the row stores edges: Place(15346, 265, 35000, 4232) ends at right
// 50346 and bottom 4497.
TRect Place(int32_t L, int32_t T, int32_t W, int32_t H) { return Bounds(L, T, W, H); }

// The rulers of the templates: place, X division (mmScreen, reality, base), X Locate, board alignment and size.
const std::vector<TRulerRow>& Rulers()
{
  // Built once, on the first call, so references into it stay valid. The order matters: the
  // control and board names are numbered by it, and tests pick rows by index, such as 3 and 6. A
  // new row belongs at the end.
  static const std::vector<TRulerRow> Rows = {
      {"ppVGraph4", Place(15346, 2117, 46038, 5292), {10, 10, 10, 2, arClient, 162, 16}},
      {"ppVGraph5", Place(79640, 2117, 52917, 5292), {25, 1, 1, 2, arClient, 188, 16}},
      {"ppVGraph6", Place(152929, 2117, 47625, 5292), {10, 1, 1, 2, arClient, 168, 16}},
      {"Compare_MM_VGraph", Place(14817, 168805, 55000, 4233), {10, 10, 10, 2, arNone, 208, 27}},
      {"Compare_Sec_VGraph", Place(78517, 168805, 68792, 4233), {25, 1, 1, 3, arNone, 260, 27}},
      {"Compare_MV_VGraph", Place(157471, 168805, 42000, 4233), {10, 1, 1, 2, arNone, 159, 27}},
      {"Common_Sec_VGraph", Place(59000, 265, 61308, 4232), {25, 1, 1, 2, arClient, 220, 16}},
      {"Common_MV_VGraph", Place(127500, 265, 29000, 4232), {10, 1, 1, 1, arClient, 100, 16}},
      {"Common_MM_VGraph", Place(15346, 265, 35000, 4232), {10, 10, 10, 1, arClient, 120, 16}},
      {"LeadReport_MV_VGraph", Place(156864, 2116, 42000, 5292), {10, 1, 1, 2, arNone, 159, 27}},
      {"LeadReport_Sec_VGraph", Place(79000, 2116, 70000, 5292), {25, 1, 1, 3, arNone, 265, 27}},
      {"LeadReport_MM_VGraph", Place(16000, 2116, 53000, 5292), {10, 10, 10, 2, arNone, 200, 27}},
  };
  return Rows;
}

// The module with all twelve rulers, each control made right after its component while the module loads.
struct TTemplates
{
  // The module owns everything made below; the vectors hold plain pointers that are valid as long
  // as it lives.
  TObjectPtr<TComponent> Module = TComponent::Create<TComponent>();
  std::vector<TppVGraph*> Components;
  std::vector<TVGraphControl*> Controls;
  // What each control's VBoard was right after the control was made. It has to be recorded then,
  // because the boards connect later and the state cannot be seen afterwards.
  std::vector<TVBoard*> BoardsWhileLoading;

  TTemplates()
  {
    // Puts the module into its loading state until Finish. Controls made in between must behave as
    // if read from a resource, without boards of their own.
    TComponentLoader Loader(*Module);
    for (const TRulerRow& Row : Rulers()) {
      auto* C = TComponent::Create<TppVGraph>(*Module);
      C->SetName(Row.Name);
      C->SetmmBounds(Row.Microns.Left, Row.Microns.Top, Row.Microns.Width(), Row.Microns.Height());
      Components.push_back(C);
      // The component needs its name and bounds before this call, as the control binds to it while
      // being made.
      Controls.push_back(CreateRulerControl(*C, Row.T));
      BoardsWhileLoading.push_back(Controls.back()->VBoard);
    }
    // Ends loading. Only now do the boards connect to their graphs, so nothing may use a control's
    // VBoard before this.
    Loader.Finish();
  }
};

TEST(VGraphTemplates, TwelveRulersComeOutWithTheirValues)
{
  TTemplates M;
  for (size_t I = 0; I < Rulers().size(); ++I) {
    const TRulerRow& Row = Rulers()[I];
    SCOPED_TRACE(Row.Name);
    TppVGraph& C = *M.Components[I];
    TVGraphControl& G = *M.Controls[I];
    // The board is read after its graph and connects once the module has loaded.
    EXPECT_EQ(M.BoardsWhileLoading[I], nullptr);
    ASSERT_NE(G.VBoard, nullptr);
    TVBoard& B = *G.VBoard;
    TGraphBoard& GB = *B.GraphBoard();

    EXPECT_EQ(C.HeldGraph(), &G);
    EXPECT_EQ(G.StreamingParent(), &C);
    EXPECT_EQ(G.Owner(), M.Module.get());
    // The numbers follow the order of creation across the module, starting at 1, and have nothing
    // to do with the ruler's name: Common_MM_VGraph, the ninth row, gets VGraphControl9 and
    // VBoard9.
    EXPECT_EQ(G.Name(), "VGraphControl" + std::to_string(I + 1));
    EXPECT_EQ(B.Owner(), M.Module.get());
    EXPECT_EQ(B.Parent(), &G);
    EXPECT_EQ(B.Name(), "VBoard" + std::to_string(I + 1));
    // The board names the ruler component it serves, although its parent is the graph control.
    EXPECT_EQ(B.VGraphName(), Row.Name);
    EXPECT_EQ(C.VBoardName(), B.Name());
    EXPECT_EQ(C.BorderStyle(), bsNone);
    EXPECT_EQ(C.AlignVBoard(), Row.T.Align);

    EXPECT_EQ(G.Left(), -1280);
    EXPECT_EQ(G.Top(), 0);
    // The graph is wider than its board by its border of 3 on both sides: a board of 162 gives
    // 168. The board's left and top of 3 below come from the same border.
    EXPECT_EQ(G.Width(), Row.T.BoardWidth + 6);
    EXPECT_EQ(G.Height(), 56);
    EXPECT_EQ(G.BevelOuter(), bvNone);
    EXPECT_EQ(G.BorderWidth(), 3);
    EXPECT_FALSE(G.DraggingAbility());
    EXPECT_TRUE(G.Visible());

    EXPECT_EQ(B.Left(), 3);
    EXPECT_EQ(B.Top(), 3);
    EXPECT_EQ(B.Width(), Row.T.BoardWidth);
    // A client-aligned board fills the graph's client area; the others keep their stored height.
    EXPECT_EQ(B.Height(), Row.T.Align == arClient ? 56 - 6 : Row.T.BoardHeight);
    EXPECT_FALSE(B.HorzScrollBar()->Visible());
    EXPECT_FALSE(B.VertScrollBar()->Visible());
    EXPECT_EQ(B.CentralizeY(), TCentralize::clNone);

    const TStructureXY& X = *GB.Structure()->X();
    // Locate, the division and the board's alignment and size differ from row to row; the values
    // compared with plain numbers are shared by all twelve rulers.
    EXPECT_EQ(X.AxisReference()->Locate(), Row.T.XLocate);
    EXPECT_EQ(X.AxisReference()->DesignPercent(), 1.0L);
    EXPECT_EQ(X.OneDivision()->mmScreen(), Row.T.mmScreen);
    EXPECT_EQ(X.OneDivision()->Reality(), Row.T.Reality);
    EXPECT_EQ(X.OneDivision()->Base(), Row.T.Base);
    EXPECT_EQ(X.OneDivision()->Fuctor(), 1.0L);
    const TStructureXY& Y = *GB.Structure()->Y();
    EXPECT_EQ(Y.AxisReference()->Locate(), 0);
    EXPECT_EQ(Y.OneDivision()->mmScreen(), 10.0);
    // Compared as long double, since 51.2 is not exact in binary and a value streamed through
    // double could differ.
    EXPECT_EQ(Y.OneDivision()->Reality(), 51.2L);
    EXPECT_EQ(Y.OneDivision()->Base(), 51.2L);
    EXPECT_EQ(Y.OneDivision()->Fuctor(), 0.6L);
    for (const TZoomXY* Z : {GB.Zoom()->X(), GB.Zoom()->Y()}) {
      EXPECT_EQ(Z->Reality(), 1.0L);
      EXPECT_EQ(Z->mmScreen(), 1.0L);
    }
    EXPECT_FALSE(GB.Zoom()->RP()->Active());
    EXPECT_TRUE(GB.Axis()->Options().Empty());
    EXPECT_EQ(GB.Axis()->Pen()->Color(), clGray);
    // The major and minor lines have different types, so both are cast to their common base and
    // one loop checks them.
    for (const TGridXY* Grid : {GB.Grid()->X(), GB.Grid()->Y()})
      for (const TGridMajor* Lines :
           {static_cast<const TGridMajor*>(Grid->Major()), static_cast<const TGridMajor*>(Grid->Minor())}) {
        EXPECT_FALSE(Lines->Visible());
        EXPECT_EQ(Lines->Pen()->Color(), clSilver);
      }
    const TNotches& N = *GB.Notches();
    EXPECT_EQ(N.Major()->Len(), -3);
    EXPECT_EQ(N.Minor()->Len(), -2);
    for (const TNotchesMajor* Notch :
         {static_cast<const TNotchesMajor*>(N.Major()), static_cast<const TNotchesMajor*>(N.Minor())}) {
      // Notches, like the scale labels below, show on one side of the X axis only; the Y axis
      // shows none, which leaves a plain horizontal ruler.
      EXPECT_EQ(Notch->VisibleX(), TVisibleXs{nxDown});
      EXPECT_TRUE(Notch->VisibleY().Empty());
    }
    // Ten parts turn a division of 10 mm into a notch every millimetre, and one of 25 mm into a
    // notch every 2.5 mm.
    EXPECT_EQ(N.Minor()->SubDivisionsX(), 10);
    EXPECT_EQ(N.Minor()->SubDivisionsY(), 0);
    EXPECT_TRUE(N.Overlapping());
    const TScale& S = *GB.Scale();
    // The scale has its own font. The board's font, checked at the end, is a different one, so
    // neither may be set from the other.
    EXPECT_EQ(S.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(S.Font()->Height(), -11);
    EXPECT_EQ(S.VisibleX(), TVisibleXs{nxDown});
    EXPECT_TRUE(S.VisibleY().Empty());
    EXPECT_TRUE(S.Overlapping());
    EXPECT_FALSE(S.CurveBeginPointsY());
    EXPECT_EQ(GB.DrawOffset(), 0);
    EXPECT_EQ(GB.DrawOffsetType(), doNone);
    EXPECT_EQ(GB.BottomOffset(), 0);

    const TDeviceSetup& D = *B.DeviceSetup();
    EXPECT_FALSE(D.ClearDCRect());
    EXPECT_EQ(D.FuctorX(), 1.0L);
    EXPECT_EQ(D.FuctorY(), 1.0L);
    EXPECT_EQ(D.ZoomX(), -1.0L);
    EXPECT_EQ(D.ZoomY(), -1.0L);
    EXPECT_FALSE(D.IncludeSides());
    EXPECT_EQ(D.FrameStyle(), fsNone);
    EXPECT_FALSE(D.FrameOut());
    EXPECT_FALSE(D.AsPercentX());
    EXPECT_FALSE(D.AsPercentY());

    EXPECT_EQ(B.FrameStyle(), fsNone);
    EXPECT_EQ(B.FrameColor(), clBlack);
    EXPECT_EQ(B.OverFlowSign(), "+");
    EXPECT_TRUE(B.OverFlowSignShow());
    EXPECT_EQ(B.BorderStyle(), bsNone);
    EXPECT_EQ(B.BorderWidth(), 0);
    EXPECT_EQ(B.BevelWidth(), 1);
    EXPECT_FALSE(B.DrawMillimetreDivisions());
    EXPECT_EQ(B.Font().Name(), "Arial");
    EXPECT_EQ(B.Font().Height(), -11);
  }
}

// The run sets a ruler's X division per report; the board then labels its notches in the new units.
TEST(VGraphTemplates, TheRunSetsTheXDivisionThroughTheBoard)
{
  TTemplates M;
  TppVGraph& Seconds = *M.Components[6]; // Common_Sec_VGraph
  // The division is reached through the component's board, and the reference stays valid because
  // the module keeps the board alive.
  TOneDivision& Division = *Seconds.VGraph()->VBoard->GraphBoard()->Structure()->X()->OneDivision();
  // The row starts with 25, 1, 1, so the first argument, mmScreen, is the one that changes; the
  // other two must come through as given.
  Division.Init(50, 1, 1);
  EXPECT_EQ(Division.mmScreen(), 50.0);
  EXPECT_EQ(Division.Base(), 1.0L);
  EXPECT_EQ(Division.Reality(), 1.0L);
}

// Made outside loading, the graph's own board becomes the ruler's board: no second board appears.
TEST(VGraphTemplates, OutsideLoadingTheGraphsOwnBoardIsTheRulers)
{
  TObjectPtr<TComponent> Module = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TppVGraph>(*Module);
  // No loader is active here, so the graph has a board at once. Row 3 is aligned none, which lets
  // the board keep its stored 208 by 27 instead of filling the graph.
  TVGraphControl* G = CreateRulerControl(*C, Rulers()[3].T);
  ASSERT_NE(G->VBoard, nullptr);
  // The three are the component, its control and the one board. A second board made for the
  // ruler's settings would bring a fourth.
  EXPECT_EQ(Module->ComponentCount(), 3);
  EXPECT_EQ(G->VBoard->Width(), 208);
  EXPECT_EQ(G->VBoard->Height(), 27);
  EXPECT_EQ(C->AlignVBoard(), arNone);
  // Reading the graph returns the bound control and does not make another.
  EXPECT_EQ(C->VGraph(), G);
}

} // namespace
