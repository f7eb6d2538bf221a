#pragma once
// A concrete board in a bare graph panel, owned by one root component, and helpers to read pictures.

#include "../VBoard.h"
#include "../VBoardGeometry.h"

#include "graphics/DeviceCaps.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace boardfixtures {

class TTestGraph;

class TTestBoard : public TVCustomBoard
{
  ORVAN_COMPONENT_CLASS(TTestBoard, TVCustomBoard)
  using TVCustomBoard::TVCustomBoard;
  int32_t DesignSizeChanges = 0;
  void DesignSizeChanged() override { ++DesignSizeChanges; }
  // The curve requests are the published board's; this board ignores them.
  void brdDrawCurve(const TCurveRec&) override {}
  void brdPaintAllCurve(const TCurveRec&) override {}
  void brdAddPointCurve(const TCurveRec&) override {}
  void brdJumpToCurve(const TCurveRec&) override {}
  void brdBeginAddPointCurve(const TCurveRec&) override {}
  void brdEndAddPointCurve(TVCurve*) override {}
  void brdCurveChanged(TCurveMsg&) override {}
  void brdVisibleCurve(TCurveMsg&) override {}
  void brdDeleteCurve(TCurveMsg& Msg) override { DeleteCurve(Msg.Curve); }
  void StartPointFunc(long double, long double, int32_t&, int32_t&) override {}
  bool CurveToFunc(long double, long double, long double, long double, int32_t&, int32_t&) override { return false; }
  TPointInfo GoGetCurrPointInfo(TVCurve*, int32_t) override { return {}; }
  TPointInfo GetCurCrvPointInfo() override { return {}; }
  void DrawCurveOffScreenFromTo(TVCurve*, const TFromToList&, TCurveDoStates) override {}
};

// A graph panel that holds one board and forwards its locks.
class TTestGraph : public TVCustomGraph
{
  ORVAN_COMPONENT_CLASS(TTestGraph, TVCustomGraph)
  using TVCustomGraph::TVCustomGraph;

  TVCustomBoard* Board = nullptr;

  bool HasBoard() override { return FReady && Board != nullptr; }
  void BoardDetached() override { Board = nullptr; }
  void LockPaint(TLockTypes LockTypes) override
  {
    if (Board != nullptr)
      Board->LockPaint(LockTypes);
  }
  void UnLockPaint(TLockTypes LockTypes, bool ToPaint) override
  {
    if (Board != nullptr)
      Board->UnLockPaint(LockTypes, ToPaint);
  }
  // Hosts B (parented here) and lays it out.
  void Attach(TVCustomBoard* B)
  {
    Board = B;
    B->SetParent(this);
    B->VCustomGraph = this;
    FReady = true;
    B->SetReady(true);
    ConnectBoard(B);
    B->InitRelation();
  }
};

// A root owning a 200 x 150 graph with a board of Width x Height at (25, 25).
struct TBoardSetup
{
  TObjectPtr<TComponent> Root;
  TTestGraph* Graph = nullptr;
  TTestBoard* Board = nullptr;

  explicit TBoardSetup(int32_t Width = 150, int32_t Height = 100)
  {
    Root = TComponent::Create<TComponent>();
    Graph = TComponent::Create<TTestGraph>(*Root);
    Graph->SetBounds(0, 0, 200, 150);
    Board = TComponent::Create<TTestBoard>(*Root);
    Board->SetBounds(25, 25, Width, Height);
    Graph->Attach(Board);
  }
};

// The columns of Row in Image whose pixel is not Background, as runs: the first column of each run.
inline std::vector<int> RunStarts(const QImage& Image, int Row, QRgb Background = 0xFFFFFFFF)
{
  std::vector<int> Out;
  bool In = false;
  for (int X = 0; X < Image.width(); ++X) {
    const bool Ink = (Image.pixel(X, Row) | 0xFF000000) != (Background | 0xFF000000);
    if (Ink && !In)
      Out.push_back(X);
    In = Ink;
  }
  return Out;
}

// The rows of Column in Image whose pixel is not Background, as runs: the first row of each run.
inline std::vector<int> RunStartsDown(const QImage& Image, int Column, QRgb Background = 0xFFFFFFFF)
{
  std::vector<int> Out;
  bool In = false;
  for (int Y = 0; Y < Image.height(); ++Y) {
    const bool Ink = (Image.pixel(Column, Y) | 0xFF000000) != (Background | 0xFF000000);
    if (Ink && !In)
      Out.push_back(Y);
    In = Ink;
  }
  return Out;
}

// Grids, notches and labels off: the board draws nothing but what a test turns on.
inline void ClearDecorations(TGraphBoard& GB)
{
  GB.Grid()->X()->Major()->SetVisible(false);
  GB.Grid()->Y()->Major()->SetVisible(false);
  GB.Grid()->X()->Minor()->SetVisible(false);
  GB.Grid()->Y()->Minor()->SetVisible(false);
  GB.Notches()->Major()->SetVisibleX({});
  GB.Notches()->Major()->SetVisibleY({});
  GB.Notches()->Minor()->SetVisibleX({});
  GB.Notches()->Minor()->SetVisibleY({});
  GB.Scale()->SetVisibleX({});
  GB.Scale()->SetVisibleY({});
}

// Sets the screen's resolution for one test and puts it back.
class TScreenDpi
{
public:
  explicit TScreenDpi(int32_t Dpi) : FSaved(ScreenDeviceCaps()) { SetScreenPixelsPerInch(Dpi); }
  ~TScreenDpi() { SetScreenDeviceCaps(FSaved); }
  TScreenDpi(const TScreenDpi&) = delete;
  TScreenDpi& operator=(const TScreenDpi&) = delete;

private:
  TDeviceCaps FSaved;
};

} // namespace boardfixtures
