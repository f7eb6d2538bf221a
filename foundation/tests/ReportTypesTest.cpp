/*
 * Pins the exact texts and numbers the report helpers give for enum values, monitor codes, lead
 * names, hex dumps, name and value lines, e-mail flags and curve setups. Many of the tests walk a
 * table of inputs with expected results and stream the input into the failure message, so a broken
 * row can be told from its neighbours. The tables also hold values outside the declared ranges,
 * because the fallback for an unknown value is part of what is fixed here. Each test builds its
 * own data, so the order of the tests does not matter.
 */
#include "utCommonTypes.h"
#include "utTypes.h"

#include "rtl/DateUtils.h"
#include "rtl/Exceptions.h"
#include "testing/CommaLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row type serves the enum tables and the plain report type numbers. The ordinal is unsigned
// and 32 bits wide, which leaves room for the 4294967295 row.
struct TTextCase
{
  uint32_t Ordinal;
  const char* Text;
};

} // namespace

// A value past the last enumerator comes back as its decimal digits, so 6 gives "6" and 255 gives
// "255" instead of an error or an empty text.
TEST(ReportTypesTexts, ReportAction)
{
  const std::vector<TTextCase> Cases{{raNone, "None"},
                                     {raFax, "Fax"},
                                     {raEmail, "Email"},
                                     {raPrinter, "Printer"},
                                     {raSaveToFile, "SaveToFile"},
                                     {raSaveToStream, "SaveToStream"},
                                     {6, "6"},
                                     {255, "255"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(ReportActionToStr(static_cast<TReportAction>(C.Ordinal)), C.Text) << C.Ordinal;
  }
}

TEST(ReportTypesTexts, ReportKind)
{
  const std::vector<TTextCase> Cases{{rkECG, "ECG"},
                                     {rkLead, "Lead"},
                                     {rkCompare, "Compare"},
                                     {rkSticker13Lead, "Sticker13Lead"},
                                     {rkStickerDetails, "StickerDetails"},
                                     {rkRemoteECG, "RemoteECG"},
                                     {6, "6"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(ReportKindToStr(static_cast<TReportKind>(C.Ordinal)), C.Text) << C.Ordinal;
  }
}

// The input is a plain number here, not an enum. The gaps at 3, 4, 14 and 17 fall back to digits,
// while 5 has the real name "3LeadsInOnePage", so a leading digit does not mark an unknown type.
// The last row proves that the fallback prints unsigned: a signed conversion would give "-1".
TEST(ReportTypesTexts, ReportType)
{
  const std::vector<TTextCase> Cases{{0, "Unknown"},
                                     {1, "PageForEveryLead"},
                                     {2, "UpTo13LeadOnSinglePage"},
                                     {3, "3"},
                                     {4, "4"},
                                     {5, "3LeadsInOnePage"},
                                     {6, "2LeadsInOnePage"},
                                     {7, "8LeadsInPage"},
                                     {8, "5LeadsInPage"},
                                     {9, "9LeadsInPage"},
                                     {10, "SingleLeadReport"},
                                     {11, "CompareReport"},
                                     {12, "Sticker13LeadReport"},
                                     {13, "StickerDetailsReport"},
                                     {14, "14"},
                                     {15, "OneMultiCurvesPage"},
                                     {16, "TwelveLeadsOnOneBoard"},
                                     {17, "17"},
                                     {4294967295u, "4294967295"}};
  for (const auto& C : Cases) {
    EXPECT_EQ(ReportTypeToStr(C.Ordinal), C.Text) << C.Ordinal;
  }
}

// Unlike the texts above, an unknown format gives an empty extension and not its digits. rffNone
// is a known value and gives the word "None", so testing for an empty result does not detect it.
TEST(ReportTypesTexts, ReportFileFormatExtension)
{
  const std::vector<TTextCase> Cases{{rffTuq, "tuq"}, {rffPdf, "pdf"},   {rffJPEG, "jpeg"}, {rffSCP, "scp"},
                                     {rffPNG, "png"}, {rffNone, "None"}, {6, ""},           {200, ""}};
  for (const auto& C : Cases) {
    EXPECT_EQ(ReportFileFormatToExt(static_cast<TReportFileFormat>(C.Ordinal)), C.Text) << C.Ordinal;
  }
}

// Inserting or moving an enumerator ahead of one of these shifts its number and fails here. The
// tables above depend on it: their bare 6 is an unknown action only while raSaveToStream, the last
// one listed, is 5.
TEST(ReportTypesTexts, EnumOrdinalsFollowDeclaredOrder)
{
  EXPECT_EQ(rkRemoteECG, 5);
  EXPECT_EQ(spNone, 3);
  EXPECT_EQ(raSaveToStream, 5);
  EXPECT_EQ(htExpanding, 4);
  EXPECT_EQ(rffSCP, 3);
  EXPECT_EQ(rffNone, 5);
}

TEST(ReportTypesTexts, TwoChannelMonitors)
{
  // The range starts below zero and runs past 23, the highest accepted code, so the codes that
  // must be refused are checked along with the six that must be accepted.
  for (int32_t Code = -1; Code <= 30; ++Code) {
    const bool Expected = Code == 1 || Code == 10 || Code == 14 || Code == 16 || Code == 18 || Code == 23;
    EXPECT_EQ(IsTwoChannelMonitor(Code), Expected) << Code;
  }
}

TEST(ReportTypesLeadNames, Lookup)
{
  // Index 0 means not found. Case is ignored, and C1 to C6 share the indexes of V1 to V6: "c3" and
  // "v3" both give 13. The whole name has to match, so "I" is 5 and "II" is 6, and spaces are
  // neither trimmed nor collapsed: " II" and "Pre  CH1" with two spaces both give 0.
  const std::vector<std::pair<std::string, int32_t>> Cases{
      {"Pre", 1}, {"post", 2}, {"ECG", 3},      {"II", 6},        {"ii", 6},       {"I", 5},         {"III", 7},
      {"avr", 8}, {"aVL", 9},  {"AVF", 10},     {"V1", 11},       {"v3", 13},      {"V6", 16},       {"C1", 11},
      {"c3", 13}, {"C6", 16},  {"Pre CH1", 17}, {"POST CH1", 18}, {"Pre CH2", 19}, {"Post CH2", 20}, {"xyz", 0},
      {"", 0},    {"V7", 0},   {"C0", 0},       {" II", 0},       {"Pre  CH1", 0}};
  for (const auto& [Name, Index] : Cases) {
    EXPECT_EQ(LeadNameToIndex(Name), Index) << '"' << Name << '"';
  }
}

TEST(ReportTypesTextHelpers, Hex)
{
  // Each word becomes four upper-case digits, high byte first and with leading zeros kept, so
  // 0x00FF gives "00FF" and not "FF".
  const std::vector<uint16_t> Words{0x00FF, 0xABCD};
  EXPECT_EQ(WordsToHex(Words), "00FFABCD");
  EXPECT_EQ(WordsToHex({}), "");
  const std::vector<uint16_t> One{0x0a0b};
  EXPECT_EQ(WordsToHex(One), "0A0B");

  const uint8_t Bytes[] = {0x00, 0x7f, 0xa5, 0xff};
  EXPECT_EQ(BytesToHex(Bytes, sizeof Bytes), "007FA5FF");
  // A null pointer is accepted together with a size of zero.
  EXPECT_EQ(BytesToHex(nullptr, 0), "");
}

TEST(ReportTypesTextHelpers, AppendAndBool)
{
  EXPECT_EQ(AppendColonIfMissing("Name"), "Name:");
  EXPECT_EQ(AppendColonIfMissing("Name:"), "Name:");
  // An empty text stays empty, so a missing caption does not turn into a lone colon.
  EXPECT_EQ(AppendColonIfMissing(""), "");
  EXPECT_EQ(AppendCharIfMissing("a,", ','), "a,");
  EXPECT_EQ(AppendCharIfMissing("a", '/'), "a/");
  EXPECT_EQ(BoolToText(true), "True");
  EXPECT_EQ(BoolToText(false), "False");
}

TEST(ReportTypesTextHelpers, NameValueLines)
{
  // The line is name, colon, space, value, space and line break. The space after the value is part
  // of the format, which is why the empty value below leaves two spaces in a row.
  EXPECT_EQ(FormatNameValueLine("Name", "Value"), "Name: Value \r\n");
  EXPECT_EQ(FormatNameValueLine("Name", std::string("")), "Name:  \r\n");
  EXPECT_EQ(FormatNameValueLine("Count", -12), "Count: -12 \r\n");
  // 5000000000 does not fit in 32 bits, so this fails if the value is narrowed on its way to the
  // text.
  EXPECT_EQ(FormatNameValueLine("Big", int64_t(5000000000)), "Big: 5000000000 \r\n");
  EXPECT_EQ(FormatNameValueLine("Systolic", uint16_t(120)), "Systolic: 120 \r\n");
  EXPECT_EQ(FormatNameValueLine("Scale", 2.5), "Scale: 2.5 \r\n");
  EXPECT_EQ(FormatNameValueLine("On", true), "On: True \r\n");
  // Date and time are added into one value, and the day is printed before the month: 5 March gives
  // 05/03.
  EXPECT_EQ(FormatNameDateTimeLine("EcgDate", EncodeDate(2024, 3, 5) + EncodeTime(7, 8, 9, 0)),
            "EcgDate: 05/03/2024 07:08:09 \r\n");
}

TEST(ReportTypesEmail, AnyFlagCounts)
{
  TEmailSetting None;
  EXPECT_FALSE(None.IsEmailSetting());
  // Pointers to members let one loop switch on a single flag at a time. A flag that IsEmailSetting
  // leaves out fails in its own pass. The list is kept by hand, so a new flag is tested only once
  // it is added here.
  bool TEmailSetting::*const Flags[] = {&TEmailSetting::PrimaryDoctor,
                                        &TEmailSetting::Referring,
                                        &TEmailSetting::Cardiologist,
                                        &TEmailSetting::PrimaryAddress,
                                        &TEmailSetting::SecondaryAddress,
                                        &TEmailSetting::PrimaryEmergencyClinic,
                                        &TEmailSetting::SecondaryEmergencyClinic,
                                        &TEmailSetting::Clinic,
                                        &TEmailSetting::Insurance,
                                        &TEmailSetting::SubscriberInterpretingPhysician,
                                        &TEmailSetting::Company,
                                        &TEmailSetting::Distributor,
                                        &TEmailSetting::Dealer,
                                        &TEmailSetting::Doctor,
                                        &TEmailSetting::CompanyClinic,
                                        &TEmailSetting::CompanyInsurance};
  for (auto Flag : Flags) {
    // A fresh object for each pass keeps the flag set before it from hiding a miss.
    TEmailSetting S;
    S.*Flag = true;
    EXPECT_TRUE(S.IsEmailSetting());
  }
}

TEST(ReportTypesCurveSetup, Adu)
{
  TCurveSetup S;
  S.ResolutionPerMv = 16;
  S.Amp_Range = 10;
  EXPECT_FALSE(S.IsAdu());
  // With no ADU set the value is worked out from the other fields: 6553.5 is 65535 / 10, where
  // 65535 is 2^16 - 1 for a resolution of 16 and 10 is the amplitude range. Once SetAdu has been
  // called, the given 200 is returned instead.
  EXPECT_DOUBLE_EQ(S.CalcAdu(), 6553.5);
  S.SetAdu(200);
  EXPECT_TRUE(S.IsAdu());
  EXPECT_DOUBLE_EQ(S.CalcAdu(), 200);

  // Amp_Range keeps its default here, and the calculation has to raise instead of returning a
  // number.
  TCurveSetup Zero;
  Zero.ResolutionPerMv = 16;
  try {
    (void)Zero.CalcAdu();
    FAIL() << "nothing raised";
  } catch (Exception& E) {
    EXPECT_EQ(E.Message(), "Invalid amplitude range");
  }
}

// The decimal texts must not follow a locale whose decimal separator is a comma.
TEST(ReportTypesCurveSetup, DecimalTextsIgnoreLocale)
{
  testlocale::TCommaLocale Comma;
  // Without a comma locale the checks below would pass and prove nothing, so the test reports
  // itself as skipped.
  if (!Comma.Active())
    GTEST_SKIP() << "no locale with a decimal comma could be set";
  // At most three decimals are kept and trailing zeros are dropped: 1.23456 gives "1.235" and 0.1
  // + 0.2 gives "0.3". A negative value that rounds to zero loses its sign, and 1234567 shows
  // neither an exponent nor a group separator.
  const std::vector<std::pair<double, const char*>> Cases{
      {25, "25"},           {0.5, "0.5"},     {1.23456, "1.235"}, {1234.5, "1234.5"}, {0, "0"},
      {1234567, "1234567"}, {-2.25, "-2.25"}, {0.0004, "0"},      {-0.0004, "0"},     {0.1 + 0.2, "0.3"}};
  for (const auto& [Value, Text] : Cases) {
    EXPECT_EQ(TCurveSetup::FormatDoubleToString(Value), Text) << Value;
  }
  TCurveSetup S;
  S.MmPerSecond = 25;
  S.MmPerMv = 10;
  EXPECT_EQ(S.ZoomString(), "25mm/sec - 10mm/mV");
  S.MmPerSecond = 12.5;
  S.MmPerMv = 2.5;
  EXPECT_EQ(S.ZoomString(), "12.5mm/sec - 2.5mm/mV");
}

TEST(ReportTypesCurveSetup, ToStringLayout)
{
  TCurveSetup S;
  // The text shows the stored field and not the calculated one: it reads "ADU: 0", although a
  // resolution of 16 and a range of 10 give 6553.5 in the test above.
  S.FAdu = 0;
  S.SamplesPerSecond = 500;
  S.MmPerSecond = 25;
  S.ResolutionPerMv = 16;
  S.MmPerMv = 10;
  S.Clip.DoClip = true;
  S.Clip.Length = 1200;
  S.Clip.Range = 40;
  S.Clip.ClipOffset = 1.5;
  S.Clip.BottomOffset = -3;
  S.Clip.TopOffset = 7;
  S.Amp_Range = 10;
  S.MinMaxFromSeconds = 0.25;
  EXPECT_EQ(S.Clip.ToString(), "DoClip: True \r\n"
                               "Length: 1200 \r\n"
                               "Range: 40 \r\n"
                               "ClipOffset: 1.5 \r\n"
                               "BottomOffset: -3 \r\n"
                               "TopOffset: 7 \r\n");
  // The clip text is embedded whole, with its own line breaks. The line holding a single space
  // comes from the usual space and line break being added after that block.
  EXPECT_EQ(S.ToString(), "ADU: 0 \r\n"
                          "SamplesPerSecond: 500 \r\n"
                          "MmPerSecond: 25 \r\n"
                          "ResolutionPerMv: 16 \r\n"
                          "MmPerMv: 10 \r\n"
                          "DoClip: True \r\n"
                          "Length: 1200 \r\n"
                          "Range: 40 \r\n"
                          "ClipOffset: 1.5 \r\n"
                          "BottomOffset: -3 \r\n"
                          "TopOffset: 7 \r\n"
                          " \r\n"
                          "Amp_Range: 10 \r\n"
                          "MinMaxFromSeconds: 0.25 \r\n");
}
