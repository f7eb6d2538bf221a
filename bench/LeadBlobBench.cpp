// Decoding and encoding the lead blobs of a ten-minute 13-lead report (250 samples per second, btSmallInt), in
// samples per second, beside plain zlib deflate and inflate of the same body bytes, with the process's peak memory.

#include "Buffers.h"

#include "rtl/Streams.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Leads = 13;
constexpr int SamplesPerLead = 10 * 60 * 250;
constexpr char Password[] = "r&W5n*k8";

std::unique_ptr<TDbVBuffer> MakeLead(int Lead)
{
  auto B = std::make_unique<TDbVBuffer>(btSmallInt, 0, 1000);
  B->SetPassword(Password);
  B->SetCount(SamplesPerLead);
  for (int I = 0; I < SamplesPerLead; ++I) {
    const double T = I / 250.0;
    const double Beat = std::exp(-std::pow(std::fmod(T, 0.8) - 0.2, 2) * 2000.0);
    B->SetAsSmallintEx(I, static_cast<int16_t>(std::lrint(900 * Beat + 40 * std::sin(T * (Lead + 1)))), false);
  }
  return B;
}

struct TReport
{
  std::vector<std::unique_ptr<TDbVBuffer>> Buffers;
  std::vector<std::vector<uint8_t>> Blobs;
  std::vector<std::vector<uint8_t>> Bodies; // body header and samples, uncompressed

  TReport()
  {
    for (int L = 0; L < Leads; ++L) {
      Buffers.push_back(MakeLead(L));
      TBytesStream S;
      Buffers.back()->BWriteToStream(&S, 0);
      Blobs.push_back(S.Bytes());
      std::vector<uint8_t> Body = EncodeBodyHeader(Buffers.back()->GetHeader().Body, false);
      const uint8_t* Data = Buffers.back()->Data();
      Body.insert(Body.end(), Data, Data + SamplesPerLead * 2);
      Bodies.push_back(std::move(Body));
    }
  }
};

// Peak resident memory of the process so far, in MiB.
double PeakMemoryMiB()
{
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return static_cast<double>(Usage.ru_maxrss) / 1024.0;
}

void SetCounters(benchmark::State& State)
{
  State.SetItemsProcessed(State.iterations() * Leads * SamplesPerLead);
  State.counters["peak_MiB"] = PeakMemoryMiB();
}

TReport& Report()
{
  static TReport R;
  return R;
}

void BM_DecodeLeads(benchmark::State& State)
{
  TReport& R = Report();
  TDbVBuffer B(btFloat, 0, 0);
  B.SetPassword(Password);
  for (auto _ : State) {
    for (const auto& Blob : R.Blobs) {
      TBytesStream S(Blob);
      benchmark::DoNotOptimize(B.BRead(&S, 0, nullptr));
    }
  }
  SetCounters(State);
}

void BM_EncodeLeads(benchmark::State& State)
{
  TReport& R = Report();
  for (auto _ : State) {
    for (const auto& B : R.Buffers) {
      TMemoryStream S;
      B->BWriteToStream(&S, 0);
      benchmark::DoNotOptimize(S.Size());
    }
  }
  SetCounters(State);
}

void BM_ZlibDeflate(benchmark::State& State)
{
  TReport& R = Report();
  std::vector<uint8_t> Out(compressBound(static_cast<uLong>(R.Bodies[0].size())));
  for (auto _ : State) {
    for (const auto& Body : R.Bodies) {
      uLongf Size = static_cast<uLongf>(Out.size());
      compress(Out.data(), &Size, Body.data(), static_cast<uLong>(Body.size()));
      benchmark::DoNotOptimize(Size);
    }
  }
  SetCounters(State);
}

void BM_ZlibInflate(benchmark::State& State)
{
  TReport& R = Report();
  std::vector<std::vector<uint8_t>> Packed;
  for (const auto& Body : R.Bodies) {
    std::vector<uint8_t> Out(compressBound(static_cast<uLong>(Body.size())));
    uLongf Size = static_cast<uLongf>(Out.size());
    compress(Out.data(), &Size, Body.data(), static_cast<uLong>(Body.size()));
    Out.resize(Size);
    Packed.push_back(std::move(Out));
  }
  std::vector<uint8_t> Out(R.Bodies[0].size());
  for (auto _ : State) {
    for (const auto& P : Packed) {
      uLongf Size = static_cast<uLongf>(Out.size());
      uncompress(Out.data(), &Size, P.data(), static_cast<uLong>(P.size()));
      benchmark::DoNotOptimize(Size);
    }
  }
  SetCounters(State);
}

} // namespace

BENCHMARK(BM_DecodeLeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeLeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
