// Saves a report the way a person's Save As does.
//
//   ReportExport --format tuq|pdf|png|jpeg|ecgxml [--password P] IN OUT
//
// Loads the report file IN the way the viewer does and writes it to OUT: a report file, a PDF document (protected by
// P when given), the pages as PNG or JPEG images zipped into OUT's name with ".zip" (protected by P), or the leads as
// an ECG XML document. Prints the files written. Exit code 0 on success, 1 on a failure (the message on the error
// stream), 2 on wrong arguments.

#include "ReportExport.h"

#include "utExceptions.h"
#include "utMessageDialogs.h"

#include <QApplication>
#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  std::optional<std::string> Format;
  std::string Password;
  std::vector<std::string> Files;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--format" && I + 1 < argc)
      Format = argv[++I];
    else if (Arg == "--password" && I + 1 < argc)
      Password = argv[++I];
    else
      Files.push_back(Arg);
  }
  std::optional<TExportFormat> ExportFormat;
  try {
    if (Format)
      ExportFormat = ExportFormatFromText(*Format);
  } catch (const EConvertError& E) {
    std::cerr << "ReportExport: " << E.Message() << "\n";
  }
  if (!ExportFormat || Files.size() != 2) {
    std::cerr << "usage: ReportExport --format tuq|pdf|png|jpeg|ecgxml [--password P] IN OUT\n";
    return 2;
  }
  try {
    InstallApplicationHooks();
    for (const std::string& Name : ExportReport(Files[0], *ExportFormat, Files[1], Password))
      std::cout << Name << "\n";
    return 0;
  } catch (const Exception& E) {
    std::cerr << "ReportExport: " << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << "ReportExport: " << E.what() << "\n";
  }
  return 1;
}
