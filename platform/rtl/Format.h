#pragma once
// Number and text formatting with the platform's rules, independent of the C locale:
// - `TFormatSettings`: separators, date and time formats, month and day names (English); `DefaultFormatSettings()`
//   is a fixed record, the same on every machine.
// - `Format`: "%[index:][-][width][.prec]type" with the types d u e f g n m p s x, "*" for width, precision or index
//   taken from the arguments, and "%%".
// - `FormatFloat`: picture formats with sections ';', '0', '#', '.', ',', "E+"/"E-" and quoted literals.
// - `FloatToStrF`: the general, exponent, fixed, number and currency forms behind both.
//
// Floating-point values are formatted from their text with 15 significant digits (correctly rounded); rounding to
// fewer places then works on those decimal digits, halves away from zero: 0.125 with two decimals gives "0.13",
// 2.675 gives "2.68", 0.0625 with three gives "0.063". A value that rounds to zero prints without a minus sign.
// NaN and the infinities print as "NAN", "INF" and "-INF".
//
// Errors: a format that does not fit its argument raises EConvertError "Format '<fmt>' invalid or incompatible with
// argument"; a missing argument raises EConvertError "No argument for format '<fmt>'".

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct TFormatSettings
{
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string CurrencyString = "$";
  uint8_t CurrencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  uint8_t NegCurrFormat = 0;  // 0 "($1)", 1 "-$1" ... 15 "(1 $)"
  uint8_t CurrencyDecimals = 2;
  int TwoDigitYearCenturyWindow = 50;
  std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
  // Index 0 is Sunday.
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

// The fixed settings: '.', ',', '/', ':', "dd/mm/yyyy", "hh:nn:ss", English names.
const TFormatSettings& DefaultFormatSettings();

// One argument of Format, built implicitly from the value.
struct TVarRec
{
  enum TKind : uint8_t
  {
    vtInteger,
    vtInt64,
    vtUInt64,
    vtBoolean,
    vtChar,
    vtExtended,
    vtString,
    vtPointer
  };

  TKind VType = vtInteger;
  int64_t VInteger = 0; // vtInteger, vtInt64, vtUInt64 (bits), vtBoolean, vtChar
  long double VExtended = 0;
  std::string VString;
  const void* VPointer = nullptr;

  // Integers of 32 bits or fewer that fit a signed 32-bit value are vtInteger; the others are 64-bit.
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) TVarRec(T V) // NOLINT(google-explicit-constructor)
  {
    if constexpr (std::is_signed_v<T>) {
      VType = sizeof(T) <= 4 ? vtInteger : vtInt64;
      VInteger = static_cast<int64_t>(V);
    } else if constexpr (sizeof(T) < 4) {
      VType = vtInteger;
      VInteger = static_cast<int64_t>(V);
    } else if constexpr (sizeof(T) == 4) {
      VType = vtInt64;
      VInteger = static_cast<int64_t>(V);
    } else {
      VType = vtUInt64;
      VInteger = static_cast<int64_t>(V);
    }
  }
  TVarRec(bool V) : VType(vtBoolean), VInteger(V ? 1 : 0) {}                  // NOLINT
  TVarRec(char V) : VType(vtChar), VInteger(static_cast<unsigned char>(V)) {} // NOLINT
  TVarRec(float V) : VType(vtExtended), VExtended(V) {}                       // NOLINT
  TVarRec(double V) : VType(vtExtended), VExtended(V) {}                      // NOLINT
  TVarRec(long double V) : VType(vtExtended), VExtended(V) {}                 // NOLINT
  TVarRec(const char* V) : VType(vtString), VString(V != nullptr ? V : "") {} // NOLINT
  TVarRec(std::string V) : VType(vtString), VString(std::move(V)) {}          // NOLINT
  TVarRec(std::string_view V) : VType(vtString), VString(V) {}                // NOLINT
  TVarRec(const void* V) : VType(vtPointer), VPointer(V) {}                   // NOLINT
  TVarRec(std::nullptr_t) : VType(vtPointer) {}                               // NOLINT
};

std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args);
std::string Format(std::string_view Fmt, const std::vector<TVarRec>& Args);
std::string Format(std::string_view Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings& Settings);
std::string Format(std::string_view Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& Settings);

// Picture format of a number; an empty format gives the general form.
std::string FormatFloat(std::string_view Fmt, long double Value);
std::string FormatFloat(std::string_view Fmt, long double Value, const TFormatSettings& Settings);

enum TFloatFormat : uint8_t
{
  ffGeneral,
  ffExponent,
  ffFixed,
  ffNumber,
  ffCurrency
};

// Precision: significant digits (at most 15 are taken from the value; more only pad). Digits: minimum exponent
// digits for ffGeneral/ffExponent, decimals for ffFixed/ffNumber/ffCurrency. ffFixed, ffNumber and ffCurrency fall
// back to ffGeneral when the integer part has more digits than Precision.
std::string FloatToStrF(long double Value, TFloatFormat Fmt, int Precision, int Digits,
                        const TFormatSettings& Settings = DefaultFormatSettings());
