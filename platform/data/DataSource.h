#pragma once
// Data sources and data links: the way components follow a dataset. A TDataSource passes its dataset's events to
// the links attached to it; a TDataLink turns them into calls (record changed, dataset changed, state changed, update
// data before a post); a TFieldDataLink follows one field by name and offers the callbacks that data-aware components
// use: OnDataChange when the record or the field changes, OnUpdateData when the dataset posts a value the link marked
// as modified, OnEditingChange and OnActiveChange.
//
// Ownership: a data source is a component; it does not own its dataset. A data link is owned by the component that
// uses it and does not own its data source; freeing a data source detaches its links, freeing a dataset detaches
// its data sources. Errors of the dataset (EDatabaseError) pass through; a field name the dataset does not have
// raises "Field '<name>' not found" when the link becomes active.

#include "DataSet.h"

#include <functional>
#include <string>
#include <vector>

class TDataLink;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent
{
  ORVAN_COMPONENT_CLASS(TDataSource, TComponent)

  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  // Not owned.
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Editing through a link puts a browsing dataset into edit state.
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool Value) { FAutoEdit = Value; }
  // The dataset's state while enabled, else dsInactive.
  TDataSetState State() const { return FState; }
  // Edit of the dataset when AutoEdit and browsing.
  void Edit();
  bool IsLinkedTo(const TDataSet* ADataSet) const { return FDataSet != nullptr && FDataSet == ADataSet; }

  // Field is the changed field, or nullptr when the record or the dataset changed.
  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

  // Called by the dataset.
  void DataEvent(TDataEvent Event, TField* Field);
  // Called by the dataset as it goes.
  void DataSetFreed();

  // Links attach here; not owned.
  void AddDataLink(TDataLink* Link);
  void RemoveDataLink(TDataLink* Link);

private:
  void UpdateState();
  void NotifyDataLinks(TDataEvent Event, TField* Field);

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  bool FAutoEdit = true;
  TDataSetState FState = dsInactive;
  std::vector<TDataLink*> FDataLinks; // not owned
};

class TDataLink : public TObject
{
  ORVAN_CLASS(TDataLink, TObject)

  TDataLink() = default;
  ~TDataLink() override;

  // Not owned.
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const { return FDataSource != nullptr ? FDataSource->DataSet() : nullptr; }
  // The data source's dataset is open.
  bool Active() const { return FActive; }
  // The dataset edits or inserts and the link is not read-only.
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // Puts the dataset into edit state through the data source (AutoEdit); answers Editing.
  bool Edit();
  // Asks the link to write its pending value (UpdateData), guarded against re-entry.
  void UpdateRecord();

  // Called by the data source.
  void DataEvent(TDataEvent Event, TField* Field);
  void DataSourceFreed();

protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled() { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) { (void)Field; }
  virtual void UpdateData() {}

private:
  void UpdateState();
  void SetActive(bool Value);
  void SetEditing(bool Value);

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
};

// The callbacks get the link as Sender.
class TFieldDataLink : public TDataLink
{
  ORVAN_CLASS(TFieldDataLink, TDataLink)

  TFieldDataLink() = default;

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  // The linked field while active; nullptr otherwise. Not owned.
  TField* Field() const { return FField; }
  // Not read-only, and the field can be modified.
  bool CanModify() const;
  // Edit through the data source, allowed when CanModify.
  bool Edit();
  // Marks a value to be written by OnUpdateData at the next post.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Drops a pending value and re-reads the record.
  void Reset() { RecordChanged(nullptr); }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  void UpdateField();
  void SetField(TField* Value);

  std::string FFieldName;
  TField* FField = nullptr; // not owned
  bool FModified = false;
};
