// The report tables of the report data module: columns, field components, the table list and the calculated names.

#include "dmRptTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// One expected column. The rows are plain brace lists, so the order of the members here is the
// order of the values in each row.
struct TColumn
{
  int32_t Position; // 1-based among the table's data columns
  const char* Name;
  TFieldType Type;
  // Holds the declared length for ftWideString and ftString. The rows of the other types, such as
  // ftInteger, ftDateTime, ftMemo and ftBlob, have 0.
  int32_t Size;
  // The default lets rows leave the kind out. Only FirstMiddleLastName and FirstMiddleName in the
  // Detail table name another one, fkCalculated.
  TFieldKind Kind = fkData;
};

// The data columns of a table in order (the memory table's hidden record number left out).
std::vector<TField*> DataColumns(TDataSet& Table)
{
  // The fields are borrowed from the table and stay valid only as long as it does. Calculated
  // columns are included, because only RecId is dropped, and dropping it makes the first real
  // column number 1 whatever place the record number takes.
  std::vector<TField*> Result;
  for (TField* F : Table.Fields())
    if (F->FieldName() != "RecId")
      Result.push_back(F);
  return Result;
}

// Each test gets a freshly built module on which InitializeModule has not been called, so the
// tables are seen as the constructor leaves them. A test that needs records has to open its table
// itself.
class RptTablesTest : public ::testing::Test
{
protected:
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
};

TEST_F(RptTablesTest, DetailColumnsKeepTheirNamesTypesAndSizes)
{
  const std::vector<TField*> Columns = DataColumns(*Module->TblRptDetail_);
  // The count is asserted before any indexing, because the loop below reaches up to index 223 and
  // would run past the end of a shorter list. It also catches a column added to the table but not
  // to the rows.
  ASSERT_EQ(Columns.size(), 224u);
  // Every column of the Detail table, as a report file stores it.
  const TColumn Expected[] = {
      {1, "ReportType", ftInteger, 0},
      {2, "Partition_Name", ftWideString, 20},
      {3, "ECGDate", ftDateTime, 0},
      {4, "Category", ftSmallint, 0},
      {5, "EventNumber", ftWideString, 5},
      {6, "User_Code", ftWideString, 40},
      {7, "PatientID", ftWideString, 20},
      {8, "Last_Name", ftWideString, 35},
      {9, "First_Name", ftWideString, 25},
      {10, "Sex", ftWideString, 10},
      {11, "Date_Of_Birth", ftDateTime, 0},
      {12, "Recorded_By_Code", ftWideString, 8},
      {13, "Recorded_By_O_Last_Name", ftWideString, 25},
      {14, "Inter_Physician_Code", ftWideString, 8},
      {15, "Inter_Physician_Last_Name", ftWideString, 25},
      {16, "Inter_Physician_First_Name", ftWideString, 20},
      {17, "Inter_Physician_Signature", ftBlob, 0},
      {18, "Ecg_Referral", ftMemo, 0},
      {19, "Address1", ftWideString, 35},
      {20, "Address2", ftWideString, 35},
      {21, "City", ftWideString, 20},
      {22, "State", ftWideString, 5},
      {23, "Zipcode", ftWideString, 10},
      {24, "Country", ftWideString, 20},
      {25, "HR_Low", ftSmallint, 0},
      {26, "HR_Average", ftSmallint, 0},
      {27, "HR_High", ftSmallint, 0},
      {28, "BP", ftWideString, 13},
      {29, "QTC", ftFloat, 0},
      {30, "QRS", ftSmallint, 0},
      {31, "PR", ftSmallint, 0},
      {32, "QT", ftSmallint, 0},
      {33, "ST", ftFloat, 0},
      {34, "R_R", ftSmallint, 0},
      {35, "Medicines_Hist", ftMemo, 0},
      {36, "Medicines", ftMemo, 0},
      {37, "Remarks", ftMemo, 0},
      {38, "Resolution", ftWideString, 50},
      {39, "Symptoms", ftMemo, 0},
      {40, "Diagnosis", ftMemo, 0},
      {41, "Emergency", ftWideString, 5},
      {42, "Ambulance_Ordered", ftWideString, 5},
      {43, "Notify_Physician", ftWideString, 5},
      {44, "Age", ftWideString, 5},
      {45, "MonitorExpression", ftWideString, 25},
      {46, "StatusExpression", ftWideString, 15},
      {47, "BaseX", ftFloat, 0},
      {48, "BaseY", ftFloat, 0},
      {49, "RealityX", ftFloat, 0},
      {50, "RealityY", ftFloat, 0},
      {51, "ReportTitle", ftWideString, 150},
      {52, "DrawMillimeterDivision", ftBoolean, 0},
      {53, "AddFaxNumber", ftBoolean, 0},
      {54, "FaxNumber", ftWideString, 16},
      {55, "GridStyle", ftInteger, 0},
      {56, "PaperType", ftInteger, 0},
      {57, "ClipRange", ftInteger, 0},
      {58, "ResolutionPerMv", ftInteger, 0},
      {59, "ReportVersion", ftInteger, 0},
      {60, "lblSubscriberNumber", ftWideString, 40},
      {61, "lblPatientID", ftWideString, 20},
      {62, "lblPatientFirstName", ftWideString, 40},
      {63, "lblPatientLastName", ftWideString, 40},
      {64, "lblSex", ftWideString, 20},
      {65, "lblAge", ftWideString, 20},
      {66, "lblFaxNumber", ftWideString, 20},
      {67, "lblPageNumber", ftWideString, 20},
      {68, "lblEventNumber", ftWideString, 20},
      {69, "lblECGReferral", ftWideString, 255},
      {70, "lblAddress", ftWideString, 20},
      {71, "lblInter_Physician", ftWideString, 40},
      {72, "lblSignature", ftWideString, 20},
      {73, "lblResolution", ftWideString, 20},
      {74, "lblMonitor", ftWideString, 20},
      {75, "lblRecorded_By", ftWideString, 20},
      {76, "lblPrinted", ftWideString, 20},
      {77, "lblRecorded", ftWideString, 20},
      {78, "lblHR", ftWideString, 20},
      {79, "lblHR_Low", ftWideString, 20},
      {80, "lblHR_Average", ftWideString, 20},
      {81, "lblHR_High", ftWideString, 20},
      {82, "lblBP", ftWideString, 20},
      {83, "lblSys_Dia", ftWideString, 20},
      {84, "lblQTC", ftWideString, 20},
      {85, "lblQRS", ftWideString, 20},
      {86, "lblPR", ftWideString, 20},
      {87, "lblQT", ftWideString, 20},
      {88, "lblST", ftWideString, 20},
      {89, "lblR_R", ftWideString, 20},
      {90, "lblEmergency", ftWideString, 20},
      {91, "lblAmbulance_Ordered", ftWideString, 40},
      {92, "lblNotify_Physician", ftWideString, 40},
      {93, "lblBPM", ftWideString, 20},
      {94, "lblMSec", ftWideString, 20},
      {95, "lblmmHg", ftWideString, 20},
      {96, "lblSymptoms", ftWideString, 20},
      {97, "lblMedicines", ftWideString, 20},
      {98, "lblRemarks", ftWideString, 20},
      {99, "lblMedical_History", ftWideString, 20},
      {100, "lblDiagnosis", ftWideString, 20},
      {101, "lblMM", ftWideString, 20},
      {102, "lblRate_BPM", ftWideString, 20},
      {103, "lblPhysicianInterpretation", ftWideString, 50},
      {104, "lblPhysicianSignature", ftWideString, 50},
      {105, "lblMDContacted", ftWideString, 20},
      {106, "lblParamedicsContacted", ftWideString, 50},
      {107, "lblLeadName", ftWideString, 20},
      {108, "lblECGAnalysis", ftWideString, 20},
      {109, "lblPR_Dorvesh", ftWideString, 20},
      {110, "lblQRS_Dorvesh", ftWideString, 20},
      {111, "lblST_Dorvesh", ftWideString, 20},
      {112, "PreviewFormCaption", ftWideString, 40},
      {113, "Recorded_By_O_Last_Name_Comp", ftWideString, 25},
      {114, "MonitorExpression_Comp", ftWideString, 25},
      {115, "ECGDate_Comp", ftDateTime, 0},
      {116, "Resolution_Comp", ftWideString, 50},
      {117, "EventNumber_Comp", ftWideString, 5},
      {118, "StatusExpression_Comp", ftWideString, 15},
      {119, "ResolutionPerMv_Comp", ftInteger, 0},
      {120, "BaseX_Comp", ftFloat, 0},
      {121, "BaseY_Comp", ftFloat, 0},
      {122, "RealityX_Comp", ftFloat, 0},
      {123, "RealityY_Comp", ftFloat, 0},
      {124, "ClipRange_Comp", ftInteger, 0},
      {125, "CentralizeFirst_Comp", ftBoolean, 0},
      {126, "CentralizeSecond_Comp", ftBoolean, 0},
      {127, "Diseases_Hist", ftMemo, 0},
      {128, "lblDiseases", ftWideString, 20},
      {129, "Allergies_Hist", ftMemo, 0},
      {130, "lblAllergies", ftWideString, 20},
      {131, "ARefECG", ftBoolean, 0},
      {132, "MedicalInfoOnFirstPage", ftBoolean, 0},
      {133, "EmailRecipients", ftWideString, 500},
      {134, "IsoelectricLinePosition", ftBoolean, 0},
      {135, "Phone", ftWideString, 16},
      {136, "Emerg_Inform_1_Name", ftWideString, 20},
      {137, "Emerg_Inform_2_Phone", ftWideString, 16},
      {138, "Emerg_Inform_1_Phone", ftWideString, 16},
      {139, "Emerg_Inform_2_Name", ftWideString, 20},
      {140, "XmmToSec", ftFloat, 0},
      {141, "YmmToSec", ftFloat, 0},
      {142, "lblTransactionID", ftWideString, 20},
      {143, "TransactionID", ftWideString, 20},
      {144, "MeasuredLeadName", ftWideString, 20},
      {145, "ClipOffset", ftFloat, 0},
      {146, "ClipOffsetComp", ftFloat, 0},
      {147, "ObjectID_COM", ftWideString, 100},
      {148, "ChanelCountPerRec", ftInteger, 0},
      {149, "CurvePenWidth", ftInteger, 0},
      {150, "BoardPenWidth", ftInteger, 0},
      {151, "MillimetreAsDots", ftBoolean, 0},
      {152, "Chanell1Inverted", ftBoolean, 0},
      {153, "Chanell2Inverted", ftBoolean, 0},
      {154, "lblChanel1Inverted", ftWideString, 20},
      {155, "lblChanel2Inverted", ftWideString, 20},
      {156, "lblECGInverted", ftWideString, 20},
      {157, "DoctorName", ftWideString, 50},
      {158, "MonitorSN", ftWideString, 20},
      {159, "lblDoctor", ftWideString, 20},
      {160, "lblMonitorSN", ftWideString, 20},
      {161, "lblClinic", ftWideString, 20},
      {162, "lblClinicFax", ftWideString, 20},
      {163, "ClinicName", ftWideString, 30},
      {164, "ClinicFax", ftWideString, 30},
      {165, "lblDate_Of_Birth", ftWideString, 20},
      {166, "DoctorFax", ftWideString, 20},
      {167, "lblDoctorFax", ftWideString, 20},
      {168, "ReportHeaderType", ftInteger, 0},
      {169, "lblMedicalInformation", ftWideString, 30},
      {170, "SubstituteSummaryByClinicalNotes", ftBoolean, 0},
      {171, "lblClinicalNotes", ftWideString, 20},
      {172, "lblClinicalNotesList", ftWideString, 20},
      {173, "lblClinicalNotesDateTaken", ftWideString, 20},
      {174, "lblClinicalNotesSignedByPhys", ftWideString, 30},
      {175, "Sec", ftWideString, 20},
      {176, "Mv", ftWideString, 20},
      {177, "FullCombinedName", ftBoolean, 0},
      {178, "lblFirstMiddleLastName", ftWideString, 50},
      {179, "Middle_Name", ftWideString, 25},
      {180, "FirstMiddleLastName", ftWideString, 87, fkCalculated},
      {181, "FirstMiddleName", ftWideString, 80, fkCalculated},
      {182, "MillimetersColor", ftInteger, 0},
      {183, "lblMeasuredParameters", ftWideString, 20},
      {184, "MeasuredParametersTitleBackGroundColor", ftInteger, 0},
      {185, "PrintSummaryPage", ftInteger, 0},
      {186, "LongCondensedRemarkLabel", ftWideString, 200},
      {187, "ReferralLabel", ftWideString, 20},
      {188, "ReportMainGridColor", ftInteger, 0},
      {189, "PointsPerSecond", ftInteger, 0},
      {190, "BitsResolution", ftInteger, 0},
      {191, "ExpandingReportSummaryFields", ftString, 20},
      {192, "ExpandingReportSummaryTitlesBackgroundColor", ftInteger, 0},
      {193, "PrintExpandingReportEmptySummaryFields", ftBoolean, 0},
      {194, "Amp_Range", ftFloat, 0},
      {195, "LinesPerPage", ftInteger, 0},
      {196, "Min_Max_From_Seconds", ftFloat, 0},
      {197, "Adu", ftFloat, 0},
      {198, "IsRawLeads", ftBoolean, 0},
      {199, "IsNotch", ftBoolean, 0},
      {200, "IsLowPass", ftBoolean, 0},
      {201, "MainFilterLabel", ftWideString, 20},
      {202, "BaselineLabel", ftWideString, 20},
      {203, "MainFilter", ftWideString, 20},
      {204, "Baseline", ftWideString, 20},
      {205, "EMG", ftWideString, 20},
      {206, "IsBlWander", ftBoolean, 0},
      {207, "EmgLabel", ftWideString, 20},
      {208, "InvertedLabel", ftWideString, 20},
      {209, "Ch1Label", ftWideString, 20},
      {210, "Ch2Label", ftWideString, 20},
      {211, "MmBrackets", ftWideString, 20},
      {212, "SecBrackets", ftWideString, 20},
      {213, "MvBrackets", ftWideString, 20},
      {214, "PrintInterpretingPhysicianSignatureOnExpandingReport", ftBoolean, 0},
      {215, "Inter_Physician_CodeTitleNames", ftString, 100},
      {216, "FontCharSet", ftInteger, 0},
      {217, "IsChangeReportsFonts", ftBoolean, 0},
      {218, "ReportsFontName", ftString, 20},
      {219, "CompanyLabel", ftWideString, 20},
      {220, "PatientCodeLabel", ftWideString, 20},
      {221, "PatientIDLabel", ftWideString, 20},
      {222, "DetailDataSetVersion", ftInteger, 0},
      {223, "SeriesColor", ftInteger, 0},
      {224, "CompanyCode", ftString, 20},
  };
  // The compiler works out the array's length from its rows, so a row lost or doubled in editing
  // stops the build. The run-time count above checks the module, this one checks the list.
  static_assert(std::size(Expected) == 224);
  for (const TColumn& C : Expected) {
    // Adds the column's name to any failure inside the loop, since the checks themselves print
    // only the two differing values.
    SCOPED_TRACE(C.Name);
    // Positions count from 1 and the vector from 0, so ECGDate at position 3 is Columns[2]. A
    // column moved within the table therefore fails even if its name, type and size are unchanged.
    const TField* F = Columns[static_cast<size_t>(C.Position - 1)];
    EXPECT_EQ(F->FieldName(), C.Name);
    EXPECT_EQ(F->DataType(), C.Type);
    EXPECT_EQ(F->Size(), C.Size);
    EXPECT_EQ(F->FieldKind(), C.Kind);
    // The component name is the table's name followed directly by the column's, and the underscore
    // already belongs to the table: TblRptDetail_ECGDate. The std::string is needed because two
    // character pointers can't be added.
    EXPECT_EQ(F->Name(), std::string("TblRptDetail_") + C.Name);
    // The field belongs to the module and not to its table, so it is found among the module's
    // components.
    EXPECT_EQ(F->Owner(), Module.get());
  }
}

TEST_F(RptTablesTest, OtherTablesHoldTheirColumnsInOrder)
{
  // Each case has its own number of columns, from 4 to 10, so the rows are kept in a vector and
  // not in an array of fixed length.
  struct TTableCase
  {
    TDataSet* Table;
    std::vector<TColumn> Columns;
  };
  // The first and the last lead slot stand for the row of slot tables, and both have the same four
  // columns. The markers are ordered differently from TblRptLeads_: there the bottom (7) comes
  // before the top (8), in the slots the top (3) comes before the bottom (4). Copying between them
  // by position would swap the two.
  const TTableCase Cases[] = {
      {Module->TblRptLeads_,
       {{1, "Lead_Data", ftBlob, 0},
        {2, "LeadName", ftWideString, 15},
        {3, "DivideTo", ftInteger, 0},
        {4, "ClipRange", ftInteger, 0},
        {5, "ChanelNo", ftSmallint, 0},
        {6, "IsInverted", ftBoolean, 0},
        {7, "MarkerRealBottom", ftInteger, 0},
        {8, "MarkerRealTop", ftInteger, 0},
        {9, "LeadType", ftInteger, 0}}},
      {Module->TblRptClinicNotes_,
       {{1, "TAKEN_DATE", ftDateTime, 0},
        {2, "Note", ftMemo, 0},
        {3, "Inter_Physician_Code", ftWideString, 20},
        {4, "Created_By_Operator", ftWideString, 20}}},
      {Module->TblScp_,
       {{1, "PartitionName", ftWideString, 20},
        {2, "SiteName", ftWideString, 20},
        {3, "Category", ftInteger, 0},
        {4, "UserCode", ftWideString, 20},
        {5, "ECGDate", ftDateTime, 0},
        {6, "EventNumber", ftWideString, 20},
        {7, "MonitorType", ftWideString, 20},
        {8, "MonitorCode", ftInteger, 0},
        {9, "CompanyName", ftWideString, 40},
        {10, "PatientID", ftString, 20}}},
      {Module->tblLead1_,
       {{1, "Lead_Data", ftBlob, 0},
        {2, "LeadName", ftWideString, 15},
        {3, "MarkerRealTop", ftInteger, 0},
        {4, "MarkerRealBottom", ftInteger, 0}}},
      {Module->tblLead13_,
       {{1, "Lead_Data", ftBlob, 0},
        {2, "LeadName", ftWideString, 15},
        {3, "MarkerRealTop", ftInteger, 0},
        {4, "MarkerRealBottom", ftInteger, 0}}},
  };
  for (const TTableCase& T : Cases) {
    // The same column names occur in several tables, Lead_Data for one, so the trace gives the
    // table and the messages below add the column.
    SCOPED_TRACE(T.Table->Name());
    const std::vector<TField*> Columns = DataColumns(*T.Table);
    // A wrong count ends the whole test, so the tables listed after it go unchecked in that run.
    // Going on would index outside the vector.
    ASSERT_EQ(Columns.size(), T.Columns.size());
    for (const TColumn& C : T.Columns) {
      const TField* F = Columns[static_cast<size_t>(C.Position - 1)];
      EXPECT_EQ(F->FieldName(), C.Name);
      EXPECT_EQ(F->DataType(), C.Type) << C.Name;
      EXPECT_EQ(F->Size(), C.Size) << C.Name;
      // Here the table's name is already a string, so the column's name can be added to it
      // directly. The result is, for example, tblLead13_LeadName.
      EXPECT_EQ(F->Name(), T.Table->Name() + C.Name);
    }
  }
}

// The order is checked as well as the contents, since the names are compared as whole lists: the
// three report tables first, then the slots from 1 to 13, sixteen in all. Scp stays outside, so
// code that walks this list to open or check tables does not touch it.
TEST_F(RptTablesTest, TableListHoldsDetailLeadsNotesAndTheLeadSlotsButNotScp)
{
  const auto& List = Module->MemoryTables();
  std::vector<std::string> Names;
  for (TDataSet* T : List)
    Names.push_back(T->Name());
  const std::vector<std::string> Expected = {"TblRptDetail_", "TblRptLeads_", "TblRptClinicNotes_", "tblLead1_",
                                             "tblLead2_",     "tblLead3_",    "tblLead4_",          "tblLead5_",
                                             "tblLead6_",     "tblLead7_",    "tblLead8_",          "tblLead9_",
                                             "tblLead10_",    "tblLead11_",   "tblLead12_",         "tblLead13_"};
  EXPECT_EQ(Names, Expected);
  // LeadTable takes the number in the table's name, counted from 1, and not the index in the list,
  // where tblLead7_ stands at index 9.
  EXPECT_EQ(Module->LeadTable(7), Module->tblLead7_);
  // There are thirteen slots, so 14 is the first number past the end. It must raise the range
  // error and not return a null or neighbouring table.
  EXPECT_THROW(Module->LeadTable(14), ERangeError);
}

// The notes table is open as soon as the module is created. The others checked here stay closed,
// and Detail and the lead slots are opened by InitializeModule.
TEST_F(RptTablesTest, OnlyClinicNotesIsOpenWhenTheModuleIsBuilt)
{
  EXPECT_TRUE(Module->TblRptClinicNotes_->Active());
  EXPECT_FALSE(Module->TblRptDetail_->Active());
  EXPECT_FALSE(Module->TblScp_->Active());
  EXPECT_FALSE(Module->tblLead1_->Active());
}

TEST_F(RptTablesTest, EveryColumnOfANewRecordIsNull)
{
  // The casts give the braced list a single element type, TDataSet*, which the loop needs. Lead 5
  // stands in for the slot tables.
  for (TDataSet* Table : {static_cast<TDataSet*>(Module->TblRptDetail_), static_cast<TDataSet*>(Module->TblRptLeads_),
                          static_cast<TDataSet*>(Module->TblScp_), static_cast<TDataSet*>(Module->tblLead5_)}) {
    // The tables are closed at this point, so each must be opened before a record can be added.
    // Posting without setting a field leaves the new record current, with whatever the table
    // itself puts into its columns.
    Table->Open();
    Table->Append();
    Table->Post();
    for (TField* F : DataColumns(*Table)) {
      // Calculated columns are passed over because their value is composed and not stored. The two
      // name columns of Detail keep their separating blanks even when the parts are empty, so null
      // is not what they give.
      if (F->FieldKind() == fkData) {
        EXPECT_TRUE(F->IsNull()) << Table->Name() << "." << F->FieldName();
      }
    }
  }
}

// FirstMiddleLastName is sized for the longest parts: 25 for the first name, 25 for the middle, 35
// for the last and two blanks make 87. Lengthening one of the three columns calls for a longer
// calculated one.
TEST_F(RptTablesTest, CalculatedNamesKeepTheBlanksOfMissingParts)
{
  struct TCase
  {
    const char* First;
    const char* Middle;
    const char* Last;
    const char* FirstMiddle;
    const char* FirstMiddleLast;
  };
  // The parts are joined with one blank each and nothing is trimmed. "Dana" with no middle name
  // gives "Dana " and then "Dana  Keller" with two blanks, and three empty parts still give one
  // blank and two blanks. Tidying the names would change the text and fail these rows.
  const TCase Cases[] = {
      {"Dana", "", "Keller", "Dana ", "Dana  Keller"},
      {"Dana", "Ruth", "Keller", "Dana Ruth", "Dana Ruth Keller"},
      {"", "", "", " ", "  "},
  };
  TTessalyMemData& Detail = *Module->TblRptDetail_;
  Detail.Open();
  for (const TCase& C : Cases) {
    // Each case adds a record of its own, which remains the current one after Post. The calculated
    // fields read below therefore belong to this case and not to the one before.
    Detail.Append();
    Module->TblRptDetail_First_Name->SetAsString(C.First);
    Module->TblRptDetail_Middle_Name->SetAsString(C.Middle);
    Module->TblRptDetail_Last_Name->SetAsString(C.Last);
    Detail.Post();
    // Nothing in the test assigns the calculated fields. They are read after Post, when the three
    // parts of the record are in place.
    EXPECT_EQ(Module->TblRptDetail_FirstMiddleName->AsString(), C.FirstMiddle);
    EXPECT_EQ(Module->TblRptDetail_FirstMiddleLastName->AsString(), C.FirstMiddleLast);
  }
}

} // namespace
