#pragma once
// Records that describe one ECG for the export: the recording, the patient, the physician, the monitor and the
// samples of every lead, gathered in TScpAttributes.
// Plain value types, copied by value; nothing here raises.

#include "rtl/DateUtils.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemoryStream;

enum TExportEcgFileFormat : uint8_t
{
  eeffSCP,
  eeffXML
};

struct TMonitorTypeRec
{
  int32_t MonitorCode = 0;
  std::string MonitorType;
  int32_t ResolutionPerMv = 0;
  double AmplitudeRange = 0;
  std::string ShortName;
};

// One recorded ECG.
struct TUserEcg
{
  std::string PartitionName;
  std::string SiteName;
  int32_t Category = 0;
  std::string UserCode;
  TDateTime EcgDate = 0;
  std::string EventNumber;
  double Samples_Per_Second = 0;
  std::string MonitorSerialNumber;
  uint16_t Systolic = 0;
  uint16_t Diastolic = 0;
  std::string Inter_Physician_Code;
  std::string Inter_Physician_Site_Name;
  std::string Diagnosis;
  std::string ECG_Referral;
  std::string Symptoms;
  std::string Medications;
};

// The patient.
struct TCustomer
{
  std::string PartitionName;
  std::string SiteName;
  int32_t Category = 0;
  std::string UserCode;
  int32_t Weight = 0;
  int32_t Height = 0;
  uint8_t WeightUnit = 0;
  uint8_t HeightUnit = 0;
  std::string MiddleName;
};

struct TPhysician
{
  std::string SiteName;
  std::string Code;
  std::string Degree;
  std::string First_Name;
  std::string Last_Name;
};

// The samples of each lead.
using TLeads = std::vector<std::vector<int16_t>>;

// Everything one export needs.
struct TScpAttributes
{
  std::string PartitionName;
  std::string SiteName;
  int32_t Category = 0;
  std::string UserCode;
  TDateTime EcgDate = 0;
  std::string EventNumber;
  std::string FileName;
  int32_t MonitorCode = 0;
  std::string MonitorType;
  std::string CompanyName;
  std::string First_Name;
  std::string Last_Name;
  std::string Sex;
  TDateTime Date_Of_Birth = 0;
  std::string Diseases;
  std::string Allergies;
  std::string Medications;
  std::string Remarks;
  int32_t ScpLanguage = 0;
  int32_t ViewLeadType = 0;
  bool UsePatientCode = false;
  bool ScpSecondLastName = false;
  bool ScpFreeText = false;
  std::string PatientID;
  TExportEcgFileFormat ExportEcgFileFormat = eeffSCP;
  TMemoryStream* MemoryStream = nullptr; // the caller's stream; not owned by the record
  std::string XmlFileName;
  TUserEcg UserEcg;
  std::string LeadsNames;
  int32_t LeadCount = 0;
  std::vector<uint32_t> LeadLengths;
  TMonitorTypeRec MonitorTypeRec;
  bool IsLowPassFilter = false;
  bool IsNotch50Hz = false;
  bool IsNotch60Hz = false;
  TLeads Leads;
  TCustomer Customer;
  std::string AcquiringInstitute;
  TPhysician Physician;
  std::string Content;
  std::string Comments;
  std::string MonitorSN;
  double ADU = 0;
  double SampleRate = 0;
  std::string ErrorMessage;

  // "S" for Category 1, "C" for 2, otherwise Category as decimal text.
  std::string ScpCategoryToSymbol() const;
};

// List + "," + Item, or Item when List is empty.
std::string AppendCommaItem(std::string_view List, std::string_view Item);
