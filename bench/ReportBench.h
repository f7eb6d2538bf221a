#pragma once
// The common ground of the benchmarks over one report file: the report file named on the command line (else the
// bundled sample), the viewer's units with the message data module, and the ratios of each work to the floor of the
// same work, printed after the usual table.

#include "BenchRatio.h"
#include "ProgramStyle.h"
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

// The report file the benchmarks read.
inline std::string& ReportFile()
{
  static std::string Name = ORVAN_SAMPLE_REPORT;
  return Name;
}

// The main of such a program: runs the benchmarks between Setup and Teardown (either may be empty), prints the ratios
// of the works to their floors that ran, and gives After (if any) the results.
inline int RunReportBenchmarks(int argc, char** argv, std::vector<TBenchRatio> Ratios,
                               const std::function<void()>& Setup = nullptr,
                               const std::function<void()>& Teardown = nullptr,
                               const std::function<void(const TRatioReporter&)>& After = nullptr)
{
  if (std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication App(argc, argv);
  UseProgramStyle();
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
  TRatioReporter Reporter(std::move(Ratios));
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  if (Teardown)
    Teardown();
  if (After)
    After(Reporter);
  dtmStrings = nullptr;
  benchmark::Shutdown();
  return 0;
}
