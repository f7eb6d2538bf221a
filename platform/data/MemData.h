#pragma once
// TdxMemData: the in-memory table behind the viewer's report and lead tables. Fields are created in code (persistent
// field objects with the table as their DataSet) or from FieldDefs; records live only in memory, so Close drops them
// all and Close followed by Open empties the table.
//
// Every table has the hidden first field "RecId" (integer, calculated kind, not visible): each record gets the next
// number when it enters the table (a record being inserted shows it already), numbers are never reused, and the
// record's bookmark is that number. Blob values are shared blocks: moving between records copies no blob bytes.
// Errors: EDatabaseError ("Bookmark not found", and those of TDataSet).

#include "DataSet.h"

#include <memory>
#include <vector>

class TdxMemData : public TDataSet
{
  ORVAN_COMPONENT_CLASS(TdxMemData, TDataSet)

  explicit TdxMemData(TComponent* AOwner);
  ~TdxMemData() override;

  // The hidden record number field; owned by the table.
  TField* RecIdField() const { return FRecIdField; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  bool BookmarkValid(const TBookmark& Value) const override;
  int32_t CompareBookmarks(const TBookmark& A, const TBookmark& B) const override;
  bool Locate(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options) override;
  Variant Lookup(const std::string& KeyFields, const std::vector<Variant>& KeyValues,
                 const std::string& ResultField) override;

protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return FOpen; }
  void InternalFirst() override { FCurrent = -1; }
  void InternalLast() override { FCurrent = RecordTotal(); }
  TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode Mode, bool DoCheck) override;
  void InternalInsert() override;
  void InternalPost() override;
  void InternalDelete() override;
  void InternalGotoBookmark(const TBookmark& Value) override;
  void InternalSetToRecord(const TRecordBuffer& Buffer) override;
  int32_t GetRecordCount() const override { return RecordTotal(); }
  int32_t GetRecNo() const override;
  void SetRecNoValue(int32_t Value) override;
  bool GetCanModify() const override { return !FReadOnly; }
  // Keeps the record number.
  void ClearCalcFields(TRecordBuffer& Buffer) override;

private:
  struct TMemRecord
  {
    int32_t Id = 0;
    std::vector<TFieldValue> Values;
  };

  int32_t RecordTotal() const { return static_cast<int32_t>(FRecords.size()); }
  void CopyToBuffer(const TMemRecord& Record, TRecordBuffer& Buffer) const;
  // Index of the record with that number, or -1.
  int32_t IndexOfId(int32_t Id) const;
  // Index of the first record matching the keys, or -1; raises for unknown fields.
  int32_t FindRecord(const std::string& KeyFields, const std::vector<Variant>& KeyValues, TLocateOptions Options) const;

  TField* FRecIdField = nullptr; // owned by this table (component owner and dataset)
  std::vector<std::unique_ptr<TMemRecord>> FRecords;
  int32_t FCurrent = -1; // -1 before the first record, RecordTotal() after the last
  int32_t FLastId = 0;
  bool FOpen = false;
  bool FReadOnly = false;
};
