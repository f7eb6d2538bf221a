#pragma once
// A console reporter that keeps, for each benchmark of the run, its CPU time per iteration and its counters, and
// prints after the run the ratio of each benchmark to its floor measured in the same run. CPU time is used because
// other load on the machine disturbs it least; the counters named for a pair (bytes written, for example) are
// compared too. With repetitions the medians are compared (run them interleaved, with
// --benchmark_enable_random_interleaving=true, so that a change of load on the machine falls on both alike); when the
// repetitions themselves are reported (no ReportAggregatesOnly), the ratio of each repetition to the floor's
// repetition of the same number prints as well, with the largest of them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

struct TBenchRatio
{
  std::string Name;  // the benchmark, as the table names it ("PageOnImage/600")
  std::string Floor; // the bare work it is compared with
  std::vector<std::string> Counters;
};

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
  explicit TRatioReporter(std::vector<TBenchRatio> Ratios) : FRatios(std::move(Ratios)) {}

  void ReportRuns(const std::vector<Run>& Runs) override
  {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs) {
      const bool Median = R.run_type == Run::RT_Aggregate && R.aggregate_name == "median";
      if (!Median && (R.run_type != Run::RT_Iteration || R.iterations == 0))
        continue;
      // Named as the ratios name it: the function and its arguments, without the run's settings.
      const std::string Key = R.run_name.function_name + (R.run_name.args.empty() ? "" : "/" + R.run_name.args);
      TResult& Kept = FResults[Key];
      if (!Median && R.repetitions > 1) {
        Kept.Repetitions.resize(static_cast<size_t>(R.repetitions));
        Kept.Repetitions.at(static_cast<size_t>(R.repetition_index)) = R.GetAdjustedCPUTime();
      }
      if (Kept.Median && !Median)
        continue;
      Kept.Median = Median;
      Kept.Time = R.GetAdjustedCPUTime();
      for (const auto& [Name, Counter] : R.counters)
        Kept.Counters[Name] = Counter.value;
    }
  }

  void Finalize() override
  {
    ConsoleReporter::Finalize();
    std::ostream& Out = GetOutputStream();
    for (const TBenchRatio& Ratio : FRatios) {
      const auto Work = FResults.find(Ratio.Name);
      const auto Floor = FResults.find(Ratio.Floor);
      if (Work == FResults.end() || Floor == FResults.end() || Floor->second.Time <= 0)
        continue;
      Out << "ratio " << Ratio.Name << " / " << Ratio.Floor << ": time " << std::fixed << std::setprecision(2)
          << Work->second.Time / Floor->second.Time;
      for (const std::string& C : Ratio.Counters) {
        const auto W = Work->second.Counters.find(C);
        const auto F = Floor->second.Counters.find(C);
        if (W != Work->second.Counters.end() && F != Floor->second.Counters.end() && F->second > 0)
          Out << ", " << C << " " << W->second / F->second;
      }
      const std::vector<double>& WorkReps = Work->second.Repetitions;
      const std::vector<double>& FloorReps = Floor->second.Repetitions;
      if (!WorkReps.empty() && WorkReps.size() == FloorReps.size()) {
        double Largest = 0;
        Out << "; each repetition:";
        for (size_t I = 0; I < WorkReps.size(); ++I) {
          const double Each = FloorReps[I] > 0 ? WorkReps[I] / FloorReps[I] : 0;
          Largest = std::max(Largest, Each);
          Out << " " << Each;
        }
        Out << "; largest " << Largest;
      }
      Out << "\n";
    }
    Out.flush();
  }

  struct TResult
  {
    double Time = 0;                 // CPU time per iteration, in the benchmark's unit
    bool Median = false;             // the median of repetitions
    std::vector<double> Repetitions; // the CPU time of each repetition, when they were reported
    std::map<std::string, double> Counters;
  };
  // The result of the benchmark Name; nullptr when it did not run.
  const TResult* Find(const std::string& Name) const
  {
    const auto R = FResults.find(Name);
    return R == FResults.end() ? nullptr : &R->second;
  }

private:
  std::vector<TBenchRatio> FRatios;
  std::map<std::string, TResult> FResults;
};
