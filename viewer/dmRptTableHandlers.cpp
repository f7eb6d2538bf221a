// The handlers the report templates call while pages are generated: caption rules, visibility rules by page, and
// the handlers with rules of their own.

#include "dmRptTable.h"

#include "VGraph.h"
#include "utExceptions.h"
#include "utPSeriesDB.h"

#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "rtl/SysUtils.h"

namespace {

// The report component Sender when it belongs to a report, else nullptr.
TppComponent* ReportComponentOf(TObject* Sender)
{
  // A null Sender or one of another class gives nullptr. Testing Report() here lets the visibility
  // handlers use C->Report() without a check of their own.
  auto* C = dynamic_cast<TppComponent*>(Sender);
  return C != nullptr && C->Report() != nullptr ? C : nullptr;
}

// A missing field and an empty one count alike. The caption setters then leave Text untouched, so
// the caption of the template stays.
bool HasText(const TField* Field) { return Field != nullptr && !Field->AsString().empty(); }

} // namespace

// The exception is caught by reference, so the plain throw passes on the same object with the
// added context.
void TdtmRptTable::SetText(const TField* Field, std::string& Text)
{
  try {
    if (HasText(Field))
      Text = Field->AsString();
  } catch (Exception& E) {
    AddExceptionContext(E, "SetText()", true);
    throw;
  }
}

// Works as SetText but ends the caption with a colon, added only where it is missing: "Name"
// becomes "Name:".
void TdtmRptTable::ComSetText(const TField* Field, std::string& Text)
{
  try {
    if (HasText(Field))
      Text = AppendColonIfMissing(Field->AsString());
  } catch (Exception& E) {
    AddExceptionContext(E, "ComSetText()", true);
    throw;
  }
}

void TdtmRptTable::SetBracketsText(const TField* Field, std::string& Text)
{
  try {
    if (HasText(Field))
      Text = BracketText(Field->AsString());
  } catch (Exception& E) {
    AddExceptionContext(E, "SetBracketsText()", true);
    throw;
  }
}

// The same rule as SetText, but an error of the field read passes through without added context.
void TdtmRptTable::SetFieldText(const TField* Field, std::string& Text)
{
  if (HasText(Field))
    Text = Field->AsString();
}

TReportHeaderType TdtmRptTable::GetReportHeaderType() const
{
  // Only the low byte of the stored number counts, so 257 reads as 1.
  return static_cast<TReportHeaderType>(static_cast<uint8_t>(TblRptDetail_ReportHeaderType->AsInteger()));
}

// Changes Text only under the detailed header; with the other header types the caption stays as it
// came in.
void TdtmRptTable::AddColon(std::string& Text) const
{
  try {
    if (GetReportHeaderType() == htDetailed)
      Text = AppendColonIfMissing(Text);
  } catch (Exception& E) {
    AddExceptionContext(E, "AddColon()", true);
    throw;
  }
}

// The field is applied first, so the colon goes on the final caption. With an empty field it is
// the template's own caption that receives it.
void TdtmRptTable::SetTextAddColon(const TField* Field, std::string& Text) const
{
  SetText(Field, Text);
  AddColon(Text);
}

void TdtmRptTable::SetVisibleOnFirstPage(TObject* Sender) const
{
  try {
    // Visibility is set on each call, in both directions, so a component shown on page 1 is hidden
    // again when page 2 is generated.
    if (TppComponent* C = ReportComponentOf(Sender))
      C->SetVisible(C->Report()->AbsolutePageNo() == 1);
  } catch (Exception& E) {
    AddExceptionContext(E, "SetVisibleOnFirstPage()", true);
    throw;
  }
}

// With FNumOfLeadPages at 2 the component shows on pages 1 and 2 and hides from page 3 on. The
// result is the component, or nullptr when Sender belongs to no report, so that a caller can go on
// working with it.
TppComponent* TdtmRptTable::SetVisibleOnlyOnEcgsPages(TObject* Sender) const
{
  try {
    TppComponent* C = ReportComponentOf(Sender);
    if (C != nullptr)
      C->SetVisible(C->Report()->AbsolutePageNo() <= FNumOfLeadPages);
    return C;
  } catch (Exception& E) {
    AddExceptionContext(E, "TdmRptTable.SetVisibleOnlyOnEcgsPages()", true);
    throw;
  }
}

void TdtmRptTable::SetppComponentVisible3(TObject* Sender) const
{
  try {
    // Shows the component on the single page after the lead pages, page 3 when there are 2 of
    // them, unless clinical notes take the summary's place.
    if (TppComponent* C = ReportComponentOf(Sender))
      C->SetVisible(C->Report()->AbsolutePageNo() == FNumOfLeadPages + 1 &&
                    !TblRptDetail_SubstituteSummaryByClinicalNotes->AsBoolean());
  } catch (Exception& E) {
    AddExceptionContext(E, "TdmRptTable.SetppComponentVisible3()", true);
    throw;
  }
}

void TdtmRptTable::SetVisibleByField(TObject* Sender, const std::string& FieldAlias) const
{
  try {
    // A Null value counts as the empty text: the label hides.
    if (auto* L = dynamic_cast<TppLabel*>(Sender))
      L->SetVisible(!PipelineDetail->GetFieldAsString(FieldAlias).empty());
  } catch (Exception& E) {
    AddExceptionContext(E, "TdmRptTable.SetVisibleByField(Sender, " + FieldAlias + ")", true);
    throw;
  }
}

void TdtmRptTable::UpdateLeadPipelines()
{
  for (TppDBPipeline* P : LeadPipelines)
    P->Refresh();
}

// Keeps the lead table of each slot on the record with the same number as the Detail row. Slots
// count from 1 here, while SlotSeries is indexed from 0.
void TdtmRptTable::dtsRptDetailDataChange(TObject* /*Sender*/, TField* /*Field*/)
{
  try {
    const int32_t RecNo = TblRptDetail_->RecNo();
    for (int32_t Slot = 1; Slot <= LeadSlotCount; ++Slot)
      SetRecNoIfDifferent(LeadTable(Slot), RecNo);
  } catch (Exception& E) {
    AddExceptionContext(E, "dtsRptDetailDataChange()", true);
    throw;
  }
}

void TdtmRptTable::tblLead1_AfterScroll(TDataSet* /*DataSet*/)
{
  // With more than one channel per record the second lead table follows the first by RecId. An
  // empty first table has no RecId to look for, so the second then stays where it is.
  if (TblRptDetail_ChanelCountPerRec->AsInteger() > 1 && !tblLead1_->IsEmpty())
    tblLead2_->Locate("RecId", {tblLead1_->RecIdField()->Value()}, {});
}

// Numbers pages across several reports: page 2 with an offset of 5 and a total of 12 prints "7 of
// 12". Outside such a run, or for another kind of variable, the text stays as it was.
void TdtmRptTable::OnSysPageNumber_GetText(TObject* Sender, std::string& Text) const
{
  auto* V = dynamic_cast<TppSystemVariable*>(Sender);
  if (!UseMultiReportPageCount || V == nullptr || V->Report() == nullptr ||
      (V->VarType() != vtPageSet && V->VarType() != vtPageSetDesc))
    return;
  Text = IntToStr(V->Report()->PageNo() + MultiReportPageNoOffset) + " of " + IntToStr(MultiReportPageCount);
}

void TdtmRptTable::lblDBAddressGetText(TObject* /*Sender*/, std::string& Text) const
{
  // Any Null part makes the whole text empty.
  std::string Joined;
  for (const char* Alias : {"Address1", "Address2", "City", "State", "Zipcode", "Country"}) {
    const Variant V = PipelineDetail->GetFieldValue(Alias);
    if (V.IsNull()) {
      Text.clear();
      return;
    }
    // Comparing with a string_view compares the characters, not the pointers. A separator goes
    // before each part but the first, and an empty part that is not Null still gets one.
    if (Alias != std::string_view("Address1"))
      Joined += ' ';
    Joined += V.AsString();
  }
  Text = Joined;
}

// The two captions below print only with their value; an empty caption field keeps the template's caption, as every
// other caption does.
void TdtmRptTable::OnFaxNumberLabel_GetText(TObject* /*Sender*/, std::string& Text) const
{
  const Variant V = PipelineDetail->GetFieldValue("AddFaxNumber");
  // A Null flag counts as no fax number, and it is tested before the value is read as a boolean.
  if (V.IsNull() || !V.AsBoolean())
    Text.clear();
  else
    SetFieldText(TblRptDetail_lblFaxNumber, Text);
}

void TdtmRptTable::lblTransactionIDCom_GetText(TObject* /*Sender*/, std::string& Text) const
{
  if (TblRptDetail_TransactionID->AsString().empty())
    Text.clear();
  else
    SetFieldText(TblRptDetail_lblTransactionID, Text);
}

void TdtmRptTable::ComInvertedLabel_GetText(TObject* /*Sender*/, std::string& Text) const
{
  if (HasText(TblRptDetail_InvertedLabel))
    Text = AppendColonIfMissing(TblRptDetail_InvertedLabel->AsString());
}

void TdtmRptTable::lblCH1InvertedGetText(TObject* /*Sender*/, std::string& Text) const
{
  const int32_t Channels = TblRptDetail_ChanelCountPerRec->AsInteger();
  // A count of 0 is treated like one channel, which falls back to "ECG Inverted" when its field is
  // empty. With more channels the caption of channel 1 is used, and an empty field keeps the
  // template's text.
  if (Channels != 0 && Channels != 1) {
    if (HasText(TblRptDetail_lblChanel1Inverted))
      Text = TblRptDetail_lblChanel1Inverted->AsString();
  } else {
    Text = HasText(TblRptDetail_lblECGInverted) ? TblRptDetail_lblECGInverted->AsString() : "ECG Inverted";
  }
}

void TdtmRptTable::lblDBEmergencyComGetText(TObject* /*Sender*/, std::string& Text) const { Text = YesNoText(Text); }

void TdtmRptTable::lblDbMultiLeadName_GetText(TObject* /*Sender*/, std::string& Text)
{
  // Only the names of the first channel are shortened; "Pre CH2" and "Post CH2" print in full.
  if (SameText(Text, "Pre CH1"))
    Text = "Pre";
  else if (SameText(Text, "Post CH1"))
    Text = "Post";
}

// Adds the details to what has been printed: none becomes details, ECG becomes both. The other two
// states already include them, so a repeated call changes nothing.
void TdtmRptTable::MarkStickerPrinted()
{
  if (StickersKindPrinted == spNone)
    StickersKindPrinted = spDetails;
  else if (StickersKindPrinted == spECG)
    StickersKindPrinted = spBoth;
}

void TdtmRptTable::VGraphSticker_1DrawBoard(TObject* /*Sender*/, TVBoard* VBoard)
{
  if (VBoard == nullptr)
    return;
  // The field chooses between two ways of placing the curve: centring by offset, or an axis
  // reference at 50 percent.
  if (TblRptDetail_IsoelectricLinePosition->AsBoolean())
    VBoard->SetCentralizeY(TCentralize::clOffset);
  else
    VBoard->GraphBoard()->Structure()->Y()->AxisReference()->SetPercent(50);
}

void TdtmRptTable::lblDBSubscriberFirstNameGetText(TObject* /*Sender*/, std::string& Text) const
{
  Text = TblRptDetail_First_Name->AsString() + " " + TblRptDetail_Last_Name->AsString();
}

void TdtmRptTable::lblDBSubscriberAddressGetText(TObject* /*Sender*/, std::string& Text) const
{
  // The city decides: without one the template's text stays, even when Address1 is filled.
  if (HasText(TblRptDetail_City))
    Text = JoinFieldTexts({TblRptDetail_Address1, TblRptDetail_City});
}

void TdtmRptTable::LongCondensedRemarkLabel_GetText(TObject* /*Sender*/, std::string& Text) const
{
  if (HasText(TblRptDetail_LongCondensedRemarkLabel))
    Text = TblRptDetail_LongCondensedRemarkLabel->AsString();
}

void TdtmRptTable::lblDbDateOfBirthCondensed_Format(TObject* Sender, const std::string& DisplayFormat,
                                                    TppDataType DataType, const Variant& Value, std::string& Text)
{
  // An unknown date of birth is stored as the zero date-time.
  if (dynamic_cast<TppDBText*>(Sender) != nullptr && DataType == dtDateTime && DisplayFormat.empty() &&
      !Value.IsNull() && !Value.IsEmpty() && Value.AsDateTime() == 0)
    Text.clear();
}

void TdtmRptTable::OnExpandingMemo_GetMemo(TObject* Sender, TStrings& Lines) const
{
  const auto* Memo = dynamic_cast<TppDBMemo*>(Sender);
  if (Memo == nullptr || Memo->DataPipeline() == nullptr)
    return;
  std::string Text = Memo->DataPipeline()->GetFieldAsString(Memo->DataField());
  // A filled memo ends with a blank line, which keeps the next item apart.
  if (!Trim(Text).empty())
    Text += "\r\n ";
  Lines.SetText(Text);
}
