// The report data module's templates: its own message group, the data sources and pipelines over the report tables,
// the lead series and curves, the template families, and the table of handlers the templates name.

#include "dmRptTable.h"
#include "dmRptTableTypes.h"

#include "BuffersBlobFormat.h"
#include "MessageGroup.h"
#include "VCurve.h"
#include "ppPGraph.h"
#include "templates/Templates.h"
#include "utPSeriesDB.h"

#include "report/ppDB.h"

#include <string>

// Ends by throwing in every case, so a caller does not get control back. The name is copied into a
// std::string because a string_view cannot be joined to the literals with the plus operator.
void TdtmRptTable::MissingComponent(std::string_view Name)
{
  throw EComponentError("The report data module has no component \"" + std::string(Name) + "\"");
}

// Creates the module's message group first and then the texts that belong to it. The module owns
// both the group and the items; membership in the group is a separate link.
void TdtmRptTable::CreateMessages()
{
  MessageGroup = TComponent::Create<TMessageGroup>(*this);
  MessageGroup->SetName("MessageGroup");
  // The lambda reads the MessageGroup member when it is called, so the group has to be created
  // before the first item.
  const auto Item = [this](const char* Name, uint16_t Key, const char* Text) {
    auto* I = TComponent::Create<TMessageTextItem>(*this);
    I->SetName(Name);
    I->SetAsString(Text);
    I->SetMessageGroup(MessageGroup);
    // The two keys used below differ, and a further message in this group needs an unused number
    // within the 16-bit range.
    I->SetKey(Key);
  };
  // The %s stays in the stored text as a placeholder, so whoever shows this message has to format
  // it with one string.
  Item("msgInvalidFileFormat", 1, "Invalid file format (%s)");
  Item("txtGraphsNumberDiffSeriesesNumber", 2, "Graphs number and series number mismatch.");
}

// Builds the layers between tables and reports: data sources over the tables, then pipelines,
// series and curves over the data sources. Each layer is handed pointers from the one before, so
// the order matters, and CreateTables must have run. Components whose pointer is not kept in a
// member still live on, owned by the module and identified by name.
void TdtmRptTable::CreateReportData()
{
  const auto Source = [this](const std::string& Name, TDataSet* Table) {
    auto* S = TComponent::Create<TDataSource>(*this);
    S->SetName(Name);
    S->SetDataSet(Table);
    return S;
  };
  // The component name and the user name are set to the same text, so either one identifies the
  // pipeline.
  const auto Pipeline = [this](const std::string& Name, TDataSource* From, bool Visible) {
    auto* P = TComponent::Create<TppDBPipeline>(*this);
    P->SetName(Name);
    P->SetUserName(Name);
    P->SetDataSource(From);
    P->SetVisible(Visible);
    return P;
  };
  dtsRptDetail = Source("dtsRptDetail", TblRptDetail_);
  // The handler is attached after the source has received its table, so that first assignment
  // cannot trigger it.
  dtsRptDetail->OnDataChange = [this](TObject* Sender, TField* Field) { dtsRptDetailDataChange(Sender, Field); };
  dtsRptLeads = Source("dtsRptLeads", TblRptLeads_);
  // Of the lead tables, only the one in slot 1 gets a scroll handler here.
  tblLead1_->AfterScroll = [this](TDataSet* DataSet) { tblLead1_AfterScroll(DataSet); };
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
    dtsLeads[static_cast<size_t>(Slot - 1)] = Source("dtsLead" + std::to_string(Slot), LeadTable(Slot));
  // This source and the next are needed only to connect their pipelines, so local variables are
  // enough.
  TDataSource* ClinicNotes = Source("dtsRptClinicNotes_", TblRptClinicNotes_);
  TDataSource* Scp = Source("dtsScp", TblScp_);

  // Kept in a member because the print handlers for the fax number and the transaction number read
  // their values through it at print time.
  PipelineDetail = Pipeline("PipelineDetail", dtsRptDetail, false);
  Pipeline("PipelineLead", dtsRptLeads, false);
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot) {
    const auto I = static_cast<size_t>(Slot - 1);
    // These names end in an underscore, as in "PipelineLead1_", while the sources are called
    // "dtsLead1". Whoever refers to them by text has to keep the difference.
    TppDBPipeline* P = Pipeline("PipelineLead" + std::to_string(Slot) + "_", dtsLeads[I], false);
    // The pipeline will not open the lead table by itself, so the code that fills a slot has to
    // open it before a report reads it.
    P->SetOpenDataSource(false);
    // RecId is not among the columns made in CreateTables: the memory table adds this record
    // number on its own.
    std::vector<const char*> Fields = {"RecId", "Lead_Data", "LeadName"};
    // Slots 1 and 2 therefore offer five fields and slots 3 to 13 only three, so a template that
    // uses the markers has to take them from one of the first two.
    if (Slot <= 2) {
      Fields.push_back("MarkerRealTop");
      Fields.push_back("MarkerRealBottom");
    }
    // The same text fills both name positions, so the pipeline shows a column under its own name,
    // and the type is left open.
    for (const char* F : Fields)
      P->AddField({F, F, dtNotKnown});
    LeadPipelines[I] = P;
  }
  TppDBPipeline* Notes = Pipeline("PipelineClinicNotes", ClinicNotes, false);
  for (const char* F : {"RecId", "TAKEN_DATE", "Note", "Inter_Physician_Code", "Created_By_Operator"})
    Notes->AddField({F, F, dtNotKnown});
  // The only pipeline created as visible; the others pass false.
  Pipeline("PipelineSCP", Scp, true);

  // The lead series of the slots, bound to the lead tables.
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot) {
    const auto I = static_cast<size_t>(Slot - 1);
    auto* S = TComponent::Create<TPDBLineYSeries>(*this);
    S->SetName("Series" + std::to_string(Slot));
    S->SetDataSource(dtsLeads[I]);
    S->SetDataField("Lead_Data");
    S->SetReadOnly(true);
    // These are starting values. At 250 points per second and two bytes per SmallInt value, one
    // second of a lead takes 500 bytes of sample data, so rate and data type have to match what is
    // stored in Lead_Data.
    S->SetPointsPerSecond(250);
    S->SetAmplitudeRange(5.0);
    S->SetBitsResolution(8);
    S->SetDataType(btSmallInt);
    S->SetAntialiased(false);
    S->SetDrawNegative(false);
    S->SetDrawTopOffset(0);
    S->SetRowSpace(0);
    // The slot series and the data curves read the same lead columns, so both receive the same
    // constant. Changing it for one of them alone would leave the other unable to read the data.
    S->SetPassword(LeadBlobPassword);
    SlotSeries[I] = S;
  }
  // The data curves: one per slot, the divider of long leads and the lead reader of the Leads table.
  const auto DataCurve = [this](const std::string& Name, TDataSource* From, const char* Field, long double ClipRange,
                                TPointsMode Points) {
    // Sets what the data curves have in common. The slot loop below adds its own display settings
    // through the returned pointer.
    auto* C = TComponent::Create<TDbVCurve>(*this);
    C->SetName(Name);
    C->SetDataSource(From);
    C->SetDataField(Field);
    C->SetDataTypeY(btSmallInt);
    C->SetPointsMode(Points);
    C->SetClipRange(ClipRange);
    C->SetPassword(LeadBlobPassword);
    return C;
  };
  for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot) {
    TDbVCurve* C = DataCurve("DBVCurve" + std::to_string(Slot), dtsLeads[static_cast<size_t>(Slot - 1)], "Lead_Data",
                             256, pmValuesY);
    // This and the following settings apply to the slot curves alone; the divider and lead curves
    // keep the defaults for them.
    C->SetReadOnly(true);
    C->SetClipStyle(csClip);
    C->SetClipOffset(64);
    C->Pen().SetColor(clBlue);
    C->Pen().SetWidth(2);
  }
  // The only data curve that takes its points as X and Y pairs; the others read Y values alone. It
  // is kept in a member, while DBVCurveLead can be reached only by name.
  DBVCurveDivider = DataCurve("DBVCurveDivider", dtsRptLeads, "Lead_Data", 1, pmValuesXY);
  DataCurve("DBVCurveLead", dtsRptLeads, "LEAD_DATA", 1, pmValuesY);
  // Makes a curve without data source or field, so its points have to be supplied by code.
  const auto Curve = [this](const char* Name) {
    auto* C = TComponent::Create<TVCurve>(*this);
    C->SetName(Name);
    C->SetDataTypeY(btSmallInt);
    return C;
  };
  VCurveTemp = Curve("VCurveTemp");
  Curve("VCurveSticker")->SetClipStyle(csOffset);
}

// Creates the report templates with their event handlers. The handler table comes first because
// the builder receives it on construction, and building it looks up detail columns, so
// CreateTables must have run. The handlers themselves use PipelineDetail later, which makes
// CreateReportData a requirement before printing.
void TdtmRptTable::CreateTemplates()
{
  // Declared ahead of the builder, so it is destroyed after it and stays valid for as long as the
  // builder may refer to it.
  const tpl::THandlers Handlers = TemplateHandlers();
  tpl::TBuilder B(*this, Handlers);
  tpl::AddRunTemplates(B);
  tpl::AddStandardDonors(B);
  tpl::AddOtherDonors(B);
  // Runs last, so that the check of the report types finds the module with its templates already
  // added.
  rpt::CheckReportTypes(*this, rpt::ReportTypes());
}

namespace {

// The caption rules of the templates' text handlers.
enum class TCaptionRule : uint8_t
{
  // Each rule corresponds to one case of the switch in TemplateHandlers. A new rule without a case
  // there would leave its handlers with an empty event.
  Text,
  ComText,
  Brackets,
  AddColon,
  Field
};

struct TCaptionHandler
{
  // This text is the key under which a template finds the handler, so it has to match the name
  // used in the template exactly.
  const char* Handler;
  TCaptionRule Rule;
  const char* Field; // the Detail caption field
};

// Every caption handler: the text of one Detail caption field by one rule.
constexpr TCaptionHandler CaptionHandlers[] = {
    {"OnPageNumber_GetText", TCaptionRule::Text, "lblPageNumber"},
    {"OnEventNumber_GetText", TCaptionRule::Text, "lblEventNumber"},
    {"lblECGReferralComGetText", TCaptionRule::Text, "lblECGReferral"},
    {"lblAddressComGetText", TCaptionRule::Text, "lblAddress"},
    {"lblSys_DiaComGetText", TCaptionRule::Text, "lblSys_Dia"},
    {"MeasuredParameterLabel_GetText", TCaptionRule::Text, "lblMeasuredParameters"},
    {"PatientCodeCondensedLabel_GetText", TCaptionRule::Text, "PatientCodeLabel"},
    {"PatientIdCondensedLabel_GetText", TCaptionRule::Text, "PatientIDLabel"},
    {"lblRate_BPMGetText", TCaptionRule::Text, "lblRate_BPM"},
    {"lblLeadTextGetText", TCaptionRule::Text, "lblLeadName"},
    {"lblPRGetText", TCaptionRule::Text, "lblPR_Dorvesh"},
    {"lblQRSGetText", TCaptionRule::Text, "lblQRS_Dorvesh"},
    {"lblSTTextGetText", TCaptionRule::Text, "lblST_Dorvesh"},
    {"lblCH2InvertedGetText", TCaptionRule::Text, "lblChanel2Inverted"},
    {"MainLabel_GetText", TCaptionRule::ComText, "MainFilterLabel"},
    {"BaselineLabel_GetText", TCaptionRule::ComText, "BaselineLabel"},
    {"EmgLabel_GetText", TCaptionRule::ComText, "EmgLabel"},
    {"CompanyLabel_GetText", TCaptionRule::ComText, "CompanyLabel"},
    {"InterpretingPhysicianLabel_GetText", TCaptionRule::ComText, "lblInter_Physician"},
    {"PhysicianSignatureLabel_GetText", TCaptionRule::ComText, "lblSignature"},
    {"ResolutionLabel_GetText", TCaptionRule::ComText, "lblResolution"},
    {"MonitorLabel_GetText", TCaptionRule::ComText, "lblMonitor"},
    {"RecordedByLabel_GetText", TCaptionRule::ComText, "lblRecorded_By"},
    {"lblPrintDateCom_GetText", TCaptionRule::ComText, "lblPrinted"},
    {"EcgDateLabel_GetText", TCaptionRule::ComText, "lblRecorded"},
    {"HR_Low_GetText", TCaptionRule::ComText, "lblHR_Low"},
    {"lblHR_AverageComGetText", TCaptionRule::ComText, "lblHR_Average"},
    {"OnHR_GetText", TCaptionRule::ComText, "lblHR"},
    {"HR_High_GetText", TCaptionRule::ComText, "lblHR_High"},
    {"lblBPComGetText", TCaptionRule::ComText, "lblBP"},
    {"OnQTc_GetText", TCaptionRule::ComText, "lblQTC"},
    {"OnQRS_GetText", TCaptionRule::ComText, "lblQRS"},
    {"OnPR_GetText", TCaptionRule::ComText, "lblPR"},
    {"OnQT_GetText", TCaptionRule::ComText, "lblQT"},
    {"lblSTComGetText", TCaptionRule::ComText, "lblST"},
    {"OnR_R_GetText", TCaptionRule::ComText, "lblR_R"},
    {"lblEmergencyComGetText", TCaptionRule::ComText, "lblEmergency"},
    {"lblAmbulance_OrderedComGetText", TCaptionRule::ComText, "lblAmbulance_Ordered"},
    {"lblNotify_PhysicianComGetText", TCaptionRule::ComText, "lblNotify_Physician"},
    {"OnEcg_Referral_GetText", TCaptionRule::ComText, "lblECGReferral"},
    {"OnSymptoms_GetText", TCaptionRule::ComText, "lblSymptoms"},
    {"OnMedicines_GetText", TCaptionRule::ComText, "lblMedicines"},
    {"OnRemarks_GetText", TCaptionRule::ComText, "lblRemarks"},
    {"lblAllergiesComGetText", TCaptionRule::ComText, "lblAllergies"},
    {"lblDiseasesComGetText", TCaptionRule::ComText, "lblDiseases"},
    {"lblMedicalHistoryComGetText", TCaptionRule::ComText, "lblMedical_History"},
    {"OnDiagnosis_GetText", TCaptionRule::ComText, "lblDiagnosis"},
    {"lblLead_GetText", TCaptionRule::ComText, "lblLeadName"},
    {"BPM_GetText", TCaptionRule::Brackets, "lblBPM"},
    {"lblMSec_GetText", TCaptionRule::Brackets, "lblMSec"},
    {"lblmmHgComGetText", TCaptionRule::Brackets, "lblmmHg"},
    {"lblMMComGetText", TCaptionRule::Brackets, "lblMM"},
    {"OnSubscriberNo_GetText", TCaptionRule::AddColon, "lblSubscriberNumber"},
    {"OnID_GetText", TCaptionRule::AddColon, "lblPatientID"},
    {"OnFirstName_GetText", TCaptionRule::AddColon, "lblPatientFirstName"},
    {"OnLastName_GetText", TCaptionRule::AddColon, "lblPatientLastName"},
    {"OnSex_GetText", TCaptionRule::AddColon, "lblSex"},
    {"OnAge_GetText", TCaptionRule::AddColon, "lblAge"},
    {"OnDateOfBirth_GetText", TCaptionRule::AddColon, "lblDate_Of_Birth"},
    {"lblMedicalInformationComGetText", TCaptionRule::AddColon, "lblMedicalInformation"},
    {"lblPhysicianInterpretationGetText", TCaptionRule::AddColon, "lblPhysicianInterpretation"},
    {"lblPhysicianSignatureGetText", TCaptionRule::AddColon, "lblPhysicianSignature"},
    {"lblMDContactedTextGetText", TCaptionRule::AddColon, "lblMDContacted"},
    {"lblParamedicsContactedText_GetText", TCaptionRule::AddColon, "lblParamedicsContacted"},
    {"ppLabel55GetText", TCaptionRule::AddColon, "lblECGAnalysis"},
    {"OnReferralLabel_GetText", TCaptionRule::AddColon, "ReferralLabel"},
    {"ppLabel56GetText", TCaptionRule::AddColon, "lblRemarks"},
    {"lblSymptomsTextGetText", TCaptionRule::AddColon, "lblSymptoms"},
    {"lblMonitorSNGetText", TCaptionRule::AddColon, "lblMonitorSN"},
    {"lblPatientDoctorNameGetText", TCaptionRule::AddColon, "lblDoctor"},
    {"lblDoctorFaxGetText", TCaptionRule::AddColon, "lblDoctorFax"},
    {"lblClinicFaxGetText", TCaptionRule::AddColon, "lblClinicFax"},
    {"pplblClinicalNotesGetText", TCaptionRule::AddColon, "lblClinicalNotes"},
    {"pplblClinicalNotesDateTakenGetText", TCaptionRule::AddColon, "lblClinicalNotesDateTaken"},
    {"pplblClinicalNotesSignedByPhysGetText", TCaptionRule::AddColon, "lblClinicalNotesSignedByPhys"},
    {"pplblListOfClinicalNotesGetText", TCaptionRule::AddColon, "lblClinicalNotesList"},
    {"lblFirstMiddleLastNameCom_GetText", TCaptionRule::AddColon, "lblFirstMiddleLastName"},
    {"lblFirstMiddleLastNameCom3_GetText", TCaptionRule::AddColon, "lblFirstMiddleLastName"},
    {"lblFirstMiddleLastNameCom2_GetText", TCaptionRule::AddColon, "lblFirstMiddleLastName"},
    {"ComCh1Label_GetText", TCaptionRule::Field, "Ch1Label"},
    {"ComCh2Label_GetText", TCaptionRule::Field, "Ch2Label"},
    {"MvLabel_GetText", TCaptionRule::Field, "MvBrackets"},
    {"SecLabel_GetText", TCaptionRule::Field, "SecBrackets"},
    {"MmLabel_GetText", TCaptionRule::Field, "MmBrackets"},
};

} // namespace

// Returns the map from handler names to code that the templates are wired with, divided by kind of
// event: text, format, memo and plain notification. Most closures hold a pointer to the module or
// to one of its fields, so the result must not be used after the module is gone.
tpl::THandlers TdtmRptTable::TemplateHandlers()
{
  tpl::THandlers H;
  for (const TCaptionHandler& C : CaptionHandlers) {
    // The column is looked up once, here, and the event keeps the field pointer. The text is still
    // read at print time, so it follows the current record, but the detail fields must not be
    // recreated afterwards. One column may serve several rows: lblRemarks is used with ComText by
    // OnRemarks_GetText and with AddColon by ppLabel56GetText.
    const TField* Field = TblRptDetail_->FieldByName(C.Field);
    TppGetTextEvent Event;
    switch (C.Rule) {
    case TCaptionRule::Text:
      // The pointer is captured by value, because the local variable ends with each pass of the
      // loop while the event lives on.
      Event = [Field](TObject*, std::string& Text) { SetText(Field, Text); };
      break;
    case TCaptionRule::ComText:
      Event = [Field](TObject*, std::string& Text) { ComSetText(Field, Text); };
      break;
    case TCaptionRule::Brackets:
      Event = [Field](TObject*, std::string& Text) { SetBracketsText(Field, Text); };
      break;
    case TCaptionRule::AddColon:
      // Unlike the other four rules, this one holds the module pointer as well as the field.
      Event = [this, Field](TObject*, std::string& Text) { SetTextAddColon(Field, Text); };
      break;
    case TCaptionRule::Field:
      Event = [Field](TObject*, std::string& Text) { SetFieldText(Field, Text); };
      break;
    }
    H.GetText.emplace(C.Handler, std::move(Event));
  }
  // Turns a const member function into an event by binding it to this module, so the handlers
  // below can be registered by method pointer without a separate lambda for each.
  const auto Text = [this](void (TdtmRptTable::*Handler)(TObject*, std::string&) const) -> TppGetTextEvent {
    return [this, Handler](TObject* Sender, std::string& T) { (this->*Handler)(Sender, T); };
  };
  H.GetText.emplace("OnSysPageNumber_GetText", Text(&TdtmRptTable::OnSysPageNumber_GetText));
  H.GetText.emplace("lblDBAddressGetText", Text(&TdtmRptTable::lblDBAddressGetText));
  H.GetText.emplace("OnFaxNumberLabel_GetText", Text(&TdtmRptTable::OnFaxNumberLabel_GetText));
  H.GetText.emplace("lblTransactionIDCom_GetText", Text(&TdtmRptTable::lblTransactionIDCom_GetText));
  H.GetText.emplace("ComInvertedLabel_GetText", Text(&TdtmRptTable::ComInvertedLabel_GetText));
  H.GetText.emplace("lblCH1InvertedGetText", Text(&TdtmRptTable::lblCH1InvertedGetText));
  H.GetText.emplace("lblDBEmergencyComGetText", Text(&TdtmRptTable::lblDBEmergencyComGetText));
  H.GetText.emplace("lblDBSubscriberFirstNameGetText", Text(&TdtmRptTable::lblDBSubscriberFirstNameGetText));
  H.GetText.emplace("lblDBSubscriberAddressGetText", Text(&TdtmRptTable::lblDBSubscriberAddressGetText));
  H.GetText.emplace("LongCondensedRemarkLabel_GetText", Text(&TdtmRptTable::LongCondensedRemarkLabel_GetText));
  H.Format.emplace("lblDbDateOfBirthCondensed_Format", &TdtmRptTable::lblDbDateOfBirthCondensed_Format);
  H.GetMemo.emplace("OnExpandingMemo_GetMemo",
                    [this](TObject* Sender, TStrings& Lines) { OnExpandingMemo_GetMemo(Sender, Lines); });

  // Visibility handlers.
  const auto Print = [&H](const char* Name, TNotifyEvent Event) { H.Notify.emplace(Name, std::move(Event)); };
  // Several template names share one action, so a new component with the same page rule needs only
  // its handler name in this list.
  for (const char* Name :
       {"OnPrint_SetVisibleOnFirstPage", "mmoDBEcgReferralPrint", "lblECGReferralPrint",
        "lblMedicalInformationCom3Print", "lblDBHR_LowCom3Print", "lblDBText_Com4Print", "lblbpmCom4_2Print"})
    Print(Name, [this](TObject* Sender) { SetVisibleOnFirstPage(Sender); });
  for (const char* Name : {"SetVisibleOnlyOnEcgsPages_OnPrint", "MeasurementRulerPrint", "lblResolutionPrint",
                           "lblDBResolutionPrint", "OnPrint_MeasuredParametersCondensed", "lblCH1InvertedPrint"})
    Print(Name, [this](TObject* Sender) { SetVisibleOnlyOnEcgsPages(Sender); });
  for (const char* Name : {"chkCH2InvertedPrint", "lblCH2InvertedPrint", "ComCh2Label_Print"})
    Print(Name, [this](TObject* Sender) {
      // With a count of 1 or less the handler does nothing at all, so the sender keeps the
      // visibility it had. With 2 the page rule decides.
      if (TblRptDetail_ChanelCountPerRec->AsInteger() > 1)
        SetVisibleOnlyOnEcgsPages(Sender);
    });
  Print("OnPrint_Filter", [this](TObject* Sender) {
    // Two conditions apply in turn. The page rule goes first, and only a component it left visible
    // is then shown or hidden by IsRawLeads, so raw leads cannot bring back a component on a page
    // where it is not wanted.
    if (TppComponent* C = SetVisibleOnlyOnEcgsPages(Sender); C != nullptr && C->Visible())
      C->SetVisible(TblRptDetail_IsRawLeads->AsBoolean());
  });
  for (const char* Name : {"lblDBAddressPrint", "lblAddressPrint", "lblMedicalInformationPrint"})
    Print(Name, [this](TObject* Sender) { SetppComponentVisible3(Sender); });
  // The second argument is a column name of the detail table and has to follow any renaming there.
  Print("lblEmergencyPrint", [this](TObject* Sender) { SetVisibleByField(Sender, "Emergency"); });
  Print("lblAmbulance_OrderedPrint", [this](TObject* Sender) { SetVisibleByField(Sender, "Ambulance_Ordered"); });
  Print("lblNotify_PhysicianPrint", [this](TObject* Sender) { SetVisibleByField(Sender, "Notify_Physician"); });
  // Does nothing if the sender is null or is not a report component, so the handlers below need no
  // check of their own.
  const auto SetVisible = [](TObject* Sender, bool Value) {
    if (auto* C = dynamic_cast<TppComponent*>(Sender))
      C->SetVisible(Value);
  };
  // Hides the sender for category 2 and shows it for every other value.
  Print("shpMedicalHistoryPrint",
        [this, SetVisible](TObject* Sender) { SetVisible(Sender, TblRptDetail_Category->AsInteger() != 2); });
  // A Null AddFaxNumber reads as false.
  const auto AddFax = [this] {
    // The value is held as a Variant so that Null can be ruled out before the conversion to a
    // boolean.
    const Variant V = PipelineDetail->GetFieldValue("AddFaxNumber");
    return !V.IsNull() && V.AsBoolean();
  };
  // Both helpers are captured by value, since they are local to this method and the handler runs
  // long after it has returned.
  Print("lblDBFaxNumberPrint", [SetVisible, AddFax](TObject* Sender) { SetVisible(Sender, AddFax()); });
  // Stricter than the handler above: it also asks for a fax number. With AddFaxNumber true and
  // FaxNumber empty, this one hides its sender while lblDBFaxNumberPrint shows its own.
  Print("lblFaxNumberPrint", [this, SetVisible, AddFax](TObject* Sender) {
    SetVisible(Sender, AddFax() && !PipelineDetail->GetFieldAsString("FaxNumber").empty());
  });
  Print("lblDBTransactionIDComPrint", [this, SetVisible](TObject* Sender) {
    SetVisible(Sender, !PipelineDetail->GetFieldAsString("TransactionID").empty());
  });
  for (const char* Name : {"lblDBEventNumber_Comm2Print", "lblEventNumber_Comm2Print"})
    Print(Name, [this, SetVisible](TObject* Sender) {
      // The cast is to the text class because the band is needed to reach the report. A sender of
      // another class, or one without a band, is left as it is.
      auto* C = dynamic_cast<TppCustomText*>(Sender);
      // Hides the component inside rptCompare_ and shows it in other reports. The report is looked
      // up when the event fires, because this table is built before CreateTemplates has added any
      // template.
      if (C != nullptr && C->Band() != nullptr)
        SetVisible(Sender, C->Band()->Report() != Find<TppReport>("rptCompare_"));
    });

  // Handlers of the run and sticker templates.
  H.GetText.emplace("lblDbMultiLeadName_GetText", &lblDbMultiLeadName_GetText);
  // The three names differ only in spelling and lead to the same action, which ignores the sender.
  for (const char* Name :
       {"rptSticker_PrintingComplete", "rptStickersDetailsPrintingComplete", "rptStickerPrintingComplete"})
    Print(Name, [this](TObject*) { MarkStickerPrinted(); });
  Print("rptP12i_StartPage", [this](TObject* Sender) { rptP12i_StartPage(Sender); });

  // Report events of the run templates.
  Print("AllReports_PreviewFormCreate",
        [this](TObject* Sender) { SetupPreviewForm(dynamic_cast<TppReport*>(Sender)); });
  // A sender that is not a report becomes a null pointer in the cast and is passed on as such, as
  // in the preview handler above.
  Print("AllReports_BeforePrint",
        [this](TObject* Sender) { PrepareBlackAndWhitePrint(dynamic_cast<TppReport*>(Sender)); });
  // The sender is dropped, so RestoreAfterPrint is not told which report has finished, whereas the
  // handler for the start of printing passes its report along.
  Print("AllReport_AfterPrint", [this](TObject*) { RestoreAfterPrint(); });
  return H;
}
