// Decoding and encoding the lead blobs of a ten-minute 13-lead report (250 samples per second, btSmallInt), in
// samples per second, with the process's peak memory. Beside them their floors: raw deflate of the same body bytes
// with the archive's settings (level 9, memory level 9: the very bytes a blob's archive holds) followed by the zip's
// traditional encryption, and the decryption of those bytes followed by raw inflate; the ratios of the blob work to
// its floor print after the run (medians when repeated). Plain zlib deflate and inflate at the default level are kept
// for comparison.

#include "BenchRatio.h"
#include "Buffers.h"

#include "rtl/Streams.h"
#include "zip/ZipCipher.h"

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

// Raw deflate (no zlib wrapper, as in a zip entry) of In at Level with the largest memory level (as the archive's
// writer compresses) into Out, answering the size.
size_t RawDeflate(const std::vector<uint8_t>& In, std::vector<uint8_t>& Out, int Level)
{
  z_stream Z{};
  deflateInit2(&Z, Level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
  Out.resize(deflateBound(&Z, static_cast<uLong>(In.size())));
  Z.next_in = const_cast<Bytef*>(In.data());
  Z.avail_in = static_cast<uInt>(In.size());
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  deflate(&Z, Z_FINISH);
  const size_t Size = Z.total_out;
  deflateEnd(&Z);
  return Size;
}

size_t RawInflate(const uint8_t* In, size_t Size, std::vector<uint8_t>& Out)
{
  z_stream Z{};
  inflateInit2(&Z, -MAX_WBITS);
  Z.next_in = const_cast<Bytef*>(In);
  Z.avail_in = static_cast<uInt>(Size);
  Z.next_out = Out.data();
  Z.avail_out = static_cast<uInt>(Out.size());
  inflate(&Z, Z_FINISH);
  const size_t Produced = Z.total_out;
  inflateEnd(&Z);
  return Produced;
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

// The encoding floor: raw deflate at the archive's level, then encryption of the result.
void BM_DeflateAndEncrypt(benchmark::State& State)
{
  TReport& R = Report();
  std::vector<uint8_t> Out;
  for (auto _ : State) {
    for (const auto& Body : R.Bodies) {
      const size_t Size = RawDeflate(Body, Out, 9);
      TZipTraditionalCipher(Password).Encrypt(Out.data(), Size);
      benchmark::DoNotOptimize(Out.data());
    }
  }
  SetCounters(State);
}

// The decoding floor: decryption of the encrypted raw deflate, then raw inflate.
void BM_DecryptAndInflate(benchmark::State& State)
{
  TReport& R = Report();
  std::vector<std::vector<uint8_t>> Sealed;
  for (const auto& Body : R.Bodies) {
    std::vector<uint8_t> Out;
    Out.resize(RawDeflate(Body, Out, 9));
    TZipTraditionalCipher(Password).Encrypt(Out.data(), Out.size());
    Sealed.push_back(std::move(Out));
  }
  std::vector<uint8_t> Work;
  std::vector<uint8_t> Out(R.Bodies[0].size());
  for (auto _ : State) {
    for (const auto& S : Sealed) {
      Work.assign(S.begin(), S.end());
      TZipTraditionalCipher(Password).Decrypt(Work.data(), Work.size());
      benchmark::DoNotOptimize(RawInflate(Work.data(), Work.size(), Out));
    }
  }
  SetCounters(State);
}

} // namespace

BENCHMARK(BM_DecodeLeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecryptAndInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeLeads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeflateAndEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  TRatioReporter Reporter(
      {{"BM_DecodeLeads", "BM_DecryptAndInflate", {}}, {"BM_EncodeLeads", "BM_DeflateAndEncrypt", {}}});
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  return 0;
}
