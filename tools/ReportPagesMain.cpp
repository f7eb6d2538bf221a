// Writes the pages of a report as the viewer's preview shows them.
//
//   ReportPages REPORT.tuq OUTDIR [--dpi N]
//
// Loads the report the way the viewer does; while its preview is open, writes OUTDIR/page_<n>.png at N dpi (254 by
// default) and OUTDIR/preview.pdf, prints the preview form's class name, caption and window state ("maximised" or
// "normal") and then a line "Wrote <path>" for each file written, and closes the preview. Needs no display: without
// QT_QPA_PLATFORM it draws offscreen. Exit code 0 on success, 1 on a failure (the message on the error stream), 2 on
// wrong arguments.

#include "ReportPages.h"

#include "utExceptions.h"
#include "utMessageDialogs.h"

#include "rtl/SysUtils.h"

#include <QApplication>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  int32_t Dpi = 254;
  if (argc == 5 && std::string(argv[3]) == "--dpi") {
    if (!TryStrToInt(argv[4], Dpi) || Dpi < 10 || Dpi > 2400) {
      std::cerr << "ReportPages: the resolution must be a whole number of dots per inch from 10 to 2400\n";
      return 2;
    }
  } else if (argc != 3) {
    std::cerr << "usage: ReportPages REPORT.tuq OUTDIR [--dpi N]\n";
    return 2;
  }
  try {
    InstallApplicationHooks();
    const TReportPagesResult R = WriteReportPages(argv[1], argv[2], Dpi);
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
