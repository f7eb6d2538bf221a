#pragma once
// The common ground of the benchmarks over one report file: the report file named on the command line (else the
// bundled sample), the viewer's units with the message data module, and the ratios of each work to the floor of the
// same work, printed after the usual table.

#include "dmStrings.h"
#include "fmMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A console reporter that also keeps each benchmark's real time per iteration.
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

// The report file the benchmarks read.
inline std::string& ReportFile()
{
  static std::string Name = ORVAN_SAMPLE_REPORT;
  return Name;
}

// The main of such a program: runs the benchmarks between Setup and Teardown (either may be empty) and prints the
// ratios of the pairs (work, floor) that ran.
inline int RunReportBenchmarks(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& Ratios,
                               const std::function<void()>& Setup = nullptr,
                               const std::function<void()>& Teardown = nullptr)
{
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (argc > 2) {
    std::cerr << "usage: " << argv[0] << " [benchmark options] [report.tuq]\n";
    return 1;
  }
  if (argc == 2)
    ReportFile() = argv[1];
  InitializeViewerUnits();
  TObjectPtr<TdtmStrings> Strings = TComponent::Create<TdtmStrings>();
  dtmStrings = Strings.get();
  if (Setup)
    Setup();
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  if (Teardown)
    Teardown();
  for (const auto& [Work, Floor] : Ratios)
    Reporter.PrintRatio(Work, Floor);
  dtmStrings = nullptr;
  benchmark::Shutdown();
  return 0;
}
