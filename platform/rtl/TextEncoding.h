#pragma once
// Text encodings: UTF-8 (the system's own text), UTF-16 and Windows-1252, with byte-order-mark detection.
// Nothing here throws on bad input: invalid sequences decode to U+FFFD (or '?' for Windows-1252 output).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum TTextEncoding
{
  teUtf8,
  teUtf16LE,
  teUtf16BE,
  teWindows1252
};

struct TDecodedText
{
  std::string Text;                // UTF-8
  TTextEncoding Encoding = teUtf8; // the encoding the bytes were read as
  bool HadBom = false;             // the bytes started with that encoding's byte-order mark
};

std::u16string Utf8ToUtf16(std::string_view S);
std::string Utf16ToUtf8(std::u16string_view S);
bool IsValidUtf8(std::string_view S);
std::string Windows1252ToUtf8(std::string_view S);
// Characters Windows-1252 cannot hold become '?'.
std::string Utf8ToWindows1252(std::string_view S);

// Decodes text bytes: a BOM selects UTF-8, UTF-16LE or UTF-16BE (and is dropped); without one the bytes are UTF-8
// when valid, else Windows-1252.
TDecodedText DecodeText(std::span<const uint8_t> Bytes);
TDecodedText DecodeText(std::string_view Bytes);
// Decodes with a given encoding; that encoding's BOM is skipped when present.
std::string DecodeTextAs(std::span<const uint8_t> Bytes, TTextEncoding Encoding);
// Encodes UTF-8 text, optionally preceded by the encoding's BOM (Windows-1252 has none).
std::vector<uint8_t> EncodeText(std::string_view Utf8, TTextEncoding Encoding, bool WithBom);

// Text of 8-bit bytes for display: UTF-8 when valid, else Windows-1252.
std::string DisplayText(std::string_view Bytes);
