// Writes sample report files with synthetic ECG leads.
//
//   MakeSampleReport <file.tuq> [report type]   one report (type 2, the 13-lead page, when none is given)
//   MakeSampleReport --all <folder>              one report per report type, named sample-type-<n>.tuq

#include "SampleReport.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: MakeSampleReport <file.tuq> [report type]\n"
                 "       MakeSampleReport --all <folder>\n";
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
        samplereport::WriteSampleReport(Folder + "sample-type-" + std::to_string(Type) + ".tuq", Type);
      return 0;
    }
    const int32_t Type = argc == 3 ? StrToInt(argv[2]) : 2;
    samplereport::WriteSampleReport(First, Type);
    return 0;
  } catch (const Exception& E) {
    std::cerr << "MakeSampleReport: " << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << "MakeSampleReport: " << E.what() << "\n";
  }
  return 1;
}
