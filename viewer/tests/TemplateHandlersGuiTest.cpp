// Handlers of the other header types as the templates call them while a page is generated, the company components
// of a report's category, and the option parameters of a run.

#include "SampleReport.h"
#include "dmRptTable.h"

#include "RegIniFiles.h"
#include "classes/ComponentLoader.h"
#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "rtl/StringList.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads the sample with chosen Detail fields, then reads a component's text or runs its print
// handler, so that the handlers are tested without generating a page. Each test gets its own
// module.
class TemplateHandlers : public ::testing::Test
{
protected:
  TemplateHandlers() { M->InitializeModule("/opt/orvan/OrvanReportViewer"); }

  // The 13-lead sample with Fields in its Detail row.
  void Load(const std::vector<std::string>& Fields)
  {
    // A test may call this several times, so the tables are emptied before the sample is filled in
    // again. Values from an earlier call must not linger: the date-of-birth test stores a zero
    // date and expects the sample's own date after the next call.
    M->ClearMemTables(nullptr);
    M->TblScp_->Open();
    samplereport::FillSampleReport(*M, 2);
    M->TblRptDetail_->First();
    // Each entry reads "Field=Value" and changes the row the table stands on, hence the move to
    // the first row. An entry with nothing after the "=" empties the field.
    samplereport::SetDetailFields(*M, Fields);
  }
  // The text a component prints now.
  std::string TextOf(const char* Name) { return M->Need<TppCustomText>(Name).Text(); }
  // Whether a component prints after its print handler ran.
  bool PrintsNow(const char* Name)
  {
    auto& C = M->Need<TppComponent>(Name);
    // Shown first, so that false can come only from the handler just run and not from an earlier
    // case.
    C.SetVisible(true);
    C.DoOnPrint();
    return C.Visible();
  }

  // Created before the constructor's body runs, which already uses it.
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
};

TEST_F(TemplateHandlers, TheSubscribersNameAndAddressJoinTheirFields)
{
  struct TCase
  {
    std::vector<std::string> Fields;
    const char* Address;
  };
  // The separator belongs to the join alone: without Address1 the city prints with no comma before
  // it.
  const TCase Cases[] = {
      {{}, "12 Orchard Lane, Millbrook"},
      {{"Address1="}, "Millbrook"},
      // Without a city the text stays the component's own: the Address1 value.
      {{"City="}, "12 Orchard Lane"},
  };
  for (const TCase& C : Cases) {
    Load(C.Fields);
    EXPECT_EQ(TextOf("lblDBSubscriberNameClinicalNotes"), "Dana Keller");
    EXPECT_EQ(TextOf("lblDBSubscriberAddressClinicalNotes"), C.Address);
  }
}

TEST_F(TemplateHandlers, TheDetailedHeaderEndsThePatientsCaptionsWithAColon)
{
  struct TCase
  {
    int32_t HeaderType;
    const char* Stored; // the report's caption; "" keeps the template's
    const char* Component;
    const char* Printed;
  };
  // Only header type 1 adds the colon, and only where the caption lacks one: "ID #" becomes "ID
  // #:", while a stored "ID #:" stays as it is. The empty entries fall back to the template's "ID
  // #", which then follows the same rule.
  const TCase Cases[] = {
      {1, "ID #", "lblPatientIDDorvesh", "ID #:"}, {1, "ID #:", "lblPatientIDDorvesh", "ID #:"},
      {1, "", "lblPatientIDCom", "ID #:"},         {1, "ID #", "lblPatientIDCom", "ID #:"},
      {0, "ID #", "lblPatientIDCom", "ID #"},      {0, "ID #", "lblPatientIDDorvesh", "ID #"},
      {2, "ID #", "lblPatientIDCom4", "ID #"},     {3, "ID #", "lblPatientIDCom", "ID #"},
      {4, "", "lblPatientIDCom", "ID #"},
  };
  for (const TCase& C : Cases) {
    Load({"ReportHeaderType=" + std::to_string(C.HeaderType), std::string("lblPatientID=") + C.Stored});
    EXPECT_EQ(TextOf(C.Component), C.Printed) << C.HeaderType << " " << C.Stored << " " << C.Component;
  }
}

TEST_F(TemplateHandlers, TheLongRemarkAndTheTitlesKeepTheTemplatesTextWhenTheReportHasNone)
{
  // Without a stored text the long remark prints nothing, whereas the title falls back to its
  // template caption.
  Load({"LongCondensedRemarkLabel=", "lblRemarks="});
  EXPECT_EQ(TextOf("lblLongExpandingRemark"), "");
  EXPECT_EQ(TextOf("lblRemarksExpanding"), "Remarks:");
  Load({"LongCondensedRemarkLabel=Remarks are the technician's own", "lblRemarks=Bemerkungen"});
  EXPECT_EQ(TextOf("lblLongExpandingRemark"), "Remarks are the technician's own");
  // The title gains a colon that the stored caption lacks; the long remark above prints exactly as
  // stored.
  EXPECT_EQ(TextOf("lblRemarksExpanding"), "Bemerkungen:");
}

TEST_F(TemplateHandlers, AnUnknownDateOfBirthPrintsEmpty)
{
  TppDBText& Text = M->Need<TppDBText>("lblDbDateOfBirthCondensed_");
  Load({});
  // A zero date is a stored value, unlike the emptied field tested further down, so it is written
  // through the field itself. Both must print as nothing.
  M->TblRptDetail_->Edit();
  M->TblRptDetail_Date_Of_Birth->SetAsDateTime(0);
  M->TblRptDetail_->Post();
  EXPECT_EQ(Text.Text(), "");
  Load({});
  EXPECT_EQ(Text.Text(), "14/05/1961");
  Load({"Date_Of_Birth="});
  EXPECT_EQ(Text.Text(), "");
  // The rule is for a date-time without display format only.
  const auto Format = [&](TObject* Sender, const std::string& DisplayFormat, TppDataType Type, const Variant& Value) {
    // The preset text shows whether the handler acted: it comes back unchanged wherever the rule
    // does not apply.
    std::string Shown = "00:00:00";
    TdtmRptTable::lblDbDateOfBirthCondensed_Format(Sender, DisplayFormat, Type, Value, Shown);
    return Shown;
  };
  // Only this call meets every condition. Each of the next four breaks one of them: a display
  // format, another data type, a value that is not zero (0.5 is noon of day zero), and a sender
  // that is a plain label.
  EXPECT_EQ(Format(&Text, "", dtDateTime, Variant(0.0)), "");
  EXPECT_EQ(Format(&Text, "dd/mm/yyyy", dtDateTime, Variant(0.0)), "00:00:00");
  EXPECT_EQ(Format(&Text, "", dtInteger, Variant(0)), "00:00:00");
  EXPECT_EQ(Format(&Text, "", dtDateTime, Variant(0.5)), "00:00:00");
  EXPECT_EQ(Format(&M->Need<TppLabel>("lblLongExpandingRemark"), "", dtDateTime, Variant(0.0)), "00:00:00");
}

TEST_F(TemplateHandlers, AnExpandingMemoEndsWithABlankLineWhenItHoldsText)
{
  struct TCase
  {
    const char* Remarks;
    std::vector<std::string> Lines;
  };
  // The added line holds one space and is not an empty string. Remarks made of blanks alone count
  // as no text and gain no line.
  const TCase Cases[] = {
      {"Seen twice", {"Seen twice", " "}},
      {"  ", {"  "}},
      {"", {}},
  };
  auto& Memo = M->Need<TppDBMemo>("mmoRemarksExpanding");
  for (const TCase& C : Cases) {
    Load({std::string("Remarks=") + C.Remarks});
    EXPECT_EQ(Memo.MemoLines(), C.Lines) << '"' << C.Remarks << '"';
  }
}

TEST_F(TemplateHandlers, ANullFaxChoiceHidesTheFaxAndANullAnswerHidesItsCaption)
{
  struct TCase
  {
    const char* AddFaxNumber;
    bool FaxShown;
    const char* Emergency;
    bool CaptionShown;
  };
  // A null AddFaxNumber acts like false, but the answer "No" still shows its caption; only a
  // missing answer hides it.
  const TCase Cases[] = {
      {"", false, "", false},
      {"false", false, "No", true},
      {"true", true, "Yes", true},
  };
  for (const TCase& C : Cases) {
    Load({std::string("AddFaxNumber=") + C.AddFaxNumber, "FaxNumber=+1 845 555 0100",
          std::string("Emergency=") + C.Emergency});
    // Confirms that the empty entry was really stored as null, without which the first case would
    // not test a null choice.
    ASSERT_EQ(M->TblRptDetail_AddFaxNumber->IsNull(), *C.AddFaxNumber == '\0');
    EXPECT_EQ(PrintsNow("lblDBFaxNumberCondense"), C.FaxShown) << C.AddFaxNumber;
    // The caption disappears by printing an empty text, while the number itself is hidden by its
    // print handler.
    EXPECT_EQ(TextOf("lblFaxNumberCondense"), C.FaxShown ? "Send Fax To:" : "") << C.AddFaxNumber;
    EXPECT_EQ(PrintsNow("lblEmergencySummaryCombined"), C.CaptionShown) << C.Emergency;
  }
  // A caption field of the report replaces the template's caption, which shows without one.
  Load({"AddFaxNumber=true", "lblFaxNumber=Fax an:", "TransactionID=", "lblTransactionID=Vorgang:"});
  EXPECT_EQ(TextOf("lblFaxNumberCondense"), "Fax an:");
  // Without a transaction the caption stays empty even though the report brings its own.
  EXPECT_EQ(TextOf("lblTransactionIDCondensed"), "");
  Load({"TransactionID=T-77", "lblTransactionID="});
  EXPECT_EQ(TextOf("lblTransactionIDCondensed"), "Transaction ID:");
  EXPECT_TRUE(PrintsNow("lblDBTransactionIDCondensed"));
  Load({"TransactionID=T-77", "lblTransactionID=Vorgang:"});
  EXPECT_EQ(TextOf("lblTransactionIDCondensed"), "Vorgang:");
  // Null and the empty text are alike.
  Load({"Emergency="});
  // Clear makes the field null outright, whatever the load made of the empty entry.
  M->TblRptDetail_->Edit();
  M->TblRptDetail_Emergency->Clear();
  M->TblRptDetail_->Post();
  EXPECT_FALSE(PrintsNow("lblEmergencySummaryCombined"));
}

TEST_F(TemplateHandlers, TheCompanyComponentsHideForCategoryOneUntilTheNextReport)
{
  const std::string Folder = orvantest::MakeTempFolder("company");
  M->OnReportRun = [](TdtmRptTable&, TReportAttributes&) {};
  // The order matters: category 1 hides the components first, and the load of category 0 into the
  // same module must bring them back.
  for (const char* Category : {"1", "0"}) {
    const std::string File = Folder + "/category-" + Category + ".tuq";
    samplereport::WriteSampleReport(File, 2, 0, {std::string("Category=") + Category});
    M->LoadFromFile(File, true, nullptr);
    const bool Shown = *Category == '0';
    EXPECT_EQ(M->CompanyComponentsVisible(), Shown);
    EXPECT_EQ(M->Need<TppComponent>("CompanyLabel_").Visible(), Shown) << Category;
    EXPECT_EQ(M->Need<TppComponent>("CommercialNameDBText_").Visible(), Shown) << Category;
  }
}

TEST(OptionParameters, AHeldValueWinsOverTheSettingAndNoSettingReadsAsNothing)
{
  // No value is written to this file here, so the settings answer with their defaults: true, 2 and
  // "2,1,5".
  const std::string Ini = orvantest::MakeTempFolder("options") + "/options.ini";
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TRegIniIdentBool* Flag = nullptr;
  TRegIniIdentInteger* Count = nullptr;
  TRegIniIdentString* Name = nullptr;
  {
    TComponentLoader Loader(*Root);
    auto* File = TComponent::Create<TMnSettingsFile>(*Root);
    File->SetStoreLocation(slIniFile);
    File->SetFileName(Ini);
    File->SetActive(true);
    auto* Section = TComponent::Create<TRegIniSection>(*Root);
    Section->SetSettingsFile(File);
    Section->SetSectionName("Report");
    Flag = TComponent::Create<TRegIniIdentBool>(*Root);
    Count = TComponent::Create<TRegIniIdentInteger>(*Root);
    Name = TComponent::Create<TRegIniIdentString>(*Root);
    for (TRegIniIdent* I : std::initializer_list<TRegIniIdent*>{Flag, Count, Name})
      I->SetSection(Section);
    Flag->SetIdentName("AddMedInfoOnEcgPage");
    Flag->SetDefaultValue(true);
    Count->SetIdentName("PrintSummaryPage");
    Count->SetDefaultValue(2);
    Name->SetIdentName("ExpandingReportSummaryFields");
    Name->SetDefaultValue("2,1,5");
    Loader.Finish();
  }
  // With neither a setting nor a held value, the parameters read as false, 0 and "".
  TOptionParameters P;
  EXPECT_FALSE(P.AddMedInfoOnEcgPage.AsBoolean());
  EXPECT_EQ(P.PrintSummaryPage.AsInteger(), 0);
  EXPECT_EQ(P.ExpandingReportSummaryFields.AsString(), "");

  P.AddMedInfoOnEcgPage.Ident = Flag;
  P.PrintSummaryPage.Ident = Count;
  P.ExpandingReportSummaryFields.Ident = Name;
  EXPECT_TRUE(P.AddMedInfoOnEcgPage.AsBoolean());
  EXPECT_EQ(P.PrintSummaryPage.AsInteger(), 2);
  EXPECT_EQ(P.ExpandingReportSummaryFields.AsString(), "2,1,5");

  // Each held value differs from its setting's default, so a read that still went to the setting
  // would show. The grid colour has no setting linked and must work from its held value alone.
  P.AddMedInfoOnEcgPage.SetValue(false);
  P.PrintSummaryPage.SetValue(1);
  P.ExpandingReportSummaryFields.SetValue("");
  P.ReportMainGridColor.SetValue(0x8C8CF0);
  EXPECT_TRUE(P.AddMedInfoOnEcgPage.ParameterValueExists);
  EXPECT_FALSE(P.AddMedInfoOnEcgPage.AsBoolean());
  EXPECT_EQ(P.PrintSummaryPage.AsInteger(), 1);
  // An empty text counts as held: the flag decides, not the content, or the read below would
  // return "2,1,5" again.
  EXPECT_TRUE(P.ExpandingReportSummaryFields.ParameterValueExists);
  EXPECT_EQ(P.ExpandingReportSummaryFields.AsString(), "");
  EXPECT_EQ(P.ReportMainGridColor.AsColor(), 0x8C8CF0);
  // The setting itself is left as it was.
  EXPECT_TRUE(Flag->AsBoolean());
}

} // namespace
