// Navigation and blob reads over a memory table shaped like the lead tables: many rows, each with a large blob.
// Arguments: rows, blob bytes (default 1,000 rows of 1 MB).

#include "data/DB.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace {

// Times cursor movement and blob access over an in-memory table filled once with numbered rows.
// Each benchmark fetches its table before its timed loop, so building it is not measured.
// Benchmarks with equal arguments share one table and its cursor, which is why every scan starts
// with First.
struct TLeadTable
{
  TObjectPtr<TdxMemData> Table = TComponent::Create<TdxMemData>();
  TBlobField* LeadData = nullptr;
  TWideStringField* LeadName = nullptr;

  TLeadTable(int64_t Rows, int64_t BlobBytes)
  {
    LeadData = TComponent::Create<TBlobField>(*Table);
    LeadData->SetFieldName("Lead_Data");
    LeadData->SetDataSet(Table.get());
    LeadName = TComponent::Create<TWideStringField>(*Table);
    LeadName->SetFieldName("LeadName");
    LeadName->SetSize(15);
    LeadName->SetDataSet(Table.get());
    Table->Open();
    for (int64_t R = 0; R < Rows; ++R) {
      Table->Append();
      // Each blob is filled with the low byte of its row number, so row 255 holds 255 and row 256
      // starts again at 0.
      TBytes Bytes(static_cast<size_t>(BlobBytes), static_cast<uint8_t>(R));
      LeadData->SetBlobData(std::move(Bytes));
      LeadName->SetAsString("Lead " + std::to_string(R));
      Table->Post();
    }
  }
};

// One table per argument pair, built once.
TLeadTable& TableFor(const benchmark::State& State)
{
  static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<TLeadTable>> Tables;
  // Indexing inserts a null pointer for a new pair, which the test below takes as not yet built.
  auto& T = Tables[{State.range(0), State.range(1)}];
  if (T == nullptr)
    T = std::make_unique<TLeadTable>(State.range(0), State.range(1));
  return *T;
}

void BM_NavigateAllRows(benchmark::State& State)
{
  TLeadTable& T = TableFor(State);
  for (auto _ : State) {
    int64_t Rows = 0;
    for (T.Table->First(); !T.Table->Eof(); T.Table->Next())
      ++Rows;
    // Keeps the compiler from dropping the count as unused.
    benchmark::DoNotOptimize(Rows);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_NavigateAndReadBlobSize(benchmark::State& State)
{
  TLeadTable& T = TableFor(State);
  for (auto _ : State) {
    int64_t Bytes = 0;
    for (T.Table->First(); !T.Table->Eof(); T.Table->Next())
      Bytes += T.LeadData->BlobSize() + static_cast<int64_t>(T.LeadName->AsString().size());
    benchmark::DoNotOptimize(Bytes);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// What a data-aware series does per record: copy the blob into a memory stream.
void BM_NavigateAndCopyBlobToStream(benchmark::State& State)
{
  TLeadTable& T = TableFor(State);
  for (auto _ : State) {
    for (T.Table->First(); !T.Table->Eof(); T.Table->Next()) {
      // A new stream for each row, so its setup and release are part of the measured time.
      TMemoryStream S;
      T.LeadData->SaveToStream(S);
      benchmark::DoNotOptimize(S.Memory());
    }
  }
  State.SetBytesProcessed(State.iterations() * State.range(0) * State.range(1));
}

void BM_GotoBookmarks(benchmark::State& State)
{
  TLeadTable& T = TableFor(State);
  std::vector<TBookmark> Marks;
  for (T.Table->First(); !T.Table->Eof(); T.Table->Next())
    Marks.push_back(T.Table->GetBookmark());
  for (auto _ : State) {
    // Jumps backwards in steps of seven rows: with 1000 marks, 999, 992 and so on down to 5.
    for (size_t I = 0; I < Marks.size(); I += 7)
      T.Table->GotoBookmark(Marks[Marks.size() - 1 - I]);
  }
  // The division rounds up to match the loop's jumps: (1000 + 6) / 7 = 143.
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>((Marks.size() + 6) / 7));
}

} // namespace

// Both arguments are required, as TableFor reads range(0) and range(1). The same pair in all four
// registrations means one table, holding about 1 GB of blobs until exit.
BENCHMARK(BM_NavigateAllRows)->Args({1000, 1 << 20})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavigateAndReadBlobSize)->Args({1000, 1 << 20})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavigateAndCopyBlobToStream)->Args({1000, 1 << 20})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GotoBookmarks)->Args({1000, 1 << 20})->Unit(benchmark::kMicrosecond);
