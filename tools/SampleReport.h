#pragma once
// Sample report files made by our own code: synthetic ECG leads (P, QRS and T waves of a sinus rhythm with a little
// breathing variation, baseline wander and noise) stored as 16-bit samples through the lead blob writer, and report
// tables filled with plausible patient and recording fields for each report type the templates run, written as a
// current-layout report file.
//
// Errors: an unknown report type raises ArgumentException "No sample for report type <n>"; writing passes on the
// failures of the report file writer.

#include "dmRptTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace samplereport {

inline constexpr int32_t SamplesPerSecond = 250;
// Samples per millivolt of the stored leads.
inline constexpr double SamplesPerMv = 200.0;
// Rows of a page of the reports of one lead a page when a long recording is cut into pages.
inline constexpr int32_t LinesPerPage = 3;
// The archive password of lead blobs.
inline constexpr char LeadBlobPassword[] = "r&W5n*k8";

// The report types the templates run.
const std::vector<int32_t>& ReportTypes();
// The lead names of the sample of ReportType, in row order.
std::vector<std::string> LeadNames(int32_t ReportType);

// The samples of LeadName ("I", "II", "III", "aVR", "aVL", "aVF", "V1" .. "V6") from StartSeconds for Seconds of a
// recording at HeartRate beats per minute; Seed varies the noise.
std::vector<int16_t> SyntheticLead(const std::string& LeadName, double StartSeconds, double Seconds, double HeartRate,
                                   uint32_t Seed);

// A lead blob: an empty X buffer and a Y buffer of btSmallInt samples, zipped with the lead blob password.
TBytes MakeLeadDataBlob(const std::vector<int16_t>& Samples);
// The samples of a lead blob (its Y buffer).
std::vector<int16_t> ReadLeadDataBlob(const TBytes& Blob);

// Fills the open, empty report tables of Module with a sample report of ReportType. Seconds above 0 makes every lead
// that long; the reports of one lead a page (types 1 and 10) then mark each lead for division into pages of
// LinesPerPage rows.
void FillSampleReport(TdtmRptTable& Module, int32_t ReportType, double Seconds = 0);
// Writes a sample report of ReportType (leads of Seconds when above 0, the Detail row changed by SetDetailFields with
// Assignments) to FileName.
void WriteSampleReport(const std::string& FileName, int32_t ReportType, double Seconds = 0,
                       const std::vector<std::string>& Assignments = {});

// Sets Detail fields of the current record of Module from "Field=Value" texts, in order: the value as text, which
// the field converts ("Remarks=" empties a memo, "FullCombinedName=true", "ReportHeaderType=4"); a switch also takes
// 1 and 0 ("FullCombinedName=1"). An unknown field or a text without "=" raises ArgumentException; a value the field
// cannot take raises its conversion error.
void SetDetailFields(TdtmRptTable& Module, const std::vector<std::string>& Assignments);

} // namespace samplereport
