#pragma once
// A console reporter that also keeps each benchmark's real time per iteration, so that a program can print the
// ratio of its work to the floor of the same work.

#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <string>

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& Runs) override
  {
    ConsoleReporter::ReportRuns(Runs);
    for (const Run& R : Runs)
      if (R.run_type == Run::RT_Iteration)
        Times[R.run_name.function_name] = R.GetAdjustedRealTime();
  }

  // "ratio <Work> / <Floor>: <value>" when both ran.
  void PrintRatio(const std::string& Work, const std::string& Floor) const
  {
    const auto W = Times.find(Work);
    const auto F = Times.find(Floor);
    if (W != Times.end() && F != Times.end() && F->second > 0)
      std::cout << "ratio " << Work << " / " << Floor << ": " << W->second / F->second << "\n";
  }

  std::map<std::string, double> Times;
};
