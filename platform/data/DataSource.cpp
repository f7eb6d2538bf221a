/*
 * Relays a dataset's state and change events to data links and to the source's own event handlers.
 * The source keeps its own copy of the dataset state, and the links derive their active and
 * editing flags from that copy. Events flow from the dataset through the source to the links,
 * where a field link narrows them to one field. Edit requests travel the other way, and the
 * resulting state change comes back as deUpdateState.
 */
#include "DataSource.h"

#include <algorithm>

// TDataSource

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource()
{
  if (FDataSet != nullptr)
    FDataSet->RemoveDataSource(this);
  FDataSet = nullptr;
  // The list is emptied before the links are told; each link then drops its pointer and turns
  // inactive.
  const std::vector<TDataLink*> Links = FDataLinks;
  FDataLinks.clear();
  for (TDataLink* L : Links)
    L->DataSourceFreed();
}

void TDataSource::SetDataSet(TDataSet* Value)
{
  if (Value == FDataSet)
    return;
  // The links see the old dataset go and the new one come.
  if (FDataSet != nullptr) {
    FDataSet->RemoveDataSource(this);
    FDataSet = nullptr;
    // Passing through dsInactive matters when both datasets are in dsBrowse: a single update would
    // see no change, and field links would keep a field of the old dataset.
    UpdateState();
  }
  FDataSet = Value;
  if (FDataSet != nullptr)
    FDataSet->AddDataSource(this);
  UpdateState();
}

void TDataSource::DataSetFreed()
{
  FDataSet = nullptr;
  UpdateState();
}

void TDataSource::SetEnabled(bool Value)
{
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit()
{
  // FState is dsInactive while the source is disabled, so a disabled source starts no edit.
  if (FAutoEdit && FState == dsBrowse && FDataSet != nullptr)
    FDataSet->Edit();
}

void TDataSource::UpdateState()
{
  const TDataSetState NewState = FEnabled && FDataSet != nullptr ? FDataSet->State() : dsInactive;
  if (NewState == FState)
    return;
  const bool WasInactive = FState == dsInactive;
  // Stored before notifying, because the links read State() while handling the event.
  FState = NewState;
  NotifyDataLinks(deUpdateState, nullptr);
  if (ComponentState().Has(csDestroying))
    return;
  if (OnStateChange)
    OnStateChange(this);
  // Going from dsInactive to dsBrowse fires both events; dsBrowse to dsEdit fires only
  // OnStateChange.
  if (WasInactive && OnDataChange)
    OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent Event, TField* Field)
{
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive)
    return;
  NotifyDataLinks(Event, Field);
  switch (Event) {
  case deFieldChange:
  case deRecordChange:
  case deDataSetChange:
  case deDataSetScroll:
  case deLayoutChange:
    if (OnDataChange)
      OnDataChange(this, Event == deFieldChange ? Field : nullptr);
    break;
  case deUpdateRecord:
    if (OnUpdateData)
      OnUpdateData(this);
    break;
  default:
    break;
  }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, TField* Field)
{
  // A handler may add or remove links, so the loop runs over a copy and skips any link no longer
  // registered, which may already be destroyed.
  const std::vector<TDataLink*> Links = FDataLinks;
  for (TDataLink* L : Links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), L) != FDataLinks.end())
      L->DataEvent(Event, Field);
}

void TDataSource::AddDataLink(TDataLink* Link)
{
  if (std::find(FDataLinks.begin(), FDataLinks.end(), Link) == FDataLinks.end())
    FDataLinks.push_back(Link);
}

void TDataSource::RemoveDataLink(TDataLink* Link)
{
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

// TDataLink

TDataLink::~TDataLink()
{
  if (FDataSource != nullptr)
    FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* Value)
{
  if (Value == FDataSource)
    return;
  if (FDataSource != nullptr)
    FDataSource->RemoveDataLink(this);
  FDataSource = Value;
  if (FDataSource != nullptr)
    FDataSource->AddDataLink(this);
  UpdateState();
}

void TDataLink::DataSourceFreed()
{
  FDataSource = nullptr;
  UpdateState();
}

void TDataLink::SetReadOnly(bool Value)
{
  if (FReadOnly == Value)
    return;
  FReadOnly = Value;
  UpdateState();
}

void TDataLink::UpdateState()
{
  // Active goes first so that a field link has resolved or dropped its field before EditingChanged
  // runs.
  SetActive(FDataSource != nullptr && FDataSource->State() != dsInactive);
  SetEditing(FDataSource != nullptr && IsEditState(FDataSource->State()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value)
{
  if (FActive == Value)
    return;
  FActive = Value;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value)
{
  if (FEditing == Value)
    return;
  FEditing = Value;
  EditingChanged();
}

bool TDataLink::Edit()
{
  if (!FReadOnly && FDataSource != nullptr)
    FDataSource->Edit();
  // True only if the link was already editing or the dataset's new state has come back through
  // UpdateState.
  return FEditing;
}

void TDataLink::UpdateRecord()
{
  // Field changes raised while the link writes its own value are ignored; the flag is also reset
  // on an exception, or later changes would be missed.
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::DataEvent(TDataEvent Event, TField* Field)
{
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive)
    return;
  switch (Event) {
  case deFieldChange:
  case deRecordChange:
    if (!FUpdating)
      RecordChanged(Field);
    break;
  case deDataSetChange:
    DataSetChanged();
    break;
  case deDataSetScroll:
    DataSetScrolled();
    break;
  case deLayoutChange:
    LayoutChanged();
    break;
  case deUpdateRecord:
    UpdateRecord();
    break;
  case deCheckBrowseMode:
    CheckBrowseMode();
    break;
  default:
    break;
  }
}

// TFieldDataLink

void TFieldDataLink::SetFieldName(const std::string& Value)
{
  if (FFieldName == Value)
    return;
  FFieldName = Value;
  UpdateField();
}

void TFieldDataLink::UpdateField()
{
  if (Active() && !FFieldName.empty())
    SetField(DataSet()->FieldByName(FFieldName));
  else
    SetField(nullptr);
}

void TFieldDataLink::SetField(TField* Value)
{
  if (FField == Value)
    return;
  FField = Value;
  // Called even though the editing flag is unchanged, since CanModify depends on the field.
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField != nullptr && FField->CanModify(); }

bool TFieldDataLink::Edit()
{
  if (CanModify())
    TDataLink::Edit();
  return Editing();
}

void TFieldDataLink::ActiveChanged()
{
  UpdateField();
  if (OnActiveChange)
    OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
  if (OnEditingChange)
    OnEditingChange(this);
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field)
{
  if (Field != nullptr && Field != FField)
    return;
  if (OnDataChange)
    OnDataChange(this);
  // Cleared after the handler, so a modified mark set while loading the value does not survive.
  FModified = false;
}

void TFieldDataLink::UpdateData()
{
  if (!FModified)
    return;
  if (FField != nullptr && OnUpdateData)
    OnUpdateData(this);
  // Not reached if the handler throws, so the pending value stays marked for the next attempt.
  FModified = false;
}
