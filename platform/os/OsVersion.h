#pragma once
// Version information of program files and the system's time zone.
//
// A program of this project carries its version as a fixed version block (13 little-endian double words, 52 bytes:
// signature, structure version, file version most and least significant, product version most and least
// significant, flags mask, flags, OS, type, subtype, date most and least significant) in the ELF section
// OsVersionSectionName; the build adds it to a program (cmake: orvan_program_version). Files without that section
// have no version. Nothing here raises: failures are reported through the results.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char OsVersionSectionName[] = ".orvan.version";

// The bytes of FileName's version section: false when the file cannot be read, is no little-endian ELF file, or has
// no such section. Sections above 64 KiB count as missing.
bool OsReadFileVersionBlock(const std::string& FileName, std::vector<uint8_t>& Block);

// The system's time zone as the Windows call reports it: biases in minutes, UTC = local time + bias.
struct TOsTimeZoneInformation
{
  int32_t Bias = 0;         // the zone's standard offset
  int32_t StandardBias = 0; // added in standard time
  int32_t DaylightBias = 0; // added in daylight time
};

inline constexpr uint32_t TIME_ZONE_ID_UNKNOWN = 0;  // the zone has no daylight rules; Bias is the whole bias
inline constexpr uint32_t TIME_ZONE_ID_STANDARD = 1; // standard time now
inline constexpr uint32_t TIME_ZONE_ID_DAYLIGHT = 2; // daylight time now
inline constexpr uint32_t TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// The zone of TZ (or the system's) at the current moment; TIME_ZONE_ID_INVALID when the local time cannot be made.
uint32_t OsGetTimeZoneInformation(TOsTimeZoneInformation& Info);
