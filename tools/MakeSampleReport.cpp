// Writes sample report files with synthetic ECG leads.
//
//   MakeSampleReport [--seconds S] <file.tuq> [report type]   one report (type 2, the 13-lead page, when none is
//                                                             given)
//   MakeSampleReport [--seconds S] --all <folder>             one report per report type, sample-type-<n>.tuq
//
// --seconds S makes every lead S seconds long (a long recording).

#include "SampleReport.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  double Seconds = 0;
  if (argc >= 3 && std::string(argv[1]) == "--seconds") {
    double Value = 0;
    if (!TryStrToFloat(argv[2], Value) || !(Value > 0) || Value > 86400) {
      std::cerr << "MakeSampleReport: --seconds needs a length from 0 to 86400 seconds\n";
      return 2;
    }
    Seconds = Value;
    argc -= 2;
    argv += 2;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: MakeSampleReport [--seconds S] <file.tuq> [report type]\n"
                 "       MakeSampleReport [--seconds S] --all <folder>\n";
    return 2;
  }
  try {
    const std::string First = argv[1];
    if (First == "--all") {
      if (argc != 3) {
        std::cerr << "MakeSampleReport: --all needs a folder\n";
        return 2;
      }
      const std::string Folder = std::string(argv[2]) + "/";
      for (const int32_t Type : samplereport::ReportTypes())
        samplereport::WriteSampleReport(Folder + "sample-type-" + std::to_string(Type) + ".tuq", Type, Seconds);
      return 0;
    }
    const int32_t Type = argc == 3 ? StrToInt(argv[2]) : 2;
    samplereport::WriteSampleReport(First, Type, Seconds);
    return 0;
  } catch (const Exception& E) {
    std::cerr << "MakeSampleReport: " << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << "MakeSampleReport: " << E.what() << "\n";
  }
  return 1;
}
