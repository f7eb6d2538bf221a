// The graph control of a measurement ruler of the report templates, built as the templates' resource streams it.
#include "ppVGraph.h"

#include "DclUtils.h"

namespace {
// The graph's border on each side, and its stored place and height.
constexpr int32_t RulerGraphBorder = 3;
constexpr int32_t RulerGraphLeft = -1280;
constexpr int32_t RulerGraphHeight = 56;

void SetGrid(TGridXY& Grid)
{
  Grid.Major()->SetVisible(false);
  Grid.Major()->Pen()->SetColor(clSilver);
  Grid.Minor()->SetVisible(false);
  Grid.Minor()->Pen()->SetColor(clSilver);
}

// The settings the twelve rulers share, and T's X division and axis place.
void SetRulerBoard(TVBoard& Board, const TRulerTemplate& T)
{
  Board.SetBounds(RulerGraphBorder, RulerGraphBorder, T.BoardWidth, T.BoardHeight);
  Board.HorzScrollBar()->SetVisible(false);
  Board.VertScrollBar()->SetVisible(false);
  Board.SetCentralizeY(TCentralize::clNone);

  TGraphBoard& G = *Board.GraphBoard();
  TAxisReference& AX = *G.Structure()->X()->AxisReference();
  AX.SetLocate(T.XLocate);
  AX.SetPercent(1.0L);
  AX.SetDesignPercent(1.0L);
  TOneDivision& DX = *G.Structure()->X()->OneDivision();
  DX.Init(T.mmScreen, T.Base, T.Reality);
  DX.SetFuctor(1.0L);
  G.Structure()->Y()->AxisReference()->SetLocate(0);
  TOneDivision& DY = *G.Structure()->Y()->OneDivision();
  DY.Init(10.0, 51.2L, 51.2L);
  DY.SetFuctor(0.6L);
  for (TZoomXY* Z : {G.Zoom()->X(), G.Zoom()->Y()}) {
    Z->SetReality(1.0L);
    Z->SetmmScreen(1.0L);
  }
  G.Zoom()->RP()->SetActive(false);
  G.Axis()->SetOptions({});
  G.Axis()->Pen()->SetColor(clGray);
  SetGrid(*G.Grid()->X());
  SetGrid(*G.Grid()->Y());

  TNotches& N = *G.Notches();
  N.Major()->SetLen(-3);
  N.Minor()->SetLen(-2);
  for (TNotchesMajor* Notch : {N.Major(), static_cast<TNotchesMajor*>(N.Minor())}) {
    Notch->SetVisibleX({nxDown});
    Notch->SetVisibleY({});
  }
  N.Minor()->SetSubDivisionsX(10);
  N.Minor()->SetSubDivisionsY(0);
  N.SetOverlapping(true);

  TScale& S = *G.Scale();
  S.Font()->SetName("MS Sans Serif");
  S.Font()->SetHeight(-11);
  S.SetVisibleY({});
  S.SetOverlapping(true);
  S.SetCurveBeginPointsY(false);
  G.SetDrawOffset(0);
  G.SetDrawOffsetType(doNone);
  G.SetBottomOffset(0);

  TDeviceSetup& D = *Board.DeviceSetup();
  D.SetClearDCRect(false);
  D.SetFuctorX(1.0L);
  D.SetFuctorY(1.0L);
  D.SetZoomX(-1.0L);
  D.SetZoomY(-1.0L);
  D.SetIncludeSides(false);
  D.SetFrameStyle(fsNone);
  D.SetFrameOut(false);
  D.SetAsPercentX(false);
  D.SetAsPercentY(false);

  Board.SetFrameStyle(fsNone);
  Board.SetFrameColor(clBlack);
  Board.SetOverFlowSign("+");
  Board.SetOverFlowSignShow(true);
  Board.SetBorderStyle(bsNone);
  Board.SetBorderWidth(0);
  Board.SetBevelWidth(1);
  Board.SetDrawMillimetreDivisions(false);
  Board.Font().SetName("Arial");
  Board.Font().SetHeight(-11);
}
} // namespace

TVGraphControl* CreateRulerControl(TppVGraph& Component, const TRulerTemplate& T)
{
  TComponent* Owner = Component.Owner();
  TVGraphControl* Graph =
      Owner != nullptr ? TComponent::Create<TVGraphControl>(*Owner) : TComponent::Create<TVGraphControl>().release();
  Graph->ReadState(&Component);
  Graph->SetName(Component.GetValidName(Graph));
  Graph->SetBounds(RulerGraphLeft, 0, T.BoardWidth + 2 * RulerGraphBorder, RulerGraphHeight);
  Graph->SetBevelOuter(bvNone);
  Graph->SetBorderWidth(RulerGraphBorder);
  Graph->SetDraggingAbility(false);
  Graph->SetVisible(true);

  // A graph made outside loading has made its own board; a streamed graph's board is read after it and connects
  // when the loading ends. Without an owner the graph owns the board and connects it at once.
  TVBoard* Board = Graph->VBoard;
  if (Board == nullptr) {
    Board = TComponent::Create<TVBoard>(Owner != nullptr ? *Owner : static_cast<TComponent&>(*Graph));
    std::string Name;
    UniqueComponentName(Board->Owner(), "TVBoard", Name);
    Board->SetName(Name);
    Board->SetParent(Graph);
  }
  SetRulerBoard(*Board, T);
  if (Owner == nullptr)
    Graph->ConnectBoard(Board);

  Component.SetBorderStyle(bsNone);
  Component.SetAlignVBoard(T.Align);
  return Graph;
}
