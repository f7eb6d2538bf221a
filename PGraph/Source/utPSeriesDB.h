#pragma once
// TPDBLineYSeries, a line series bound to the lead blob field of a lead table: it reads its samples from the field's
// lead blob (an empty X blob, then the Y blob) when the record changes, and writes them back when the dataset posts
// a value it marked as modified. The title may come from a second field.
//
// The field's Tag guards the two directions against each other: 1000001 while the series writes the field, 1000002
// while it reads it; the old tag is restored afterwards, also on an exception.
//
// Errors: a bound field that is no blob raises Exception "Field assigned to <Name> not of blob type."; buffer and
// zip errors pass through after the clean-up.

#include "utPSeries.h"

#include "data/DataSource.h"
#include "utPBuffersDB.h"

#include <memory>
#include <string>

class TPDBLineYSeries : public TPLineYSeries
{
  ORVAN_COMPONENT_CLASS(TPDBLineYSeries, TPLineYSeries)

  explicit TPDBLineYSeries(TComponent* AOwner);
  ~TPDBLineYSeries() override;

  // Not owned.
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const std::string& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const std::string& Value) { FDataLink->SetFieldName(Value); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  const std::string& Password() const { return FPassword; }
  // At design time a changed password is taken only after the user confirms the warning.
  void SetPassword(const std::string& Value);
  const std::string& TitleField() const { return FTitleLink->FieldName(); }
  void SetTitleField(const std::string& Value) { FTitleLink->SetFieldName(Value); }
  // The Tag of the bound field; raises EInvalidOperation without one.
  intptr_t FieldTag() const;
  void SetFieldTag(intptr_t Value);

  // Reads the field into YValues; false when there is nothing to read or the field is being written.
  bool ReadValues();
  // Writes YValues into the field; false when there is nothing to write to or the field is being read.
  bool WriteValues();
  // Reads the field on a record change, unless loading (then after loading) or DisableDataChange.
  void DataChanged();

  void AfterLoaded() override;
  TObjectPtr<TBuffer> CreateYValues() override;
  // Also makes the series editable and puts the record into edit state, marked modified.
  void BeginAdd() override;
  void AssignValues(TBuffer* AYValues) override;
  void AddPointY(long double Y, bool ADirectDraw) override;
  // The fields "MarkerRealTop" and "MarkerRealBottom" of the record; 0 without them.
  int32_t GetMarkerRealTop() override;
  int32_t GetMarkerRealBottom() override;
  // Title, or the text of the title field when Title is empty and that field holds text.
  std::string GetSeriesTitle() override;

  bool DisableDataChange = false;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  int32_t MarkerField(const char* Name);
  void MarkEdited();

  std::unique_ptr<TFieldDataLink> FDataLink;
  std::unique_ptr<TFieldDataLink> FTitleLink;
  bool MustReadValues = false;
  bool FIsReading = false;
  std::string FPassword = LeadBlobPassword;
};
