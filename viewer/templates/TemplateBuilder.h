#pragma once
// The report templates as data: each template family is a table of rows, one row a component (kind, name, place and
// size in millimetres within its band, caption or data field, font, handler names), and this builder turns the rows
// into report components owned by the report data module.
//
// Handlers are wired by name through a handler table that the module fills; a row that names a handler the table
// lacks, a pipeline, region or component that does not exist, or a name used twice raises EComponentError while the
// module is built, so a template can never run with a handler missing. The error names the template, the band and
// the row.
//
// Ownership: every report, band and component made here is owned by the builder's owner (the module).

#include "ppVGraph.h"

#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppReport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tpl {

enum class TKind : uint8_t
{
  Label,
  DBText,
  SysVar,
  Memo,
  DBMemo,
  Shape,
  Line,
  Image,
  DBImage,
  DBCheckBox,
  Region,
  PGraph,
  VGraph,
  SubReport // a child report named by Text over the row's pipeline; its bands are added by its name
};

// Row flags.
enum : uint16_t
{
  fHidden = 1u << 0,     // not visible until a handler shows it
  fAutoSize = 1u << 1,   // texts print whole, however wide
  fOpaque = 1u << 2,     // texts paint their background
  fStretch = 1u << 3,    // memos and regions grow with their content
  fRight = 1u << 4,      // right-aligned text
  fCenter = 1u << 5,     // centred text
  fWordWrap = 1u << 6,   // labels break into lines
  fCharWrap = 1u << 7,   // memos break between characters
  fClearBrush = 1u << 8, // shapes and regions without fill
  fNoFrame = 1u << 9     // shapes and regions without outline
};

// One component of a template. Lengths are millimetres within the band; Font is "<points>[B][I][U]" of Arial, or
// "Times New Roman:<points>..." for another family; an empty Font keeps the component's default.
struct TRow
{
  TKind Kind = TKind::Label;
  const char* Name = "";
  double Left = 0, Top = 0, Width = 0, Height = 0;
  // The caption of a label, the data field of a data-aware component, the lines of a memo (separated by "\n"), the
  // variable of a system variable ("PageSet", "PrintDate", ...).
  const char* Text = "";
  const char* Font = "";
  const char* OnGet = "";   // OnGetText of texts, OnGetMemo of memos
  const char* OnPrint = ""; // OnPrint
  const char* OnFormat = "";
  const char* Pipeline = ""; // empty: the pipeline given for the rows
  const char* InRegion = "";
  const char* ShiftAfter = ""; // the component this one shifts relative to
  uint16_t Flags = 0;
  TColor Color = clWhite;  // background of opaque texts, brush of shapes
  int32_t PenWidth = 1;    // pixels, for shapes, lines and regions
  double BottomOffset = 0; // millimetres

  constexpr TRow Get(const char* Handler) const { return With(&TRow::OnGet, Handler); }
  constexpr TRow Print(const char* Handler) const { return With(&TRow::OnPrint, Handler); }
  constexpr TRow Format(const char* Handler) const { return With(&TRow::OnFormat, Handler); }
  constexpr TRow From(const char* PipelineName) const { return With(&TRow::Pipeline, PipelineName); }
  constexpr TRow In(const char* RegionName) const { return With(&TRow::InRegion, RegionName); }
  constexpr TRow After(const char* ComponentName) const { return With(&TRow::ShiftAfter, ComponentName); }
  // Space below this component before one that shifts relative to it.
  constexpr TRow Gap(double MM) const
  {
    TRow R = *this;
    R.BottomOffset = MM;
    return R;
  }
  constexpr TRow F(uint16_t MoreFlags) const
  {
    TRow R = *this;
    R.Flags = static_cast<uint16_t>(R.Flags | MoreFlags);
    return R;
  }
  constexpr TRow Fill(TColor C) const
  {
    TRow R = *this;
    R.Color = C;
    return R;
  }
  constexpr TRow Pen(int32_t Pixels) const
  {
    TRow R = *this;
    R.PenWidth = Pixels;
    return R;
  }

private:
  constexpr TRow With(const char* TRow::*Member, const char* Value) const
  {
    TRow R = *this;
    R.*Member = Value;
    return R;
  }
};

constexpr TRow Row(TKind Kind, const char* Name, double L, double T, double W, double H, const char* Text = "",
                   const char* Font = "")
{
  TRow R;
  R.Kind = Kind;
  R.Name = Name;
  R.Left = L;
  R.Top = T;
  R.Width = W;
  R.Height = H;
  R.Text = Text;
  R.Font = Font;
  return R;
}
// A transparent label that sizes itself to its caption.
constexpr TRow Label(const char* Name, double L, double T, double W, double H, const char* Caption,
                     const char* Font = "8")
{
  return Row(TKind::Label, Name, L, T, W, H, Caption, Font).F(fAutoSize);
}
constexpr TRow DBText(const char* Name, double L, double T, double W, double H, const char* Field,
                      const char* Font = "8")
{
  return Row(TKind::DBText, Name, L, T, W, H, Field, Font);
}
constexpr TRow SysVar(const char* Name, double L, double T, double W, double H, const char* Variable,
                      const char* Font = "8")
{
  return Row(TKind::SysVar, Name, L, T, W, H, Variable, Font);
}
constexpr TRow DBMemo(const char* Name, double L, double T, double W, double H, const char* Field,
                      const char* Font = "8")
{
  return Row(TKind::DBMemo, Name, L, T, W, H, Field, Font);
}
// A rectangle framed with a one-pixel pen and filled white.
constexpr TRow Shape(const char* Name, double L, double T, double W, double H)
{
  return Row(TKind::Shape, Name, L, T, W, H);
}
// A framed region; its children name it with In(). A stretching region is at least as high as designed.
constexpr TRow Region(const char* Name, double L, double T, double W, double H)
{
  return Row(TKind::Region, Name, L, T, W, H).F(fClearBrush);
}
constexpr TRow PGraph(const char* Name, double L, double T, double W, double H)
{
  return Row(TKind::PGraph, Name, L, T, W, H);
}
constexpr TRow VGraph(const char* Name, double L, double T, double W, double H)
{
  return Row(TKind::VGraph, Name, L, T, W, H);
}

// One template report. Margins in millimetres (left, top, right, bottom); the settings every template shares are
// applied by the builder.
struct TReportLayout
{
  const char* Name = "";
  const char* Paper = "A4";
  TppOrientation Orientation = poLandscape;
  double MarginLeft = 6.35, MarginTop = 6.35, MarginRight = 6.35, MarginBottom = 6.35;
  const char* Pipeline = ""; // the main pipeline, empty for none
  double ColumnWidth = 0;    // millimetres, 0 for the page's width
  int32_t Columns = 1;
  bool RunHandlers = false; // BeforePrint, AfterPrint and OnPreviewFormCreate of the run templates
  const char* OnStartPage = "";
  const char* OnPrintingComplete = "";
};

// Band flags.
enum : uint8_t
{
  bDynamic = 1u << 0, // grows with its stretching components
  bNewPage = 1u << 1  // a summary that starts on a new page
};

// Handlers by name, filled by the module that owns the templates.
struct THandlers
{
  std::map<std::string, TppGetTextEvent, std::less<>> GetText;
  std::map<std::string, TppGetMemoEvent, std::less<>> GetMemo;
  std::map<std::string, TppFormatEvent, std::less<>> Format;
  // OnPrint, report and page events.
  std::map<std::string, TNotifyEvent, std::less<>> Notify;
};

// A ruler of the templates and how its board is stored.
struct TRulerLayout
{
  const char* Name;
  TRulerTemplate Board;
};

class TBuilder
{
public:
  TBuilder(TComponent& Owner, const THandlers& Handlers) : FOwner(Owner), FHandlers(Handlers) {}

  TppReportEx* AddReport(const TReportLayout& Layout);
  // A band of Report (by name); an empty Name gets a generated one.
  TppBand* AddBand(const char* Report, TppBandKind Kind, const char* Name, double HeightMM, uint8_t Flags = 0);
  // Components of Rows into Band; data-aware rows without a pipeline of their own read Pipeline.
  void AddRows(TppBand& Band, std::span<const TRow> Rows, const char* Pipeline = "PipelineDetail");

  // The owner's component of that name and class; EComponentError when there is none.
  template <class T> T& Find(std::string_view Name) const
  {
    if (auto* C = dynamic_cast<T*>(FOwner.FindComponent(Name)))
      return *C;
    NotFound(Name, T::ClassInfo()->Name);
  }

private:
  [[noreturn]] static void NotFound(std::string_view Name, const std::string& ClassName);
  // The component of Row in Band: made as its kind asks, placed, and its handlers wired.
  TppComponent* Make(const TRow& Row, TppBand& Band, const char* Pipeline);
  TppComponent* MakeOfKind(const TRow& Row, const char* Pipeline);
  // A subreport with its child report over the row's pipeline.
  TppComponent* MakeSubReport(const TRow& Row, const char* Pipeline);
  // Name, band, bounds, visibility, stretching, data field, region and shifting of the row.
  void PlaceInBand(TppComponent& C, const TRow& Row, TppBand& Band, const char* Pipeline);
  // OnPrint, OnGetText or OnGetMemo, and OnFormat by the row's handler names.
  void WireHandlers(TppComponent& C, const TRow& Row);
  // A ruler with its streamed board (RulerLayouts by the row's name).
  TppComponent* MakeRuler(const TRow& Row);
  void Name(TComponent& C, const char* Name);
  TNotifyEvent Notify(const char* Name) const;

  TComponent& FOwner;
  const THandlers& FHandlers;
};

// Texts of rows made in code; each text lives as long as the object.
class TTexts
{
public:
  const char* operator()(std::string Text) { return FTexts.emplace_back(std::move(Text)).c_str(); }

private:
  std::deque<std::string> FTexts;
};

// A framed box with a caption above its value: the frame 10.5 mm high from Top, the caption 0.4 mm and the value
// 4.6 mm below it, both 1 mm inside the frame.
struct TCaptionedBox
{
  const char* Shape;
  const char* Caption;
  const char* Value;
  const char* Text;
  const char* Field;
  const char* Handler; // the caption's OnGetText
  double Left, Width;
};
// The boxes side by side at Top; AutoSizeCaption makes captions that size themselves to their text.
void AddCaptionedBoxes(std::vector<TRow>& Rows, std::span<const TCaptionedBox> Boxes, double Top, bool AutoSizeCaption);

// A titled memo in a frame of its own.
struct TMemoItem
{
  const char* Frame;
  const char* Title;
  const char* Text;
  const char* Handler; // the title's OnGetText
  const char* Memo;
  const char* Field;
};

// The places of titled memos chained down a band; lengths in millimetres.
struct TMemoChainLayout
{
  double Left, Width, Height;             // of each frame as designed
  double Pitch;                           // between the designed tops of the frames
  double Gap;                             // below each frame before the next one
  uint16_t FrameFlags;                    // fStretch and more
  const char* InRegion;                   // the region that holds the frames; "" for none
  double TitleLeft, TitleTop, TitleWidth; // TitleTop and MemoTop below the frame's top
  const char* TitleFont;
  bool AutoSizeTitle;
  double MemoLeft, MemoTop, MemoWidth;
  const char* MemoFont;
};
// Frames of Items one below the other from Top, each pushed down by the frame above it (the first by After, when
// given); answers the name of the last frame (After when there are no items).
const char* AddMemoChain(std::vector<TRow>& Rows, std::span<const TMemoItem> Items, double Top, const char* After,
                         const TMemoChainLayout& Layout);

// Component names made of a base and a family's suffix, kept in Texts.
class TSuffixedNames
{
public:
  TSuffixedNames(TTexts& Texts, std::string Suffix) : FTexts(Texts), FSuffix(std::move(Suffix)) {}
  const char* operator()(std::string_view Base) const { return FTexts(std::string(Base) + FSuffix); }

private:
  TTexts& FTexts;
  std::string FSuffix;
};

// The rulers of every template, by component name.
std::span<const TRulerLayout> RulerLayouts();

} // namespace tpl
