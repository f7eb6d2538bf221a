/*
 * Implements a value that carries one of several kinds, told apart by FType, with the payload in
 * FInt, FDouble, FString or FBytes. The As methods switch on the kind and either convert or raise
 * EVariantError through CannotConvert or Overflow. An empty variant converts to the zero or empty
 * value of the target, whereas a null one is refused; equality builds on the same conversions.
 */
#include "Variant.h"

#include "Exceptions.h"
#include "Math.h"
#include "SysUtils.h"

#include <cmath>
#include <limits>

// The value sits in the same field as a varDouble, so FType alone makes it a date: AsString then
// formats it with DateTimeToStr.
Variant Variant::FromDateTime(TDateTime V)
{
  Variant R;
  R.FType = varDate;
  R.FDouble = V;
  return R;
}

Variant Variant::NullValue()
{
  Variant R;
  R.FType = varNull;
  return R;
}

void Variant::CannotConvert(const char* To) const
{
  throw EVariantError("Could not convert variant of type (" + VarTypeAsText(FType) + ") into type (" + To + ")");
}

void Variant::Overflow(const char* To) const
{
  throw EVariantError("Overflow while converting variant of type (" + VarTypeAsText(FType) + ") into type (" + To +
                      ")");
}

bool Variant::IsNumeric() const
{
  switch (FType) {
  case varSmallint:
  case varInteger:
  case varInt64:
  case varDouble:
  case varDate:
  case varBoolean:
    return true;
  default:
    return false;
  }
}

int64_t Variant::AsInt64() const
{
  switch (FType) {
  case varEmpty:
    return 0;
  case varSmallint:
  case varInteger:
  case varInt64:
    return FInt;
  case varBoolean:
    // True reads as -1, whatever non-zero number FInt holds; AsDouble does the same.
    return FInt != 0 ? -1 : 0;
  case varDouble:
  case varDate:
    // The bound is 2^63. Writing the test as a negated less-than also catches NaN, which compares
    // false.
    if (!(std::fabs(FDouble) < 9.2233720368547758e18))
      Overflow("Int64");
    return Round(FDouble);
  case varString: {
    // Integer text is tried first because a double holds only 53 significant bits and would round
    // long numbers; "12.5" and "1E3" take the float path.
    int64_t I = 0;
    if (TryStrToInt64(FString, I))
      return I;
    double D = 0;
    if (TryStrToFloat(FString, D)) {
      if (!(std::fabs(D) < 9.2233720368547758e18))
        Overflow("Int64");
      return Round(D);
    }
    break;
  }
  default:
    break;
  }
  CannotConvert("Int64");
}

int32_t Variant::AsInteger() const
{
  int64_t V = 0;
  switch (FType) {
  // Refused here so that the message names Integer; through AsInt64 it would name Int64.
  case varNull:
  case varBytes:
    CannotConvert("Integer");
  case varString: {
    int32_t I = 0;
    if (TryStrToInt(FString, I))
      return I;
    double D = 0;
    if (!TryStrToFloat(FString, D))
      CannotConvert("Integer");
    // This limit of 2^32 only keeps Round within its range; the exact check follows after
    // rounding, so "3000000000" passes here and overflows below.
    if (!(std::fabs(D) < 4294967296.0))
      Overflow("Integer");
    V = Round(D);
    break;
  }
  case varDouble:
  case varDate:
    if (!(std::fabs(FDouble) < 4294967296.0))
      Overflow("Integer");
    V = Round(FDouble);
    break;
  default:
    V = AsInt64();
    break;
  }
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max())
    Overflow("Integer");
  return static_cast<int32_t>(V);
}

double Variant::AsDouble() const
{
  switch (FType) {
  case varEmpty:
    return 0;
  case varSmallint:
  case varInteger:
  case varInt64:
    return static_cast<double>(FInt);
  case varBoolean:
    return FInt != 0 ? -1 : 0;
  case varDouble:
  case varDate:
    return FDouble;
  case varString: {
    double D = 0;
    if (TryStrToFloat(FString, D))
      return D;
    break;
  }
  default:
    break;
  }
  CannotConvert("Double");
}

bool Variant::AsBoolean() const
{
  switch (FType) {
  case varEmpty:
    return false;
  case varSmallint:
  case varInteger:
  case varInt64:
  case varBoolean:
    return FInt != 0;
  case varDouble:
  case varDate:
    return FDouble != 0;
  case varString: {
    // The two words match in any letter case; other text must be a number, so "yes" raises the
    // error.
    if (SameText(FString, "True"))
      return true;
    if (SameText(FString, "False"))
      return false;
    double D = 0;
    if (TryStrToFloat(FString, D))
      return D != 0;
    break;
  }
  default:
    break;
  }
  CannotConvert("Boolean");
}

std::string Variant::AsString() const
{
  switch (FType) {
  case varEmpty:
    return {};
  case varSmallint:
  case varInteger:
  case varInt64:
    return IntToStr(FInt);
  case varBoolean:
    return FInt != 0 ? "True" : "False";
  case varDouble:
    return FloatToStr(FDouble);
  case varDate:
    return DateTimeToStr(FDouble);
  case varString:
    return FString;
  default:
    break;
  }
  CannotConvert("String");
}

TDateTime Variant::AsDateTime() const
{
  switch (FType) {
  case varEmpty:
    return 0;
  case varSmallint:
  case varInteger:
  case varInt64:
    return static_cast<double>(FInt);
  case varDouble:
  case varDate:
    return FDouble;
  case varString: {
    TDateTime D = 0;
    if (TryStrToDateTime(FString, D))
      return D;
    break;
  }
  // Booleans, unlike in AsDouble, are not accepted and end in the error along with null and byte
  // arrays.
  default:
    break;
  }
  CannotConvert("Date");
}

std::vector<uint8_t> Variant::AsBytes() const
{
  switch (FType) {
  case varEmpty:
    return {};
  case varBytes:
    return FBytes;
  case varString:
    // The string's bytes are taken as they are, with no re-encoding.
    return {FString.begin(), FString.end()};
  default:
    break;
  }
  CannotConvert("Array Byte");
}

bool Variant::operator==(const Variant& Other) const
{
  // Null equals only null, not empty, so this must come before the rules for empty values, where
  // AsDouble would raise on it.
  if (FType == varNull || Other.FType == varNull)
    return FType == Other.FType;
  if (FType == varEmpty && Other.FType == varEmpty)
    return true;
  // Orders the pair so that an empty side, if there is one, is B.
  const Variant& A = FType == varEmpty ? Other : *this;
  const Variant& B = FType == varEmpty ? *this : Other;
  if (B.FType == varEmpty) { // A against its kind's empty value
    switch (A.FType) {
    case varString:
      return A.FString.empty();
    case varBytes:
      return A.FBytes.empty();
    default:
      // Numeric kinds remain here: empty equals 0, 0.0 and False.
      return A.AsDouble() == 0;
    }
  }
  if (A.FType == varBytes || B.FType == varBytes)
    return A.FType == B.FType && A.FBytes == B.FBytes;
  if (A.FType == varString && B.FType == varString)
    return A.FString == B.FString;
  // Integers are compared as such, since large ones that differ can become the same double.
  if ((A.FType == varInteger || A.FType == varSmallint || A.FType == varInt64) &&
      (B.FType == varInteger || B.FType == varSmallint || B.FType == varInt64))
    return A.FInt == B.FInt;
  double X = 0, Y = 0;
  // A string gets here only against a number, so "1.0" equals 1 although the strings "1.0" and "1"
  // differ. Text that is no number makes the pair unequal instead of raising.
  if ((A.IsNumeric() || TryStrToFloat(A.FString, X)) && (B.IsNumeric() || TryStrToFloat(B.FString, Y))) {
    if (A.IsNumeric())
      X = A.AsDouble();
    if (B.IsNumeric())
      Y = B.AsDouble();
    return X == Y;
  }
  return false;
}

TVarType VarType(const Variant& V) { return V.VarType(); }
bool VarIsNull(const Variant& V) { return V.IsNull(); }
bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
// Gives the same answer as VarIsEmpty, so a null variant does not count as clear.
bool VarIsClear(const Variant& V) { return V.IsEmpty(); }
Variant Null() { return Variant::NullValue(); }
Variant Unassigned() { return {}; }

std::string VarTypeAsText(TVarType Type)
{
  switch (Type) {
  case varEmpty:
    return "Empty";
  case varNull:
    return "Null";
  case varSmallint:
    return "Smallint";
  case varInteger:
    return "Integer";
  case varDouble:
    return "Double";
  case varDate:
    return "Date";
  case varBoolean:
    return "Boolean";
  case varInt64:
    return "Int64";
  case varString:
    return "String";
  case varBytes:
    return "Array Byte";
  default:
    return "Unknown";
  }
}
