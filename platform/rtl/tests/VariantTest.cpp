/*
 * Pins down how a Variant picks its kind from a C++ type, converts to other types, reports failed
 * conversions and compares. The tests separate two kinds of missing value: an empty Variant
 * converts to zero or empty text, while Null refuses conversion and equals only Null among the
 * values tried. Error cases run through one helper that turns the exception into text, so the
 * exact wording is part of what is checked.
 */
#include "rtl/Variant.h"
#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Returns "no error" when F completes, so a conversion that wrongly succeeds shows up as a text
// mismatch. Exceptions other than EVariantError pass through to the test framework.
std::string ErrorOf(const std::function<void()>& F)
{
  try {
    F();
  } catch (EVariantError& E) {
    return E.Message();
  }
  return "no error";
}

TEST(Variant, KindsFromCppTypes)
{
  EXPECT_EQ(VarType(Variant()), varEmpty);
  EXPECT_EQ(VarType(Null()), varNull);
  EXPECT_EQ(VarType(Variant(int16_t{1})), varSmallint);
  // Unsigned types take a signed kind wide enough for their whole range: uint8_t becomes Smallint,
  // uint16_t Integer and unsigned int Int64.
  EXPECT_EQ(VarType(Variant(uint8_t{1})), varSmallint);
  EXPECT_EQ(VarType(Variant(1)), varInteger);
  EXPECT_EQ(VarType(Variant(uint16_t{1})), varInteger);
  EXPECT_EQ(VarType(Variant(int64_t{1})), varInt64);
  EXPECT_EQ(VarType(Variant(1u)), varInt64);
  EXPECT_EQ(VarType(Variant(1.5)), varDouble);
  EXPECT_EQ(VarType(Variant::FromDateTime(1.5)), varDate);
  EXPECT_EQ(VarType(Variant(true)), varBoolean);
  EXPECT_EQ(VarType(Variant("a")), varString);
  EXPECT_EQ(VarType(Variant(std::vector<uint8_t>{1, 2})), varBytes);
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_TRUE(VarIsClear(Variant()));
  EXPECT_FALSE(VarIsNull(Variant()));
}

TEST(Variant, Conversions)
{
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  // Leading blanks are skipped and '$' marks hexadecimal, so the text reads as minus 0x10, which
  // is -16.
  EXPECT_EQ(Variant(" -$10").AsInteger(), -16);
  // Halves round to the even neighbour, for text as for doubles: 2.5 gives 2 here and 3.5 gives 4
  // below.
  EXPECT_EQ(Variant("2.5").AsInteger(), 2);
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  // True converts to -1, not 1; the equality test relies on the same value.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_EQ(Variant("9000000000").AsInt64(), 9000000000);
  EXPECT_EQ(Variant("1.5").AsDouble(), 1.5);
  EXPECT_EQ(Variant(7).AsDouble(), 7.0);
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("false").AsBoolean());
  // Text that is neither "true" nor "false" may still be a number, and a nonzero one counts as
  // true.
  EXPECT_TRUE(Variant("2").AsBoolean());
  EXPECT_FALSE(Variant(0).AsBoolean());
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(false).AsString(), "False");
  EXPECT_EQ(Variant(0.1).AsString(), "0.1");
  EXPECT_EQ(Variant(1.5e-5).AsString(), "1.5E-5");
  EXPECT_EQ(Variant(int64_t{-42}).AsString(), "-42");
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_EQ(Variant::FromDateTime(EncodeDateTime(2024, 3, 5, 7, 8, 9, 0)).AsString(), "05/03/2024 07:08:09");
  // Date text is read day first, so this is 5 March, matching the format written above.
  EXPECT_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(Variant(45356.5).AsDateTime(), 45356.5);
  EXPECT_EQ(Variant("ab").AsBytes(), (std::vector<uint8_t>{'a', 'b'}));
  EXPECT_EQ(Variant(std::vector<uint8_t>{0, 255}).AsBytes(), (std::vector<uint8_t>{0, 255}));
}

TEST(Variant, FailedConversionsNameBothKinds)
{
  EXPECT_EQ(ErrorOf([] { (void)Variant("abc").AsInteger(); }),
            "Could not convert variant of type (String) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { (void)Variant("abc").AsDouble(); }),
            "Could not convert variant of type (String) into type (Double)");
  EXPECT_EQ(ErrorOf([] { (void)Variant("maybe").AsBoolean(); }),
            "Could not convert variant of type (String) into type (Boolean)");
  // Null raises for every target tried here, even String, unlike the empty Variant.
  EXPECT_EQ(ErrorOf([] { (void)Null().AsInteger(); }), "Could not convert variant of type (Null) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { (void)Null().AsString(); }), "Could not convert variant of type (Null) into type (String)");
  EXPECT_EQ(ErrorOf([] { (void)Null().AsDateTime(); }), "Could not convert variant of type (Null) into type (Date)");
  EXPECT_EQ(ErrorOf([] { (void)Null().AsBoolean(); }), "Could not convert variant of type (Null) into type (Boolean)");
  EXPECT_EQ(ErrorOf([] { (void)Variant(1).AsBytes(); }),
            "Could not convert variant of type (Integer) into type (Array Byte)");
  // 2 to the power 40 is a valid Int64 but exceeds the Integer maximum of 2147483647, so the
  // message says overflow instead of failed conversion.
  EXPECT_EQ(ErrorOf([] { (void)Variant(int64_t{1} << 40).AsInteger(); }),
            "Overflow while converting variant of type (Int64) into type (Integer)");
  EXPECT_EQ(ErrorOf([] { (void)Variant(3e9).AsInteger(); }),
            "Overflow while converting variant of type (Double) into type (Integer)");
  // NaN has no integer value and is reported as an overflow too.
  EXPECT_EQ(ErrorOf([] { (void)Variant(std::numeric_limits<double>::quiet_NaN()).AsInt64(); }),
            "Overflow while converting variant of type (Double) into type (Int64)");
}

TEST(Variant, Equality)
{
  EXPECT_TRUE(Null() == Null());
  EXPECT_FALSE(Null() == Variant(""));
  EXPECT_FALSE(Variant(0) == Null());
  // Empty matches both empty text and zero, but equality is not transitive through it.
  EXPECT_TRUE(Variant() == Variant(""));
  EXPECT_TRUE(Variant() == Variant(0));
  EXPECT_FALSE(Variant() == Variant("x"));
  EXPECT_TRUE(Variant(1) == Variant(1.0));
  EXPECT_TRUE(Variant(int16_t{5}) == Variant(int64_t{5}));
  EXPECT_TRUE(Variant(12) == Variant("12"));
  // Text that is no number makes the comparison false; it does not raise.
  EXPECT_FALSE(Variant(12) == Variant("abc"));
  EXPECT_TRUE(Variant(true) == Variant(-1));
  EXPECT_TRUE(Variant("abc") == Variant("abc"));
  EXPECT_FALSE(Variant("abc") == Variant("ABC"));
  EXPECT_TRUE(Variant(std::vector<uint8_t>{1}) == Variant(std::vector<uint8_t>{1}));
  // Bytes and text stay unequal even when they hold the same single byte.
  EXPECT_FALSE(Variant(std::vector<uint8_t>{1}) == Variant("\x01"));
}

} // namespace
