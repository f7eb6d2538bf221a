/*
 * Computes where band components, cuts and whole bands go, using integer positions only and
 * keeping no state between calls. Shifts are resolved by a recursive solver that lives for one
 * call; the other functions are single passes over their arguments. ppLineBreaks produces the kind
 * of positions that ppFindBandBreak accepts as cuts inside a bbLines block. Positions of blocks
 * and breaks must share one origin, the top of the band, for the comparisons to hold.
 */
#include "ppPageLayout.h"

#include <algorithm>

namespace {
// Resolves items on demand, following their references depth first, so an item may refer to one
// that comes later in the list. Tops and heights are settled separately because a child needs its
// region's top while the region's height needs its children.
class TShiftSolver
{
public:
  explicit TShiftSolver(const std::vector<TppShiftItem>& Items)
      : FItems(Items), FResults(Items.size()), FState(Items.size(), 0)
  {
    // Items on a cycle of shifts keep their design tops.
    std::vector<bool> OnCycle(FItems.size(), false);
    // Follows the shifts from each item for a bounded number of steps and marks it only when the
    // walk returns to it. With 0 below 1, 1 below 2 and 2 below 1, items 1 and 2 are marked, while
    // 0 still prints below 1.
    for (size_t I = 0; I < FItems.size(); ++I) {
      int32_t J = FItems[I].ShiftRelativeTo;
      for (size_t Steps = 0; Valid(J) && Steps <= FItems.size() && !OnCycle[I]; ++Steps) {
        OnCycle[I] = J == static_cast<int32_t>(I);
        J = FItems[static_cast<size_t>(J)].ShiftRelativeTo;
      }
    }
    // Done in a second pass, since clearing a link during the search would hide the cycle from its
    // remaining members.
    for (size_t I = 0; I < FItems.size(); ++I)
      if (OnCycle[I])
        FItems[I].ShiftRelativeTo = -1;
  }

  std::vector<TppShiftResult> Solve()
  {
    for (size_t I = 0; I < FItems.size(); ++I)
      Resolve(I);
    return FResults;
  }

private:
  bool Valid(int32_t Index) const { return Index >= 0 && static_cast<size_t>(Index) < FItems.size(); }

  // The top of an item, without its height (so that a region's children can follow it).
  int32_t TopOf(size_t I)
  {
    const TppShiftItem& It = FItems[I];
    if (FState[I] == 2 || FState[I] == 3)
      return FResults[I].Top;
    if (FState[I] == 1) // a cycle: keep the design top
      return It.DesignTop;
    FState[I] = 1;
    int32_t Top = It.DesignTop;
    // A shift takes precedence over the region. With the reference at 1000, 5000 high and an
    // offset of 500, the item goes to 6500; if the reference does not print, it moves up to 1000.
    if (Valid(It.ShiftRelativeTo)) {
      const auto T = static_cast<size_t>(It.ShiftRelativeTo);
      Resolve(T);
      const TppShiftResult& Ref = FResults[T];
      Top = FItems[T].Printed ? Ref.Top + Ref.Height + FItems[T].BottomOffset : Ref.Top;
    } else if (Valid(It.Region)) {
      const auto R = static_cast<size_t>(It.Region);
      // Only the region's top is asked for, as resolving its height here would lead back to this
      // child. A region designed at 2000 and now at 3500 moves a child from 2600 to 4100.
      Top = It.DesignTop + (TopOf(R) - FItems[R].DesignTop);
    }
    FResults[I].Top = Top;
    FState[I] = 2;
    return Top;
  }

  void Resolve(size_t I)
  {
    if (FState[I] == 3)
      return;
    const int32_t Top = TopOf(I);
    if (FState[I] == 3)
      return;
    // Marked done before the children are visited, so that a reference back to this region ends
    // here instead of recursing.
    FState[I] = 3;
    const TppShiftItem& It = FItems[I];
    int32_t Height = It.Printed ? It.Height : 0;
    if (It.IsRegion && It.Stretch && It.Printed) {
      int32_t DesignBottom = 0;
      int32_t ActualBottom = 0;
      bool Any = false;
      for (size_t C = 0; C < FItems.size(); ++C) {
        if (FItems[C].Region != static_cast<int32_t>(I) || !FItems[C].Printed)
          continue;
        Resolve(C);
        Any = true;
        // Each bottom is measured from the region's own top, design or actual, so that moving the
        // region does not count as growth. If the lowest child was designed to end at 4000 and now
        // ends at 5500, the region grows by 1500; it never shrinks.
        DesignBottom = std::max(DesignBottom, FItems[C].DesignTop + FItems[C].DesignHeight - It.DesignTop);
        ActualBottom = std::max(ActualBottom, FResults[C].Top + FResults[C].Height - Top);
      }
      if (Any)
        Height += std::max(0, ActualBottom - DesignBottom);
    }
    FResults[I] = TppShiftResult{Top, Height};
  }

  std::vector<TppShiftItem> FItems;
  std::vector<TppShiftResult> FResults;
  std::vector<int> FState; // 0 new, 1 finding top, 2 top known, 3 done
};

bool Allows(const TppBreakBlock& B, int32_t Cut)
{
  // A cut exactly on a block's top or bottom does not go through it.
  if (B.Bottom <= Cut || B.Top >= Cut || B.Break == bbAnywhere)
    return true;
  return B.Break == bbLines && std::find(B.Breaks.begin(), B.Breaks.end(), Cut) != B.Breaks.end();
}
} // namespace

std::vector<TppShiftResult> ppResolveShifts(const std::vector<TppShiftItem>& Items)
{
  return TShiftSolver(Items).Solve();
}

int32_t ppFindBandBreak(const std::vector<TppBreakBlock>& Blocks, int32_t Available)
{
  if (Available <= 0)
    return 0;
  // Only these positions need testing: if Available is forbidden, the largest allowed cut lies on
  // an edge or a line boundary. With a solid block from 3000 to 7000 and 5000 available, the cut
  // falls at 3000.
  std::vector<int32_t> Candidates{Available};
  for (const TppBreakBlock& B : Blocks) {
    Candidates.push_back(B.Top);
    Candidates.push_back(B.Bottom);
    Candidates.insert(Candidates.end(), B.Breaks.begin(), B.Breaks.end());
  }
  int32_t Best = 0;
  for (int32_t C : Candidates) {
    if (C <= Best || C > Available)
      continue;
    if (std::all_of(Blocks.begin(), Blocks.end(), [C](const TppBreakBlock& B) { return Allows(B, C); }))
      Best = C;
  }
  return Best;
}

std::vector<TppBandPlacement> ppPaginate(int32_t BodyHeight, int32_t Columns, const std::vector<int32_t>& Heights)
{
  std::vector<TppBandPlacement> Result;
  Result.reserve(Heights.size());
  Columns = std::max(Columns, 1);
  int32_t Page = 1;
  int32_t Column = 0;
  int32_t Y = 0;
  for (int32_t H : Heights) {
    // Without the Y > 0 test, a band taller than the body would leave an empty column before it.
    // Three bands of 60 in a body of 100 with two columns go to page 1 column 0, page 1 column 1
    // and page 2 column 0.
    if (Y > 0 && Y + H > BodyHeight) {
      if (++Column >= Columns) {
        Column = 0;
        ++Page;
      }
      Y = 0;
    }
    Result.push_back(TppBandPlacement{Page, Column, Y});
    Y += H;
  }
  return Result;
}

int32_t ppBandHeight(bool Dynamic, int32_t DesignHeight, int32_t BottomOffset, int32_t ContentBottom)
{
  if (!Dynamic)
    return DesignHeight;
  // The offset counts only below printed content: a design height of 5000, content down to 6000
  // and an offset of 500 give 6500.
  return std::max(DesignHeight, ContentBottom > 0 ? ContentBottom + BottomOffset : 0);
}

std::vector<int32_t> ppLineBreaks(int32_t Top, int32_t Lines, int32_t LineHeight)
{
  std::vector<int32_t> Breaks;
  if (Lines <= 1 || LineHeight <= 0)
    return Breaks;
  Breaks.reserve(static_cast<size_t>(Lines - 1));
  for (int32_t K = 1; K < Lines; ++K)
    Breaks.push_back(Top + K * LineHeight);
  return Breaks;
}

std::optional<TppLineCut> ppCutLines(int32_t Top, int32_t Height, int32_t LineHeight, int32_t Bottom)
{
  if (LineHeight <= 0 || Top + Height <= Bottom)
    return std::nullopt;
  // A Bottom above Top leaves no room and gives zero lines. A text at 1000, 2000 high with lines
  // of 400, cut at 2500, keeps 3 whole lines and a height of 1500, which includes the part of the
  // fourth line.
  const int32_t Room = std::max(0, Bottom - Top);
  return TppLineCut{Room / LineHeight, std::min(Height, Room)};
}
