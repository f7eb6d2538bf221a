#pragma once
// Variant: the value of a dataset field. Kinds: Empty (unassigned), Null, Smallint, Integer, Int64, Double, Date,
// Boolean, String (UTF-8) and Bytes (blob contents).
//
// Conversions follow the platform's rules: numeric text converts to numbers, numbers and Booleans convert to text
// ("True"/"False"; floats through FloatToStr, dates through DateTimeToStr), True is -1 as a number, Empty converts to
// 0, "" or false. A conversion that is not possible raises EVariantError
// "Could not convert variant of type (<from>) into type (<to>)"; a number outside the target's range raises
// EVariantError "Overflow while converting variant of type (<from>) into type (<to>)". Null converts to nothing.

#include "rtl/DateUtils.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TVarType = uint16_t;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;
constexpr TVarType varBytes = 0x2011; // array of bytes

class Variant
{
public:
  Variant() = default;
  // Integer types map to Smallint (16 bits and fewer), Integer (32 bits) or Int64; unsigned types take the next
  // wider kind that holds them.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) Variant(T V) // NOLINT(google-explicit-constructor)
  {
    if constexpr (sizeof(T) < 2 || (sizeof(T) == 2 && std::is_signed_v<T>))
      FType = varSmallint;
    else if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
      FType = varInteger;
    else
      FType = varInt64;
    FInt = static_cast<int64_t>(V);
  }
  Variant(bool V) : FType(varBoolean), FInt(V ? 1 : 0) {}                      // NOLINT
  Variant(float V) : FType(varDouble), FDouble(V) {}                           // NOLINT
  Variant(double V) : FType(varDouble), FDouble(V) {}                          // NOLINT
  Variant(const char* V) : FType(varString), FString(V != nullptr ? V : "") {} // NOLINT
  Variant(std::string V) : FType(varString), FString(std::move(V)) {}          // NOLINT
  Variant(std::string_view V) : FType(varString), FString(V) {}                // NOLINT
  Variant(std::vector<uint8_t> V) : FType(varBytes), FBytes(std::move(V)) {}   // NOLINT

  // TDateTime is a double, so a date variant is made by name.
  static Variant FromDateTime(TDateTime V);
  static Variant NullValue();

  TVarType VarType() const { return FType; }
  bool IsNull() const { return FType == varNull; }
  bool IsEmpty() const { return FType == varEmpty; }

  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  bool AsBoolean() const;
  std::string AsString() const;
  TDateTime AsDateTime() const;
  std::vector<uint8_t> AsBytes() const;

  // Null equals only Null; Empty equals Empty and the empty value of the other kind; numbers (Booleans as 0/-1,
  // dates as days) compare by value, also against numeric text; strings compare byte by byte; bytes compare whole.
  bool operator==(const Variant& Other) const;

private:
  [[noreturn]] void CannotConvert(const char* To) const;
  [[noreturn]] void Overflow(const char* To) const;
  bool IsNumeric() const;

  TVarType FType = varEmpty;
  int64_t FInt = 0;
  double FDouble = 0;
  std::string FString;
  std::vector<uint8_t> FBytes;
};

TVarType VarType(const Variant& V);
bool VarIsNull(const Variant& V);
bool VarIsEmpty(const Variant& V);
// Empty (unassigned).
bool VarIsClear(const Variant& V);
Variant Null();
Variant Unassigned();
// The kind's name as conversion messages show it: "Empty", "Null", "Integer", "String", ...
std::string VarTypeAsText(TVarType Type);
