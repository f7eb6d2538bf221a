/*
 * Keeps the sample buffer of a line series in step with a blob field of the current record. A
 * record change arrives through the data link at DataChanged, which reads the field and then
 * reports the change to the graphs; an update request from the link runs WriteValues the other
 * way. Starting to add points marks the link modified, which is what makes a later post ask for
 * that write. The field's Tag and FIsReading keep reads and writes from setting each other off,
 * and both directions must agree on the stream layout.
 */
#include "utPSeriesDB.h"

#include "DeferredLeadBlob.h"

#include "controls/Dialogs.h"
#include "data/Field.h"
#include "rtl/Streams.h"

namespace {
// Sets a field's Tag for the life of the guard and restores the old one.
class TTagGuard
{
public:
  // The old tag is saved before the new one is set, so nested guards on one field unwind to the
  // value the outermost one found.
  TTagGuard(TField& AField, intptr_t Tag) : FField(AField), FOld(AField.Tag()) { FField.SetTag(Tag); }
  ~TTagGuard() { FField.SetTag(FOld); }
  TTagGuard(const TTagGuard&) = delete;
  TTagGuard& operator=(const TTagGuard&) = delete;

private:
  TField& FField;
  intptr_t FOld;
};

bool IsEditing(const TDataSet* D) { return D->State() == dsEdit || D->State() == dsInsert; }
} // namespace

TPDBLineYSeries::TPDBLineYSeries(TComponent* AOwner)
    : TPLineYSeries(AOwner), FDataLink(std::make_unique<TFieldDataLink>()),
      FTitleLink(std::make_unique<TFieldDataLink>())
{
  // The base constructor cannot reach this override, so the buffer is made here. ReadValues and
  // WriteValues cast FYValues to TDBBuffer and pass over the samples if it is another type.
  FYValues = TPDBLineYSeries::CreateYValues();
  FDataLink->OnDataChange = [this](TObject*) { DataChanged(); };
  FDataLink->OnUpdateData = [this](TObject*) { WriteValues(); };
  FDataLink->OnEditingChange = [this](TObject*) { SetReadOnly(!FDataLink->Editing()); };
}

TPDBLineYSeries::~TPDBLineYSeries()
{
  // The handlers capture this, and the links are destroyed only after this body has run; clearing
  // them keeps a late event from reaching a half-destroyed series.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnEditingChange = nullptr;
}

TObjectPtr<TBuffer> TPDBLineYSeries::CreateYValues() { return TObjectPtr<TBuffer>(new TDBBuffer(FDataType, 1024, 0)); }

void TPDBLineYSeries::SetDataSource(TDataSource* Value)
{
  if (TDataSource* Old = FDataLink->DataSource(); Old != nullptr && Old != Value)
    RemoveFreeNotification(Old);
  FDataLink->SetDataSource(Value);
  FTitleLink->SetDataSource(Value);
  if (Value != nullptr)
    FreeNotification(Value);
}

void TPDBLineYSeries::SetReadOnly(bool Value)
{
  FDataLink->SetReadOnly(Value);
  FTitleLink->SetReadOnly(Value);
}

void TPDBLineYSeries::SetPassword(const std::string& Value)
{
  if (ComponentState().Has(csDesigning) && Value != FPassword &&
      MessageDlg("Changing the Password will prevent the capability of reading old data!", mtWarning, {mbOK, mbCancel},
                 0) != mrOk)
    return;
  // Nothing is read again here: samples already loaded stay, and the new password is first used by
  // the next ReadValues.
  FPassword = Value;
}

intptr_t TPDBLineYSeries::FieldTag() const
{
  if (FDataLink->Field() == nullptr)
    throw EInvalidOperation("The series " + Name() + " has no field");
  return FDataLink->Field()->Tag();
}

void TPDBLineYSeries::SetFieldTag(intptr_t Value)
{
  if (FDataLink->Field() == nullptr)
    throw EInvalidOperation("The series " + Name() + " has no field");
  FDataLink->Field()->SetTag(Value);
}

void TPDBLineYSeries::Notification(TComponent* AComponent, TOperation Operation)
{
  TPLineYSeries::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent != nullptr && AComponent == FDataLink->DataSource()) {
    FDataLink->SetDataSource(nullptr);
    FTitleLink->SetDataSource(nullptr);
  }
}

bool TPDBLineYSeries::ReadValues()
{
  TField* Field = FDataLink->Field();
  if (Field == nullptr || FDataLink->DataSource() == nullptr || FDataLink->FieldName().empty() ||
      Field->Tag() == BlobFieldWritingTag)
    return false;
  // Reading only locks the series: it neither edits the record nor marks it modified, so that the next post does
  // not write the lead back in another layout.
  TPLineYSeries::BeginAdd();
  bool Result = false;
  try {
    // The lock keeps this change from reaching the graphs. A null field stops here with an empty
    // buffer and true, so moving to a record without a lead clears the previous trace.
    Reset();
    if (Field->IsNull())
      Result = true;
    else {
      auto* Blob = dynamic_cast<TBlobField*>(Field);
      if (Blob == nullptr)
        throw Exception("Field assigned to " + Name() + " not of blob type.");
      // A blob not sealed yet is read in the clear.
      const TDeferredLeadBlob* Deferred = TDeferredLeadBlob::Of(*Blob, FPassword);
      TMemoryStream Stream;
      if (Deferred != nullptr)
        Stream.WriteBytes(Deferred->Plain());
      else
        Blob->SaveToStream(Stream);
      // Filling the stream leaves its position at the end, so it is rewound before the first
      // buffer is read.
      Stream.SetPosition(0);
      const auto Read = [&](TDBBuffer& B) {
        B.Password = FPassword;
        if (Deferred != nullptr)
          B.ReadPlainBlob(Stream);
        else
          B.BRead(&Stream, 0, nullptr);
      };
      TTagGuard Guard(*Field, BlobFieldReadingTag);
      // A nested call made while a read is running skips the buffers and returns false.
      if (!FIsReading) {
        FIsReading = true;
        try {
          // The X blob comes first in the stream. Reading it into a throwaway buffer moves the
          // position on to the Y blob.
          TDBBuffer X(FDataType, 1024, 0);
          Read(X);
          if (auto* Y = dynamic_cast<TDBBuffer*>(FYValues.get()))
            Read(*Y);
          Result = true;
        } catch (...) {
          FIsReading = false;
          throw;
        }
        FIsReading = false;
      }
    }
  } catch (...) {
    // Balances BeginAdd when a read fails; otherwise the series would stay locked and stop
    // reporting changes.
    EndAdd();
    throw;
  }
  EndAdd();
  return Result;
}

bool TPDBLineYSeries::WriteValues()
{
  TField* Field = FDataLink->Field();
  if (Field == nullptr || FDataLink->DataSource() == nullptr || FDataLink->FieldName().empty() ||
      Field->Tag() == BlobFieldReadingTag)
    return false;
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  if (Blob == nullptr)
    throw Exception("Field assigned to " + Name() + " not of blob type.");
  // Field values can be changed only in edit or insert state, so a browsing dataset is switched
  // first.
  if (TDataSet* D = Field->DataSet(); D != nullptr && !IsEditing(D))
    D->Edit();
  TMemoryStream Stream;
  TTagGuard Guard(*Field, BlobFieldWritingTag);
  TDBBuffer X(FDataType, 1024, 0);
  // An empty X buffer goes out ahead of the samples because ReadValues expects two blobs in this
  // order; change both methods together.
  X.BWrite(&Stream, 0, Blob);
  if (auto* Y = dynamic_cast<TDBBuffer*>(FYValues.get()))
    Y->BWrite(&Stream, 0, Blob);
  return true;
}

void TPDBLineYSeries::DataChanged()
{
  const bool Loading = ComponentState().Has(csLoading);
  if (!Loading && !DisableDataChange && ReadValues())
    SeriesChanged();
  // While the component is loading the read is only noted, for AfterLoaded to make up. Any later
  // data change drops the note.
  MustReadValues = Loading;
}

void TPDBLineYSeries::AfterLoaded()
{
  if (!MustReadValues)
    return;
  // Cleared before the read, so a read that throws is not repeated by the next call.
  MustReadValues = false;
  ReadValues();
}

void TPDBLineYSeries::MarkEdited()
{
  // OnEditingChange leaves the links read-only whenever the dataset is not editing, and a
  // read-only link does not start an edit, so this has to come first.
  SetReadOnly(false);
  FDataLink->Edit();
  FDataLink->Modified();
}

void TPDBLineYSeries::BeginAdd()
{
  TPLineYSeries::BeginAdd();
  MarkEdited();
}

void TPDBLineYSeries::AddPointY(long double Y, bool ADirectDraw)
{
  TPLineYSeries::AddPointY(Y, ADirectDraw);
  MarkEdited();
}

void TPDBLineYSeries::AssignValues(TBuffer* AYValues)
{
  // Entering edit state can raise a record change that reads the field again, so it happens before
  // the new samples are copied in.
  if (TDataSet* D = FDataLink->DataSet(); D != nullptr && D->Active() && !IsEditing(D))
    D->Edit();
  TPLineYSeries::AssignValues(AYValues);
}

int32_t TPDBLineYSeries::MarkerField(const char* Name)
{
  TDataSet* D = FDataLink->DataSet();
  if (D == nullptr)
    return 0;
  // Looked up by name on each call, so the value follows the current record. A result of 0 may
  // mean a missing field as well as a stored zero.
  TField* F = D->FindField(Name);
  return F != nullptr ? F->AsInteger() : 0;
}

int32_t TPDBLineYSeries::GetMarkerRealTop() { return MarkerField("MarkerRealTop"); }

int32_t TPDBLineYSeries::GetMarkerRealBottom() { return MarkerField("MarkerRealBottom"); }

std::string TPDBLineYSeries::GetSeriesTitle()
{
  if (!FTitle.empty())
    return FTitle;
  TField* F = FTitleLink->Field();
  if (F != nullptr && FTitleLink->DataSource() != nullptr && !FTitleLink->FieldName().empty() && Is<TStringField>(F))
    return F->AsString();
  return FTitle;
}
