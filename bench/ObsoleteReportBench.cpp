// Refusing obsolete report files past the conversion's limits, beside the floor of the same work: a tables file
// that inflates to 256 MiB (declaring its size, or declaring 1000 bytes) beside plain zlib inflating the 64 MiB the
// limit lets through, and a tables file declaring
// 200,000 records beside the conversion of a small real report. The benchmarks run in a private data and temporary
// folder.

#include "../converter/tests/ObsoleteReportBytes.h"
#include "dmRptTableLib.h"
#include "dmStringsLib.h"
#include "utLibUtils.h"

#include "rtl/FileUtils.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr uint32_t BombSize = 256u << 20;
constexpr uint32_t LimitSize = 64u << 20;

std::string Folder;

std::string WriteArchive(const std::string& Name, const std::vector<uint8_t>& Bytes)
{
  const std::string FileName = Folder + "/" + Name;
  WriteFileBytes(FileName, Bytes);
  return FileName;
}

// Loads FileName through the temporary folder; true when it was refused.
bool Refused(const std::string& FileName)
{
  TObjectPtr<Kelvor::TdtmStrings> Strings = TComponent::Create<Kelvor::TdtmStrings>();
  dtmStrings = Strings.get();
  TObjectPtr<Kelvor::TdtmRptTable> Module = TComponent::Create<Kelvor::TdtmRptTable>();
  Module->InitializeModule(GetModulePath());
  try {
    Module->LoadMemTablesFromObsoleteTuqFile(FileName);
  } catch (const Exception&) {
    return true;
  }
  return false;
}

void Run(benchmark::State& State, const std::string& FileName, bool ExpectRefused)
{
  for (auto _ : State)
    if (Refused(FileName) != ExpectRefused)
      State.SkipWithError("unexpected outcome");
}

void BM_RefuseTablesFileBomb(benchmark::State& State)
{
  Run(State, WriteArchive("bomb.tuq", obsolete::ZerosArchive(obsolete::MarkerName, BombSize)), true);
}

// The same archive with headers that declare 1000 bytes: refused only once 64 MiB are inflated.
void BM_RefuseLyingTablesFileBomb(benchmark::State& State)
{
  Run(State, WriteArchive("liar.tuq", obsolete::ZerosArchive(obsolete::MarkerName, BombSize, 1000)), true);
}

void BM_InflateLimitFloor(benchmark::State& State)
{
  const std::vector<uint8_t> Archive = obsolete::ZerosArchive(obsolete::MarkerName, LimitSize);
  const size_t Data = 30 + sizeof obsolete::MarkerName - 1;
  std::array<uint8_t, 65536> Out{};
  for (auto _ : State) {
    z_stream Z{};
    inflateInit2(&Z, -15);
    Z.next_in = const_cast<Bytef*>(Archive.data() + Data);
    Z.avail_in = static_cast<uInt>(Archive.size() - Data);
    int Result = Z_OK;
    while (Result == Z_OK) {
      Z.next_out = Out.data();
      Z.avail_out = static_cast<uInt>(Out.size());
      Result = inflate(&Z, Z_NO_FLUSH);
    }
    benchmark::DoNotOptimize(Z.total_out);
    inflateEnd(&Z);
  }
}

void BM_RefuseManyRecords(benchmark::State& State)
{
  memdata::TBytesBuilder Detail;
  Detail.Ver(1).I32(2).Field("ReportType", memdata::tcInteger, 4).Field("Last_Name", memdata::tcString, 35);
  Detail.I32(200000).Int(3).Str("Cohen");
  const std::vector<uint8_t> Tables =
      obsolete::TablesFile(obsolete::TTablesFileContent().WithTables(1, {Detail.Bytes}));
  Run(State, WriteArchive("many.tuq", ZipBytesAsEntry(Tables, obsolete::MarkerName)), true);
}

void BM_ConvertSmallReportFloor(benchmark::State& State)
{
  Run(State, WriteArchive("small.tuq", ZipBytesAsEntry(obsolete::ReportTablesFile(), obsolete::MarkerName)), false);
}

} // namespace

BENCHMARK(BM_RefuseTablesFileBomb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseLyingTablesFileBomb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateLimitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseManyRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSmallReportFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  std::string Template = std::filesystem::temp_directory_path().string() + "/orvan-bench-XXXXXX";
  if (mkdtemp(Template.data()) == nullptr)
    return 1;
  Folder = Template;
  setenv("XDG_DATA_HOME", Folder.c_str(), 1);
  setenv("TMPDIR", Folder.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder);
  return 0;
}
