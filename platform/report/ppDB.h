#pragma once
// Data pipelines: how a report reads records. A pipeline lists its fields by alias, answers field values of its
// current record, and is traversed by the report (First, Next, Eof); the database pipeline does all of this on the
// dataset of a data source, so traversing it moves the dataset's cursor and the dataset's data links (data-aware
// graphs and series among them) follow before the band's components make their draw commands.
//
// Ownership: a pipeline is owned by its owner; it does not own its data source or dataset. Errors: those of the
// dataset pass through; an unknown field alias reads as Null.

#include "classes/Component.h"
#include "data/DataSource.h"
#include "ppTypes.h"
#include "rtl/Variant.h"

#include <memory>
#include <string>
#include <vector>

struct TppField
{
  std::string FieldAlias;
  std::string FieldName;
  TppDataType DataType = dtNotKnown;
};

class TppDataPipeline : public TComponent
{
  ORVAN_CLASS(TppDataPipeline, TComponent)

  explicit TppDataPipeline(TComponent* AOwner);

  const std::string& UserName() const { return FUserName; }
  void SetUserName(const std::string& Value) { FUserName = Value; }
  // Shown to the designer's users; no effect on printing.
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }

  // The declared fields; when none are declared, the source's own fields (alias = field name).
  int32_t FieldCount() const { return static_cast<int32_t>(Fields().size()); }
  std::vector<TppField> Fields() const;
  void AddField(const TppField& Field) { FFields.push_back(Field); }
  void ClearFields() { FFields.clear(); }
  // ASCII case-insensitive; nullopt-like empty alias when absent.
  bool FindField(const std::string& FieldAlias, TppField& Field) const;

  virtual bool Active() const { return false; }
  virtual void Open() {}
  virtual void Close() {}
  virtual void First() {}
  virtual void Next() {}
  virtual bool Eof() const { return true; }
  virtual bool Bof() const { return true; }
  virtual int32_t RecordCount() const { return 0; }
  // Re-reads the state of the source (active, position, fields) and tells OnDataChange.
  virtual void Refresh();

  // The value of a field of the current record; Null for an unknown alias or an inactive source.
  virtual Variant GetFieldValue(const std::string& FieldAlias) const;
  std::string GetFieldAsString(const std::string& FieldAlias) const;
  virtual TppDataType GetFieldDataType(const std::string& FieldAlias) const;

  // Fires when the current record or the source's data changes.
  TNotifyEvent OnDataChange;

protected:
  virtual std::vector<TppField> SourceFields() const { return {}; }
  // The source's field of that alias, without listing them all.
  virtual bool FindSourceField(const std::string& FieldAlias, TppField& Field) const;
  void DoDataChange();
  bool HasDeclaredFields() const { return !FFields.empty(); }

private:
  std::string FUserName;
  bool FVisible = true;
  std::vector<TppField> FFields;
};

// A pipeline over the dataset of a data source.
class TppDBPipeline : public TppDataPipeline
{
  ORVAN_COMPONENT_CLASS(TppDBPipeline, TppDataPipeline)

  explicit TppDBPipeline(TComponent* AOwner);
  ~TppDBPipeline() override;

  // Not owned.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  // Whether Open opens an inactive dataset (true by default).
  bool OpenDataSource() const { return FOpenDataSource; }
  void SetOpenDataSource(bool Value) { FOpenDataSource = Value; }

  bool Active() const override;
  void Open() override;
  void Close() override;
  void First() override;
  void Next() override;
  bool Eof() const override;
  bool Bof() const override;
  int32_t RecordCount() const override;

  Variant GetFieldValue(const std::string& FieldAlias) const override;
  TppDataType GetFieldDataType(const std::string& FieldAlias) const override;

protected:
  std::vector<TppField> SourceFields() const override;
  bool FindSourceField(const std::string& FieldAlias, TppField& Field) const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  class TLink;
  TField* FindDataSetField(const std::string& FieldAlias) const;

  std::unique_ptr<TLink> FLink;
  bool FOpenDataSource = true;
  bool FOpenedByPipeline = false;
};

// The pipeline data type of a dataset field type.
TppDataType ppDataTypeOf(TFieldType FieldType);
