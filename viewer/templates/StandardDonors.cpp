/*
 * Builds the donor reports rptCommon, rptCommon_ and rptCommon2, each with a header, a detail, a
 * footer and a summary band. The row functions only describe components, in millimetres; TBuilder
 * makes them when AddStandardDonors hands the rows over with their band. Names composed of a base
 * and a suffix are kept in one TTexts, which has to outlive the rows that use them. The builder
 * refuses a component name it has already used, so headers and summaries that serve several
 * reports take a suffix. Rows refer to each other by name, so a frame comes before whatever stands
 * in it or below it.
 */
#include "Templates.h"

#include <string>
#include <vector>

namespace tpl {

namespace {

// Donors are Letter landscape; their bands print in the run templates' pages.
TReportLayout Donor(const char* Name)
{
  // Sets just the name and the paper; the orientation, margins, columns and the rest keep the
  // defaults of TReportLayout.
  TReportLayout R;
  R.Name = Name;
  R.Paper = "Letter";
  return R;
}

// The standard header. Component names end in Suffix ("Com" in the header of rptCommon, which the runs use).
std::vector<TRow> HeaderRows(TTexts& T, const std::string& Suffix)
{
  // Handler names, unlike component names, take no suffix: lblDBTransactionIDComPrint serves the
  // headers of both rptCommon and rptCommon_. A handler name that the builder's tables lack stops
  // the build, so a handler is renamed in both places. The base names must also differ from those
  // in SummaryRows, which gets the same suffix: mmoDBEcgReferral here, mmoEcgReferral there.
  const TSuffixedNames Named(T, Suffix);
  std::vector<TRow> Rows = {
      Label(Named("lblTransactionID"), 0, 0.5, 22, 4, "Transaction ID:").Get("lblTransactionIDCom_GetText"),
      DBText(Named("lblDBTransactionID"), 22, 0.5, 40, 4, "TransactionID").Print("lblDBTransactionIDComPrint"),
      DBText(Named("lblDBReportTitle"), 70, 0, 144, 7, "ReportTitle", "14BU").F(fCenter),
      Label(Named("lblPageNumber"), 232, 0.5, 12, 4.5, "Page:", "10B").Get("OnPageNumber_GetText"),
      SysVar(Named("lblSysPageNumber"), 245, 0.5, 36, 4.5, "PageSet", "10").Get("OnSysPageNumber_GetText"),
      Label(Named("lblFaxNumber"), 172, 6, 20, 4, "Send Fax To:").Get("OnFaxNumberLabel_GetText"),
      DBText(Named("lblDBFaxNumber"), 193, 6, 37, 4, "FaxNumber").Print("lblDBFaxNumberPrint"),
      Label(Named("lblEventNumber"), 232, 6, 12, 4.5, "Event:", "10B").Get("OnEventNumber_GetText"),
      DBText(Named("lblDBEventNumber"), 245, 6, 36, 4.5, "EventNumber", "10B"),
  };
  // A row of captioned boxes. The age box and below it the signature box make the header's right column, which
  // follows the graph when a multi-curve or twelve-lead run fits the header to it (up to about 21 mm narrower).
  const TCaptionedBox Boxes[] = {
      {Named("shpDBUserCode"), Named("lblSubscriberNumber"), Named("lblDBUserCode"), "Subsciber #", "User_Code",
       "OnSubscriberNo_GetText", 0, 36},
      {Named("shpDBPatientID"), Named("lblPatientID"), Named("lblDBPatientID"), "ID #", "PatientID", "OnID_GetText", 37,
       44},
      {Named("shpDBFirstName"), Named("lblFirstName"), Named("lblDBFirstName"), "First Name", "First_Name",
       "OnFirstName_GetText", 82, 56},
      {Named("shpDBLastName"), Named("lblLastName"), Named("lblDBLastName"), "Last Name", "Last_Name",
       "OnLastName_GetText", 139, 56},
      {Named("shpDBSex"), Named("lblSex"), Named("lblDBSex"), "Sex", "Sex", "OnSex_GetText", 196, 29},
      {Named("shpDBAge"), Named("lblAge"), Named("lblDBAge"), "Age", "Age", "OnAge_GetText", 226, 58.3},
  };
  // The two numbers of a box are its left edge and its width, with 1 mm between neighbours: 37 +
  // 44 = 81, and the next box begins at 82. Placed at 12 mm and 10.5 mm high, the boxes end at
  // 22.5, which leaves 1 mm above the following row at 23.5. The age box ends at 226 + 58.3 =
  // 284.3, and the signature box repeats its left edge and width, so the two are changed together.
  AddCaptionedBoxes(Rows, Boxes, 12, true);
  // The signature box ends at 23.5 + 18.5 = 42 mm in a header band of 42.6 mm, so there is hardly
  // room for anything lower. Its image stays 1 mm inside the side edges, from 227 to 283.3. The
  // address and medical information rows start out hidden by fHidden, and each has a print handler
  // of its own.
  const std::vector<TRow> Rest = {
      // The signature box is the header's right edge.
      Shape(Named("shpDBInter_Physician_Signature"), 226, 23.5, 58.3, 18.5),
      Label(Named("lblInter_Physician_Signature"), 227, 24, 30, 3.5, "Signature:", "7")
          .Get("PhysicianSignatureLabel_GetText"),
      Row(TKind::DBImage, Named("imgDBInter_Physician_Signature"), 227, 27.8, 56.3, 13.7, "Inter_Physician_Signature"),
      Label(Named("lblECGReferral"), 0, 23.5, 30, 3.8, "ECG referral", "8B")
          .Get("lblECGReferralComGetText")
          .Print("lblECGReferralPrint"),
      Shape(Named("shpEcgReferral"), 0, 27.6, 150, 14).Print("OnPrint_SetVisibleOnFirstPage"),
      DBMemo(Named("mmoDBEcgReferral"), 1, 28.1, 148, 13, "Ecg_Referral").Print("mmoDBEcgReferralPrint"),
      Label(Named("lblInter_Physician"), 152, 23.5, 40, 3.8, "Interpreting Physician:", "8B")
          .Get("InterpretingPhysicianLabel_GetText"),
      DBText(Named("lblDBInter_Physician_Code"), 152, 28, 22, 4.5, "Inter_Physician_Code", "9"),
      DBText(Named("lblDBInter_Physician_First_Name"), 175, 28, 24, 4.5, "Inter_Physician_First_Name", "9"),
      DBText(Named("lblDBInter_Physician_Last_Name"), 200, 28, 25, 4.5, "Inter_Physician_Last_Name", "9"),
      Label(Named("lblAddress"), 152, 33, 14, 4, "Address:")
          .F(fHidden)
          .Get("lblAddressComGetText")
          .Print("lblAddressPrint"),
      DBText(Named("lblDBAddress"), 166, 33, 59, 4, "Address1")
          .F(fHidden)
          .Get("lblDBAddressGetText")
          .Print("lblDBAddressPrint"),
      Label(Named("lblMedicalInformation"), 152, 37.5, 40, 4, "Medical Information:")
          .F(fHidden)
          .Get("lblMedicalInformationComGetText")
          .Print("lblMedicalInformationPrint"),
  };
  Rows.insert(Rows.end(), Rest.begin(), Rest.end());
  return Rows;
}

// The standard footer: the three rulers with their units, the recording's facts and the filters below the rulers'
// ticks.
std::vector<TRow> FooterRows()
{
  // Two lines share this band. The rulers reach from 0.265 to 4.497 mm; the facts start at 4.8 and
  // end at 8.2, exactly the band height given in AddStandardDonors, so a third line needs a taller
  // band. Each unit label starts just right of its ruler (15.346 + 35 = 50.346, label at 51) and
  // has to move with it. The names are fixed, so a second report of the same builder can't use
  // these rows.
  constexpr const char* Ecg = "SetVisibleOnlyOnEcgsPages_OnPrint";
  return {
      VGraph("Common_MM_VGraph", 15.346, 0.265, 35.0, 4.232).Print(Ecg),
      Label("lblMmCom_", 51, 0.6, 7, 3.5, "[mm]", "7").Get("MmLabel_GetText").Print(Ecg),
      VGraph("Common_Sec_VGraph", 59.0, 0.265, 61.308, 4.232).Print(Ecg),
      Label("lblSecCom_", 121, 0.6, 7, 3.5, "[sec]", "7").Get("SecLabel_GetText").Print(Ecg),
      VGraph("Common_MV_VGraph", 127.5, 0.265, 29.0, 4.232).Print(Ecg),
      Label("lblMvCom_", 157, 0.6, 7, 3.5, "[mv]", "7").Get("MvLabel_GetText").Print(Ecg),
      Label("lblResolutionCom_", 166, 0.6, 16, 3.5, "Resolution:", "7")
          .Get("ResolutionLabel_GetText")
          .Print("lblResolutionPrint"),
      DBText("lblDBResolutionCom_", 182, 0.6, 48, 3.5, "Resolution", "7B").Print("lblDBResolutionPrint"),
      DBText("lblDBStatusExpressionCom_", 232, 0.6, 50, 3.5, "StatusExpression", "7").Print(Ecg),
      Label("lblMonitorCom_", 0, 4.8, 11, 3.4, "Monitor:", "7").Get("MonitorLabel_GetText"),
      DBText("lblDBMonitorExpressionCom_", 11, 4.8, 36, 3.4, "MonitorExpression", "7"),
      Label("lblRecordedByCom_", 48, 4.8, 17, 3.4, "Recorded By:", "7").Get("RecordedByLabel_GetText"),
      DBText("lblDBRecordedByCom_", 65, 4.8, 26, 3.4, "Recorded_By_O_Last_Name", "7"),
      Label("lblEcgDateCom_", 92, 4.8, 13, 3.4, "Received:", "7").Get("EcgDateLabel_GetText"),
      DBText("lblDBEcgDateCom_", 105, 4.8, 30, 3.4, "ECGDate", "7"),
      Label("lblPrintDateCom_", 136, 4.8, 11, 3.4, "Printed:", "7").Get("lblPrintDateCom_GetText"),
      SysVar("lblSysPrintDateCom_", 147, 4.8, 20, 3.4, "PrintDate", "7"),
      Label("lblInvertedCom_", 168, 4.8, 12, 3.4, "Inverted:", "7").Get("ComInvertedLabel_GetText"),
      Label("ComCh1Label_", 181, 4.8, 6, 3.4, "CH1", "7").Get("ComCh1Label_GetText"),
      Row(TKind::DBCheckBox, "chkCH1Inverted_", 187, 4.9, 3.2, 3.2, "Chanell1Inverted"),
      Label("ComCh2Label_", 192, 4.8, 6, 3.4, "CH2", "7").Get("ComCh2Label_GetText").Print("ComCh2Label_Print"),
      Row(TKind::DBCheckBox, "chkCH2Inverted_", 198, 4.9, 3.2, 3.2, "Chanell2Inverted").Print("chkCH2InvertedPrint"),
      Label("lblMainFilterCom_", 204, 4.8, 8, 3.4, "Main:", "7").Get("MainLabel_GetText").Print("OnPrint_Filter"),
      DBText("lblDBMainFilterCom_", 212, 4.8, 14, 3.4, "MainFilter", "7").Print("OnPrint_Filter"),
      Label("lblBaselineCom_", 227, 4.8, 13, 3.4, "Baseline:", "7")
          .Get("BaselineLabel_GetText")
          .Print("OnPrint_Filter"),
      DBText("lblDBBaselineCom_", 240, 4.8, 14, 3.4, "Baseline", "7").Print("OnPrint_Filter"),
      Label("lblEmgCom_", 255, 4.8, 8, 3.4, "EMG:", "7").Get("EmgLabel_GetText").Print("OnPrint_Filter"),
      DBText("lblDBEmgCom_", 263, 4.8, 20, 3.4, "EMG", "7").Print("OnPrint_Filter"),
  };
}

// The standard summary: the measurements, then framed memos one below the other, then the medical history.
std::vector<TRow> SummaryRows(TTexts& T, const std::string& Suffix, bool SymptomsAndDiagnosis = true)
{
  // The blocks follow each other downwards: the values end at 35.5 mm, the memos start at 38, and
  // the history box starts where the memos stop. Passing false for SymptomsAndDiagnosis drops two
  // memos, and the history box then moves up by their height.
  const TSuffixedNames Named(T, Suffix);
  struct TValue
  {
    // Caption is the base name of the caption's label, not the words shown, which are in Text. It
    // must begin with a prefix of three letters, since the name of the value is made by cutting
    // those off. Handler and UnitHandler supply the text of the caption and of the unit; the value
    // itself comes from Field.
    const char* Caption;
    const char* Text;
    const char* Handler;
    const char* Field;
    const char* Unit;
    const char* UnitHandler;
  };
  // Three columns of captioned values with their units.
  const std::vector<std::vector<TValue>> Columns = {
      {{"lblHR_Low", "HR Low:", "HR_Low_GetText", "HR_Low", "[BPM]", "BPM_GetText"},
       {"lblHR_Average", "HR Average:", "lblHR_AverageComGetText", "HR_Average", "[BPM]", "BPM_GetText"},
       {"lblHR_High", "HR High:", "HR_High_GetText", "HR_High", "[BPM]", "BPM_GetText"},
       {"lblBP", "BP:", "lblBPComGetText", "BP", "[mmHg]", "lblmmHgComGetText"}},
      {{"lblQTC", "QTc:", "OnQTc_GetText", "QTC", "[msec]", "lblMSec_GetText"},
       {"lblQRS", "QRS:", "OnQRS_GetText", "QRS", "[msec]", "lblMSec_GetText"},
       {"lblPR", "PR:", "OnPR_GetText", "PR", "[msec]", "lblMSec_GetText"},
       {"lblQT", "QT:", "OnQT_GetText", "QT", "[msec]", "lblMSec_GetText"},
       {"lblR_R", "R-R:", "OnR_R_GetText", "R_R", "[msec]", "lblMSec_GetText"},
       {"lblST", "ST:", "lblSTComGetText", "ST", "[mm]", "lblMMComGetText"}}};
  std::vector<TRow> Rows;
  // The table holds the columns at 0 and 90 mm. The third column, at 180 mm, has no units and is
  // therefore listed in Fixed below. Values are 6 mm apart from 1 mm down, so the sixth, ST, is at
  // 1 + 6 * 5 = 31.
  for (size_t C = 0; C < Columns.size(); ++C) {
    const double X = 90.0 * static_cast<double>(C);
    for (size_t I = 0; I < Columns[C].size(); ++I) {
      const TValue& V = Columns[C][I];
      const double Y = 1 + 6.0 * static_cast<double>(I);
      const std::string Base = V.Caption;
      Rows.push_back(Label(Named(V.Caption), X, Y, 24, 4.5, V.Text, "10B").Get(V.Handler));
      // With the suffix Com, lblHR_Low gives the value the name lblDBHR_LowCom and the unit the
      // name lblHR_LowUnitCom. These strings are temporaries, so they go through T, which keeps
      // the text for the row.
      Rows.push_back(DBText(T("lblDB" + Base.substr(3) + Suffix), X + 25, Y, 20, 4.5, V.Field, "10"));
      // The unit of BP stands 62 mm from the column's edge instead of 46, because the Sys / Dia
      // label takes 46 to 61 mm on that line. Field is a const char*, so one side has to be a
      // std::string: comparing two pointers would compare addresses, not text.
      Rows.push_back(
          Label(T(Base + "Unit" + Suffix), X + (V.Field == std::string("BP") ? 62 : 46), Y, 16, 4.5, V.Unit, "10")
              .Get(V.UnitHandler));
    }
  }
  // These positions are written out but depend on the loop above. Sys / Dia is at 19 mm because BP
  // is the fourth value of its column (1 + 6 * 3), so it has to follow if BP moves. The third
  // column uses 1, 7 and 13 mm to line up with the first three values, and its three data texts
  // share one text handler.
  const std::vector<TRow> Fixed = {
      Label(Named("lblSys_Dia"), 46, 19, 15, 4.5, "Sys / Dia", "10").Get("lblSys_DiaComGetText"),
      Label(Named("lblEmergency"), 180, 1, 40, 4.5, "Emergency:", "10B")
          .Get("lblEmergencyComGetText")
          .Print("lblEmergencyPrint"),
      DBText(Named("lblDBEmergency"), 222, 1, 30, 4.5, "Emergency", "10").Get("lblDBEmergencyComGetText"),
      Label(Named("lblAmbulance_Ordered"), 180, 7, 40, 4.5, "Ambulance Ordered:", "10B")
          .Get("lblAmbulance_OrderedComGetText")
          .Print("lblAmbulance_OrderedPrint"),
      DBText(Named("lblDBAmbulance_Ordered"), 222, 7, 30, 4.5, "Ambulance_Ordered", "10")
          .Get("lblDBEmergencyComGetText"),
      Label(Named("lblNotify_Physician"), 180, 13, 40, 4.5, "Notify Physician:", "10B")
          .Get("lblNotify_PhysicianComGetText")
          .Print("lblNotify_PhysicianPrint"),
      DBText(Named("lblDBNotify_Physician"), 222, 13, 30, 4.5, "Notify_Physician", "10")
          .Get("lblDBEmergencyComGetText"),
  };
  Rows.insert(Rows.end(), Fixed.begin(), Fixed.end());

  // Framed memos, each pushed down by the one above it.
  std::vector<TMemoItem> Memos = {
      {Named("rgnEcgReferral"), Named("lblEcgReferralTitle"), "Ecg Referral:", "OnEcg_Referral_GetText",
       Named("mmoEcgReferral"), "Ecg_Referral"},
      {Named("rgnMedicines"), Named("lblMedicinesTitle"), "Medications:", "OnMedicines_GetText", Named("mmoMedicines"),
       "Medicines"},
      {Named("rgnSymptoms"), Named("lblSymptomsTitle"), "Symptoms:", "OnSymptoms_GetText", Named("mmoSymptoms"),
       "Symptoms"},
      {Named("rgnDiagnosis"), Named("lblDiagnosisTitle"), "Diagnosis:", "OnDiagnosis_GetText", Named("mmoDiagnosis"),
       "Diagnosis"},
      {Named("rgnRemarks"), Named("lblRemarksTitle"), "Remarks:", "OnRemarks_GetText", Named("mmoRemarks"), "Remarks"},
  };
  // Memos are dropped before the chain hands out positions, so the remaining ones close up and
  // leave no hole. The test looks at the data field because the component names carry the suffix.
  if (!SymptomsAndDiagnosis)
    std::erase_if(Memos, [](const TMemoItem& M) {
      return M.Field == std::string_view("Symptoms") || M.Field == std::string_view("Diagnosis");
    });
  constexpr double MemosTop = 38;
  // Pitch has to equal Height plus Gap, here 13 + 2 = 15, for the frames to lie Gap apart as laid
  // out. TitleLeft and MemoLeft count from the band's edge, TitleTop and MemoTop from the top of
  // the frame. InRegion is empty because these frames stand directly in the band.
  const TMemoChainLayout MemoBoxes{.Left = 0,
                                   .Width = 284,
                                   .Height = 13,
                                   .Pitch = 15,
                                   .Gap = 2,
                                   .FrameFlags = fStretch,
                                   .InRegion = "",
                                   .TitleLeft = 1.5,
                                   .TitleTop = 1,
                                   .TitleWidth = 60,
                                   .TitleFont = "10B",
                                   .AutoSizeTitle = true,
                                   .MemoLeft = 1.5,
                                   .MemoTop = 6.5,
                                   .MemoWidth = 281,
                                   .MemoFont = "10"};
  const char* LastMemo = AddMemoChain(Rows, Memos, MemosTop, "", MemoBoxes);
  // This is where one more memo would have started: 38 + 15 * 5 = 113 mm with five memos, 38 + 15
  // * 3 = 83 mm without symptoms and diagnosis. Adding the 26 mm of the history box, the rows end
  // at 139 or 109 mm, inside summary bands of 140 and 120 mm. A further memo in the full summary
  // needs a taller band.
  const double Top = MemosTop + MemoBoxes.Pitch * static_cast<double>(Memos.size());
  // The medical history box, hidden for Category 2: a row per history memo, each at least a line high and pushed
  // down by the row above it.
  const char* History = Named("rgnMedicalHistory");
  // The region goes in ahead of its title and rows, which look it up by name while they are made.
  // LastMemo is the frame of the last memo, which exists by then, so the box can be placed
  // relative to it.
  Rows.push_back(Region(History, 0, Top, 284, 26).F(fStretch).After(LastMemo).Print("shpMedicalHistoryPrint"));
  Rows.push_back(Label(Named("lblMedicalHistory"), 1.5, Top + 1, 60, 4.5, "Medical History:", "10B")
                     .Get("lblMedicalHistoryComGetText")
                     .In(History));
  const TMemoItem HistoryRows[] = {
      {Named("rgnAllergies_Hist"), Named("lblAllergies"), "Allergies:", "lblAllergiesComGetText",
       Named("mmoAllergies_Hist"), "Allergies_Hist"},
      {Named("rgnDiseases_Hist"), Named("lblDiseases"), "Diseases:", "lblDiseasesComGetText", Named("mmoDiseases_Hist"),
       "Diseases_Hist"},
      {Named("rgnMedicines_Hist"), Named("lblMedicines_Hist"), "Medications:", "OnMedicines_GetText",
       Named("mmoMedicines_Hist"), "Medicines_Hist"},
  };
  // The chain starts without a predecessor, so its first row keeps its place 7 mm below the top of
  // the box. The third row ends at 7 + 2 * 6 + 5.5 = 24.5 mm, inside the 26 mm box. The titles may
  // take 1.5 to 26.5 mm before the memos begin at 28. fNoFrame leaves the single outline of the
  // box around all three.
  AddMemoChain(Rows, HistoryRows, Top + 7, "",
               {.Left = 1,
                .Width = 282,
                .Height = 5.5,
                .Pitch = 6,
                .Gap = 0.5,
                .FrameFlags = fStretch | fNoFrame,
                .InRegion = History,
                .TitleLeft = 1.5,
                .TitleTop = 0,
                .TitleWidth = 25,
                .TitleFont = "10",
                .AutoSizeTitle = true,
                .MemoLeft = 28,
                .MemoTop = 0,
                .MemoWidth = 254,
                .MemoFont = "10"});
  return Rows;
}

// The short header of the comparison report: the title, the patient's code and names, the page and the event (the
// event hides in the comparison report, whose second ECG has an event of its own) and the print date.
std::vector<TRow> CompareHeaderRows()
{
  // These names end in a fixed _Comm2, so the rows fit one report per builder. The event's label
  // and number have print handlers here, which the same rows of the standard header lack, so this
  // header can treat the event differently. The lowest line ends at 14.5 + 5 = 19.5 mm in a band
  // of 22 mm.
  return {
      DBText("lblDBReportTitle_Comm2", 70, 0, 144, 7, "ReportTitle", "14BU").F(fCenter),
      Label("lblPageNumber_Comm2", 232, 0.5, 12, 4.5, "Page:", "10B").Get("OnPageNumber_GetText"),
      SysVar("lblSysPageNumber_Comm2", 245, 0.5, 36, 4.5, "PageSet", "10").Get("OnSysPageNumber_GetText"),
      Label("lblEventNumber_Comm2", 232, 6, 12, 4.5, "Event:", "10B")
          .Get("OnEventNumber_GetText")
          .Print("lblEventNumber_Comm2Print"),
      DBText("lblDBEventNumber_Comm2", 245, 6, 36, 4.5, "EventNumber", "10B").Print("lblDBEventNumber_Comm2Print"),
      Label("lblSubscriberNumber_Comm2", 0, 10, 20, 4, "Subsciber #", "8").Get("OnSubscriberNo_GetText"),
      DBText("lblDBUserCode_Comm2", 0, 14.5, 40, 5, "User_Code", "10B"),
      Label("lblPatientID_Comm2", 42, 10, 20, 4, "ID #", "8").Get("OnID_GetText"),
      DBText("lblDBPatientID_Comm2", 42, 14.5, 45, 5, "PatientID", "10B"),
      Label("lblLastName_Comm2", 89, 10, 20, 4, "Last Name", "8").Get("OnLastName_GetText"),
      DBText("lblDBLastName_Comm2", 89, 14.5, 55, 5, "Last_Name", "10B"),
      Label("lblFirstName_Comm2", 146, 10, 20, 4, "First Name", "8").Get("OnFirstName_GetText"),
      DBText("lblDBFirstName_Comm2", 146, 14.5, 55, 5, "First_Name", "10B"),
      Label("lblPrintDate_Comm2", 232, 12, 12, 4, "Printed:", "8").Get("lblPrintDateCom_GetText"),
      SysVar("lblSysPrintDate_Comm2", 245, 12, 36, 4, "PrintDate", "8"),
  };
}

} // namespace

void AddStandardDonors(TBuilder& B)
{
  // One store serves all three donors and lives until the last rows are made. For each donor the
  // report comes first, because AddBand finds it by name, and a band comes before its rows.
  TTexts T;
  // rptCommon: the standard header and summary the runs use, without footer items.
  B.AddReport(Donor("rptCommon"));
  // C++ doesn't fix which argument is evaluated first, and here it doesn't matter: making the rows
  // touches only T, making the band only the builder.
  B.AddRows(*B.AddBand("rptCommon", bkHeader, "HeaderBandCommon", 42.6), HeaderRows(T, "Com"));
  // An empty name makes AddBand compose one from the report and the kind of band. The footer below
  // has no rows but is as high as the one in rptCommon_.
  B.AddBand("rptCommon", bkDetail, "", 10);
  B.AddBand("rptCommon", bkFooter, "", 8.2);
  B.AddRows(*B.AddBand("rptCommon", bkSummary, "SummaryBandCommon", 140, bDynamic | bNewPage), SummaryRows(T, "Com"));

  // rptCommon_: the standard set with the footer and its rulers.
  B.AddReport(Donor("rptCommon_"));
  B.AddRows(*B.AddBand("rptCommon_", bkHeader, "CommonHeader_", 42.6), HeaderRows(T, "Com_"));
  B.AddBand("rptCommon_", bkDetail, "", 10);
  B.AddRows(*B.AddBand("rptCommon_", bkFooter, "FooterBandCommon_", 8.2), FooterRows());
  B.AddRows(*B.AddBand("rptCommon_", bkSummary, "SummaryBandCommon_", 140, bDynamic | bNewPage),
            SummaryRows(T, "Com_"));

  // rptCommon2: the comparison report's header, and a summary without symptoms and diagnosis.
  B.AddReport(Donor("rptCommon2"));
  B.AddRows(*B.AddBand("rptCommon2", bkHeader, "HeaderBand_Comm2", 22.0), CompareHeaderRows());
  B.AddBand("rptCommon2", bkDetail, "", 10);
  B.AddBand("rptCommon2", bkFooter, "", 8.2);
  // The summary's suffix is Ref, not the _Comm2 of this report's header.
  B.AddRows(*B.AddBand("rptCommon2", bkSummary, "SummaryBandRef", 120, bDynamic | bNewPage),
            SummaryRows(T, "Ref", false));
}

} // namespace tpl
