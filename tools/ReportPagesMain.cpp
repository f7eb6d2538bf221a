// Writes the pages of a report as the viewer's preview shows them.
//
//   ReportPages REPORT.tuq OUTDIR [--dpi N] [--preview-form]
//
// Loads the report the way the viewer does; while its preview is open, writes OUTDIR/page_<n>.png at N dpi (254 by
// default) and OUTDIR/preview.pdf, prints a line "Wrote <path>" for each file written, and closes the preview. With
// --preview-form it first prints the preview form's class name, caption and window state ("maximised" or "normal"),
// one a line. Needs no display: without QT_QPA_PLATFORM it draws offscreen. Exit code 0 on success, 1 on a failure
// (the message on the error stream), 2 on wrong arguments.

#include "ReportPages.h"

#include "utExceptions.h"
#include "utMessageDialogs.h"

#include "rtl/SysUtils.h"

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  std::vector<std::string> Files;
  int32_t Dpi = 254;
  bool PreviewForm = false;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--dpi" && I + 1 < argc) {
      if (!TryStrToInt(argv[++I], Dpi) || Dpi < 10 || Dpi > 2400) {
        std::cerr << "ReportPages: the resolution must be a whole number of dots per inch from 10 to 2400\n";
        return 2;
      }
    } else if (Arg == "--preview-form") {
      PreviewForm = true;
    } else if (Arg.starts_with("--")) {
      Files.clear();
      break;
    } else {
      Files.push_back(Arg);
    }
  }
  if (Files.size() != 2) {
    std::cerr << "usage: ReportPages REPORT.tuq OUTDIR [--dpi N] [--preview-form]\n";
    return 2;
  }
  try {
    InstallApplicationHooks();
    const TReportPagesResult R = WriteReportPages(Files[0], Files[1], Dpi);
    if (PreviewForm)
      std::cout << R.FormClass << "\n" << R.Caption << "\n" << (R.Maximised ? "maximised" : "normal") << "\n";
    for (const std::string& File : R.Files)
      std::cout << "Wrote " << std::filesystem::absolute(File).lexically_normal().string() << "\n";
    return 0;
  } catch (const Exception& E) {
    std::cerr << "ReportPages: " << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << "ReportPages: " << E.what() << "\n";
  }
  return 1;
}
