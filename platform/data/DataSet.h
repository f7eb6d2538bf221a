#pragma once
// TDataSet: the cursor over the records of a table, with states, navigation, editing, bookmarks, calculated and
// lookup fields, events and the notification of data sources. A descendant supplies the records through the
// protected Internal* / GetRecord members; the base class keeps the one record buffer the fields read and write.
//
// Contract for descendants: GetRecord fills the buffer and moves the descendant's cursor for gmNext / gmPrior; a fetch
// that fails (grBOF, grEOF, grError) changes neither the buffer nor the cursor. InternalPost stores the active buffer
// (State() tells edit from insert; Buffer().Flag is bfEOF for an append) and leaves the cursor on the stored record.
// InternalDelete removes the current record and leaves the cursor on the next one, or on the new last one.
//
// Errors: EDatabaseError with the texts of DBCommon.h ("Cannot perform this operation on a closed dataset",
// "Field 'X' not found", "Dataset not in edit or insert mode", ...). Texts carry no dataset name prefix.

#include "DBCommon.h"
#include "Field.h"

#include "classes/Component.h"
#include "classes/NameIndex.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDataSource;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;

// The fields of a dataset in order; the dataset keeps it. Fields are not owned by the list.
class TFields
{
public:
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  // Raises EListError "List index out of bounds (<i>)".
  TField* Fields(int32_t Index) const;
  TField* operator[](int32_t Index) const { return Fields(Index); }
  // ASCII case-insensitive; nullptr when absent.
  TField* FindField(std::string_view FieldName) const;
  // Raises EDatabaseError "Field '<name>' not found".
  TField* FieldByName(std::string_view FieldName) const;
  int32_t IndexOf(const TField* Field) const;

  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

private:
  friend class TDataSet;
  // The list and the index by name change together: a field joins, leaves or is renamed through these.
  void Add(TField* Field);
  void Remove(TField* Field);
  void Rename(TField* Field, const std::string& NewName);

  std::vector<TField*> FList;
  // Each listed field by its name; names are unique in the list.
  TNameIndex<TField*> FIndex;
};

// One physical column as the dataset describes it.
struct TFieldDef
{
  std::string Name;
  TFieldType DataType = ftUnknown;
  int32_t Size = 0;
  bool Required = false;
};

class TFieldDefs
{
public:
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  const TFieldDef& Items(int32_t Index) const;
  void Add(const std::string& Name, TFieldType DataType, int32_t Size = 0, bool Required = false);
  void Clear();
  // ASCII case-insensitive; -1 when absent.
  int32_t IndexOf(std::string_view Name) const;

private:
  std::vector<TFieldDef> FList;
  // The position of each definition by its name; names are unique in the list.
  TNameIndex<int32_t> FIndex;
};

class TDataSet : public TComponent
{
  ORVAN_CLASS(TDataSet, TComponent)

  explicit TDataSet(TComponent* AOwner);
  // Frees the fields it lists and detaches its data sources. A descendant closes itself in its own destructor.
  ~TDataSet() override;

  // Opening and closing.
  bool Active() const { return FState != dsInactive && FState != dsOpening; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  // Fields.
  TFields& Fields() { return FFields; }
  const TFields& Fields() const { return FFields; }
  int32_t FieldCount() const { return FFields.Count(); }
  TField* FindField(std::string_view FieldName) const { return FFields.FindField(FieldName); }
  TField* FieldByName(std::string_view FieldName) const { return FFields.FieldByName(FieldName); }
  TFieldDefs& FieldDefs() { return FFieldDefs; }
  bool AutoCalcFields() const { return FAutoCalcFields; }
  void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }

  // Navigation. Scrolling first posts a modified edit (else cancels it).
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int32_t MoveBy(int32_t Distance);
  bool Eof() const { return FEOF; }
  bool Bof() const { return FBOF; }
  bool IsEmpty() const { return !FRecordValid && FState == dsBrowse; }
  int32_t RecordCount() const { return GetRecordCount(); }
  // 1-based number of the current record.
  int32_t RecNo() const { return GetRecNo(); }
  void SetRecNo(int32_t Value) { SetRecNoValue(Value); }

  // Editing.
  void Append();
  void Insert();
  // On an empty dataset Edit inserts.
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return FModified; }
  bool CanModify() const { return GetCanModify(); }
  // Posts a modified edit, cancels an unmodified one.
  void CheckBrowseMode();
  // Asks the data links to write their pending values into the fields; requires edit or insert state.
  void UpdateRecord();
  // Re-reads the current record.
  void Refresh();

  // Bookmarks: an empty bookmark is none.
  TBookmark GetBookmark() const;
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }
  void GotoBookmark(const TBookmark& Value);
  void FreeBookmark(TBookmark& Value) { Value.clear(); }
  virtual bool BookmarkValid(const TBookmark& Value) const;
  // -1, 0 or 1; an empty bookmark sorts first.
  virtual int32_t CompareBookmarks(const TBookmark& A, const TBookmark& B) const;

  // Searching: KeyFields separated by ';', one value per key field. Locate moves to the first match (with the scroll
  // events) and answers whether there was one; Lookup does not move and answers ResultField's value at the first
  // match, Null when nothing matches. An unknown field raises "Field '<name>' not found". The base class finds
  // nothing; a descendant with a store searches it.
  virtual bool Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options);
  virtual Variant Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                         const std::string& ResultField);

  // Controls (data links) are not told about changes while disabled; the last EnableControls tells them once.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount != 0; }

  // A stream over a blob field's bytes in the current record. bmRead shares the stored block; bmWrite starts empty
  // and bmReadWrite with a copy, both storing the new bytes when the stream is freed (edit or insert state needed).
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode);

  // Events.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent OnCalcFields, OnNewRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

  // Field access, used by TField: the value slot of the buffer the state selects (nullptr when there is none), and
  // the checked write.
  virtual const TFieldValue* GetFieldSlot(const TField& Field) const;
  virtual void SetFieldData(TField& Field, TFieldValue Value);

  // Data sources register here; not owned.
  void AddDataSource(TDataSource* Source);
  void RemoveDataSource(TDataSource* Source);

protected:
  // Cursor operations supplied by a descendant.
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck) = 0;
  virtual void InternalPost() = 0;
  virtual void InternalDelete() = 0;
  virtual void InternalGotoBookmark(const TBookmark& Value) = 0;
  virtual void InternalInitRecord(TRecordBuffer& Buffer);
  virtual void InternalInsert() {}
  virtual void InternalEdit() {}
  virtual void InternalCancel() {}
  // Moves the cursor to the buffer's record.
  virtual void InternalSetToRecord(const TRecordBuffer& Buffer) { (void)Buffer; }
  // Rebuilds FieldDefs from the data fields (default) when there are fields.
  virtual void InternalInitFieldDefs();
  virtual void InternalHandleException();
  virtual void InternalRefresh() {}
  virtual int32_t GetRecordCount() const { return -1; }
  virtual int32_t GetRecNo() const { return -1; }
  virtual void SetRecNoValue(int32_t Value) { (void)Value; }
  virtual bool GetCanModify() const { return true; }
  // Nulls the calculated and lookup fields of the buffer.
  virtual void ClearCalcFields(TRecordBuffer& Buffer);

  // Event callers (descendants may suppress or extend them).
  virtual void DoBeforeOpen();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoAfterClose();
  virtual void DoBeforeInsert();
  virtual void DoAfterInsert();
  virtual void DoBeforeEdit();
  virtual void DoAfterEdit();
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoAfterCancel();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();
  virtual void DoBeforeScroll();
  virtual void DoAfterScroll();
  virtual void DoOnCalcFields();
  virtual void DoOnNewRecord();

  // The record buffer the fields read and write.
  TRecordBuffer& Buffer() { return FBuffer; }
  const TRecordBuffer& Buffer() const { return FBuffer; }
  // Whether the buffer holds a record (false on an empty dataset).
  bool RecordValid() const { return FRecordValid; }
  void SetState(TDataSetState Value);
  void DataEvent(TDataEvent Event, TField* Field = nullptr);
  // Re-reads the current record into the buffer, recalculates and tells the data sources.
  void Resync();
  // Fills the calculated and lookup fields of the buffer (state dsCalcFields meanwhile).
  void CalculateFields();
  void CheckActive() const;
  void CheckInactive() const;
  // Runs Operation; an EDatabaseError goes to the error event, which may retry or abort.
  void CheckOperation(const std::function<void()>& Operation, const TDataSetErrorEvent& ErrorEvent);
  // Positions at the result of Position (which moves the cursor) with the scroll events.
  void ScrollTo(const std::function<void()>& Position);
  bool HasCalcFields() const;

private:
  friend class TField;
  void AddField(TField* Field);
  void RemoveField(TField* Field);
  // Called by the field before its name changes to NewName (checked by then).
  void RenameField(TField* Field, const std::string& NewName);
  void OpenCursor();
  void ResetBuffer();
  void FetchFirst();
  void BeginInsertAppend();
  void EndInsertAppend();
  void CheckRequiredFields();
  void CheckCanModify() const;

  TFields FFields;
  TFieldDefs FFieldDefs;
  std::vector<TDataSource*> FDataSources; // not owned
  std::vector<TField*> FDefaultFields;    // made from FieldDefs at open, freed at close
  TRecordBuffer FBuffer;
  TDataSetState FState = dsInactive;
  TDataSetState FSavedState = dsInactive; // while calculating
  bool FRecordValid = false;
  bool FBOF = true;
  bool FEOF = true;
  bool FModified = false;
  bool FAutoCalcFields = true;
  int32_t FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  TDataEvent FEnableEvent = deDataSetChange;
};
