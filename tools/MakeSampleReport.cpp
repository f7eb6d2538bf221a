// Writes sample report files with synthetic ECG leads.
//
//   MakeSampleReport [--seconds S] <file.tuq> [report type]   one report (type 2, the 13-lead page, when none is
//                                                             given)
//   MakeSampleReport [--seconds S] --all <folder>             one report per report type, sample-type-<n>.tuq
//
// --seconds S makes every lead S seconds long (a long recording). Arguments Field=Value anywhere after the program's
// name set fields of the Detail row in every report written, for example ReportHeaderType=4
// ExpandingReportSummaryFields=2,1,5 Remarks=

#include "SampleReport.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
  // Field=Value arguments (a name of letters, digits and "_" before the "=") go to the Detail row; the others are
  // read as they stand.
  const auto IsField = [](std::string_view A) {
    const size_t Equals = A.find('=');
    return Equals != 0 && Equals != std::string_view::npos &&
           std::all_of(A.begin(), A.begin() + static_cast<ptrdiff_t>(Equals),
                       [](char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; });
  };
  std::vector<std::string> Fields;
  std::vector<char*> Rest;
  for (int I = 0; I < argc; ++I) {
    if (I > 0 && IsField(argv[I]))
      Fields.emplace_back(argv[I]);
    else
      Rest.push_back(argv[I]);
  }
  argc = static_cast<int>(Rest.size());
  argv = Rest.data();
  double Seconds = 0;
  if (argc >= 3 && std::string(argv[1]) == "--seconds") {
    double Value = 0;
    if (!TryStrToFloat(argv[2], Value) || !(Value > 0) || Value > 86400) {
      std::cerr << "MakeSampleReport: --seconds needs a length from 0 to 86400 seconds\n";
      return 2;
    }
    Seconds = Value;
    Rest.erase(Rest.begin() + 1, Rest.begin() + 3);
    argc = static_cast<int>(Rest.size());
    argv = Rest.data();
  }
  const auto Write = [&](const std::string& FileName, int32_t Type) {
    samplereport::WriteSampleReport(FileName, Type, Seconds, Fields);
  };
  constexpr const char* Usage = "usage: MakeSampleReport [--seconds S] <file.tuq> [report type] [Field=Value ...]\n"
                                "       MakeSampleReport [--seconds S] --all <folder> [Field=Value ...]\n";
  if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << Usage;
    return 0;
  }
  // A file name never starts with "-": an unknown option is not written to as a report.
  if (argc < 2 || argc > 3 || (argv[1][0] == '-' && std::string_view(argv[1]) != "--all")) {
    std::cerr << Usage;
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
        Write(Folder + "sample-type-" + std::to_string(Type) + ".tuq", Type);
      return 0;
    }
    const int32_t Type = argc == 3 ? StrToInt(argv[2]) : 2;
    Write(First, Type);
    return 0;
  } catch (const Exception& E) {
    std::cerr << "MakeSampleReport: " << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << "MakeSampleReport: " << E.what() << "\n";
  }
  return 1;
}
