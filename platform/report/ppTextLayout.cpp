#include "ppTextLayout.h"

#include "graphics/QtGraphics.h"
#include "ppTypes.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {
// Resolution at which text is measured: ten pixels per tenth of a millimetre.
constexpr int32_t MeasureDpi = 2540;

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// Length of the UTF-8 sequence that starts with Lead.
size_t SequenceLength(unsigned char Lead)
{
  if (Lead >= 0xF0)
    return 4;
  if (Lead >= 0xE0)
    return 3;
  if (Lead >= 0xC0)
    return 2;
  return 1;
}

// The longest prefix of Text (whole characters, at least one) no wider than Width. A prefix is never narrower than a
// shorter one, so the search halves the candidates: a long paragraph costs a few measurements a line, not one a
// character.
size_t FitCharacters(const std::string& Text, int32_t Width, const TppMeasureFunc& Measure)
{
  std::vector<size_t> Ends; // the end of each whole character
  for (size_t Pos = 0; Pos < Text.size();) {
    Pos = std::min(Text.size(), Pos + SequenceLength(static_cast<unsigned char>(Text[Pos])));
    Ends.push_back(Pos);
  }
  if (Ends.empty())
    return 0;
  size_t Fits = 0;              // an index of Ends whose prefix is kept (the first character always is)
  size_t TooWide = Ends.size(); // the lowest index known not to fit
  while (TooWide - Fits > 1) {
    const size_t Mid = Fits + (TooWide - Fits) / 2;
    if (Measure(Text.substr(0, Ends[Mid])) <= Width)
      Fits = Mid;
    else
      TooWide = Mid;
  }
  return Ends[Fits];
}

std::string TrimTrailingBlanks(std::string S)
{
  while (!S.empty() && IsBlank(S.back()))
    S.pop_back();
  return S;
}

// The fonts measured lately, with the widths of their texts. A report has few fonts and measures them again for
// every text of every page; metrics kept alive keep their font engines, which a new font would look up again. They go
// with the application, before its fonts do.
struct TKnownFont
{
  // What the Qt font is made of, compared before one is made.
  std::string Name;
  TFontStyles Style;
  TFontPitch Pitch;
  int32_t Height;
  int32_t PixelsPerInch;
  std::shared_ptr<const QFontMetricsF> Metrics;
  std::optional<TppFontMetrics> Measured;
  std::unordered_map<std::string, double> Widths;
};
std::vector<TKnownFont> KnownFonts;
bool KnownFontsCleared = true;

TKnownFont& Known(const TFont& Font)
{
  const int32_t Height = Font.HeightAt(MeasureDpi);
  for (TKnownFont& K : KnownFonts)
    if (K.Height == Height && K.Style == Font.Style() && K.Pitch == Font.Pitch() && K.PixelsPerInch == MeasureDpi &&
        K.Name == Font.Name())
      return K;
  TFont F;
  F.SetPixelsPerInch(MeasureDpi);
  F.Assign(&Font);
  if (KnownFontsCleared) {
    qAddPostRoutine([] {
      KnownFonts.clear();
      KnownFontsCleared = true;
    });
    KnownFontsCleared = false;
  }
  if (KnownFonts.size() >= 32)
    KnownFonts.erase(KnownFonts.begin());
  KnownFonts.push_back(TKnownFont{F.Name(),
                                  F.Style(),
                                  F.Pitch(),
                                  F.Height(),
                                  F.PixelsPerInch(),
                                  std::make_shared<const QFontMetricsF>(MakeQFont(F)),
                                  std::nullopt,
                                  {}});
  return KnownFonts.back();
}

double Advance(TKnownFont& K, const std::string& Text)
{
  const auto It = K.Widths.find(Text);
  if (It != K.Widths.end())
    return It->second;
  const double W = K.Metrics->horizontalAdvance(QString::fromStdString(Text));
  if (K.Widths.size() >= 4096)
    K.Widths.clear();
  K.Widths.emplace(Text, W);
  return W;
}

int32_t ToMicrons(double Pixels) { return static_cast<int32_t>(std::ceil(Pixels * ppMicronsPerInch / MeasureDpi)); }
} // namespace

std::vector<std::string> ppBreakParagraph(const std::string& Text, int32_t Width, bool CharWrap,
                                          const TppMeasureFunc& Measure)
{
  std::vector<std::string> Lines;
  std::string Rest = Text;
  if (Rest.empty() || Measure(Rest) <= Width)
    return {Rest};
  while (!Rest.empty()) {
    size_t Cut = FitCharacters(Rest, Width, Measure);
    if (Cut >= Rest.size()) {
      Lines.push_back(Rest);
      break;
    }
    if (!CharWrap && !(Cut < Rest.size() && IsBlank(Rest[Cut]))) {
      // End the line at the last blank that fits; a word wider than the line is broken between characters.
      size_t Blank = Cut;
      while (Blank > 0 && !IsBlank(Rest[Blank - 1]))
        --Blank;
      if (Blank > 0 && !TrimTrailingBlanks(Rest.substr(0, Blank - 1)).empty())
        Cut = Blank - 1;
    }
    Lines.push_back(TrimTrailingBlanks(Rest.substr(0, Cut)));
    size_t Start = Cut;
    while (Start < Rest.size() && IsBlank(Rest[Start]))
      ++Start;
    Rest.erase(0, Start);
  }
  if (Lines.empty())
    Lines.emplace_back();
  return Lines;
}

std::vector<std::string> ppSplitParagraphs(const std::string& Text)
{
  std::vector<std::string> Result;
  std::string Current;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      Result.push_back(Current);
      Current.clear();
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n')
        ++I;
    } else {
      Current += C;
    }
  }
  Result.push_back(Current);
  return Result;
}

TppFontMetrics ppMeasureFont(const TFont& Font)
{
  TKnownFont& K = Known(Font);
  if (!K.Measured)
    K.Measured = TppFontMetrics{ToMicrons(K.Metrics->height()), ToMicrons(K.Metrics->ascent())};
  return *K.Measured;
}

int32_t ppTextWidth(const TFont& Font, const std::string& Text) { return ToMicrons(Advance(Known(Font), Text)); }

TppMeasureFunc ppMeasurer(const TFont& Font)
{
  // Line breaking measures many prefixes that are never measured again: they bypass the widths kept.
  std::shared_ptr<const QFontMetricsF> M = Known(Font).Metrics;
  return [M](const std::string& Text) { return ToMicrons(M->horizontalAdvance(QString::fromStdString(Text))); };
}
