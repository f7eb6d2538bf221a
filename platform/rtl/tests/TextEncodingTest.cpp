/*
 * Checks conversion among UTF-8, UTF-16 and Windows-1252, then the calls that decode and encode
 * whole byte buffers with a detected or requested byte-order mark. Malformed input is expected to
 * yield replacement characters, not an exception. Tables pair each input with its expected result,
 * and round trips confirm that the two directions agree.
 */
#include "rtl/TextEncoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, Utf16RoundTrip)
{
  const std::string S = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, e-acute, euro, an emoji
  const std::u16string U = Utf8ToUtf16(S);
  // The emoji U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose upper ten bits 0x3D
  // give D83D and lower ten bits 0x200 give DE00.
  EXPECT_EQ(U, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(U), S);
  // An unpaired surrogate, high or low, becomes U+FFFD (EF BF BD) and its neighbours are kept.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', 0xD800, u'y', 0xDC00}), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(TextEncoding, InvalidUtf8)
{
  const std::pair<std::string, bool> Cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xC3", false},             // cut short
      {"\xC0\xAF", false},         // overlong
      {"\xE0\x80\x80", false},     // overlong
      {"\xED\xA0\x80", false},     // surrogate
      {"\xF4\x90\x80\x80", false}, // above U+10FFFF
      {"\x80", false},
      {"a\xE9z", false},
      // Longer text, read eight bytes at a time where it is plain.
      {"1234567\xC3\xA9xyz-plain-text", true}, // a character across the eight-byte steps
      {"abcdefghijklmnop\xC3", false},
      {"abcdefgh\x80ijklmnop", false},
      {"abcdefghijklmnop\xED\xA0\x80qrstuvwx", false},
  };
  for (const auto& [S, Valid] : Cases)
    EXPECT_EQ(IsValidUtf8(S), Valid) << S;
  EXPECT_EQ(Utf8ToUtf16("a\xE9z"), (std::u16string{u'a', 0xFFFD, u'z'}));
  // Each byte of the cut-off sequence gives its own U+FFFD, hence two.
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82"), (std::u16string{0xFFFD, 0xFFFD}));
}

TEST(TextEncoding, Windows1252BothWays)
{
  EXPECT_EQ(Windows1252ToUtf8("caf\xE9 \x80 \x93"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C");
  EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81"); // undefined byte keeps its code point
  EXPECT_EQ(Utf8ToWindows1252("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
  // A character without a Windows-1252 counterpart gives one '?' however many bytes it takes; so
  // does an invalid byte.
  EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD|\xF0\x9F\x98\x80|\xFF"), "?|?|?");
  std::string All;
  for (int B = 0; B < 256; ++B)
    All += static_cast<char>(B);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(All)), All);
}

TEST(TextEncoding, DecodeDetectsBomOrFallsBack)
{
  struct Case
  {
    std::string Bytes;
    std::string Text;
    TTextEncoding Encoding;
    bool Bom;
  };
  // The UTF-16 rows pass explicit lengths because their bytes include NUL. The odd last byte of
  // the UTF-16BE row decodes to U+FFFD. Without a mark, valid UTF-8 wins and other bytes are read
  // as Windows-1252.
  const Case Cases[] = {
      {"\xEF\xBB\xBFok", "ok", teUtf8, true},
      {"\xEF\xBB\xBF\xE9", "\xEF\xBF\xBD", teUtf8, true},
      {std::string("\xFF\xFE\x41\x00\xAC\x20", 6), "A\xE2\x82\xAC", teUtf16LE, true},
      {std::string("\xFE\xFF\x00\x41\x00", 5), "A\xEF\xBF\xBD", teUtf16BE, true},
      {"caf\xC3\xA9", "caf\xC3\xA9", teUtf8, false},
      {"caf\xE9", "caf\xC3\xA9", teWindows1252, false},
      {"", "", teUtf8, false},
  };
  for (const Case& C : Cases) {
    const TDecodedText D = DecodeText(C.Bytes);
    EXPECT_EQ(D.Text, C.Text);
    EXPECT_EQ(D.Encoding, C.Encoding);
    EXPECT_EQ(D.HadBom, C.Bom);
  }
  EXPECT_EQ(DisplayText("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(DisplayText("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(TextEncoding, EncodeWithAndWithoutBom)
{
  using V = std::vector<uint8_t>;
  EXPECT_EQ(EncodeText("\xC3\xA9", teUtf8, false), (V{0xC3, 0xA9}));
  EXPECT_EQ(EncodeText("\xC3\xA9", teUtf8, true), (V{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}));
  EXPECT_EQ(EncodeText("\xC3\xA9", teUtf16LE, true), (V{0xFF, 0xFE, 0xE9, 0x00}));
  EXPECT_EQ(EncodeText("\xC3\xA9", teUtf16BE, true), (V{0xFE, 0xFF, 0x00, 0xE9}));
  // Windows-1252 has no byte-order mark, so the request for one adds nothing.
  EXPECT_EQ(EncodeText("\xC3\xA9", teWindows1252, true), (V{0xE9}));
  const V Round = EncodeText("x\xF0\x9F\x98\x80", teUtf16LE, true);
  EXPECT_EQ(DecodeText(Round).Text, "x\xF0\x9F\x98\x80");
}
