#pragma once
// Several graph panels arranged in one panel. TVGraphs keeps its graphs in an order, lays them out in rows or columns
// of equal or designed sizes (or in their designed proportions) when it is resized, lets one graph be dominant and
// copies chosen settings of its board to the other boards, and paints all of them onto a device canvas. A graph
// joins an arrangement through its TOrganizer.
//
// Ownership: the arrangement holds its graphs by reference (they are owned by their owner) and owns its order items;
// each graph owns its organizer. Errors: EVGraphsException "VGraphs.PutGraph Fail" when a graph cannot be placed.

#include "DclUtils.h"
#include "VTypes.h"

#include "controls/CustomPanel.h"
#include "rtl/EnumSet.h"
#include "rtl/StringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

ORVAN_EXCEPTION_CLASS(EVGraphsException, Exception)

inline constexpr char VGraphsPutGraphFailText[] = "VGraphs.PutGraph Fail";

class TVGraph;
class TVGraphs;
class TVBoard;
class TVCustomGraph;
class TDeviceSetup;

enum TOrderKind : uint8_t
{
  okNone,
  okProportionDesign,
  okRowEquel,
  okRowDesign,
  okColEquel,
  okColDesign,
  okUserDefine
};

enum TDominantOptionA : uint8_t
{
  dsBoardColor,
  dsBoardBorderStyle,
  dsMerginLeft,
  dsMerginRight,
  dsMerginUp,
  dsMerginDown,
  dsNotchesLen,
  dsNotchesOptions
};
using TDominantOptionsA = TEnumSet<TDominantOptionA>;

enum TDominantOptionB : uint8_t
{
  dsGridOptions,
  dsGridXUnit,
  dsGridXUValue,
  dsGridXPen,
  dsGridYUnit,
  dsGridYUValue,
  dsGridYPen,
  dsGridXUDiv,
  dsGridXUDPen,
  dsGridYUDiv,
  dsGridYUDPen
};
using TDominantOptionsB = TEnumSet<TDominantOptionB>;

enum TDominantOptionC : uint8_t
{
  dsScaleOptions,
  dsScaleFont,
  dsScaleXAfterPoint,
  dsScaleYAfterPoint,
  dsAxisX,
  dsAxisX0,
  dsAxisXPen,
  dsAxisY,
  dsAxisY0,
  dsAxisYPen
};
using TDominantOptionsC = TEnumSet<TDominantOptionC>;

// A graph's place in an arrangement: its order and its design rectangle.
class TOrderItem : public TObject
{
  ORVAN_CLASS(TOrderItem, TObject)

  TOrderItem(TVGraph* AGraph, uint8_t AOrder) : Graph(AGraph), Order(AOrder) {}

  TVGraph* Graph; // not owned
  uint8_t Order;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Answers whether the arrangement reference may change (Value may be replaced).
using TVGraphsChangingEvent = std::function<bool(TObject* Sender, TVGraphs*& Value)>;
using TEventVGraphsChanged = std::function<bool(TObject* Sender)>;

// A graph's membership in an arrangement.
class TOrganizer : public TPersistent
{
  ORVAN_CLASS(TOrganizer, TPersistent)

  // aVBoard is the graph's board (may be nullptr); not owned.
  explicit TOrganizer(TVBoard* aVBoard);

  // Stored only when OnVGraphsChanging accepts; cleared again when OnVGraphsChanged answers False.
  TVGraphs* Vgraphs() const { return FVGraphs; }
  void SetVgraphs(TVGraphs* Value);
  bool Dominant() const { return FDominant; }
  void SetDominant(bool Value);
  uint8_t Order() const { return FOrder; }
  void SetOrder(uint8_t Value);

  // Removes aVGraph from its arrangement and forgets the arrangement.
  void Delete(TVGraph* aVGraph);
  // Quiet setters (no callback).
  void SetFOrder(uint8_t Value) { FOrder = Value; }
  void SetFDominant(bool Value) { FDominant = Value; }
  void DelFVGraphs() { FVGraphs = nullptr; }

  TVBoard* VBoard = nullptr; // not owned
  TVGraphsChangingEvent OnVGraphsChanging;
  TEventVGraphsChanged OnVGraphsChanged;
  TNotifyEvent OnDominantChanged;
  TNotifyEvent OnOrderChanged;

private:
  TVGraphs* FVGraphs = nullptr; // not owned
  bool FDominant = false;
  uint8_t FOrder = 0;
};

class TVGraphs : public TCustomPanel, public IPublishedState
{
  ORVAN_COMPONENT_CLASS(TVGraphs, TCustomPanel)

  explicit TVGraphs(TComponent* AOwner);
  ~TVGraphs() override;

  void Loaded() override;
  // The panel's geometry, look and flags, Active, OrderKind, OrderNOnSide, the dominant options and the events; not a
  // paint lock of the moment.
  void CopyPublishedState(TComponent& Dest) const override;

  // --- published
  bool Active() const { return FActive; }
  // On activation the design rectangles are taken and Organize runs.
  void SetActive(bool Value);
  TOrderKind OrderKind() const { return FOrderKind; }
  void SetOrderKind(TOrderKind Value);
  TDominantOptionsA DominantOptionsA() const { return FDominantOptionsA; }
  void SetDominantOptionsA(TDominantOptionsA Value);
  TDominantOptionsB DominantOptionsB() const { return FDominantOptionsB; }
  void SetDominantOptionsB(TDominantOptionsB Value);
  TDominantOptionsC DominantOptionsC() const { return FDominantOptionsC; }
  void SetDominantOptionsC(TDominantOptionsC Value);
  // Graphs per row (row kinds) or per column (column kinds); 0 is ignored.
  uint8_t OrderNOnSide() const { return FOrderNOnSide; }
  void SetOrderNOnSide(uint8_t Value);
  // False while a visibility change is running.
  bool Visible() const { return !FOnVisible && TControl::Visible(); }
  void SetVisible(bool Value) override;
  bool LockedPaint() const { return FLockCount > 0; }
  void SetLockedPaint(bool Value);
  TNotifyEvent OnAfterResizeOrderize;
  TNotifyEvent OnBeforeResizeOrderize;
  TNotifyEvent OnUserDefineOrderize;

  // --- public
  int32_t LockCount() const { return FLockCount; }
  int32_t Count() const { return FGraphs.Count(); }
  bool Ready() const { return FReady; }
  // The order items in order; owned.
  const std::vector<std::unique_ptr<TOrderItem>>& OrderItems() const { return FOrderList; }

  void Add(const std::string& aName, TVGraph* aVGraph);
  void Delete(TVGraph* aVGraph);
  bool Find(TVGraph* aVGraph) const;
  void SetOrder(TVGraph* aVGraph, uint8_t Order);
  // True: aVGraph becomes the dominant graph (the others stop being dominant) and, when active, shares its settings.
  // False: aVGraph stops being dominant; the others keep what they are, so a graph joining leaves the dominant one.
  void SetDominant(TVGraph* aVGraph, bool Dominant);
  // The dominant graph, or nullptr.
  TObject* GetDominant() const;
  // Layout (forced) and the three option groups copied from the dominant graph.
  void Organize();
  // Layout when active.
  void ReOrderize();
  // A graph (a new one owned by the arrangement's owner when aVGraph is nullptr) joins with the order and dominance.
  TObject* PutGraph(TVGraph* aVGraph, uint8_t aOrder, bool AsDominant);
  void SetGraphs(uint8_t Num);
  void ClearAll(bool aExceptDominant);
  void SetGraphsVisible(bool Value);
  bool IsCurvesHide() const;
  void SetCurvesVisible(bool Value);
  void DrawCurvesOffScreen(bool ForceDrawCurves);
  void _InBoardPaint();
  void PaintToBitmap();
  void BitmapToPaint();
  void PaintOfScreen()
  {
    PaintToBitmap();
    BitmapToPaint();
  }
  int32_t GetLeadCount() const;
  TVCustomGraph* GetGraph(int32_t Index) const;
  TVCustomGraph* GetGraphByTag(intptr_t ATag) const;
  TVGraphs* CreateCopy(TComponent* AOwner, TComponent* aParent, TCCOptions aCCOptions);
  void PaintDC(TCanvas* aCanvas, long double X, long double Y, long double W, long double H, long double aFuctorX,
               long double aFuctorY, TDeviceSetup* aDeviceSetup, bool aByBitmap);
  void CopyPaintDC(TCanvas* aCanvas, long double X, long double Y, long double W, long double H, long double aFuctorX,
                   long double aFuctorY, TDeviceSetup* aDeviceSetup, bool aByBitmap, TCCOptions aCCOptions);
  // The rectangles a layout gives the graphs of the order list (in order); empty for okNone and okUserDefine.
  std::vector<TRect> LayoutRects(int32_t Width, int32_t Height) const;

protected:
  void BoundsChanged() override;

private:
  // The graph of list entry I.
  TVGraph* GraphAt(int32_t I) const;
  TOrderItem* ItemOf(const TVGraph* aVGraph) const;
  void Layout(bool Force);
  void CopyDominantA(TVGraph* From);
  void CopyDominantB(TVGraph* From);
  void CopyDominantC(TVGraph* From);
  void CopyAllDominant(TVGraph* From);
  // Fn with the board of From (or the dominant graph) and each other board, when From is dominant.
  void ForOtherBoards(TVGraph* From, const std::function<void(TVBoard& S, TVBoard& D)>& Fn) const;

  bool FActive = false;
  TOrderKind FOrderKind = okRowEquel;
  TDominantOptionsA FDominantOptionsA;
  TDominantOptionsB FDominantOptionsB;
  TDominantOptionsC FDominantOptionsC;
  uint8_t FOrderNOnSide = 2;
  int32_t FLockCount = 0;
  TStringList FGraphs;               // names with the graphs (not owned)
  TVGraph* FDominantGraph = nullptr; // not owned
  std::vector<std::unique_ptr<TOrderItem>> FOrderList;
  int32_t OriginWidth = 0;
  int32_t OriginHeight = 0;
  int32_t FLastWidth = 0;
  int32_t FLastHeight = 0;
  int32_t FClientDiffX = -1;
  int32_t FClientDiffY = -1;
  bool FReady = false;
  bool FOnResize = false;
  bool FOnProportion = false;
  bool FOnVisible = false;
  bool FOnAlignNoVisible = false;
};
