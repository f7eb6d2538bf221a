#pragma once
// A graph that only counts what its settings objects, series and scale tell it: changes, repaints and points to draw
// at once. Its surface is a bitmap-mode drawing surface of its own.

#include "utPCustomGraph.h"

#include <vector>

class TFakeGraph : public TPGraphCustom
{
  ORVAN_CLASS(TFakeGraph, TPGraphCustom)

  TFakeGraph() : TPGraphCustom(nullptr) {}

  int Changes = 0;
  int Repaints = 0;
  TObject* LastOwner = nullptr;
  std::vector<int32_t> DirectDraws;
  TGraphCanvas Surface;

  TGraphCanvas& GetOffScreen() override { return Surface; }
  void DirectDrawLastPoints(TObject*, int32_t N) override { DirectDraws.push_back(N); }
  void Changed(TObject* AOwner) override
  {
    ++Changes;
    LastOwner = AOwner;
  }
  void Invalidate() override { ++Repaints; }
  TGraphicControl* GetPrevMarker(TGraphicControl*) override { return nullptr; }
  TGraphicControl* GetSelectedMarker() override { return nullptr; }
  void DeselectAllMarkers() override {}
  TGraphicControl* GetHighlightedMarker() override { return nullptr; }
  void DehighlightAllMarkers() override {}
  void AttachMarker(TGraphicControl*, TPoint) override {}
  void DetachMarker(TGraphicControl*, bool, bool) override {}
  bool IsPDF() override { return false; }
};
