#pragma once
// The viewer's main form and the start-up work of the viewer's units.
//
// The form is never used as a window: the whole run of the program takes place in its creation handler (FormCreate),
// which logs the command line, then either registers the file association ("RegisterOnly" as the only parameter) or
// lets a report data module run the command line or the open dialog, and finally asks the application to end.
//
// Errors: FormCreate catches exceptions of the base class only; each one gets the line "At: TForm_Main.FormCreate()",
// is written to the log (LogExceptionText) and shown in one error box (ShowExceptionMessage), and the run ends with
// exit code 1 (MainFormExitCode). Any other thrown object passes on. LogLine and LogExceptionText never raise.

#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "rtl/Exceptions.h"

#include <cstdint>
#include <string>
#include <vector>

class TdtmRptTable;

// Start-up work of the viewer's units, before the application is initialised: the settings ident classes and the
// message item classes registered for creation by class name, the preview form registered as the report engine's
// previewer form, and ApplicationSource set to 2 (the viewer). Repeating it does no harm.
void InitializeViewerUnits();
// Program-end work: the previewer registration removed again.
void FinalizeViewerUnits();

// Whether the command line asks for the registration run: the switch "RegisterOnly" as its only parameter.
bool IsRegistrationRun();

// The program's exit code after the main form's run: 1 when FormCreate reported a failure, else 0.
int32_t MainFormExitCode();

// The viewer's log procedure: writes Text as one time-stamped line to the program's log file when Log of section
// "General" of the program's settings file is an integer other than 0. The setting is read for every line; a
// missing or unreadable settings file and every failure of the writing are ignored.
void LogLine(const std::string& Text);
// LogLine of E's class name, ": " and E's message.
void LogExceptionText(const Exception& E);

// The one line the program writes in place of starting when it cannot open a display: the program's name, Problem
// (why no display opens) and the command that writes the pages of the report named by the first of Params (the
// program's parameters; "REPORT.tuq" when it names no file) as PNG images and a PDF into a folder of the temporary
// folder, with the page writer found beside the program.
std::string NoDisplayMessage(const std::string& Problem, const std::vector<std::string>& Params);

class TForm_Main : public TForm
{
  ORVAN_COMPONENT_CLASS(TForm_Main, TForm)

  explicit TForm_Main(TComponent* AOwner);
  ~TForm_Main() override;

  // The whole run of the program; requests the application's termination in every case. A registration run writes
  // one line to standard output saying what it registered.
  void FormCreate(TObject* Sender);
  // Requests the application's termination.
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  // Opens a report through the open dialog of a report data module of its own.
  void btnLoadReportClick(TObject* Sender);
  // When Module's open dialog is confirmed: loads the chosen file with a preview and no log procedure.
  void OpenReportFromDialog(TdtmRptTable& Module);

  // Owned by the form.
  TButton* btnLoadReport = nullptr;

protected:
  void CreateComponents() override;
};

// The main form made by the program; nullptr before and after it exists.
extern TForm_Main* Form_Main;
