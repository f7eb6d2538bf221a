#pragma once
// A font as a value: everything text is measured and drawn by, to key caches of measured or drawn text with.
// No errors.

#include "graphics/GraphicsObjects.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Mixes V into Seed, for hashes of several fields.
inline void HashMix(size_t& Seed, size_t V) { Seed ^= V + 0x9e3779b97f4a7c15ULL + (Seed << 6) + (Seed >> 2); }

struct TFontKey
{
  std::string Name;
  int32_t Height = 0;
  int32_t PixelsPerInch = 0;
  TColor Color = 0;
  uint8_t Style = 0;
  TFontCharset Charset = 0;
  TFontPitch Pitch = fpDefault;

  TFontKey() = default;
  explicit TFontKey(const TFont& F)
      : Name(F.Name()), Height(F.Height()), PixelsPerInch(F.PixelsPerInch()), Color(F.Color()),
        Style(static_cast<uint8_t>(F.Style().Has(fsBold) | F.Style().Has(fsItalic) << 1 |
                                   F.Style().Has(fsUnderline) << 2 | F.Style().Has(fsStrikeOut) << 3)),
        Charset(F.Charset()), Pitch(F.Pitch())
  {
  }
  bool operator==(const TFontKey&) const = default;

  // Mixes the font into Seed.
  size_t Hash(size_t Seed) const
  {
    const auto Mix = [&Seed](size_t V) { HashMix(Seed, V); };
    Mix(std::hash<std::string>{}(Name));
    Mix(static_cast<size_t>(static_cast<uint32_t>(Height)));
    Mix(static_cast<size_t>(static_cast<uint32_t>(PixelsPerInch)));
    Mix(static_cast<size_t>(static_cast<uint32_t>(Color)));
    Mix(static_cast<size_t>(Style) | static_cast<size_t>(Charset) << 8 | static_cast<size_t>(Pitch) << 16);
    return Seed;
  }
};
