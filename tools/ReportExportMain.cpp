// Saves a report the way a person's Save As does.
//
//   ReportExport --format tuq|pdf|png|jpeg|ecgxml [--password-file F | --password P] IN OUT
//
// Loads the report file IN the way the viewer does and writes it to OUT: a report file, a PDF document (protected by
// the password when one is given), the pages as PNG or JPEG images zipped into OUT's name with ".zip" (protected by
// the password), or the leads as an ECG XML document. The password is the first line of the file F ("-" reads it from
// standard input), so that it does not show in the process list as P does. Prints the files written. Exit code 0 on
// success, 1 on a failure (the message on the error stream), 2 on wrong arguments.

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
  std::optional<std::string> Password;
  std::optional<std::string> PasswordFile;
  std::vector<std::string> Files;
  bool Twice = false;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--format" && I + 1 < argc) {
      Format = argv[++I];
    } else if ((Arg == "--password" || Arg == "--password-file") && I + 1 < argc) {
      Twice = Twice || Password || PasswordFile;
      (Arg == "--password" ? Password : PasswordFile) = argv[++I];
    } else {
      Files.push_back(Arg);
    }
  }
  std::optional<TExportFormat> ExportFormat;
  try {
    if (Format)
      ExportFormat = ExportFormatFromText(*Format);
  } catch (const EConvertError& E) {
    std::cerr << "ReportExport: " << E.Message() << "\n";
  }
  if (Twice)
    std::cerr << "ReportExport: give one password, by --password-file or by --password\n";
  if (!ExportFormat || Files.size() != 2 || Twice) {
    std::cerr << "usage: ReportExport --format tuq|pdf|png|jpeg|ecgxml [--password-file F | --password P] IN OUT\n"
                 "       F holds the password on its first line; - reads it from standard input\n";
    return 2;
  }
  try {
    InstallApplicationHooks();
    const std::string Secret = PasswordFile ? ReadPasswordFile(*PasswordFile, std::cin) : Password.value_or("");
    for (const std::string& Name : ExportReport(Files[0], *ExportFormat, Files[1], Secret))
      std::cout << Name << "\n";
    return 0;
  } catch (const Exception& E) {
    std::cerr << "ReportExport: " << E.ClassName() << ": " << E.Message() << "\n";
  } catch (const std::exception& E) {
    std::cerr << "ReportExport: " << E.what() << "\n";
  }
  return 1;
}
