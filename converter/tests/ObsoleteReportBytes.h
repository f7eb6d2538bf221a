#pragma once
// Builds obsolete report files for the tests: tables files (header, table streams, size and CRC trailer) and zip
// archives holding them, byte by byte and independently of the library's reader.

#include "MemDataBytes.h"

#include "rtl/FileUtils.h"
#include "zip/ZipWriter.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace obsolete {

inline constexpr char MarkerName[] = "OrvanRpt~^.tmp";

// The reflected CRC-32 (polynomial 0xEDB88320) of Bytes, register started at all ones, not inverted at the end;
// computed bit by bit.
inline uint32_t TablesCrc(const std::vector<uint8_t>& Bytes)
{
  uint32_t Crc = 0xFFFFFFFFu;
  for (uint8_t B : Bytes) {
    Crc ^= B;
    for (int I = 0; I < 8; ++I)
      Crc = (Crc & 1u) != 0 ? (Crc >> 1) ^ 0xEDB88320u : Crc >> 1;
  }
  return Crc;
}

// What a tables file holds; the defaults make a correct version 1 file without tables.
struct TTablesFileContent
{
  uint32_t HeaderSize = 12;
  uint32_t Version = 1;
  uint32_t TableSet = 0;
  // The streams of the present tables, back to back.
  std::vector<std::vector<uint8_t>> Streams;
  uint32_t TrailerSize = 8;
  // Added to the correct CRC before it is stored.
  int64_t CrcDelta = 0;

  TTablesFileContent& WithHeaderSize(uint32_t V)
  {
    HeaderSize = V;
    return *this;
  }
  TTablesFileContent& WithVersion(uint32_t V)
  {
    Version = V;
    return *this;
  }
  TTablesFileContent& WithTables(uint32_t Set, std::vector<std::vector<uint8_t>> S)
  {
    TableSet = Set;
    Streams = std::move(S);
    return *this;
  }
  TTablesFileContent& WithTrailerSize(uint32_t V)
  {
    TrailerSize = V;
    return *this;
  }
  TTablesFileContent& WithCrcDelta(int64_t V)
  {
    CrcDelta = V;
    return *this;
  }
};

inline std::vector<uint8_t> TablesFile(const TTablesFileContent& Content)
{
  memdata::TBytesBuilder B;
  B.LE(Content.HeaderSize, 4).LE(Content.Version, 4).LE(Content.TableSet, 4);
  for (const std::vector<uint8_t>& S : Content.Streams)
    B.Raw(S);
  const uint32_t Crc = TablesCrc(B.Bytes) + static_cast<uint32_t>(Content.CrcDelta);
  B.LE(Content.TrailerSize, 4).LE(Crc, 4);
  return B.Bytes;
}

// A Detail stream of one report: ReportType 3, Last_Name "Cohen", ECGDate 2 March 2015 13:05:09, XmmToSec 25,
// BaseX 0.04, ECGPagesOnly true, Remarks "calm".
inline std::vector<uint8_t> DetailStream()
{
  memdata::TBytesBuilder B;
  B.Ver(1).I32(7);
  B.Field("ReportType", memdata::tcInteger, 4).Field("Last_Name", memdata::tcString, 35);
  B.Field("ECGDate", memdata::tcDateTime, 8).Field("XmmToSec", memdata::tcSmallint, 2);
  B.Field("BaseX", memdata::tcFloat, 8).Field("ECGPagesOnly", memdata::tcBoolean, 2);
  B.Field("Remarks", memdata::tcMemo, 0);
  B.I32(1);
  B.Int(3).Str("Cohen");
  B.U8(1).Raw(std::vector<uint8_t>{0x00, 0xC4, 0x23, 0xF5, 0x78, 0xE7, 0xCC, 0x42});
  B.U8(1).I16(25).U8(1).F64(0.04).U8(1).I16(1).Str("calm");
  return B.Bytes;
}

// The lead blob of the Leads stream: an empty lead as the writers store it, an empty X and an empty Y buffer (each a
// bare 16-byte prefix: version 4.0, body size 76, no archive).
inline std::string EmptyLeadBlob()
{
  const std::string Prefix("\0\0\0\0\0\0\0\x80\x01\x40\x4c\0\0\0\0\0", 16);
  return Prefix + Prefix;
}

// A Leads stream of the named leads, each with the empty lead blob and its channel number (1, 2, ...).
inline std::vector<uint8_t> LeadsStream(const std::vector<std::string>& Names)
{
  memdata::TBytesBuilder B;
  B.Ver(1).I32(3).Field("Lead_Data", memdata::tcBlob, 0).Field("LeadName", memdata::tcString, 15);
  B.Field("ChanelNo", memdata::tcSmallint, 2).I32(static_cast<int32_t>(Names.size()));
  int16_t Channel = 0;
  for (const std::string& Name : Names)
    B.Str(EmptyLeadBlob()).Str(Name).U8(1).I16(++Channel);
  return B.Bytes;
}

// A ClinicNotes stream of one note.
inline std::vector<uint8_t> ClinicNotesStream(const std::string& Note)
{
  memdata::TBytesBuilder B;
  B.Ver(1).I32(2).Field("Note", memdata::tcMemo, 0).Field("Created_By_Operator", memdata::tcString, 20).I32(1);
  B.Str(Note).Str("op");
  return B.Bytes;
}

// A stream whose field list is damaged: a name longer than 255 bytes.
inline std::vector<uint8_t> DamagedStream()
{
  memdata::TBytesBuilder B;
  B.Ver(1).I32(1).I32(4).I16(memdata::tcInteger).I16(300).Raw("x");
  return B.Bytes;
}

// The tables file of a report with Detail, Leads I and II and one clinical note.
inline std::vector<uint8_t> ReportTablesFile()
{
  return TablesFile(
      TTablesFileContent().WithTables(7, {DetailStream(), LeadsStream({"I", "II"}), ClinicNotesStream("ok")}));
}

// "a", every byte from 1 to 31, "z": an 8-bit text of every control character.
inline std::string ControlCharactersText()
{
  std::string Text = "a";
  for (char C = 1; C < 32; ++C)
    Text += C;
  return Text + "z";
}

using TEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes the zip archive FileName of Entries (bare names), through files in the scratch folder Scratch.
inline void WriteArchive(const std::string& FileName, const std::string& Scratch, const TEntries& Entries)
{
  std::vector<std::string> Files;
  for (const auto& [Name, Bytes] : Entries) {
    Files.push_back(IncludeTrailingPathDelimiter(Scratch) + Name);
    WriteFileBytes(Files.back(), Bytes);
  }
  ZipFilesToArchive(Files, FileName);
  for (const std::string& F : Files)
    DeleteFile(F);
}

// A zip archive of one deflated entry Name of Size zero bytes, written without ever holding those bytes: an archive of
// a few hundred KB that inflates to Size. Its headers declare Declared bytes (Size when 0).
inline std::vector<uint8_t> ZerosArchive(const std::string& Name, uint32_t Size, uint32_t Declared = 0)
{
  const std::array<uint8_t, 65536> Zeros{};
  std::vector<uint8_t> Data;
  z_stream Z{};
  deflateInit2(&Z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  uLong Crc = crc32(0L, Z_NULL, 0);
  std::array<uint8_t, 65536> Out{};
  for (uint32_t Done = 0; Done < Size || Z.avail_in > 0;) {
    if (Z.avail_in == 0) {
      const auto Chunk = static_cast<uInt>(std::min<uint32_t>(Size - Done, Zeros.size()));
      Z.next_in = const_cast<Bytef*>(Zeros.data());
      Z.avail_in = Chunk;
      Crc = crc32(Crc, Zeros.data(), Chunk);
      Done += Chunk;
    }
    Z.next_out = Out.data();
    Z.avail_out = static_cast<uInt>(Out.size());
    deflate(&Z, Z_NO_FLUSH);
    Data.insert(Data.end(), Out.data(), Z.next_out);
  }
  for (int Result = Z_OK; Result != Z_STREAM_END;) {
    Z.next_out = Out.data();
    Z.avail_out = static_cast<uInt>(Out.size());
    Result = deflate(&Z, Z_FINISH);
    Data.insert(Data.end(), Out.data(), Z.next_out);
  }
  deflateEnd(&Z);

  const auto Header = [&](memdata::TBytesBuilder& B) {
    B.LE(20, 2)
        .LE(0, 2)
        .LE(8, 2)
        .LE(0, 2)
        .LE(0x21, 2)
        .LE(Crc, 4)
        .LE(Data.size(), 4)
        .LE(Declared > 0 ? Declared : Size, 4);
    B.LE(Name.size(), 2).LE(0, 2);
  };
  memdata::TBytesBuilder B;
  B.LE(0x04034B50, 4);
  Header(B);
  B.Raw(Name).Raw(Data);
  const size_t Directory = B.Bytes.size();
  B.LE(0x02014B50, 4).LE(20, 2);
  Header(B);
  B.LE(0, 2).LE(0, 2).LE(0, 2).LE(0, 4).LE(0, 4).Raw(Name);
  const size_t DirectorySize = B.Bytes.size() - Directory;
  B.LE(0x06054B50, 4).LE(0, 2).LE(0, 2).LE(1, 2).LE(1, 2).LE(DirectorySize, 4).LE(Directory, 4).LE(0, 2);
  return B.Bytes;
}

} // namespace obsolete
