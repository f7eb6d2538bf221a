/*
 * Builds the report module's in-memory tables and the field components that give them their
 * columns, then serves two later needs: finding a lead table by slot number and filling the
 * calculated name fields of the detail row. CreateTables has to run first, because LeadTable and
 * TblRptDetail_CalcFields read member pointers that it sets. Inside it the tables come before the
 * fields, and the fields before the opening of the clinical notes table, since each step uses the
 * one before. The column names given here as text are used again by the data sources, pipelines
 * and template handlers, so a renamed column has to be changed there too.
 */
#include "dmRptTable.h"

#include <string>

namespace {

// A field component of class T named after its table and column, owned by Owner and listed by Table.
template <class T>
void MakeField(T*& Member, TComponent& Owner, TDataSet* Table, const char* FieldName, int32_t Size = 0,
               TFieldKind Kind = fkData)
{
  // The component is created under Owner, which here is the report module, so neither the table
  // nor the member pointer is responsible for freeing it.
  T* Field = TComponent::Create<T>(Owner);
  // The table name works as a prefix, and its trailing underscore is the separator:
  // "TblRptDetail_" plus "Sex" gives "TblRptDetail_Sex". The prefix keeps names apart within one
  // owner, for example ECGDate, which exists in both TblRptDetail_ and TblScp_.
  Field->SetName(Table->Name() + FieldName);
  // This is the bare column name, without the table prefix, and it is the one that FieldByName and
  // the data bindings look for.
  Field->SetFieldName(FieldName);
  // A Size of 0 means that the caller gave none. SetSize is then skipped and the field class keeps
  // its own default.
  if (Size > 0)
    Field->SetSize(Size);
  // The kind is set while the field still stands alone, so the table receives it already marked as
  // data or calculated.
  Field->SetFieldKind(Kind);
  // Attaching comes after name, size and kind, so the table takes in a fully described column. The
  // order of these calls across CreateTables is also the order in which a table gets its columns.
  Field->SetDataSet(Table);
  // The member is written last. If one of the setters throws, the caller's pointer keeps its
  // former value instead of pointing to a half-prepared field.
  Member = Field;
}

// T appears only in the return type, so callers have to name the table class themselves, unlike
// MakeField, where it is deduced from the member.
template <class T> T* AddTable(TComponent& Owner, const std::string& Name)
{
  T* Table = TComponent::Create<T>(Owner);
  // The name must be in place before the first field is added, because MakeField builds each
  // field's component name from it.
  Table->SetName(Name);
  return Table;
}

} // namespace

// Creates every table first, then the columns, then hooks up the calculation handler and opens the
// notes table. It is meant to run once per module: a second call would create another set of
// components with the same names under the same owner and redirect the members to it.
// CreateReportData and TemplateHandlers both depend on its results.
void TdtmRptTable::CreateTables()
{
  // The text passed here matches the member name, including the final underscore that MakeField
  // relies on as a separator.
  TblRptDetail_ = AddTable<TTessalyMemData>(*this, "TblRptDetail_");
  TblRptLeads_ = AddTable<TTessalyMemData>(*this, "TblRptLeads_");
  TblRptClinicNotes_ = AddTable<TTessalyMemData>(*this, "TblRptClinicNotes_");
  TblScp_ = AddTable<TTessalyMemData>(*this, "TblScp_");
  // Holds the addresses of the members, not their values, so that the loop below can assign them.
  // Entry Slot - 1 belongs to slot Slot, and the order must agree with the list in LeadTable. The
  // list has thirteen entries: a smaller LeadSlotCount would not compile, while a larger one would
  // leave null addresses at the end for the loop to dereference.
  TdxMemData** const Leads[LeadSlotCount] = {&tblLead1_,  &tblLead2_,  &tblLead3_, &tblLead4_, &tblLead5_,
                                             &tblLead6_,  &tblLead7_,  &tblLead8_, &tblLead9_, &tblLead10_,
                                             &tblLead11_, &tblLead12_, &tblLead13_};
  // Slots count from 1 while the array counts from 0. Slot 1 writes entry 0 and names its table
  // "tblLead1_"; slot 13 writes entry 12 and names it "tblLead13_".
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
    *Leads[Slot - 1] = AddTable<TdxMemData>(*this, "tblLead" + std::to_string(Slot) + "_");

  // The auto*& parameter takes its type from the member passed in, so the member's declaration
  // decides which field class is created. Changing a column's type therefore means changing the
  // declaration, not the call. The lambda also supplies the module as owner, which keeps the long
  // list below short.
  const auto AddField = [this](auto*& Member, TDataSet* Table, const char* FieldName, int32_t Size = 0,
                               TFieldKind Kind = fkData) { MakeField(Member, *this, Table, FieldName, Size, Kind); };
  // The member and the column name are given separately and the compiler does not compare them. A
  // mistyped name still compiles and surfaces only when something looks the column up.
  AddField(TblRptDetail_ReportType, TblRptDetail_, "ReportType");
  // The fourth argument is the column size: 20 reaches SetSize here, while ReportType above passes
  // none and keeps the default of its class.
  AddField(TblRptDetail_Partition_Name, TblRptDetail_, "Partition_Name", 20);
  AddField(TblRptDetail_ECGDate, TblRptDetail_, "ECGDate");
  // The shpMedicalHistoryPrint handler reads this column as an integer and hides its sender when
  // the value is 2.
  AddField(TblRptDetail_Category, TblRptDetail_, "Category");
  AddField(TblRptDetail_EventNumber, TblRptDetail_, "EventNumber", 5);
  AddField(TblRptDetail_User_Code, TblRptDetail_, "User_Code", 40);
  AddField(TblRptDetail_PatientID, TblRptDetail_, "PatientID", 20);
  // This width of 35 and the 25 of First_Name and of Middle_Name determine how wide
  // FirstMiddleLastName has to be, so widening one of them means checking that sum again.
  AddField(TblRptDetail_Last_Name, TblRptDetail_, "Last_Name", 35);
  AddField(TblRptDetail_First_Name, TblRptDetail_, "First_Name", 25);
  AddField(TblRptDetail_Sex, TblRptDetail_, "Sex", 10);
  AddField(TblRptDetail_Date_Of_Birth, TblRptDetail_, "Date_Of_Birth");
  AddField(TblRptDetail_Recorded_By_Code, TblRptDetail_, "Recorded_By_Code", 8);
  AddField(TblRptDetail_Recorded_By_O_Last_Name, TblRptDetail_, "Recorded_By_O_Last_Name", 25);
  AddField(TblRptDetail_Inter_Physician_Code, TblRptDetail_, "Inter_Physician_Code", 8);
  AddField(TblRptDetail_Inter_Physician_Last_Name, TblRptDetail_, "Inter_Physician_Last_Name", 25);
  AddField(TblRptDetail_Inter_Physician_First_Name, TblRptDetail_, "Inter_Physician_First_Name", 20);
  AddField(TblRptDetail_Inter_Physician_Signature, TblRptDetail_, "Inter_Physician_Signature");
  AddField(TblRptDetail_Ecg_Referral, TblRptDetail_, "Ecg_Referral");
  AddField(TblRptDetail_Address1, TblRptDetail_, "Address1", 35);
  AddField(TblRptDetail_Address2, TblRptDetail_, "Address2", 35);
  AddField(TblRptDetail_City, TblRptDetail_, "City", 20);
  AddField(TblRptDetail_State, TblRptDetail_, "State", 5);
  AddField(TblRptDetail_Zipcode, TblRptDetail_, "Zipcode", 10);
  AddField(TblRptDetail_Country, TblRptDetail_, "Country", 20);
  AddField(TblRptDetail_HR_Low, TblRptDetail_, "HR_Low");
  AddField(TblRptDetail_HR_Average, TblRptDetail_, "HR_Average");
  AddField(TblRptDetail_HR_High, TblRptDetail_, "HR_High");
  AddField(TblRptDetail_BP, TblRptDetail_, "BP", 13);
  AddField(TblRptDetail_QTC, TblRptDetail_, "QTC");
  AddField(TblRptDetail_QRS, TblRptDetail_, "QRS");
  AddField(TblRptDetail_PR, TblRptDetail_, "PR");
  AddField(TblRptDetail_QT, TblRptDetail_, "QT");
  AddField(TblRptDetail_ST, TblRptDetail_, "ST");
  AddField(TblRptDetail_R_R, TblRptDetail_, "R_R");
  AddField(TblRptDetail_Medicines_Hist, TblRptDetail_, "Medicines_Hist");
  AddField(TblRptDetail_Medicines, TblRptDetail_, "Medicines");
  AddField(TblRptDetail_Remarks, TblRptDetail_, "Remarks");
  AddField(TblRptDetail_Resolution, TblRptDetail_, "Resolution", 50);
  AddField(TblRptDetail_Symptoms, TblRptDetail_, "Symptoms");
  AddField(TblRptDetail_Diagnosis, TblRptDetail_, "Diagnosis");
  // Emergency, Ambulance_Ordered and Notify_Physician are also passed as plain text to
  // SetVisibleByField by the print handlers, so renaming a column here without changing the text
  // there breaks the link.
  AddField(TblRptDetail_Emergency, TblRptDetail_, "Emergency", 5);
  AddField(TblRptDetail_Ambulance_Ordered, TblRptDetail_, "Ambulance_Ordered", 5);
  AddField(TblRptDetail_Notify_Physician, TblRptDetail_, "Notify_Physician", 5);
  AddField(TblRptDetail_Age, TblRptDetail_, "Age", 5);
  AddField(TblRptDetail_MonitorExpression, TblRptDetail_, "MonitorExpression", 25);
  AddField(TblRptDetail_StatusExpression, TblRptDetail_, "StatusExpression", 15);
  AddField(TblRptDetail_BaseX, TblRptDetail_, "BaseX");
  AddField(TblRptDetail_BaseY, TblRptDetail_, "BaseY");
  AddField(TblRptDetail_RealityX, TblRptDetail_, "RealityX");
  AddField(TblRptDetail_RealityY, TblRptDetail_, "RealityY");
  AddField(TblRptDetail_ReportTitle, TblRptDetail_, "ReportTitle", 150);
  AddField(TblRptDetail_DrawMillimeterDivision, TblRptDetail_, "DrawMillimeterDivision");
  // May be Null: the fax print handlers read it through PipelineDetail and treat Null as false.
  // FaxNumber is read the same way and tested for being empty.
  AddField(TblRptDetail_AddFaxNumber, TblRptDetail_, "AddFaxNumber");
  AddField(TblRptDetail_FaxNumber, TblRptDetail_, "FaxNumber", 16);
  AddField(TblRptDetail_GridStyle, TblRptDetail_, "GridStyle");
  AddField(TblRptDetail_PaperType, TblRptDetail_, "PaperType");
  AddField(TblRptDetail_ClipRange, TblRptDetail_, "ClipRange");
  AddField(TblRptDetail_ResolutionPerMv, TblRptDetail_, "ResolutionPerMv");
  AddField(TblRptDetail_ReportVersion, TblRptDetail_, "ReportVersion");
  // Columns such as this one carry the captions of the report as data in the detail row. The
  // caption handler table refers to many of them by name, and TemplateHandlers looks those up when
  // the templates are created, so removing one affects template creation and not just a single
  // label.
  AddField(TblRptDetail_lblSubscriberNumber, TblRptDetail_, "lblSubscriberNumber", 40);
  AddField(TblRptDetail_lblPatientID, TblRptDetail_, "lblPatientID", 20);
  AddField(TblRptDetail_lblPatientFirstName, TblRptDetail_, "lblPatientFirstName", 40);
  AddField(TblRptDetail_lblPatientLastName, TblRptDetail_, "lblPatientLastName", 40);
  AddField(TblRptDetail_lblSex, TblRptDetail_, "lblSex", 20);
  AddField(TblRptDetail_lblAge, TblRptDetail_, "lblAge", 20);
  AddField(TblRptDetail_lblFaxNumber, TblRptDetail_, "lblFaxNumber", 20);
  AddField(TblRptDetail_lblPageNumber, TblRptDetail_, "lblPageNumber", 20);
  AddField(TblRptDetail_lblEventNumber, TblRptDetail_, "lblEventNumber", 20);
  AddField(TblRptDetail_lblECGReferral, TblRptDetail_, "lblECGReferral", 255);
  AddField(TblRptDetail_lblAddress, TblRptDetail_, "lblAddress", 20);
  AddField(TblRptDetail_lblInter_Physician, TblRptDetail_, "lblInter_Physician", 40);
  AddField(TblRptDetail_lblSignature, TblRptDetail_, "lblSignature", 20);
  AddField(TblRptDetail_lblResolution, TblRptDetail_, "lblResolution", 20);
  AddField(TblRptDetail_lblMonitor, TblRptDetail_, "lblMonitor", 20);
  AddField(TblRptDetail_lblRecorded_By, TblRptDetail_, "lblRecorded_By", 20);
  AddField(TblRptDetail_lblPrinted, TblRptDetail_, "lblPrinted", 20);
  AddField(TblRptDetail_lblRecorded, TblRptDetail_, "lblRecorded", 20);
  AddField(TblRptDetail_lblHR, TblRptDetail_, "lblHR", 20);
  AddField(TblRptDetail_lblHR_Low, TblRptDetail_, "lblHR_Low", 20);
  AddField(TblRptDetail_lblHR_Average, TblRptDetail_, "lblHR_Average", 20);
  AddField(TblRptDetail_lblHR_High, TblRptDetail_, "lblHR_High", 20);
  AddField(TblRptDetail_lblBP, TblRptDetail_, "lblBP", 20);
  AddField(TblRptDetail_lblSys_Dia, TblRptDetail_, "lblSys_Dia", 20);
  AddField(TblRptDetail_lblQTC, TblRptDetail_, "lblQTC", 20);
  AddField(TblRptDetail_lblQRS, TblRptDetail_, "lblQRS", 20);
  AddField(TblRptDetail_lblPR, TblRptDetail_, "lblPR", 20);
  AddField(TblRptDetail_lblQT, TblRptDetail_, "lblQT", 20);
  AddField(TblRptDetail_lblST, TblRptDetail_, "lblST", 20);
  AddField(TblRptDetail_lblR_R, TblRptDetail_, "lblR_R", 20);
  AddField(TblRptDetail_lblEmergency, TblRptDetail_, "lblEmergency", 20);
  AddField(TblRptDetail_lblAmbulance_Ordered, TblRptDetail_, "lblAmbulance_Ordered", 40);
  AddField(TblRptDetail_lblNotify_Physician, TblRptDetail_, "lblNotify_Physician", 40);
  AddField(TblRptDetail_lblBPM, TblRptDetail_, "lblBPM", 20);
  AddField(TblRptDetail_lblMSec, TblRptDetail_, "lblMSec", 20);
  AddField(TblRptDetail_lblmmHg, TblRptDetail_, "lblmmHg", 20);
  AddField(TblRptDetail_lblSymptoms, TblRptDetail_, "lblSymptoms", 20);
  AddField(TblRptDetail_lblMedicines, TblRptDetail_, "lblMedicines", 20);
  AddField(TblRptDetail_lblRemarks, TblRptDetail_, "lblRemarks", 20);
  AddField(TblRptDetail_lblMedical_History, TblRptDetail_, "lblMedical_History", 20);
  AddField(TblRptDetail_lblDiagnosis, TblRptDetail_, "lblDiagnosis", 20);
  AddField(TblRptDetail_lblMM, TblRptDetail_, "lblMM", 20);
  AddField(TblRptDetail_lblRate_BPM, TblRptDetail_, "lblRate_BPM", 20);
  AddField(TblRptDetail_lblPhysicianInterpretation, TblRptDetail_, "lblPhysicianInterpretation", 50);
  AddField(TblRptDetail_lblPhysicianSignature, TblRptDetail_, "lblPhysicianSignature", 50);
  AddField(TblRptDetail_lblMDContacted, TblRptDetail_, "lblMDContacted", 20);
  AddField(TblRptDetail_lblParamedicsContacted, TblRptDetail_, "lblParamedicsContacted", 50);
  AddField(TblRptDetail_lblLeadName, TblRptDetail_, "lblLeadName", 20);
  AddField(TblRptDetail_lblECGAnalysis, TblRptDetail_, "lblECGAnalysis", 20);
  AddField(TblRptDetail_lblPR_Dorvesh, TblRptDetail_, "lblPR_Dorvesh", 20);
  AddField(TblRptDetail_lblQRS_Dorvesh, TblRptDetail_, "lblQRS_Dorvesh", 20);
  AddField(TblRptDetail_lblST_Dorvesh, TblRptDetail_, "lblST_Dorvesh", 20);
  AddField(TblRptDetail_PreviewFormCaption, TblRptDetail_, "PreviewFormCaption", 40);
  // From here to ClipRange_Comp each column has a namesake without the suffix, and where a size is
  // given the two agree, for example 25 for MonitorExpression and 5 for EventNumber. A change to
  // one width belongs in its partner as well.
  AddField(TblRptDetail_Recorded_By_O_Last_Name_Comp, TblRptDetail_, "Recorded_By_O_Last_Name_Comp", 25);
  AddField(TblRptDetail_MonitorExpression_Comp, TblRptDetail_, "MonitorExpression_Comp", 25);
  AddField(TblRptDetail_ECGDate_Comp, TblRptDetail_, "ECGDate_Comp");
  AddField(TblRptDetail_Resolution_Comp, TblRptDetail_, "Resolution_Comp", 50);
  AddField(TblRptDetail_EventNumber_Comp, TblRptDetail_, "EventNumber_Comp", 5);
  AddField(TblRptDetail_StatusExpression_Comp, TblRptDetail_, "StatusExpression_Comp", 15);
  AddField(TblRptDetail_ResolutionPerMv_Comp, TblRptDetail_, "ResolutionPerMv_Comp");
  AddField(TblRptDetail_BaseX_Comp, TblRptDetail_, "BaseX_Comp");
  AddField(TblRptDetail_BaseY_Comp, TblRptDetail_, "BaseY_Comp");
  AddField(TblRptDetail_RealityX_Comp, TblRptDetail_, "RealityX_Comp");
  AddField(TblRptDetail_RealityY_Comp, TblRptDetail_, "RealityY_Comp");
  AddField(TblRptDetail_ClipRange_Comp, TblRptDetail_, "ClipRange_Comp");
  // CentralizeFirst_Comp and CentralizeSecond_Comp break the pattern of the preceding columns, as
  // no column without the suffix exists for them.
  AddField(TblRptDetail_CentralizeFirst_Comp, TblRptDetail_, "CentralizeFirst_Comp");
  AddField(TblRptDetail_CentralizeSecond_Comp, TblRptDetail_, "CentralizeSecond_Comp");
  AddField(TblRptDetail_Diseases_Hist, TblRptDetail_, "Diseases_Hist");
  AddField(TblRptDetail_lblDiseases, TblRptDetail_, "lblDiseases", 20);
  AddField(TblRptDetail_Allergies_Hist, TblRptDetail_, "Allergies_Hist");
  AddField(TblRptDetail_lblAllergies, TblRptDetail_, "lblAllergies", 20);
  AddField(TblRptDetail_ARefECG, TblRptDetail_, "ARefECG");
  AddField(TblRptDetail_MedicalInfoOnFirstPage, TblRptDetail_, "MedicalInfoOnFirstPage");
  AddField(TblRptDetail_EmailRecipients, TblRptDetail_, "EmailRecipients", 500);
  AddField(TblRptDetail_IsoelectricLinePosition, TblRptDetail_, "IsoelectricLinePosition");
  AddField(TblRptDetail_Phone, TblRptDetail_, "Phone", 16);
  // The columns of the two contacts are attached in mixed order, name 1, phone 2, phone 1, name 2,
  // so code should reach them by name or member and not by position.
  AddField(TblRptDetail_Emerg_Inform_1_Name, TblRptDetail_, "Emerg_Inform_1_Name", 20);
  AddField(TblRptDetail_Emerg_Inform_2_Phone, TblRptDetail_, "Emerg_Inform_2_Phone", 16);
  AddField(TblRptDetail_Emerg_Inform_1_Phone, TblRptDetail_, "Emerg_Inform_1_Phone", 16);
  AddField(TblRptDetail_Emerg_Inform_2_Name, TblRptDetail_, "Emerg_Inform_2_Name", 20);
  AddField(TblRptDetail_XmmToSec, TblRptDetail_, "XmmToSec");
  AddField(TblRptDetail_YmmToSec, TblRptDetail_, "YmmToSec");
  AddField(TblRptDetail_lblTransactionID, TblRptDetail_, "lblTransactionID", 20);
  // An empty value hides the component served by lblDBTransactionIDComPrint.
  AddField(TblRptDetail_TransactionID, TblRptDetail_, "TransactionID", 20);
  AddField(TblRptDetail_MeasuredLeadName, TblRptDetail_, "MeasuredLeadName", 20);
  AddField(TblRptDetail_ClipOffset, TblRptDetail_, "ClipOffset");
  AddField(TblRptDetail_ClipOffsetComp, TblRptDetail_, "ClipOffsetComp");
  AddField(TblRptDetail_ObjectID_COM, TblRptDetail_, "ObjectID_COM", 100);
  // The print handlers of the second channel act only when this count is above 1.
  AddField(TblRptDetail_ChanelCountPerRec, TblRptDetail_, "ChanelCountPerRec");
  AddField(TblRptDetail_CurvePenWidth, TblRptDetail_, "CurvePenWidth");
  AddField(TblRptDetail_BoardPenWidth, TblRptDetail_, "BoardPenWidth");
  AddField(TblRptDetail_MillimetreAsDots, TblRptDetail_, "MillimetreAsDots");
  // The spelling differs between related columns, "Chanell1Inverted" here and "lblChanel1Inverted"
  // below. Lookups go by these exact names, so a correction in one place would lose the column
  // elsewhere.
  AddField(TblRptDetail_Chanell1Inverted, TblRptDetail_, "Chanell1Inverted");
  AddField(TblRptDetail_Chanell2Inverted, TblRptDetail_, "Chanell2Inverted");
  AddField(TblRptDetail_lblChanel1Inverted, TblRptDetail_, "lblChanel1Inverted", 20);
  AddField(TblRptDetail_lblChanel2Inverted, TblRptDetail_, "lblChanel2Inverted", 20);
  AddField(TblRptDetail_lblECGInverted, TblRptDetail_, "lblECGInverted", 20);
  AddField(TblRptDetail_DoctorName, TblRptDetail_, "DoctorName", 50);
  AddField(TblRptDetail_MonitorSN, TblRptDetail_, "MonitorSN", 20);
  AddField(TblRptDetail_lblDoctor, TblRptDetail_, "lblDoctor", 20);
  AddField(TblRptDetail_lblMonitorSN, TblRptDetail_, "lblMonitorSN", 20);
  AddField(TblRptDetail_lblClinic, TblRptDetail_, "lblClinic", 20);
  AddField(TblRptDetail_lblClinicFax, TblRptDetail_, "lblClinicFax", 20);
  AddField(TblRptDetail_ClinicName, TblRptDetail_, "ClinicName", 30);
  AddField(TblRptDetail_ClinicFax, TblRptDetail_, "ClinicFax", 30);
  AddField(TblRptDetail_lblDate_Of_Birth, TblRptDetail_, "lblDate_Of_Birth", 20);
  AddField(TblRptDetail_DoctorFax, TblRptDetail_, "DoctorFax", 20);
  AddField(TblRptDetail_lblDoctorFax, TblRptDetail_, "lblDoctorFax", 20);
  AddField(TblRptDetail_ReportHeaderType, TblRptDetail_, "ReportHeaderType");
  AddField(TblRptDetail_lblMedicalInformation, TblRptDetail_, "lblMedicalInformation", 30);
  AddField(TblRptDetail_SubstituteSummaryByClinicalNotes, TblRptDetail_, "SubstituteSummaryByClinicalNotes");
  AddField(TblRptDetail_lblClinicalNotes, TblRptDetail_, "lblClinicalNotes", 20);
  AddField(TblRptDetail_lblClinicalNotesList, TblRptDetail_, "lblClinicalNotesList", 20);
  AddField(TblRptDetail_lblClinicalNotesDateTaken, TblRptDetail_, "lblClinicalNotesDateTaken", 20);
  AddField(TblRptDetail_lblClinicalNotesSignedByPhys, TblRptDetail_, "lblClinicalNotesSignedByPhys", 30);
  AddField(TblRptDetail_Sec, TblRptDetail_, "Sec", 20);
  AddField(TblRptDetail_Mv, TblRptDetail_, "Mv", 20);
  AddField(TblRptDetail_FullCombinedName, TblRptDetail_, "FullCombinedName");
  AddField(TblRptDetail_lblFirstMiddleLastName, TblRptDetail_, "lblFirstMiddleLastName", 50);
  AddField(TblRptDetail_Middle_Name, TblRptDetail_, "Middle_Name", 25);
  // Calculated, so its value comes from TblRptDetail_CalcFields and not from stored data. The size
  // fits the longest result: 25 for the first name, a blank, 25 for the middle name, a blank and
  // 35 for the last name make 87.
  AddField(TblRptDetail_FirstMiddleLastName, TblRptDetail_, "FirstMiddleLastName", 87, fkCalculated);
  // Also calculated. First name, blank and middle name need at most 25 + 1 + 25 = 51 characters,
  // which leaves room within 80.
  AddField(TblRptDetail_FirstMiddleName, TblRptDetail_, "FirstMiddleName", 80, fkCalculated);
  AddField(TblRptDetail_MillimetersColor, TblRptDetail_, "MillimetersColor");
  AddField(TblRptDetail_lblMeasuredParameters, TblRptDetail_, "lblMeasuredParameters", 20);
  AddField(TblRptDetail_MeasuredParametersTitleBackGroundColor, TblRptDetail_,
           "MeasuredParametersTitleBackGroundColor");
  AddField(TblRptDetail_PrintSummaryPage, TblRptDetail_, "PrintSummaryPage");
  AddField(TblRptDetail_LongCondensedRemarkLabel, TblRptDetail_, "LongCondensedRemarkLabel", 200);
  AddField(TblRptDetail_ReferralLabel, TblRptDetail_, "ReferralLabel", 20);
  AddField(TblRptDetail_ReportMainGridColor, TblRptDetail_, "ReportMainGridColor");
  AddField(TblRptDetail_PointsPerSecond, TblRptDetail_, "PointsPerSecond");
  AddField(TblRptDetail_BitsResolution, TblRptDetail_, "BitsResolution");
  AddField(TblRptDetail_ExpandingReportSummaryFields, TblRptDetail_, "ExpandingReportSummaryFields", 20);
  AddField(TblRptDetail_ExpandingReportSummaryTitlesBackgroundColor, TblRptDetail_,
           "ExpandingReportSummaryTitlesBackgroundColor");
  AddField(TblRptDetail_PrintExpandingReportEmptySummaryFields, TblRptDetail_,
           "PrintExpandingReportEmptySummaryFields");
  AddField(TblRptDetail_Amp_Range, TblRptDetail_, "Amp_Range");
  AddField(TblRptDetail_LinesPerPage, TblRptDetail_, "LinesPerPage");
  AddField(TblRptDetail_Min_Max_From_Seconds, TblRptDetail_, "Min_Max_From_Seconds");
  AddField(TblRptDetail_Adu, TblRptDetail_, "Adu");
  // OnPrint_Filter shows its sender on a permitted page only while this is true.
  AddField(TblRptDetail_IsRawLeads, TblRptDetail_, "IsRawLeads");
  AddField(TblRptDetail_IsNotch, TblRptDetail_, "IsNotch");
  AddField(TblRptDetail_IsLowPass, TblRptDetail_, "IsLowPass");
  AddField(TblRptDetail_MainFilterLabel, TblRptDetail_, "MainFilterLabel", 20);
  AddField(TblRptDetail_BaselineLabel, TblRptDetail_, "BaselineLabel", 20);
  AddField(TblRptDetail_MainFilter, TblRptDetail_, "MainFilter", 20);
  AddField(TblRptDetail_Baseline, TblRptDetail_, "Baseline", 20);
  AddField(TblRptDetail_EMG, TblRptDetail_, "EMG", 20);
  AddField(TblRptDetail_IsBlWander, TblRptDetail_, "IsBlWander");
  AddField(TblRptDetail_EmgLabel, TblRptDetail_, "EmgLabel", 20);
  AddField(TblRptDetail_InvertedLabel, TblRptDetail_, "InvertedLabel", 20);
  AddField(TblRptDetail_Ch1Label, TblRptDetail_, "Ch1Label", 20);
  AddField(TblRptDetail_Ch2Label, TblRptDetail_, "Ch2Label", 20);
  // The three bracket captions, like Ch1Label and Ch2Label, are served by the Field caption rule
  // and not by the Brackets rule, in spite of their names.
  AddField(TblRptDetail_MmBrackets, TblRptDetail_, "MmBrackets", 20);
  AddField(TblRptDetail_SecBrackets, TblRptDetail_, "SecBrackets", 20);
  AddField(TblRptDetail_MvBrackets, TblRptDetail_, "MvBrackets", 20);
  AddField(TblRptDetail_PrintInterpretingPhysicianSignatureOnExpandingReport, TblRptDetail_,
           "PrintInterpretingPhysicianSignatureOnExpandingReport");
  AddField(TblRptDetail_Inter_Physician_CodeTitleNames, TblRptDetail_, "Inter_Physician_CodeTitleNames", 100);
  AddField(TblRptDetail_FontCharSet, TblRptDetail_, "FontCharSet");
  AddField(TblRptDetail_IsChangeReportsFonts, TblRptDetail_, "IsChangeReportsFonts");
  AddField(TblRptDetail_ReportsFontName, TblRptDetail_, "ReportsFontName", 20);
  AddField(TblRptDetail_CompanyLabel, TblRptDetail_, "CompanyLabel", 20);
  AddField(TblRptDetail_PatientCodeLabel, TblRptDetail_, "PatientCodeLabel", 20);
  AddField(TblRptDetail_PatientIDLabel, TblRptDetail_, "PatientIDLabel", 20);
  AddField(TblRptDetail_DetailDataSetVersion, TblRptDetail_, "DetailDataSetVersion");
  AddField(TblRptDetail_SeriesColor, TblRptDetail_, "SeriesColor");
  AddField(TblRptDetail_CompanyCode, TblRptDetail_, "CompanyCode", 20);

  // This column is bound by name to the divider curve in CreateReportData, and the lead tables
  // below repeat the name for their own series and curves.
  AddField(TblRptLeads_Lead_Data, TblRptLeads_, "Lead_Data");
  AddField(TblRptLeads_LeadName, TblRptLeads_, "LeadName", 15);
  AddField(TblRptLeads_DivideTo, TblRptLeads_, "DivideTo");
  AddField(TblRptLeads_ClipRange, TblRptLeads_, "ClipRange");
  AddField(TblRptLeads_ChanelNo, TblRptLeads_, "ChanelNo");
  AddField(TblRptLeads_IsInverted, TblRptLeads_, "IsInverted");
  AddField(TblRptLeads_MarkerRealBottom, TblRptLeads_, "MarkerRealBottom");
  AddField(TblRptLeads_MarkerRealTop, TblRptLeads_, "MarkerRealTop");
  AddField(TblRptLeads_LeadType, TblRptLeads_, "LeadType");

  // The four notes columns have to be attached before the table is opened at the end of this
  // method, because a memory table takes its structure from its fields. The same four names are
  // listed again for PipelineClinicNotes, so a new column needs an entry there too.
  AddField(TblRptClinicNotes_TAKEN_DATE, TblRptClinicNotes_, "TAKEN_DATE");
  AddField(TblRptClinicNotes_Note, TblRptClinicNotes_, "Note");
  // This column is 20 wide here but 8 in TblRptDetail_, so the two are not interchangeable despite
  // the shared name. The table prefix keeps their component names distinct.
  AddField(TblRptClinicNotes_Inter_Physician_Code, TblRptClinicNotes_, "Inter_Physician_Code", 20);
  AddField(TblRptClinicNotes_Created_By_Operator, TblRptClinicNotes_, "Created_By_Operator", 20);

  // This table has its own naming and widths: PartitionName and UserCode have no underscore,
  // unlike Partition_Name and User_Code in the detail table, and EventNumber is 20 wide instead of
  // 5. Copying a row between the two by matching column names would miss some of them.
  AddField(TblScp_PartitionName, TblScp_, "PartitionName", 20);
  AddField(TblScp_SiteName, TblScp_, "SiteName", 20);
  AddField(TblScp_Category, TblScp_, "Category");
  AddField(TblScp_UserCode, TblScp_, "UserCode", 20);
  AddField(TblScp_ECGDate, TblScp_, "ECGDate");
  AddField(TblScp_EventNumber, TblScp_, "EventNumber", 20);
  AddField(TblScp_MonitorType, TblScp_, "MonitorType", 20);
  AddField(TblScp_MonitorCode, TblScp_, "MonitorCode");
  AddField(TblScp_CompanyName, TblScp_, "CompanyName", 40);
  AddField(TblScp_PatientID, TblScp_, "PatientID", 20);

  // The lead tables have no field members: their columns are looked up by name.
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot) {
    // LeadTable is usable at this point because the first loop has already set the thirteen
    // members.
    TdxMemData* Table = LeadTable(Slot);
    // These four locals exist to tell AddField which field class to create. Their null value is
    // never read, since MakeField only writes to the member, and the pointers may be dropped after
    // each pass because the module owns the components.
    TBlobField* LeadData = nullptr;
    TWideStringField* LeadName = nullptr;
    TIntegerField* MarkerRealTop = nullptr;
    TIntegerField* MarkerRealBottom = nullptr;
    // The component name again comes from the table, such as "tblLead1_Lead_Data" for slot 1, so
    // the same four columns can exist once per slot without a clash.
    AddField(LeadData, Table, "Lead_Data");
    // The width of 15 equals that of LeadName in TblRptLeads_, so a name that fits one table fits
    // the other.
    AddField(LeadName, Table, "LeadName", 15);
    // Both marker columns are created for every slot, although CreateReportData lists them only in
    // the pipelines of slots 1 and 2.
    AddField(MarkerRealTop, Table, "MarkerRealTop");
    AddField(MarkerRealBottom, Table, "MarkerRealBottom");
  }

  // The closure keeps a bare pointer to the module. That holds because the table belongs to the
  // module and does not outlive it. Without this handler the two calculated name columns would
  // stay unfilled.
  TblRptDetail_->OnCalcFields = [this](TDataSet* DataSet) { TblRptDetail_CalcFields(DataSet); };
  // The clinical notes are open as soon as the module exists.
  TblRptClinicNotes_->Open();
}

// Returns the table of a slot counted from 1 and throws ERangeError for any other number. The
// module keeps ownership of the result. Before CreateTables has run there is no table to return.
TdxMemData* TdtmRptTable::LeadTable(int32_t Slot) const
{
  // The list is rebuilt from the members on each call, so it reflects their current values. Its
  // order has to match the list in CreateTables, or a slot would return a table named for another
  // slot.
  const std::array<TdxMemData*, LeadSlotCount> Leads = {tblLead1_,  tblLead2_,  tblLead3_, tblLead4_, tblLead5_,
                                                        tblLead6_,  tblLead7_,  tblLead8_, tblLead9_, tblLead10_,
                                                        tblLead11_, tblLead12_, tblLead13_};
  // The check has to precede the indexing, which does no range check of its own. Slot 0 would
  // otherwise turn into -1 and, once cast to size_t, into a huge index; slot 14 would read past
  // the last entry.
  if (Slot < 1 || Slot > LeadSlotCount)
    throw ERangeError("Lead slot " + std::to_string(Slot) + " out of range");
  // After the check the difference lies between 0 and 12, so the cast cannot wrap.
  return Leads[static_cast<size_t>(Slot - 1)];
}

// Fills the two calculated name columns of the record being calculated. The argument serves only
// the guard; the values are read and written through the module's own detail field members.
void TdtmRptTable::TblRptDetail_CalcFields(TDataSet* DataSet)
{
  // Calculated fields may be assigned only while the table is in its calculation state, so a call
  // at another time, or without a table, returns without touching anything.
  if (DataSet == nullptr || DataSet->State() != dsCalcFields)
    return;
  // Blanks are added whether or not a part is empty. With "Ann", "May" and "Lee" this gives "Ann
  // May", and the full name below becomes "Ann May Lee".
  const std::string FirstMiddle = TblRptDetail_First_Name->AsString() + " " + TblRptDetail_Middle_Name->AsString();
  TblRptDetail_FirstMiddleName->SetAsString(FirstMiddle);
  // Builds on the local string instead of reading FirstMiddleName back, so the result does not
  // depend on that column's size.
  TblRptDetail_FirstMiddleLastName->SetAsString(FirstMiddle + " " + TblRptDetail_Last_Name->AsString());
}
