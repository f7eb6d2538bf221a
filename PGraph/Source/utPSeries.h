#pragma once
// Line series of the ECG graph set: the abstract series TPCustomSeries, the Y-only series TPLineYSeries (sample i lies
// at i / PointsPerSecond seconds, OneMvRange millivolts make one sample unit) and the named index ranges
// TPSeriesSelection drawn over a series with their own pen.
//
// A series is shown by adding it to graphs (TPGraph::AddSeries) and never owns them; it reports its changes to each
// of them. Out-of-range scale values are ignored silently; buffer errors pass through.

#include "utPBuffers.h"
#include "utPCustomGraph.h"

#include "graphics/GraphicsObjects.h"

#include <memory>
#include <string>
#include <vector>

class TPCustomSeries;

class TPSeriesSelection : public TObject
{
  ORVAN_CLASS(TPSeriesSelection, TObject)

  // AOwner is the series the selection belongs to; not owned.
  explicit TPSeriesSelection(TPCustomSeries* AOwner) : FOwner(AOwner) {}

  const std::string& SelectionName() const { return FSelectionName; }
  void SetSelectionName(const std::string& Value) { FSelectionName = Value; }
  TPen& Pen() { return FPen; }
  int32_t StartIndex() const { return FStartIndex; }
  void SetStartIndex(int32_t Value);
  int32_t EndIndex() const { return FEndIndex; }
  void SetEndIndex(int32_t Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  // Drawn between the sample indices of its two markers instead of StartIndex..EndIndex.
  bool ByMarkers() const { return FByMarkers; }
  void SetByMarkers(bool Value) { FByMarkers = Value; }
  // The two markers (not owned); a marker that is freed is cleared here.
  TGraphicControl* Marker1() const { return FMarker1; }
  void SetMarker1(TGraphicControl* Value);
  TGraphicControl* Marker2() const { return FMarker2; }
  void SetMarker2(TGraphicControl* Value);
  TPCustomSeries* Owner() const { return FOwner; }

private:
  friend class TPCustomSeries;
  void RepaintGraphs();

  std::string FSelectionName;
  TPen FPen;
  int32_t FStartIndex = 0;
  int32_t FEndIndex = 0;
  bool FSelected = false;
  bool FByMarkers = false;
  TGraphicControl* FMarker1 = nullptr;
  TGraphicControl* FMarker2 = nullptr;
  TPCustomSeries* FOwner;
};

class TPCustomSeries : public TComponent
{
  ORVAN_CLASS(TPCustomSeries, TComponent)

  explicit TPCustomSeries(TComponent* AOwner);
  ~TPCustomSeries() override;

  // From another series: its pen and its list of graphs.
  void Assign(const TPersistent* Source) override;
  void Loaded() override;

  TPen& Pen() { return FPen; }
  void SetPen(const TPen& Value) { FPen.Assign(&Value); }
  // The graphs that show the series (not owned); a graph that is freed leaves the list.
  const std::vector<TPGraphCustom*>& PGraphs() const { return FPGraphs; }
  const std::vector<std::unique_ptr<TPSeriesSelection>>& SeriesSelections() const { return FSeriesSelections; }

  // Called by the graph itself.
  void AddToGraph(TPGraphCustom* APGraph);
  void RemoveFromGraph(TPGraphCustom* APGraph);

  // -1 when a selection of exactly that name exists; else the index of a new selected one over 0..0 with a copy of
  // the series' pen.
  int32_t AddSelection(const std::string& AName);
  void RemoveSelection(const std::string& AName);
  // The first selection of that name or nullptr; owned by the series.
  TPSeriesSelection* SelectionByName(const std::string& AName) const;
  void RemoveAllSelections();
  // Repaints every graph of the series.
  void RepaintGraphs();

  virtual void PenChanged() {}
  virtual void SeriesChanged() {}
  virtual void AfterLoaded() = 0;
  virtual TObjectPtr<TBuffer> CreateYValues() = 0;
  virtual long double ValueByIndex(int32_t AIdx) = 0;
  virtual void BeginAdd() { ++FLocks; }
  virtual void EndAdd()
  {
    if (FLocks > 0)
      --FLocks;
  }
  bool IsLocked() const { return FLocks > 0; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TPen FPen;
  std::vector<TPGraphCustom*> FPGraphs; // not owned
  int32_t FLocks = 0;
  std::vector<std::unique_ptr<TPSeriesSelection>> FSeriesSelections;
};

class TPLineYSeries : public TPCustomSeries
{
  ORVAN_COMPONENT_CLASS(TPLineYSeries, TPCustomSeries)

  explicit TPLineYSeries(TComponent* AOwner);
  ~TPLineYSeries() override;

  void PenChanged() override { SeriesChanged(); }
  // Nothing while locked; else tells every graph of the series.
  void SeriesChanged() override;
  void AfterLoaded() override {}
  TObjectPtr<TBuffer> CreateYValues() override;
  long double ValueByIndex(int32_t AIdx) override;
  void EndAdd() override;

  // Copies the samples of AYValues; no notification.
  virtual void AssignValues(TBuffer* AYValues);
  virtual void AddPointY(long double Y, bool ADirectDraw);
  virtual int32_t GetMarkerRealTop() { return 0; }
  virtual int32_t GetMarkerRealBottom() { return 0; }
  virtual std::string GetSeriesTitle() { return FTitle; }
  // Empties the samples and reports the change.
  void Reset();
  void SetAduAmplitudeRangeBitsResolution(double AAdu, double AAmplitudeRange, int32_t ABitsResolution);

  bool Antialiased() const { return FAntialiased; }
  void SetAntialiased(bool Value);
  int32_t PointsPerSecond() const { return FPointsPerSecond; }
  void SetPointsPerSecond(int32_t Value);
  // Millivolts spanned by 2^BitsResolution units while Adu is zero; values below 1 are ignored.
  double AmplitudeRange() const { return FAmplitudeRange; }
  void SetAmplitudeRange(double Value);
  // Only 7..32 are taken.
  int32_t BitsResolution() const { return FBitsResolution; }
  void SetBitsResolution(int32_t Value);
  // Element type of buffers made later; the Y buffer takes the type stored in a blob.
  TDataType DataType() const { return FDataType; }
  void SetDataType(TDataType Value) { FDataType = Value; }
  bool DrawNegative() const { return FDrawNegative; }
  void SetDrawNegative(bool Value);
  // Pixels added above the series' band.
  int32_t DrawTopOffset() const { return FDrawTopOffset; }
  void SetDrawTopOffset(int32_t Value);
  // Pixels between rows of the series.
  int32_t RowSpace() const { return FRowSpace; }
  void SetRowSpace(int32_t Value);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // Title position in whole millimetres.
  TPoint TitleOffsetMM() const { return FTitleOffsetMM; }
  void SetTitleOffsetMM(TPoint Value) { FTitleOffsetMM = Value; }
  int32_t FontSize() const { return FFontSize; }
  void SetFontSize(int32_t Value) { FFontSize = Value; }
  // The samples; owned by the series.
  TBuffer& YValues() { return *FYValues; }
  // Analogue-to-digital units per millivolt; zero means AmplitudeRange and BitsResolution count.
  void SetAdu(double Value);
  double Adu() const { return FAdu; }

  // Millivolts per sample unit.
  double OneMvRange = 0;
  // Centre the trace on its row.
  bool CentrilizeOnY = false;
  // Millimetres from the X axis down to the series' reference line.
  double TopOffsetMM = 0;
  // Band height for graphs with AbsoluteHeight.
  double HeightMM = 0;
  // When above 0, the row extremes are taken from this second on.
  double MinMaxFromSeconds = 0;
  // Millimetres between wrapped rows.
  int32_t RowSpaceMM = 0;

protected:
  void UpdateOneMvRange();

  bool FAntialiased = false;
  int32_t FPointsPerSecond = 250;
  double FAmplitudeRange = 5.0;
  int32_t FBitsResolution = 8;
  TDataType FDataType = btShortint;
  bool FDrawNegative = false;
  int32_t FDrawTopOffset = 0;
  int32_t FRowSpace = 0;
  std::string FTitle;
  TPoint FTitleOffsetMM;
  int32_t FFontSize = 12;
  double FAdu = 0;
  TObjectPtr<TBuffer> FYValues;
  int32_t FNotDrawnPoints = 0;
};
