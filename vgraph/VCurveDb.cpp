// TDbVCurve: a curve that reads and writes a lead blob field.
#include "VCurve.h"

#include "DeferredLeadBlob.h"

#include "controls/Dialogs.h"
#include "data/DataSet.h"

#include <array>
#include <cmath>

namespace {

// Sets a field's tag for the life of the object and restores the previous one.
class TFieldTagGuard
{
public:
  // The initialiser list reads the old tag before the body overwrites it, so guards nested on one
  // field unwind to the outer tag.
  TFieldTagGuard(TField& Field, intptr_t Tag) : FField(Field), FOldTag(Field.Tag()) { Field.SetTag(Tag); }
  ~TFieldTagGuard() { FField.SetTag(FOldTag); }
  TFieldTagGuard(const TFieldTagGuard&) = delete;
  TFieldTagGuard& operator=(const TFieldTagGuard&) = delete;

private:
  TField& FField;
  intptr_t FOldTag;
};

// Sets a flag for the life of the object.
class TFlagGuard
{
public:
  // The previous value is not kept: leaving the scope clears the flag whatever it was before.
  // Guards on the same flag must therefore not be nested, which is why ReadValues tests FIsReading
  // before it creates one.
  explicit TFlagGuard(bool& Flag) : FFlag(Flag) { Flag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
};

} // namespace

TDbVCurve::TDbVCurve(TComponent* AOwner) : TVCurve(AOwner), FDataLink(std::make_unique<TFieldDataLink>())
{
  // The handlers capture this, so they must not outlive the curve; the destructor detaches them.
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { WriteValues(); };
  FDataLink->OnEditingChange = [this](TObject*) { SetReadOnly(!FDataLink->Editing()); };
  FPassword = LeadBlobPassword;
}

TDbVCurve::~TDbVCurve()
{
  // The handlers go first, so that taking the data source away cannot call back into a curve that
  // is being destroyed.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->SetDataSource(nullptr);
}

// Dest must be a TDbVCurve too, or the reference cast throws std::bad_cast. The password is copied
// straight into the field, which avoids the design-time question of SetPassword.
void TDbVCurve::CopyPublishedState(TComponent& Dest) const
{
  TVCurve::CopyPublishedState(Dest);
  auto& D = dynamic_cast<TDbVCurve&>(Dest);
  D.FAsCurveOptions = FAsCurveOptions;
  D.FPassword = FPassword;
  D.SetReadOnly(ReadOnly());
  D.SetDataField(DataField());
  D.SetDataSource(DataSource());
}

// The free notification moves from the old source to the new one along with the link. Setting the
// same source again changes nothing.
void TDbVCurve::SetDataSource(TDataSource* Value)
{
  if (Value == DataSource())
    return;
  if (DataSource() != nullptr)
    DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value != nullptr)
    Value->FreeNotification(this);
}

void TDbVCurve::Notification(TComponent* AComponent, TOperation Operation)
{
  TVCurve::Notification(AComponent, Operation);
  // A source that is being destroyed is dropped from the link here, so no dangling pointer stays
  // behind.
  if (Operation == opRemove && FDataLink != nullptr && AComponent == DataSource())
    FDataLink->SetDataSource(nullptr);
}

void TDbVCurve::SetPassword(const std::string& Value)
{
  if (Value == FPassword)
    return;
  // At design time the user has to confirm the change, and any answer but OK keeps the old
  // password. At run time it is taken without asking.
  if (ComponentState().Has(csDesigning) &&
      MessageDlg(VCurvePasswordWarningText, mtWarning, {mbOK, mbCancel}, 0) != mrOk)
    return;
  FPassword = Value;
}

// A result of 0 can mean a field whose tag is 0 as well as no field at all.
intptr_t TDbVCurve::FieldTag() const
{
  const TField* F = FDataLink->Field();
  return F != nullptr ? F->Tag() : 0;
}

void TDbVCurve::SetFieldTag(intptr_t Value)
{
  if (TField* F = FDataLink->Field())
    F->SetTag(Value);
}

TDataSet* TDbVCurve::DataSet() const { return DataSource() != nullptr ? DataSource()->DataSet() : nullptr; }

TField* TDbVCurve::LinkedField() const
{
  if (FDataLink == nullptr || DataSource() == nullptr || DataField().empty())
    return nullptr;
  return FDataLink->Field();
}

// --- reading

bool TDbVCurve::ReadBlob(TDbVBuffer& Buffer, TMemoryStream& Stream, bool Plain)
{
  // X and Y lie one after the other in the same stream, so the start is the current position and
  // not 0.
  const int64_t Start = Stream.Position();
  if (Stream.Size() - Start < BlobPrefixSize)
    return false; // the blob is missing
  std::array<uint8_t, BlobPrefixSize> Prefix{};
  Stream.ReadBuffer(Prefix.data(), BlobPrefixSize);
  // The prefix is only peeked at: the buffer has to read its blob from the first byte, prefix
  // included.
  Stream.SetPosition(Start);
  Buffer.SetPassword(FPassword);
  const int32_t Read = Plain ? Buffer.ReadPlainBlob(Stream) : Buffer.BRead(&Stream, 0, nullptr);
  // A read that yields nothing still succeeds if the prefix says the blob is an empty one. That
  // tells a curve without points from a blob that could not be read.
  return Read > 0 || IsEmptyBlobPrefix(DecodeBlobPrefix(Prefix));
}

bool TDbVCurve::ReadValues()
{
  TField* F = LinkedField();
  // The writing tag means WriteField or ClearValues is busy with this field, and reading now would
  // replace the values in memory.
  if (F == nullptr || F->Tag() == BlobFieldWritingTag)
    return false;
  // The reset comes before the null test, so moving to a record with a null field empties the
  // curve and still returns true, which makes DataChange repaint.
  Reset();
  FValuesUnreadable = false;
  if (F->IsNull())
    return true;
  auto* Blob = dynamic_cast<TBlobField*>(F);
  if (Blob == nullptr)
    throw EVCurveException(VCurveNotBlobText);
  // A blob not sealed yet is read in the clear.
  const TDeferredLeadBlob* Deferred = TDeferredLeadBlob::Of(*Blob, FPassword);
  TMemoryStream Stream;
  if (Deferred != nullptr)
    Stream.WriteBytes(Deferred->Plain());
  else
    Blob->SaveToStream(Stream);
  Stream.SetPosition(0);
  bool Readable = true;
  {
    // While this tag is set, WriteField and ClearValues refuse the field, so half-filled buffers
    // cannot be written back.
    const TFieldTagGuard Tag(*F, BlobFieldReadingTag);
    if (FIsReading)
      return false;
    const TFlagGuard Reading(FIsReading);
    Readable = ReadBlob(*FXValues, Stream, Deferred != nullptr);
    // ReadBlob stands to the left of the && so that Y is read even when X has failed; the other
    // way round, short-circuiting would skip it.
    Readable = ReadBlob(*FYValues, Stream, Deferred != nullptr) && Readable;
  }
  if (!Readable) {
    RestoreBuffers();
    FValuesUnreadable = true;
    return false;
  }
  AlignSettings();
  return true;
}

// Brings the buffers back to the curve's own settings after a failed read. Those settings are
// still the old ones, because AlignSettings runs only after both blobs were read.
void TDbVCurve::RestoreBuffers()
{
  FXValues->Reset(0);
  FYValues->Reset(0);
  FXValues->SetOverflowCall(FPointsMode == pmValuesXY || FPointsMode == pmValuesX);
  FYValues->SetOverflowCall(FPointsMode == pmValuesXY || FPointsMode == pmValuesY);
  FXValues->SetDataType(FDataTypeX);
  FYValues->SetDataType(FDataTypeY);
  FXValues->SetFirstValue(FFirstValueX);
  FXValues->SetUnitValue(FUnitValueX);
  FYValues->SetFirstValue(FFirstValueY);
  FYValues->SetUnitValue(FUnitValueY);
}

// Settles each difference between the settings read from the blob and those of the curve. If the
// option is in FAsCurveOptions the curve wins and the buffer is changed; otherwise the curve takes
// over the stored setting, provided it is usable.
void TDbVCurve::AlignSettings()
{
  const bool X = FXValues->OverflowCall();
  const bool Y = FYValues->OverflowCall();
  // With samples only in Y, the first two tests fail and the third gives pmValuesY.
  FPointsMode = X && Y ? pmValuesXY : !X && !Y ? pmNone : Y ? pmValuesY : pmValuesX;

  auto AlignType = [this](TAsCurveOption Option, TCurveDataType& Own, TDbVBuffer& Buffer) {
    if (Own == Buffer.DataType())
      return;
    if (FAsCurveOptions.Has(Option) || !IsCurveDataType(Buffer.DataType()))
      Buffer.SetDataType(Own);
    else
      Own = Buffer.DataType();
  };
  // A unit value of 0 (or one that is no number) read from a blob never reaches the curve, as its setter refuses it:
  // the buffer takes the curve's own.
  auto AlignValue = [this](TAsCurveOption Option, long double& Own, long double Stored,
                           void (TDbVBuffer::*Set)(long double), TDbVBuffer& Buffer, bool IsUnit) {
    // For example, with an own unit of 0.5 and the option off, a stored 2 becomes the curve's
    // unit, while a stored 0 makes the buffer take 0.5. A first value of 0 is accepted, since
    // IsUnit is false for it.
    if (Own == Stored)
      return;
    if (FAsCurveOptions.Has(Option) || (IsUnit && (Stored == 0 || !std::isfinite(Stored))))
      (Buffer.*Set)(Own);
    else
      Own = Stored;
  };
  AlignType(asTypeX, FDataTypeX, *FXValues);
  AlignValue(asFirstValueX, FFirstValueX, FXValues->FirstValue(), &TDbVBuffer::SetFirstValue, *FXValues, false);
  AlignValue(asUnitValueX, FUnitValueX, FXValues->UnitValue(), &TDbVBuffer::SetUnitValue, *FXValues, true);
  AlignType(asTypeY, FDataTypeY, *FYValues);
  AlignValue(asFirstValueY, FFirstValueY, FYValues->FirstValue(), &TDbVBuffer::SetFirstValue, *FYValues, false);
  AlignValue(asUnitValueY, FUnitValueY, FYValues->UnitValue(), &TDbVBuffer::SetUnitValue, *FYValues, true);
  SetValuesChanged(true);
}

void TDbVCurve::DataChange()
{
  // The read is only put off here: LoadValues or the release of the last paint lock makes up for
  // it.
  if (PaintIsLocked() || Loading()) {
    MustReadValues = true;
    return;
  }
  if (!FReady || FStartingEdit)
    return;
  if (ReadValues())
    RePaint(nullptr, 4);
}

void TDbVCurve::LoadValues()
{
  // MustReadValues is cleared by Reset inside ReadValues. If that returns earlier, for instance
  // without a linked field, the request stays pending.
  if (MustReadValues) {
    (void)ReadValues();
    return;
  }
  TVCurve::LoadValues();
}

void TDbVCurve::UnLockPaint(bool ToPaint, int32_t aFlag)
{
  // A count of 1 means this call releases the last lock. The values are read before the base class
  // unlocks, so that a paint started there shows the new record.
  if (LockCount() == 1 && MustReadValues)
    (void)ReadValues();
  TVCurve::UnLockPaint(ToPaint, aFlag);
}

void TDbVCurve::UnLockRePaint(bool ToPaint, int32_t aFlag)
{
  if (LockCount() == 1 && MustReadValues)
    (void)ReadValues();
  TVCurve::UnLockRePaint(ToPaint, aFlag);
}

// --- writing

bool TDbVCurve::WriteField(const std::function<void(TBlobField& Blob)>& Write)
{
  TField* F = LinkedField();
  if (F == nullptr || F->Tag() == BlobFieldReadingTag)
    return false;
  auto* Blob = dynamic_cast<TBlobField*>(F);
  if (Blob == nullptr)
    throw EVCurveException(VCurveNotBlobText);
  // The tag is set before the edit starts, so that the record change of the edit does not read the field over
  // the values about to be written.
  const TFieldTagGuard Tag(*Blob, BlobFieldWritingTag);
  // A dataset already in an edit state is left as it is, so earlier changes to the record are
  // kept.
  TDataSet* DS = Blob->DataSet();
  if (DS != nullptr && !IsEditState(DS->State()))
    DS->Edit();
  Write(*Blob);
  return true;
}

bool TDbVCurve::WriteValues()
{
  return WriteField([&](TBlobField& Blob) {
    TMemoryStream Stream;
    // X goes before Y, the order in which ReadValues takes them from the stream.
    FXValues->BWrite(&Stream, 0, &Blob);
    FYValues->BWrite(&Stream, 0, &Blob);
  });
}

bool TDbVCurve::WriteValuesDeferred()
{
  return WriteField(
      [&](TBlobField& Blob) { Blob.SetBlobSource(std::make_shared<TDeferredLeadBlob>(*FXValues, *FYValues)); });
}

void TDbVCurve::WriteValuesToStream(TMemoryStream& AStream)
{
  FXValues->BWriteToStream(&AStream, 0);
  FYValues->BWriteToStream(&AStream, 0);
}

bool TDbVCurve::ClearValues()
{
  TField* F = LinkedField();
  if (F == nullptr || F->Tag() == BlobFieldReadingTag || F->IsNull())
    return false;
  TDataSet* DS = F->DataSet();
  // Clearing starts only from browse state, so an edit already under way is not touched. On
  // success the record is left in edit state, and posting it is up to the caller.
  if (DS == nullptr || DS->State() != dsBrowse)
    return false;
  const TFieldTagGuard Tag(*F, BlobFieldWritingTag);
  DS->Edit();
  F->Clear();
  return true;
}

// --- editing

void TDbVCurve::MarkEdited()
{
  SetReadOnly(false);
  {
    // The record change of the edit must not read the field over the values just made.
    const TFlagGuard Starting(FStartingEdit);
    FDataLink->Edit();
  }
  // Marking the link modified makes it ask for the values through OnUpdateData, and so WriteValues
  // runs when the record is updated.
  FDataLink->Modified();
}

void TDbVCurve::BeginValues(long double aFirstValueX, long double aFirstValueY, long double aUnitValueX,
                            long double aUnitValueY)
{
  TVCurve::BeginValues(aFirstValueX, aFirstValueY, aUnitValueX, aUnitValueY);
  MarkEdited();
}

void TDbVCurve::BeginAdd()
{
  TVCurve::BeginAdd();
  MarkEdited();
}

void TDbVCurve::AddPoint(long double X, long double Y, bool ToJump)
{
  TVCurve::AddPoint(X, Y, ToJump);
  MarkEdited();
}

void TDbVCurve::AssignValues(TVBuffer* aXValues, TVBuffer* aYValues)
{
  TDataSet* DS = DataSet();
  // The edit starts before the values are assigned, so anything a record change reads into the
  // curve is replaced by the assignment below.
  if (DS != nullptr && DS->Active() && !IsEditState(DS->State()))
    DS->Edit();
  TVCurve::AssignValues(aXValues, aYValues);
}

void TDbVCurve::Reset()
{
  TVCurve::Reset();
  // The curve has just been emptied on purpose, so a read still pending must not fill it again.
  MustReadValues = false;
}

TVCurve* TDbVCurve::CreateCopy(TComponent* AOwner, TComponent* aParent, TWinControl* aVBoard, TCCOptions aCCOptions)
{
  return TVCurve::CreateCopy(AOwner, aParent, aVBoard, aCCOptions);
}
