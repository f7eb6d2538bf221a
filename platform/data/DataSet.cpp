/*
 * Implements the dataset's life cycle around a single record buffer: opening, moving, editing,
 * posting, and telling data sources about it. Descendants supply the storage through the Internal
 * methods and GetRecord, which move a cursor and fill FBuffer; the code here decides when they run
 * and in which state. A field finds its value in the buffer by its slot, its place in the field
 * list. FState governs what may be read or written, and most operations first call
 * CheckBrowseMode, which posts or cancels a pending edit. Changes reach the controls through
 * DataEvent.
 */
#include "DataSet.h"

#include "DataSource.h"

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// A read-only stream over a shared blob block.
class TSharedBytesStream : public TStream
{
public:
  // Holds a share of the block, so the stream stays readable after the dataset has moved to
  // another record.
  explicit TSharedBytesStream(TBlobData Data) : FData(std::move(Data)) {}

  int64_t Read(void* Buffer, int64_t Count) override
  {
    const int64_t Available = Size() - FPosition;
    // Seek may leave the position beyond the end, which makes Available negative; the lower limit
    // of 0 turns that into an empty read.
    const int64_t N = std::max<int64_t>(0, std::min(Count, Available));
    if (N > 0) {
      std::memcpy(Buffer, FData->data() + FPosition, static_cast<size_t>(N));
      FPosition += N;
    }
    return N;
  }
  int64_t Write(const void*, int64_t) override { throw EWriteError("Stream write error"); }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
  {
    int64_t Base = 0;
    if (Origin == soCurrent)
      Base = FPosition;
    else if (Origin == soEnd)
      Base = Size();
    // Limited at the start only; a position past the end is kept.
    FPosition = std::max<int64_t>(0, Base + Offset);
    return FPosition;
  }
  int64_t Size() override { return FData == nullptr ? 0 : static_cast<int64_t>(FData->size()); }
  void SetSize(int64_t) override { throw EWriteError("Stream write error"); }

private:
  TBlobData FData;
  int64_t FPosition = 0;
};

// A stream that collects new blob bytes and hands them to the field when it is freed.
class TBlobWriteStream : public TMemoryStream
{
public:
  TBlobWriteStream(TBlobField& Field, const TBlobData& Initial) : FField(Field)
  {
    // Copies the bytes, because a shared block is never changed in place.
    if (Initial != nullptr)
      FData = *Initial;
  }
  // Freeing the stream is what stores the bytes, so the field must still exist then. An Exception
  // raised by SetBlobData goes to the application's handler, as a destructor cannot pass it on.
  ~TBlobWriteStream() override
  {
    try {
      FField.SetBlobData(std::move(FData));
    } catch (const Exception&) {
      if (ApplicationHandleException)
        ApplicationHandleException(&FField);
    }
  }
  TBlobWriteStream(const TBlobWriteStream&) = delete;
  TBlobWriteStream& operator=(const TBlobWriteStream&) = delete;

private:
  TBlobField& FField;
};

// The states in which SetFieldData may write to the buffer. This is wider than IsEditState: keys,
// filters and calculations also use the buffer.
bool IsWriteState(TDataSetState State)
{
  switch (State) {
  case dsEdit:
  case dsInsert:
  case dsSetKey:
  case dsCalcFields:
  case dsFilter:
  case dsNewValue:
  case dsInternalCalc:
    return true;
  default:
    return false;
  }
}

// Splits at semicolons, trims each name and drops empty ones: "A; B;;C" gives A, B and C. After
// the last name Start becomes size + 1, which ends the loop.
std::vector<std::string> SplitFieldNames(const std::string& Names)
{
  std::vector<std::string> Result;
  size_t Start = 0;
  while (Start <= Names.size()) {
    const size_t End = std::min(Names.find(';', Start), Names.size());
    if (std::string Name = Trim(std::string_view(Names).substr(Start, End - Start)); !Name.empty())
      Result.push_back(std::move(Name));
    Start = End + 1;
  }
  return Result;
}

// Whether Defs holds the data fields of Fields in their order, as InternalInitFieldDefs makes them.
bool DefsDescribeFields(const TFieldDefs& Defs, const TFields& Fields)
{
  // Walks the definitions beside the data fields; fields of other kinds have no definition and are
  // skipped.
  int32_t Next = 0;
  for (const TField* F : Fields) {
    if (F->FieldKind() != fkData)
      continue;
    if (Next >= Defs.Count())
      return false;
    const TFieldDef& Def = Defs.Items(Next++);
    if (Def.Name != F->FieldName() || Def.DataType != F->DataType() || Def.Size != F->Size() ||
        Def.Required != F->Required())
      return false;
  }
  // Definitions left over also count as a difference.
  return Next == Defs.Count();
}

} // namespace

// TFields

TField* TFields::Fields(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)];
}

TField* TFields::FindField(std::string_view FieldName) const
{
  // The last argument is the answer for an unknown name.
  return FIndex.Find(
      FieldName, [](const TField* F) -> const std::string& { return F->FieldName(); }, nullptr);
}

TField* TFields::FieldByName(std::string_view FieldName) const
{
  TField* F = FindField(FieldName);
  if (F == nullptr)
    DatabaseErrorFmt(DBConsts::SFieldNotFound, {FieldName});
  return F;
}

int32_t TFields::IndexOf(const TField* Field) const
{
  const auto It = std::find(FList.begin(), FList.end(), Field);
  return It == FList.end() ? -1 : static_cast<int32_t>(It - FList.begin());
}

// List and index must hold the same fields, so the list entry is taken back when the index cannot
// take the name.
void TFields::Add(TField* Field)
{
  FList.push_back(Field);
  try {
    FIndex.Add(Field->FieldName(), Field);
  } catch (...) {
    FList.pop_back();
    throw;
  }
}

void TFields::Remove(TField* Field)
{
  FList.erase(std::remove(FList.begin(), FList.end(), Field), FList.end());
  FIndex.Remove(Field->FieldName(), Field);
}

// Must run while FieldName still gives the old name, since the old entry is found by it.
void TFields::Rename(TField* Field, const std::string& NewName)
{
  // The entry goes and comes back: the index does not grow, so this cannot fail halfway.
  FIndex.Remove(Field->FieldName(), Field);
  FIndex.Add(NewName, Field);
}

// TFieldDefs

const TFieldDef& TFieldDefs::Items(int32_t Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FList[static_cast<size_t>(Index)];
}

void TFieldDefs::Add(const std::string& Name, TFieldType DataType, int32_t Size, bool Required)
{
  if (Name.empty())
    DatabaseError(DBConsts::SFieldNameMissing);
  // Names must be unique because the index finds a definition by its name.
  if (IndexOf(Name) >= 0)
    DatabaseErrorFmt(DBConsts::SDuplicateFieldName, {Name});
  FList.push_back(TFieldDef{Name, DataType, Size, Required});
  try {
    // The index keeps positions, not pointers, since the list may move its elements when it grows.
    FIndex.Add(Name, Count() - 1);
  } catch (...) {
    FList.pop_back();
    throw;
  }
}

void TFieldDefs::Clear()
{
  FList.clear();
  FIndex.Clear();
}

int32_t TFieldDefs::IndexOf(std::string_view Name) const
{
  return FIndex.Find(
      Name, [this](int32_t Index) -> const std::string& { return FList[static_cast<size_t>(Index)].Name; }, -1);
}

// TDataSet: life and fields

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

// The derived part is already gone here, so a virtual call such as InternalClose could not reach
// it, and nothing is closed. The sources are told from a copy of the list, which they may change
// meanwhile.
TDataSet::~TDataSet()
{
  const std::vector<TDataSource*> Sources = FDataSources;
  for (TDataSource* S : Sources)
    S->DataSetFreed();
  FDataSources.clear();
  FFields.FIndex.Clear();
  while (!FFields.FList.empty()) {
    TField* F = FFields.FList.back();
    FFields.FList.pop_back();
    // Cleared before the field is freed, so that it no longer refers to a dataset that is taking
    // its own list apart.
    F->FDataSet = nullptr;
    TObjectDeleter()(F); // leaves its owner
  }
}

void TDataSet::AddField(TField* Field)
{
  if (Field->FieldName().empty())
    DatabaseError(DBConsts::SFieldNameMissing);
  if (FindField(Field->FieldName()) != nullptr)
    DatabaseErrorFmt(DBConsts::SDuplicateFieldName, {Field->FieldName()});
  // The count before adding is the new field's index. The buffer does not grow here; until
  // ResetBuffer runs, GetFieldSlot finds the slot out of range and answers null.
  Field->FSlot = FieldCount();
  FFields.Add(Field);
}

void TDataSet::RemoveField(TField* Field)
{
  FFields.Remove(Field);
  const auto& List = FFields.FList;
  // A default field freed early must leave this list too, or closing would free it a second time.
  FDefaultFields.erase(std::remove(FDefaultFields.begin(), FDefaultFields.end(), Field), FDefaultFields.end());
  Field->FSlot = -1;
  // Slots are list positions, so the fields behind the removed one move down by one.
  for (size_t I = 0; I < List.size(); ++I)
    List[I]->FSlot = static_cast<int32_t>(I);
}

void TDataSet::RenameField(TField* Field, const std::string& NewName) { FFields.Rename(Field, NewName); }

void TDataSet::CheckActive() const
{
  if (!Active())
    DatabaseError(DBConsts::SDataSetClosed);
}

void TDataSet::CheckInactive() const
{
  // Stricter than testing for an open dataset: dsOpening is refused as well.
  if (FState != dsInactive)
    DatabaseError(DBConsts::SDataSetOpen);
}

void TDataSet::CheckCanModify() const
{
  if (!GetCanModify())
    DatabaseError(DBConsts::SDataSetReadOnly);
}

bool TDataSet::HasCalcFields() const
{
  return std::any_of(FFields.begin(), FFields.end(),
                     [](const TField* F) { return F->FieldKind() == fkCalculated || F->FieldKind() == fkLookup; });
}

void TDataSet::InternalInitFieldDefs()
{
  // Without data fields the definitions are the source for OpenCursor and must stay. With them the
  // fields lead, and the definitions are made again only when they differ.
  const bool HasDataFields =
      std::any_of(FFields.begin(), FFields.end(), [](const TField* F) { return F->FieldKind() == fkData; });
  // A table emptied by Close and Open keeps its definitions.
  if (!HasDataFields || DefsDescribeFields(FFieldDefs, FFields))
    return;
  FFieldDefs.Clear();
  for (const TField* F : FFields)
    if (F->FieldKind() == fkData)
      FFieldDefs.Add(F->FieldName(), F->DataType(), F->Size(), F->Required());
}

void TDataSet::InternalInitRecord(TRecordBuffer& Buffer)
{
  for (TFieldValue& V : Buffer.Values)
    V.Clear();
  Buffer.Bookmark.clear();
}

void TDataSet::InternalHandleException()
{
  if (ApplicationHandleException)
    ApplicationHandleException(this);
}

void TDataSet::ClearCalcFields(TRecordBuffer& Buffer)
{
  // Internally calculated fields are left alone; their values do not come from CalculateFields.
  for (const TField* F : FFields)
    if (F->FieldKind() == fkCalculated || F->FieldKind() == fkLookup)
      Buffer.Values[static_cast<size_t>(F->FSlot)].Clear();
}

// Opening and closing

void TDataSet::SetActive(bool Value)
{
  if (Value == Active())
    return;
  if (Value) {
    DoBeforeOpen();
    // Set directly and not through SetState, so data sources hear nothing until the first record
    // is in the buffer and the state is dsBrowse.
    FState = dsOpening;
    try {
      OpenCursor();
      FetchFirst();
    } catch (...) {
      // A failed open ends as a closed dataset. The cursor is closed only if InternalOpen got far
      // enough to open it.
      FState = dsInactive;
      if (IsCursorOpen())
        InternalClose();
      throw;
    }
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty())
      DoAfterScroll();
  } else {
    DoBeforeClose();
    // Data sources learn of the closing before the cursor and the buffer go.
    SetState(dsInactive);
    InternalClose();
    ResetBuffer();
    FRecordValid = false;
    FBOF = FEOF = true;
    // Frees the fields that OpenCursor made; fields the program added stay. Each one leaves the
    // list before it is freed, because RemoveField edits the same list.
    while (!FDefaultFields.empty()) {
      TField* F = FDefaultFields.back();
      FDefaultFields.pop_back();
      TObjectDeleter()(F); // leaves the field list
    }
    DoAfterClose();
  }
}

void TDataSet::OpenCursor()
{
  const bool HasDataFields =
      std::any_of(FFields.begin(), FFields.end(), [](const TField* F) { return F->FieldKind() == fkData; });
  // Fields are made from the definitions only when the dataset has no data field of its own.
  // Calculated and lookup fields alone do not prevent it.
  if (!HasDataFields) {
    for (int32_t I = 0; I < FFieldDefs.Count(); ++I) {
      const TFieldDef& Def = FFieldDefs.Items(I);
      std::unique_ptr<TField> F(CreateFieldOfType(Def.DataType, this));
      F->FFieldName = Def.Name;
      if (Def.Size > 0)
        F->FSize = Def.Size;
      F->FRequired = Def.Required;
      // May raise on a missing or duplicate name. Until release the unique_ptr still owns the
      // field, and FDataSet is set only once the field is in the list.
      AddField(F.get());
      F->FDataSet = this;
      FDefaultFields.push_back(F.release());
    }
  }
  InternalInitFieldDefs();
  InternalOpen();
  // Comes after the fields are settled, since the buffer gets one value for each of them.
  ResetBuffer();
}

void TDataSet::ResetBuffer()
{
  FBuffer.Values.assign(static_cast<size_t>(FieldCount()), TFieldValue{});
  FBuffer.Bookmark.clear();
  FBuffer.Flag = bfCurrent;
}

void TDataSet::FetchFirst()
{
  ResetBuffer();
  InternalFirst();
  // InternalFirst puts the cursor before the first record, so gmNext fetches that record. FBOF is
  // true in either case, FEOF only when there is no record.
  FRecordValid = GetRecord(FBuffer, gmNext, true) == grOK;
  FBOF = true;
  FEOF = !FRecordValid;
  if (FRecordValid)
    CalculateFields();
}

// States and events

void TDataSet::SetState(TDataSetState Value)
{
  if (FState == Value)
    return;
  FState = Value;
  // Each real change of state starts with an unmodified record. Setting the current state again
  // returns above and keeps the flag.
  FModified = false;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent Event, TField* Field)
{
  if (Event == deFieldChange && Field != nullptr) {
    // Only kinds that hold a value of the record make it modified; a calculated field does not.
    if (Field->FieldKind() == fkData || Field->FieldKind() == fkInternalCalc)
      FModified = true;
    // This does not call itself again: CalculateFields switches to dsCalcFields, where
    // SetFieldData raises no event.
    if (FState != dsSetKey && FAutoCalcFields && HasCalcFields())
      CalculateFields();
  }
  if (!ControlsDisabled() && FState != dsBlockRead) {
    // A source may add or remove sources while it handles the event. The copy keeps the loop
    // valid, and the search skips those removed meanwhile.
    const std::vector<TDataSource*> Sources = FDataSources;
    for (TDataSource* S : Sources)
      if (std::find(FDataSources.begin(), FDataSources.end(), S) != FDataSources.end())
        S->DataEvent(Event, Field);
  } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
    // While controls are disabled, events are dropped, but a close or a layout change is
    // remembered so that EnableControls reports more than a plain data change.
    FEnableEvent = deLayoutChange;
  }
}

void TDataSet::AddDataSource(TDataSource* Source)
{
  if (std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end())
    FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source)
{
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

void TDataSet::DisableControls()
{
  // Calls nest; only the outermost one notes the state to compare with later.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
  }
  ++FDisableCount;
}

void TDataSet::EnableControls()
{
  if (FDisableCount == 0)
    return;
  if (--FDisableCount != 0)
    return;
  // The outermost call makes up for what was dropped: a state event if the state differs now, then
  // one summary event if the dataset was open before and still is.
  if (FDisableState != FState)
    DataEvent(deUpdateState);
  if (FDisableState != dsInactive && FState != dsInactive)
    DataEvent(FEnableEvent);
}

void TDataSet::CalculateFields()
{
  if (!HasCalcFields())
    return;
  FSavedState = FState;
  // Set directly, because SetState would clear FModified and tell the data sources about a passing
  // state.
  FState = dsCalcFields;
  try {
    ClearCalcFields(FBuffer);
    for (TField* F : FFields) {
      // A lookup field without an open lookup dataset stays null, as cleared above.
      if (F->FieldKind() != fkLookup || F->LookupDataSet() == nullptr || !F->LookupDataSet()->Active())
        continue;
      // Keys are read from this same buffer in field order, so a key that is itself a lookup field
      // must stand earlier in the list.
      std::vector<Variant> Keys;
      for (const std::string& Name : SplitFieldNames(F->KeyFields()))
        Keys.push_back(FieldByName(Name)->AsVariant());
      FBuffer.Values[static_cast<size_t>(F->FSlot)].Value =
          F->LookupDataSet()->Lookup(F->LookupKeyFields(), Keys, F->LookupResultField());
    }
    DoOnCalcFields();
  } catch (...) {
    // The state goes back before the error leaves, or the dataset would stay in dsCalcFields.
    FState = FSavedState;
    throw;
  }
  FState = FSavedState;
}

void TDataSet::CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent)
{
  // Runs Operation until it succeeds or the handler gives up. daRetry goes round again, daAbort
  // ends through Abort, and daFail, the preset answer, passes the error on. Only EDatabaseError is
  // offered to the handler.
  for (;;) {
    try {
      Operation();
      return;
    } catch (EDatabaseError& E) {
      if (!ErrorEvent)
        throw;
      TDataAction Action = daFail;
      ErrorEvent(this, E, Action);
      if (Action == daAbort)
        Abort();
      if (Action == daFail)
        throw;
    }
  }
}

// Navigation

void TDataSet::Resync()
{
  // Tries the cursor's record, then the next, then the one before, and stops at the first that can
  // be read. After a delete this shows the following record, or the previous one when the last was
  // deleted.
  FRecordValid = GetRecord(FBuffer, gmCurrent, false) == grOK || GetRecord(FBuffer, gmNext, false) == grOK ||
                 GetRecord(FBuffer, gmPrior, false) == grOK;
  if (FRecordValid) {
    // Cleared even when the record is the first or last; a later move finds the end.
    FBOF = FEOF = false;
    CalculateFields();
  } else {
    ResetBuffer();
    FBOF = FEOF = true;
  }
  DataEvent(deDataSetChange);
}

void TDataSet::Refresh()
{
  CheckBrowseMode();
  InternalRefresh();
  // The refresh may have moved the cursor, so it goes back to the record in the buffer before
  // reading again.
  if (FRecordValid)
    InternalSetToRecord(FBuffer);
  Resync();
}

void TDataSet::First()
{
  CheckBrowseMode();
  DoBeforeScroll();
  FetchFirst();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last()
{
  CheckBrowseMode();
  DoBeforeScroll();
  ResetBuffer();
  InternalLast();
  // The mirror of FetchFirst: the cursor stands behind the last record, so gmPrior fetches it.
  FRecordValid = GetRecord(FBuffer, gmPrior, true) == grOK;
  FEOF = true;
  FBOF = !FRecordValid;
  if (FRecordValid)
    CalculateFields();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

// Returns the signed number of records really moved. With two records after the current one,
// MoveBy(5) fetches twice, fails on the third try, sets FEOF and returns 2.
int32_t TDataSet::MoveBy(int32_t Distance)
{
  CheckBrowseMode();
  int32_t Result = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
    FBOF = false;
    FEOF = false;
    // The cursor may stand elsewhere than on the displayed record, so it is placed there first.
    InternalSetToRecord(FBuffer);
    for (; Distance > 0; --Distance, ++Result) {
      // FRecordValid is not touched on failure, so a GetRecord that finds nothing must leave the
      // last good record in the buffer.
      if (GetRecord(FBuffer, gmNext, true) != grOK) {
        FEOF = true;
        break;
      }
    }
    for (; Distance < 0; ++Distance, --Result) {
      if (GetRecord(FBuffer, gmPrior, true) != grOK) {
        FBOF = true;
        break;
      }
    }
    // Without a move the controls hear nothing, though the scroll events still fire.
    if (Result != 0) {
      CalculateFields();
      DataEvent(deDataSetScroll);
    }
  }
  DoAfterScroll();
  return Result;
}

void TDataSet::ScrollTo(const std::function<void()>& Position)
{
  // Position may only move the cursor; Resync then reads the record there and tells the controls.
  CheckBrowseMode();
  DoBeforeScroll();
  Position();
  Resync();
  DoAfterScroll();
}

// Editing

void TDataSet::CheckBrowseMode()
{
  CheckActive();
  DataEvent(deCheckBrowseMode);
  if (IsEditState(FState)) {
    // Comes before the test of FModified: controls write their pending input into the fields now,
    // and that may be the only change. An untouched record is cancelled, not posted.
    UpdateRecord();
    if (FModified)
      Post();
    else
      Cancel();
  }
}

void TDataSet::UpdateRecord()
{
  if (!IsEditState(FState))
    DatabaseError(DBConsts::SNotEditing);
  DataEvent(deUpdateRecord);
}

void TDataSet::BeginInsertAppend()
{
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
  FRecordValid = true;
  FBOF = FEOF = false;
  CalculateFields();
  SetState(dsInsert);
  try {
    // The handler runs in dsInsert so that it can fill in starting values. If it raises, the
    // insert is undone and the dataset shows a stored record again.
    DoOnNewRecord();
  } catch (...) {
    InternalCancel();
    SetState(dsBrowse);
    Resync();
    throw;
  }
  // Values set by OnNewRecord do not count as changes, so a new record nobody touched is dropped
  // by CheckBrowseMode.
  FModified = false;
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert()
{
  BeginInsertAppend();
  // Must come before InternalInitRecord, which clears the bookmark that identifies the current
  // record.
  if (FRecordValid)
    InternalSetToRecord(FBuffer);
  InternalInitRecord(FBuffer);
  FBuffer.Flag = bfInserted;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append()
{
  BeginInsertAppend();
  // Unlike Insert, the cursor goes behind the last record, and bfEOF marks the buffer as an
  // appended one.
  InternalLast();
  InternalInitRecord(FBuffer);
  FBuffer.Flag = bfEOF;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Edit()
{
  if (IsEditState(FState))
    return;
  CheckActive();
  // There is no record to edit in an empty dataset, so one is inserted.
  if (!FRecordValid) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  InternalSetToRecord(FBuffer);
  // The state changes only after this succeeds; a failed edit leaves the dataset browsing.
  CheckOperation([this] { InternalEdit(); }, OnEditError);
  CalculateFields();
  SetState(dsEdit);
  DataEvent(deRecordChange);
  DoAfterEdit();
}

void TDataSet::CheckRequiredFields()
{
  // A read-only field is exempt, since the user could not fill it in.
  for (const TField* F : FFields)
    if (F->Required() && !F->ReadOnly() && F->FieldKind() == fkData && F->IsNull())
      DatabaseErrorFmt(DBConsts::SFieldRequired, {F->DisplayName()});
}

void TDataSet::Post()
{
  // Raises when not editing, and otherwise lets the controls hand over their input before anything
  // is checked.
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  DoBeforePost();
  CheckOperation(
      [this] {
        // Inside the operation, so OnPostError also sees a missing value and can supply it and
        // retry. If the post fails, the dataset stays in its edit state.
        CheckRequiredFields();
        InternalPost();
      },
      OnPostError);
  SetState(dsBrowse);
  Resync();
  DoAfterPost();
}

void TDataSet::Cancel()
{
  if (!IsEditState(FState))
    return;
  DataEvent(deCheckBrowseMode);
  DoBeforeCancel();
  InternalCancel();
  SetState(dsBrowse);
  Resync();
  DoAfterCancel();
}

void TDataSet::Delete()
{
  CheckActive();
  // A record still being inserted is not stored yet, so deleting it only cancels the insert.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (!FRecordValid)
    DatabaseError(DBConsts::SDataSetEmpty);
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  DoBeforeDelete();
  DoBeforeScroll();
  InternalSetToRecord(FBuffer);
  CheckOperation([this] { InternalDelete(); }, OnDeleteError);
  // Delete may also be called in dsEdit, and the edited record is gone now.
  SetState(dsBrowse);
  Resync();
  DoAfterDelete();
  DoAfterScroll();
}

// Bookmarks and searching

TBookmark TDataSet::GetBookmark() const
{
  // Only a stored record has a bookmark to give: during an insert, or with a buffer marked as new,
  // the result is empty.
  if (FRecordValid && (FState == dsBrowse || FState == dsEdit) && FBuffer.Flag == bfCurrent)
    return FBuffer.Bookmark;
  return {};
}

void TDataSet::GotoBookmark(const TBookmark& Value)
{
  // An empty bookmark does nothing at all; a pending edit is not even posted.
  if (Value.empty())
    return;
  ScrollTo([this, &Value] { InternalGotoBookmark(Value); });
}

bool TDataSet::BookmarkValid(const TBookmark&) const { return false; }

int32_t TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const
{
  // An empty bookmark sorts before one with bytes, and two empty ones are equal.
  if (A.empty() || B.empty())
    return A.empty() == B.empty() ? 0 : (A.empty() ? -1 : 1);
  if (A == B)
    return 0;
  // Compares byte by byte, which need not be record order: 256 stored low byte first as {0, 1}
  // sorts before 1 stored as {1, 0}.
  return A < B ? -1 : 1;
}

bool TDataSet::Locate(const std::string& KeyFields, const std::vector<Variant>&, TLocateOptions)
{
  // The base class searches nothing, but an unknown field name still raises.
  for (const std::string& Name : SplitFieldNames(KeyFields))
    FieldByName(Name);
  return false;
}

Variant TDataSet::Lookup(const std::string& KeyFields, const std::vector<Variant>&, const std::string& ResultField)
{
  for (const std::string& Name : SplitFieldNames(KeyFields))
    FieldByName(Name);
  // The result field's name is checked as well, before the answer Null.
  FieldByName(ResultField);
  return Null();
}

// Field access

const TFieldValue* TDataSet::GetFieldSlot(const TField& Field) const
{
  // The slot is -1 for a field outside the list, and beyond the buffer for one added since the
  // buffer was last sized.
  if (Field.FSlot < 0 || static_cast<size_t>(Field.FSlot) >= FBuffer.Values.size())
    return nullptr;
  switch (FState) {
  case dsInactive:
  case dsOpening:
    return nullptr;
  case dsBrowse:
    return FRecordValid ? &FBuffer.Values[static_cast<size_t>(Field.FSlot)] : nullptr;
  // In the other states the buffer is in use even if it holds no fetched record, for instance
  // while a new one is calculated.
  default:
    return &FBuffer.Values[static_cast<size_t>(Field.FSlot)];
  }
}

void TDataSet::SetFieldData(TField& Field, TFieldValue Value)
{
  if (!IsWriteState(FState))
    DatabaseError(DBConsts::SNotEditing);
  // A calculation may write calculated, lookup and read-only fields; other writers may not touch
  // the first two.
  const bool Calculating = FState == dsCalcFields || FState == dsInternalCalc;
  if (!Calculating) {
    if (Field.FieldKind() == fkCalculated || Field.FieldKind() == fkLookup)
      DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Field.DisplayName()});
    // Search keys and filter values never reach the record, so read-only fields accept them.
    if (Field.ReadOnly() && FState != dsSetKey && FState != dsFilter)
      DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Field.DisplayName()});
  }
  if (Field.FSlot < 0 || static_cast<size_t>(Field.FSlot) >= FBuffer.Values.size())
    DatabaseErrorFmt(DBConsts::SFieldNotFound, {Field.FieldName()});
  FBuffer.Values[static_cast<size_t>(Field.FSlot)] = std::move(Value);
  if (!Calculating && FState != dsFilter && FState != dsNewValue) {
    // Calculated fields and data sources are up to date before the field's own change event runs.
    DataEvent(deFieldChange, &Field);
    Field.Change();
  }
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode)
{
  auto* Blob = dynamic_cast<TBlobField*>(Field);
  // The cast gives null for a null Field too, so both cases end here.
  if (Blob == nullptr)
    DatabaseErrorFmt(DBConsts::SFieldAccessError, {Field != nullptr ? Field->DisplayName() : "", "Blob"});
  // Reading needs no edit state; the checks below are for writers only.
  if (Mode == bmRead)
    return std::make_unique<TSharedBytesStream>(Blob->BlobData());
  if (Blob->ReadOnly())
    DatabaseErrorFmt(DBConsts::SFieldReadOnly, {Blob->DisplayName()});
  if (!IsEditState(FState))
    DatabaseError(DBConsts::SNotEditing);
  // bmWrite starts empty and bmReadWrite with a copy of the present bytes. The field gets the
  // result when the caller frees the stream, so that must happen before the post.
  return std::make_unique<TBlobWriteStream>(*Blob, Mode == bmReadWrite ? Blob->BlobData() : nullptr);
}

// Event callers: nothing fires while the dataset is being destroyed.

#define ORVAN_FIRE(Event)                                                                                              \
  do {                                                                                                                 \
    if (Event && !ComponentState().Has(csDestroying))                                                                  \
      Event(this);                                                                                                     \
  } while (false)

void TDataSet::DoBeforeOpen() { ORVAN_FIRE(BeforeOpen); }
void TDataSet::DoAfterOpen() { ORVAN_FIRE(AfterOpen); }
void TDataSet::DoBeforeClose() { ORVAN_FIRE(BeforeClose); }
void TDataSet::DoAfterClose() { ORVAN_FIRE(AfterClose); }
void TDataSet::DoBeforeInsert() { ORVAN_FIRE(BeforeInsert); }
void TDataSet::DoAfterInsert() { ORVAN_FIRE(AfterInsert); }
void TDataSet::DoBeforeEdit() { ORVAN_FIRE(BeforeEdit); }
void TDataSet::DoAfterEdit() { ORVAN_FIRE(AfterEdit); }
void TDataSet::DoBeforePost() { ORVAN_FIRE(BeforePost); }
void TDataSet::DoAfterPost() { ORVAN_FIRE(AfterPost); }
void TDataSet::DoBeforeCancel() { ORVAN_FIRE(BeforeCancel); }
void TDataSet::DoAfterCancel() { ORVAN_FIRE(AfterCancel); }
void TDataSet::DoBeforeDelete() { ORVAN_FIRE(BeforeDelete); }
void TDataSet::DoAfterDelete() { ORVAN_FIRE(AfterDelete); }
void TDataSet::DoBeforeScroll() { ORVAN_FIRE(BeforeScroll); }
void TDataSet::DoAfterScroll() { ORVAN_FIRE(AfterScroll); }
// Called from CalculateFields with the state at dsCalcFields, which is what lets the handler set
// calculated fields.
void TDataSet::DoOnCalcFields() { ORVAN_FIRE(OnCalcFields); }
void TDataSet::DoOnNewRecord() { ORVAN_FIRE(OnNewRecord); }

#undef ORVAN_FIRE
