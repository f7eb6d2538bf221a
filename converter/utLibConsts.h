#pragma once
// Constant tables of the conversion library: names of the patient-database indexes, the call and reference words,
// and the lead names of a recording in the order of its channels (with V1 to V6 or with C1 to C6 as chest leads).

#include <array>
#include <string>

extern const std::array<std::string, 7> IndexNames;
extern const std::array<std::string, 2> CallRefNames;
extern const std::array<std::string, 20> LeadNamesV;
extern const std::array<std::string, 20> LeadNamesC;
