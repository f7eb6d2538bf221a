/*
 * Builds the in-memory tables that a report is loaded into, from static column lists, and looks up
 * the lead tables by number. CreateTables passes each list to AddTable, which makes a table and
 * its field components under the module's ownership, and the module's members keep the resulting
 * pointers. It has to run before the obsolete-file loader, which takes the three report tables
 * from those members, and before LeadTable, which just reads the thirteen lead members.
 */
#include "dmRptTableLib.h"

#include "data/Field.h"

#include <string>

namespace Kelvor {

namespace {

// One row of a column list, from which AddTable makes one field. Rows hold only constants, so a
// list can serve several tables, as LeadTableColumns does for the lead slots.
struct TColumn
{
  // Used twice: as the field name within the table and as the tail of the field component's name.
  // It must therefore be unique within its list.
  const char* Name;
  // Selects the kind of field that CreateFieldOfType makes.
  TFieldType Type;
  // Length given to the field. Zero means that no size is set and the field keeps what it was
  // created with, as the numeric, date, boolean, memo and blob rows do.
  int32_t Size;
};

// The Detail columns of the obsolete report files: the viewer's first 176 columns with 8-bit text and small-integer
// paper scales, then ECGPagesOnly.
const TColumn DetailColumns[] = {
    {"ReportType", ftInteger, 0},
    {"Partition_Name", ftString, 20},
    {"ECGDate", ftDateTime, 0},
    {"Category", ftSmallint, 0},
    {"EventNumber", ftString, 5},
    {"User_Code", ftString, 40},
    {"PatientID", ftString, 20},
    {"Last_Name", ftString, 35},
    {"First_Name", ftString, 25},
    {"Sex", ftString, 10},
    {"Date_Of_Birth", ftDateTime, 0},
    {"Recorded_By_Code", ftString, 8},
    {"Recorded_By_O_Last_Name", ftString, 25},
    {"Inter_Physician_Code", ftString, 8},
    {"Inter_Physician_Last_Name", ftString, 25},
    {"Inter_Physician_First_Name", ftString, 20},
    {"Inter_Physician_Signature", ftBlob, 0},
    {"Ecg_Referral", ftMemo, 0},
    {"Address1", ftString, 35},
    {"Address2", ftString, 35},
    {"City", ftString, 20},
    {"State", ftString, 5},
    {"Zipcode", ftString, 10},
    {"Country", ftString, 20},
    {"HR_Low", ftSmallint, 0},
    {"HR_Average", ftSmallint, 0},
    {"HR_High", ftSmallint, 0},
    {"BP", ftString, 13},
    {"QTC", ftFloat, 0},
    {"QRS", ftSmallint, 0},
    {"PR", ftSmallint, 0},
    {"QT", ftSmallint, 0},
    {"ST", ftFloat, 0},
    {"R_R", ftSmallint, 0},
    {"Medicines_Hist", ftMemo, 0},
    {"Medicines", ftMemo, 0},
    {"Remarks", ftMemo, 0},
    {"Resolution", ftString, 50},
    {"Symptoms", ftMemo, 0},
    {"Diagnosis", ftMemo, 0},
    {"Emergency", ftString, 5},
    {"Ambulance_Ordered", ftString, 5},
    {"Notify_Physician", ftString, 5},
    {"Age", ftString, 5},
    {"MonitorExpression", ftString, 25},
    {"StatusExpression", ftString, 15},
    {"BaseX", ftFloat, 0},
    {"BaseY", ftFloat, 0},
    {"RealityX", ftFloat, 0},
    {"RealityY", ftFloat, 0},
    {"ReportTitle", ftString, 150},
    {"DrawMillimeterDivision", ftBoolean, 0},
    {"AddFaxNumber", ftBoolean, 0},
    {"FaxNumber", ftString, 16},
    {"GridStyle", ftInteger, 0},
    {"PaperType", ftInteger, 0},
    {"ClipRange", ftInteger, 0},
    {"ResolutionPerMv", ftInteger, 0},
    {"ReportVersion", ftInteger, 0},
    {"lblSubscriberNumber", ftString, 40},
    {"lblPatientID", ftString, 20},
    {"lblPatientFirstName", ftString, 40},
    {"lblPatientLastName", ftString, 40},
    {"lblSex", ftString, 20},
    {"lblAge", ftString, 20},
    {"lblFaxNumber", ftString, 20},
    {"lblPageNumber", ftString, 20},
    {"lblEventNumber", ftString, 20},
    {"lblECGReferral", ftString, 255},
    {"lblAddress", ftString, 20},
    {"lblInter_Physician", ftString, 40},
    {"lblSignature", ftString, 20},
    {"lblResolution", ftString, 20},
    {"lblMonitor", ftString, 20},
    {"lblRecorded_By", ftString, 20},
    {"lblPrinted", ftString, 20},
    {"lblRecorded", ftString, 20},
    {"lblHR", ftString, 20},
    {"lblHR_Low", ftString, 20},
    {"lblHR_Average", ftString, 20},
    {"lblHR_High", ftString, 20},
    {"lblBP", ftString, 20},
    {"lblSys_Dia", ftString, 20},
    {"lblQTC", ftString, 20},
    {"lblQRS", ftString, 20},
    {"lblPR", ftString, 20},
    {"lblQT", ftString, 20},
    {"lblST", ftString, 20},
    {"lblR_R", ftString, 20},
    {"lblEmergency", ftString, 20},
    {"lblAmbulance_Ordered", ftString, 40},
    {"lblNotify_Physician", ftString, 40},
    {"lblBPM", ftString, 20},
    {"lblMSec", ftString, 20},
    {"lblmmHg", ftString, 20},
    {"lblSymptoms", ftString, 20},
    {"lblMedicines", ftString, 20},
    {"lblRemarks", ftString, 20},
    {"lblMedical_History", ftString, 20},
    {"lblDiagnosis", ftString, 20},
    {"lblMM", ftString, 20},
    {"lblRate_BPM", ftString, 20},
    {"lblPhysicianInterpretation", ftString, 50},
    {"lblPhysicianSignature", ftString, 50},
    {"lblMDContacted", ftString, 20},
    {"lblParamedicsContacted", ftString, 50},
    {"lblLeadName", ftString, 20},
    {"lblECGAnalysis", ftString, 20},
    {"lblPR_Dorvesh", ftString, 20},
    {"lblQRS_Dorvesh", ftString, 20},
    {"lblST_Dorvesh", ftString, 20},
    {"PreviewFormCaption", ftString, 40},
    {"Recorded_By_O_Last_Name_Comp", ftString, 25},
    {"MonitorExpression_Comp", ftString, 25},
    {"ECGDate_Comp", ftDateTime, 0},
    {"Resolution_Comp", ftString, 50},
    {"EventNumber_Comp", ftString, 5},
    {"StatusExpression_Comp", ftString, 15},
    {"ResolutionPerMv_Comp", ftInteger, 0},
    {"BaseX_Comp", ftFloat, 0},
    {"BaseY_Comp", ftFloat, 0},
    {"RealityX_Comp", ftFloat, 0},
    {"RealityY_Comp", ftFloat, 0},
    {"ClipRange_Comp", ftInteger, 0},
    {"CentralizeFirst_Comp", ftBoolean, 0},
    {"CentralizeSecond_Comp", ftBoolean, 0},
    {"Diseases_Hist", ftMemo, 0},
    {"lblDiseases", ftString, 20},
    {"Allergies_Hist", ftMemo, 0},
    {"lblAllergies", ftString, 20},
    {"ARefECG", ftBoolean, 0},
    {"MedicalInfoOnFirstPage", ftBoolean, 0},
    {"EmailRecipients", ftString, 500},
    {"IsoelectricLinePosition", ftBoolean, 0},
    {"Phone", ftString, 16},
    {"Emerg_Inform_1_Name", ftString, 20},
    {"Emerg_Inform_2_Phone", ftString, 16},
    {"Emerg_Inform_1_Phone", ftString, 16},
    {"Emerg_Inform_2_Name", ftString, 20},
    {"XmmToSec", ftSmallint, 0},
    {"YmmToSec", ftSmallint, 0},
    {"lblTransactionID", ftString, 20},
    {"TransactionID", ftString, 20},
    {"MeasuredLeadName", ftString, 20},
    {"ClipOffset", ftFloat, 0},
    {"ClipOffsetComp", ftFloat, 0},
    {"ObjectID_COM", ftString, 100},
    {"ChanelCountPerRec", ftInteger, 0},
    {"CurvePenWidth", ftInteger, 0},
    {"BoardPenWidth", ftInteger, 0},
    {"MillimetreAsDots", ftBoolean, 0},
    {"Chanell1Inverted", ftBoolean, 0},
    {"Chanell2Inverted", ftBoolean, 0},
    {"lblChanel1Inverted", ftString, 20},
    {"lblChanel2Inverted", ftString, 20},
    {"lblECGInverted", ftString, 20},
    {"DoctorName", ftString, 50},
    {"MonitorSN", ftString, 20},
    {"lblDoctor", ftString, 20},
    {"lblMonitorSN", ftString, 20},
    {"lblClinic", ftString, 20},
    {"lblClinicFax", ftString, 20},
    {"ClinicName", ftString, 30},
    {"ClinicFax", ftString, 30},
    {"lblDate_Of_Birth", ftString, 20},
    {"DoctorFax", ftString, 20},
    {"lblDoctorFax", ftString, 20},
    {"ReportHeaderType", ftInteger, 0},
    {"lblMedicalInformation", ftString, 30},
    {"SubstituteSummaryByClinicalNotes", ftBoolean, 0},
    {"lblClinicalNotes", ftString, 20},
    {"lblClinicalNotesList", ftString, 20},
    {"lblClinicalNotesDateTaken", ftString, 20},
    {"lblClinicalNotesSignedByPhys", ftString, 30},
    {"Sec", ftString, 20},
    {"Mv", ftString, 20},
    {"ECGPagesOnly", ftBoolean, 0},
};

// Layout of the table that the tables file marks with bit 1 of its table set. ClipRange also
// occurs in the Detail list, and the two stay apart only through the table name put before each
// component name.
const TColumn LeadsColumns[] = {
    {"Lead_Data", ftBlob, 0},    {"LeadName", ftString, 15},  {"DivideTo", ftInteger, 0},
    {"ClipRange", ftInteger, 0}, {"ChanelNo", ftSmallint, 0}, {"IsInverted", ftBoolean, 0},
};

// Layout of the table behind bit 2 of the table set: a set of 3 carries Detail and Leads but no
// notes. Inter_Physician_Code is 20 long here against 8 in the Detail list, so the two lists can't
// share a row.
const TColumn ClinicNotesColumns[] = {
    {"TAKEN_DATE", ftDateTime, 0},
    {"Note", ftMemo, 0},
    {"Inter_Physician_Code", ftString, 20},
    {"Created_By_Operator", ftString, 20},
};

// Layout common to the numbered lead tables. The tables file loader doesn't fill these; it is
// handed only the Detail, Leads and ClinicNotes tables.
const TColumn LeadTableColumns[] = {
    {"Lead_Data", ftBlob, 0},
    {"LeadName", ftString, 15},
    {"MarkerRealTop", ftInteger, 0},
    {"MarkerRealBottom", ftInteger, 0},
};

// A table named Name owned by Owner with one field component per column, each named after the table and column.
template <size_t N> TTessalyMemData* AddTable(TComponent& Owner, const std::string& Name, const TColumn (&Columns)[N])
{
  // Owner is the module, for the table as well as for its fields below, so the caller gets a
  // pointer it must not free.
  auto* Table = TComponent::Create<TTessalyMemData>(Owner);
  Table->SetName(Name);
  // N is deduced from the array, so a row added to a list becomes a field without any count to
  // update. Fields are made in list order.
  for (const TColumn& C : Columns) {
    TField* Field = CreateFieldOfType(C.Type, &Owner);
    // The table name comes first because fields of different tables share one owner: ClipRange
    // becomes TblRptDetail_ClipRange in one table and TblRptLeads_ClipRange in the other. Renaming
    // a table therefore renames its field components too.
    Field->SetName(Name + C.Name);
    Field->SetFieldName(C.Name);
    // A row such as ECGDate with size 0 skips the call, while State gets a length of 5.
    if (C.Size > 0)
      Field->SetSize(C.Size);
    // The field joins the table last, when its name, column name and size are already in place.
    Field->SetDataSet(Table);
  }
  return Table;
}

} // namespace

// Makes the tables and stores them in the module's members. Except for the clinical notes they are
// left closed here; the loader closes and opens the three report tables itself before reading into
// them.
void TdtmRptTable::CreateTables()
{
  TblRptDetail_ = AddTable(*this, "TblRptDetail_", DetailColumns);
  TblRptLeads_ = AddTable(*this, "TblRptLeads_", LeadsColumns);
  TblRptClinicNotes_ = AddTable(*this, "TblRptClinicNotes_", ClinicNotesColumns);
  // Holds the addresses of the members rather than their values, so the loop below can assign to
  // them. The order fixes which member belongs to which slot and must match the list in LeadTable.
  // If LeadSlotCount grows, both lists need the new members, since a missing entry would be a null
  // address that the loop writes through.
  TTessalyMemData** const Leads[LeadSlotCount] = {&tblLead1_,  &tblLead2_,  &tblLead3_, &tblLead4_, &tblLead5_,
                                                  &tblLead6_,  &tblLead7_,  &tblLead8_, &tblLead9_, &tblLead10_,
                                                  &tblLead11_, &tblLead12_, &tblLead13_};
  // Slots count from 1 and the array from 0: slot 3 fills tblLead3_ through entry 2, names the
  // table "tblLead3_" and its first field "tblLead3_Lead_Data".
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
    *Leads[Slot - 1] = AddTable(*this, "tblLead" + std::to_string(Slot) + "_", LeadTableColumns);
  // The clinical notes are open as soon as the module exists.
  TblRptClinicNotes_->Open();
}

// Returns the table of a slot numbered from 1 to LeadSlotCount; the module keeps ownership. A slot
// outside that range raises ERangeError instead of giving null.
TTessalyMemData* TdtmRptTable::LeadTable(int32_t Slot) const
{
  // Copies the member pointers at each call, so the result reflects what the members hold now.
  const std::array<TTessalyMemData*, LeadSlotCount> Leads = {tblLead1_,  tblLead2_,  tblLead3_, tblLead4_, tblLead5_,
                                                             tblLead6_,  tblLead7_,  tblLead8_, tblLead9_, tblLead10_,
                                                             tblLead11_, tblLead12_, tblLead13_};
  // Has to come before the subtraction and cast below: slot 0 would turn into a huge unsigned
  // index.
  if (Slot < 1 || Slot > LeadSlotCount)
    throw ERangeError("Lead slot " + std::to_string(Slot) + " out of range");
  return Leads[static_cast<size_t>(Slot - 1)];
}

} // namespace Kelvor
