/*
 * Checks the report helper functions by feeding each one small tables of inputs and comparing the
 * exact result, edge cases included. Most tests are independent: they build their own fields,
 * tables or settings and pass them in. Two touch state outside themselves: the printer lookups
 * replace the enumeration the lookup asks, and the yes/no test sets the global string module. The
 * file name tests build on one another, from stripping characters through locale patterns to a
 * name taken from the fields of a record.
 */
#include "utRptUtils.h"

#include "RegIniFiles.h"
#include "dmStrings.h"
#include "utExceptions.h"

#include "data/MemData.h"
#include "os/OsPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RptUtils, ReportFileFormatExtensionsLookAtTheLowSevenBits)
{
  // The format value is cut to its low seven bits before the lookup: 128 becomes 0 and gives
  // ".tuq", 130 becomes 2 and gives ".jpg". Values that name no format, such as 6 and 127, give an
  // empty extension and no error.
  const std::vector<std::pair<int, std::string>> Cases = {
      {rffTuq, ".tuq"}, {rffPdf, ".pdf"}, {rffJPEG, ".jpg"}, {rffSCP, ".scp"}, {rffPNG, ".png"},
      {rffNone, ""},    {6, ""},          {127, ""},         {128, ".tuq"},    {130, ".jpg"},
  };
  for (const auto& [Value, Ext] : Cases)
    EXPECT_EQ(ReportFileFormatToFileExt(static_cast<TReportFileFormat>(Value)), Ext) << Value;
}

TEST(RptUtils, ReplaceAllTextScansLeftToRightWithoutOverlap)
{
  struct TCase
  {
    std::string Text, Pattern, Replacement, Result;
  };
  // In "aaa" the match at the start uses up two characters, and the single "a" left over is too
  // short to match, hence "ba". An empty pattern matches nothing and returns the text unchanged.
  const std::vector<TCase> Cases = {
      {"aaa", "aa", "b", "ba"},
      {"a.b.c", ".", "", "abc"},
      {"abab", "ab", "abab", "abababab"}, // the replacement is not scanned again
      {"Abc", "a", "x", "Abc"},
      {"", "a", "x", ""},
      {"abc", "", "x", "abc"},
      {"xyz", "xyz", "", ""},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ReplaceAllText(C.Text, C.Pattern, C.Replacement), C.Result) << C.Text << " / " << C.Pattern;
}

TEST(RptUtils, StripFileNameCharsRemovesEveryForbiddenCharacterAndEveryDot)
{
  // Dots go wherever they stand, so "12/3.5" becomes "1235" and no dot can be mistaken for the
  // start of an extension. Spaces stay.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"12/3.5", "1235"}, {R"(a/b\c:d*e?f<g>h|i.j)", "abcdefghij"}, {"..ev..", "ev"}, {"clean name", "clean name"},
      {"", ""},
  };
  for (const auto& [Text, Result] : Cases)
    EXPECT_EQ(StripFileNameChars(Text), Result) << Text;
}

// Builds format settings from Qt style patterns, so a test can state a locale without depending on
// the one of the machine.
TFormatSettings SettingsOf(const char* DatePattern, const char* TimePattern)
{
  TFormatSettings S;
  S.ShortDateFormat = OsQtToDateTimeFormat(DatePattern, '/', S.DateSeparator);
  S.LongTimeFormat = OsQtToDateTimeFormat(TimePattern, ':', S.TimeSeparator);
  return S;
}

TEST(RptUtils, ReportFileNamesUseTheLocaleOrderWithHyphens)
{
  const TDateTime When = EncodeDateTime(2024, 3, 5, 13, 2, 3, 0);
  struct TCase
  {
    TFormatSettings Settings;
    std::string Name;
  };
  // The order of the fields follows the pattern, while each separator turns into a hyphen. With AP
  // the hour 13 is written as 01 with PM, and the zone mark t leaves no text. Only the event
  // number is stripped, "12/3.5" to "1235"; the slash in "A/B" stays.
  const std::vector<TCase> Cases = {
      {SettingsOf("MM/dd/yyyy", "hh:mm:ss AP"), "A/B [03-05-2024] [01-02-03 PM]_1235.pdf"},
      {SettingsOf("dd.MM.yyyy", "HH.mm.ss"), "A/B [05-03-2024] [13-02-03]_1235.pdf"},
      {SettingsOf("yyyy-MM-dd", "HH:mm:ss t"), "A/B [2024-03-05] [13-02-03]_1235.pdf"},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(MakeReportFileName("A/B", "12/3.5", ".pdf", When, C.Settings), C.Name);
}

TEST(RptUtils, DefaultReportFileNameTakesTheFieldsOfTheReport)
{
  TComponent Root(nullptr);
  auto* Table = TComponent::Create<TdxMemData>(Root);
  // Generic over the field type. Each field is attached to the table while it is still closed;
  // Open comes after the last of them.
  auto MakeField = [&](auto* Field, const char* Name) {
    Field->SetFieldName(Name);
    Field->SetDataSet(Table);
    return Field;
  };
  TField* User = MakeField(TComponent::Create<TStringField>(Root), "User_Code");
  TField* Date = MakeField(TComponent::Create<TDateTimeField>(Root), "Ecg_Date");
  TField* Event = MakeField(TComponent::Create<TStringField>(Root), "Event_Number");
  Table->Open();
  Table->Append();
  User->SetAsString("U:7");
  Date->SetAsDateTime(EncodeDateTime(2023, 12, 31, 23, 59, 58, 0));
  Event->SetAsString("4.2");
  Table->Post();

  const TFormatSettings S = SettingsOf("dd/MM/yyyy", "HH:mm:ss");
  EXPECT_EQ(MakeDefaultReportFileName(*User, *Date, *Event, "", S), "U:7 [31-12-2023] [23-59-58]_42");
  // A date of 0 is the zero point of TDateTime, midnight of 30 December 1899, so it is printed as
  // a date and not left out.
  EXPECT_EQ(MakeReportFileNameFromField(*User, "9", ".tuq", 0, S), "U:7 [30-12-1899] [00-00-00]_9.tuq");
}

TEST(RptUtils, FetchCommaTokenCutsTheBufferInPlace)
{
  char* Nil = nullptr;
  EXPECT_EQ(FetchCommaToken(Nil), nullptr);

  // The text must be a writable copy, since the tokens are cut inside it. Blanks before a token
  // are skipped but those after it stay, which is why " b " comes back as "b ".
  std::string Buffer = "  a, b ,c";
  char* P = Buffer.data();
  std::vector<std::string> Tokens;
  // Each call moves P past the token it returns. The loop ends only because the last call leaves P
  // on the terminating zero and not behind it.
  while (*P != '\0')
    Tokens.emplace_back(FetchCommaToken(P));
  EXPECT_EQ(Tokens, (std::vector<std::string>{"a", "b ", "c"}));
  EXPECT_EQ(P, Buffer.data() + Buffer.size()) << "left on the terminating zero";

  // A comma at the very start gives an empty token, not null, and P still moves on to "x".
  std::string Empty = ",x";
  P = Empty.data();
  EXPECT_STREQ(FetchCommaToken(P), "");
  EXPECT_STREQ(P, "x");
}

class PrinterLookup : public ::testing::Test
{
protected:
  // The enumeration is set for the whole process, so it is reset to an empty function after each
  // test. TheSystemPrintersHaveNoSuchDriver sets no list and relies on that.
  void TearDown() override { OsSetPrinterEnumeration({}); }
  void Printers(std::vector<TOsPrinterInfo> List, bool Ok = true)
  {
    // The list is moved into the function, which outlives this call, and copied out on each
    // enumeration, so several lookups in one test see the same printers. With Ok false the list is
    // still filled in: the lookup has to heed the result and not just an empty list.
    OsSetPrinterEnumeration([List = std::move(List), Ok](std::vector<TOsPrinterInfo>& Out) {
      Out = List;
      return Ok;
    });
  }
};

TEST_F(PrinterLookup, FirstPrinterOfTheDriverWithAPortWins)
{
  // NoPort has no port and the port list of BlankPort starts with a blank entry, so both are
  // passed over, even though lpt2 follows. CaseDiffers fails because the driver name is compared
  // exactly. Fax1 is then the first match left, ahead of Fax2.
  Printers({
      {"NoPort", "Fax Driver", ""},
      {"BlankPort", "Fax Driver", " ,lpt2"},
      {"Other", "Laser", "usb://laser"},
      {"CaseDiffers", "fax driver", "socket://a"},
      {"Fax1", "Fax Driver", "socket://fax, usb://fax"},
      {"Fax2", "Fax Driver", "socket://fax2"},
  });
  EXPECT_EQ(GetPrinterNameByDriver("Fax Driver"), "Fax1");
  EXPECT_EQ(GetPrinterNameByDriver("Laser"), "Other");
  EXPECT_EQ(GetPrinterNameByDriver("Missing"), "");
  EXPECT_EQ(GetPrinterNameByDriver(""), "");
}

TEST_F(PrinterLookup, AFailingEnumerationGivesNoPrinter)
{
  Printers({{"Fax1", "Fax Driver", "socket://fax"}}, false);
  EXPECT_EQ(GetPrinterNameByDriver("Fax Driver"), "");
}

TEST_F(PrinterLookup, TheSystemPrintersHaveNoSuchDriver)
{
  EXPECT_EQ(GetPrinterNameByDriver("No Such Driver 0d41"), "");
}

TEST(RptUtils, BracketAndYesNoTexts)
{
  // Only the missing bracket is added, so bracketed text is not wrapped twice and a lone "]"
  // becomes "[]".
  const std::vector<std::pair<std::string, std::string>> Brackets = {
      {"mV", "[mV]"}, {"[mV", "[mV]"}, {"mV]", "[mV]"}, {"[mV]", "[mV]"}, {"]", "[]"}};
  for (const auto& [Text, Result] : Brackets)
    EXPECT_EQ(BracketText(Text), Result) << Text;

  // The texts come from dtmStrings, so this check has to run before the module is set below.
  // Afterwards only the exact texts "0" and "1" are translated; "01" and " 1" come back as they
  // are.
  EXPECT_THROW(YesNoText("1"), NullArgumentException);
  TObjectPtr<TdtmStrings> Strings = TComponent::Create<TdtmStrings>();
  dtmStrings = Strings.get();
  const std::vector<std::pair<std::string, std::string>> YesNo = {{"0", "no"},  {"1", "yes"},     {"2", "2"},  {"", ""},
                                                                  {"01", "01"}, {"true", "true"}, {" 1", " 1"}};
  for (const auto& [Text, Result] : YesNo)
    EXPECT_EQ(YesNoText(Text), Result) << Text;
}

TEST(RptUtils, ColorFromTextFallsBackToTheDefault)
{
  const TColor Default = clTeal;
  // A TColor keeps red in its lowest byte, so "$0000FF" and "255" are both clRed. The text is not
  // trimmed: " clRed" is unknown and gives the default.
  const std::vector<std::pair<std::string, TColor>> Cases = {
      {"", Default},       {"Light Pink", RGB(245, 156, 148)},
      {"clRed", clRed},    {"$0000FF", clRed},
      {"255", clRed},      {"nonsense", Default},
      {" clRed", Default},
  };
  for (const auto& [Text, Color] : Cases)
    EXPECT_EQ(ColorFromText(Text, Default), Color) << Text;
}

TEST(RptUtils, ReadColorIdentConvertsTheTextAndNamesTheIdentOnFailure)
{
  TComponent Root(nullptr);
  auto* Ident = TComponent::Create<TRegIniIdentString>(Root);
  Ident->SetName("rgsMillimetersColor");
  Ident->SetValue("Deep Blue");
  EXPECT_EQ(ReadColorIdent(*Ident, clBlack), RGB(0, 169, 236));
  Ident->SetValue("no colour");
  EXPECT_EQ(ReadColorIdent(*Ident, clGray), clGray);

  // The handler throws only on reading, so the error arises inside ReadColorIdent. It must come
  // out as the same exception type with the ident and the default added; 8421504 is clGray,
  // $808080, in decimal.
  Ident->OnValidStr = [](TObject*, std::string&, bool Writing) {
    if (!Writing)
      throw EConvertError("Bad entry");
  };
  try {
    ReadColorIdent(*Ident, clGray);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "Bad entry \r\nIdent name is: rgsMillimetersColor \r\nDefault color: 8421504");
  }
}

TEST(RptUtils, JoinFieldTextsSkipsOnlyLeadingEmptyTexts)
{
  TComponent Root(nullptr);
  auto* Table = TComponent::Create<TdxMemData>(Root);
  std::vector<TField*> F;
  for (const char* Name : {"A", "B", "C"}) {
    auto* Field = TComponent::Create<TStringField>(Root);
    Field->SetFieldName(Name);
    Field->SetDataSet(Table);
    F.push_back(Field);
  }
  Table->Open();
  Table->Append();
  F[1]->SetAsString("Haifa");
  F[2]->SetAsString("Main St 1");
  Table->Post();

  struct TCase
  {
    std::vector<const TField*> Fields;
    std::string Text;
  };
  // Field A is never given a value. Before the first text an empty field adds nothing, but after
  // it the separator is still written: B then A gives "Haifa, ", and C, A, B gives two commas in a
  // row. A null pointer among the leading empty fields is passed over.
  const std::vector<TCase> Cases = {
      {{F[0], F[1]}, "Haifa"},
      {{F[1], F[0]}, "Haifa, "},
      {{F[2], F[0], F[1]}, "Main St 1, , Haifa"},
      {{F[0], nullptr, F[2]}, "Main St 1"},
      {{F[0]}, ""},
      {{}, ""},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(JoinFieldTexts(C.Fields), C.Text);
}

TEST(RptUtils, IntArrayToCommaText)
{
  EXPECT_EQ(IntArrayToCommaText(std::vector<int32_t>{1, 2, 3}), "1,2,3");
  EXPECT_EQ(IntArrayToCommaText(std::vector<int32_t>{-5}), "-5");
  EXPECT_EQ(IntArrayToCommaText(std::vector<int32_t>{}), "");
}

TEST(RptUtils, FilterFlagsSetOnlyTheFilterSwitches)
{
  TFilterParameters P;
  P.IsRawLeads = true;
  P.Notch_ElectricityPowerLineFrequency = 50;
  P.LowPass_CutOffFrequency = 40;
  P.LowPass_CascadedSectionCount = 2;
  // The extra 8 stands for none of the three switches and must change nothing. The call replaces
  // all three at once, so the later one with only IsLowPassFlag clears the other two, while
  // IsRawLeads and the frequencies keep their values.
  P.SetFilters(IsNotchFlag | IsBlWanderFlag | 8);
  EXPECT_TRUE(P.IsNotch);
  EXPECT_FALSE(P.IsLowPass);
  EXPECT_TRUE(P.IsBlWander);
  EXPECT_EQ(P.ToString(), "IsRawLeads: True \r\n"
                          "IsNotch: True \r\n"
                          "IsLowPass: False \r\n"
                          "IsBlWander: True \r\n"
                          "Notch_ElectricityPowerLineFrequency: 50 \r\n"
                          "LowPass_CutOffFrequency: 40 \r\n"
                          "LowPass_CascadedSectionCount: 2 \r\n");
  P.SetFilters(IsLowPassFlag);
  EXPECT_FALSE(P.IsNotch);
  EXPECT_TRUE(P.IsLowPass);
  EXPECT_FALSE(P.IsBlWander);
  EXPECT_TRUE(P.IsRawLeads);
  EXPECT_EQ(P.LowPass_CascadedSectionCount, 2);
}

} // namespace
