#pragma once
// The layout arithmetic of page generation as pure functions on plain data (micrometres): where the components of a
// band go when some stretch or shift relative to others, where a band that does not fit may be cut, and how bands of
// fixed heights fall onto pages and columns. No errors.

#include <cstdint>
#include <optional>
#include <vector>

// One component of a band for the shift arithmetic.
struct TppShiftItem
{
  int32_t DesignTop = 0;
  int32_t DesignHeight = 0;
  int32_t Height = 0;           // the height it needs now (regions: their own design height)
  int32_t BottomOffset = 0;     // space below it for components that shift relative to it
  int32_t ShiftRelativeTo = -1; // index of the item it prints below, or -1
  int32_t Region = -1;          // index of the region holding it, or -1
  bool IsRegion = false;
  bool Stretch = false; // regions: grow with their children
  bool Printed = true;
};

struct TppShiftResult
{
  int32_t Top = 0;
  int32_t Height = 0; // 0 for items that do not print
};

// Tops and heights of the items: an item shifting relative to another prints its BottomOffset below that item's
// bottom (or at that item's top when the item does not print); an item in a region moves with the region; a
// stretching region grows by as much as its lowest child reaches below where its lowest child was designed. Items in
// a cycle keep their design top.
std::vector<TppShiftResult> ppResolveShifts(const std::vector<TppShiftItem>& Items);

enum TppBlockBreak : uint8_t
{
  bbSolid,   // never cut
  bbLines,   // cut only at its line boundaries
  bbAnywhere // cut anywhere (frames)
};

// The extent of one generated piece of a band, band-relative.
struct TppBreakBlock
{
  int32_t Top = 0;
  int32_t Bottom = 0;
  TppBlockBreak Break = bbSolid;
  std::vector<int32_t> Breaks; // bbLines: the positions between lines, band-relative
};

// The largest cut in (0, Available] that no block forbids (a block is fine when it ends above the cut, starts at or
// below it, may be cut anywhere, or has a line boundary there); 0 when there is none.
int32_t ppFindBandBreak(const std::vector<TppBreakBlock>& Blocks, int32_t Available);

// Where a band of fixed height goes.
struct TppBandPlacement
{
  int32_t Page = 1;   // 1-based
  int32_t Column = 0; // 0-based
  int32_t Top = 0;    // from the top of the column's body
};

// Bands of the given heights flowing down Columns columns of BodyHeight per page; a band that does not fit where the
// flow stands moves to the next column or page, and one taller than the body takes a column of its own.
std::vector<TppBandPlacement> ppPaginate(int32_t BodyHeight, int32_t Columns, const std::vector<int32_t>& Heights);

// The height of a band whose components reach down to ContentBottom (0 for nothing printed): a dynamic band is at least
// its design height and grows to hold its content and BottomOffset below it; a static band keeps its design height.
int32_t ppBandHeight(bool Dynamic, int32_t DesignHeight, int32_t BottomOffset, int32_t ContentBottom);

// The positions between the lines of a text at Top, LineHeight apart; none for one line or no line height.
std::vector<int32_t> ppLineBreaks(int32_t Top, int32_t Lines, int32_t LineHeight);

// What stays of a text of lines LineHeight apart above a cut.
struct TppLineCut
{
  int32_t Lines = 0;  // whole lines above the cut
  int32_t Height = 0; // the text's height down to the cut
};

// A text at Top, Height high, cut at Bottom: nothing when it ends at or above Bottom or has no line height.
std::optional<TppLineCut> ppCutLines(int32_t Top, int32_t Height, int32_t LineHeight, int32_t Bottom);
