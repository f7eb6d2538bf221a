#pragma once
// Report file formats: the format of a saved report and the format chosen for each kind of recipient.
// Plain value types; nothing here raises.

#include <cstdint>
#include <string>

enum TReportFileFormat : uint8_t
{
  rffTuq,
  rffPdf,
  rffJPEG,
  rffSCP,
  rffPNG,
  rffNone
};

struct TSpecificReportFileFormats
{
  TReportFileFormat Primary = rffTuq;
  TReportFileFormat Referring = rffTuq;
  TReportFileFormat Cardiologist = rffTuq;
  TReportFileFormat PrimaryEmergencyClinic = rffTuq;
  TReportFileFormat SecondaryEmergencyClinic = rffTuq;
  TReportFileFormat InsuranceClinic = rffTuq;
  TReportFileFormat Clinic = rffTuq;
  TReportFileFormat Attachment = rffTuq;
  TReportFileFormat Secondary = rffTuq;
  TReportFileFormat Company = rffTuq;
  TReportFileFormat Distributor = rffTuq;
  TReportFileFormat Dealer = rffTuq;
  TReportFileFormat Doctor = rffTuq;
  TReportFileFormat InterpretingPhysician = rffTuq;
  std::string InterpretingPhysicianAddress;
};

// "tuq", "pdf", "jpeg", "scp", "png", "None"; "" for an ordinal outside the type.
std::string ReportFileFormatToExt(TReportFileFormat Value);
