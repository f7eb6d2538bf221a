// The report tables of the report data module: columns, field components, the table list and the calculated names.

#include "dmRptTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TColumn
{
  int32_t Position; // 1-based among the table's data columns
  const char* Name;
  TFieldType Type;
  int32_t Size;
  TFieldKind Kind = fkData;
};

// The data columns of a table in order (the memory table's hidden record number left out).
std::vector<TField*> DataColumns(TDataSet& Table)
{
  std::vector<TField*> Result;
  for (TField* F : Table.Fields())
    if (F->FieldName() != "RecId")
      Result.push_back(F);
  return Result;
}

class RptTablesTest : public ::testing::Test
{
protected:
  TObjectPtr<TdtmRptTable> Module = TComponent::Create<TdtmRptTable>();
};

TEST_F(RptTablesTest, DetailColumnsKeepTheirNamesTypesAndSizes)
{
  const std::vector<TField*> Columns = DataColumns(*Module->TblRptDetail_);
  ASSERT_EQ(Columns.size(), 224u);
  const TColumn Expected[] = {
      {1, "ReportType", ftInteger, 0},
      {2, "Partition_Name", ftWideString, 20},
      {3, "ECGDate", ftDateTime, 0},
      {4, "Category", ftSmallint, 0},
      {17, "Inter_Physician_Signature", ftBlob, 0},
      {18, "Ecg_Referral", ftMemo, 0},
      {29, "QTC", ftFloat, 0},
      {52, "DrawMillimeterDivision", ftBoolean, 0},
      {69, "lblECGReferral", ftWideString, 255},
      {109, "lblPR_Dorvesh", ftWideString, 20},
      {133, "EmailRecipients", ftWideString, 500},
      {137, "Emerg_Inform_2_Phone", ftWideString, 16},
      {138, "Emerg_Inform_1_Phone", ftWideString, 16},
      {148, "ChanelCountPerRec", ftInteger, 0},
      {152, "Chanell1Inverted", ftBoolean, 0},
      {180, "FirstMiddleLastName", ftWideString, 87, fkCalculated},
      {181, "FirstMiddleName", ftWideString, 80, fkCalculated},
      {184, "MeasuredParametersTitleBackGroundColor", ftInteger, 0},
      {186, "LongCondensedRemarkLabel", ftWideString, 200},
      {191, "ExpandingReportSummaryFields", ftString, 20},
      {215, "Inter_Physician_CodeTitleNames", ftString, 100},
      {218, "ReportsFontName", ftString, 20},
      {224, "CompanyCode", ftString, 20},
  };
  for (const TColumn& C : Expected) {
    SCOPED_TRACE(C.Name);
    const TField* F = Columns[static_cast<size_t>(C.Position - 1)];
    EXPECT_EQ(F->FieldName(), C.Name);
    EXPECT_EQ(F->DataType(), C.Type);
    EXPECT_EQ(F->Size(), C.Size);
    EXPECT_EQ(F->FieldKind(), C.Kind);
    EXPECT_EQ(F->Name(), std::string("TblRptDetail_") + C.Name);
    EXPECT_EQ(F->Owner(), Module.get());
  }
}

TEST_F(RptTablesTest, OtherTablesHoldTheirColumnsInOrder)
{
  struct TTableCase
  {
    TDataSet* Table;
    std::vector<TColumn> Columns;
  };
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
    SCOPED_TRACE(T.Table->Name());
    const std::vector<TField*> Columns = DataColumns(*T.Table);
    ASSERT_EQ(Columns.size(), T.Columns.size());
    for (const TColumn& C : T.Columns) {
      const TField* F = Columns[static_cast<size_t>(C.Position - 1)];
      EXPECT_EQ(F->FieldName(), C.Name);
      EXPECT_EQ(F->DataType(), C.Type) << C.Name;
      EXPECT_EQ(F->Size(), C.Size) << C.Name;
      EXPECT_EQ(F->Name(), T.Table->Name() + C.Name);
    }
  }
}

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
  EXPECT_EQ(Module->LeadTable(7), Module->tblLead7_);
  EXPECT_THROW(Module->LeadTable(14), ERangeError);
}

TEST_F(RptTablesTest, OnlyClinicNotesIsOpenWhenTheModuleIsBuilt)
{
  EXPECT_TRUE(Module->TblRptClinicNotes_->Active());
  EXPECT_FALSE(Module->TblRptDetail_->Active());
  EXPECT_FALSE(Module->TblScp_->Active());
  EXPECT_FALSE(Module->tblLead1_->Active());
}

TEST_F(RptTablesTest, EveryColumnOfANewRecordIsNull)
{
  for (TDataSet* Table : {static_cast<TDataSet*>(Module->TblRptDetail_), static_cast<TDataSet*>(Module->TblRptLeads_),
                          static_cast<TDataSet*>(Module->TblScp_), static_cast<TDataSet*>(Module->tblLead5_)}) {
    Table->Open();
    Table->Append();
    Table->Post();
    for (TField* F : DataColumns(*Table)) {
      if (F->FieldKind() == fkData) {
        EXPECT_TRUE(F->IsNull()) << Table->Name() << "." << F->FieldName();
      }
    }
  }
}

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
  const TCase Cases[] = {
      {"Dana", "", "Keller", "Dana ", "Dana  Keller"},
      {"Dana", "Ruth", "Keller", "Dana Ruth", "Dana Ruth Keller"},
      {"", "", "", " ", "  "},
  };
  TTessalyMemData& Detail = *Module->TblRptDetail_;
  Detail.Open();
  for (const TCase& C : Cases) {
    Detail.Append();
    Module->TblRptDetail_First_Name->SetAsString(C.First);
    Module->TblRptDetail_Middle_Name->SetAsString(C.Middle);
    Module->TblRptDetail_Last_Name->SetAsString(C.Last);
    Detail.Post();
    EXPECT_EQ(Module->TblRptDetail_FirstMiddleName->AsString(), C.FirstMiddle);
    EXPECT_EQ(Module->TblRptDetail_FirstMiddleLastName->AsString(), C.FirstMiddleLast);
  }
}

} // namespace
