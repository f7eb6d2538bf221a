// The viewer program. It first makes sure that a display can be opened: without one it writes one line that says so
// and how to get the pages of a report instead, and ends with exit code 1; only the registration run, which shows no
// window, goes on without one, and writes what fails to standard error in place of the error box. Then the units'
// start-up work; then the application is initialised and titled, the message data module is made, and then the main
// form, whose creation handler runs the whole program and asks it to end, so the message loop ends at once. The exit
// code is the main form's: 1 after a failure it reported.

#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmMain.h"
#include "utExceptions.h"
#include "utMessageDialogs.h"

#include "controls/Forms.h"
#include "os/OsGui.h"
#include "rtl/SysUtils.h"
#include "rtl/System.h"

#include <QtGlobal>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int NoDisplayExitCode = 1;

struct THeldMessage
{
  QtMsgType Type = QtDebugMsg;
  std::string Category;
  QString Text;
};

std::vector<std::string> Params;
QtMessageHandler QtHandler = nullptr;
std::vector<THeldMessage> HeldMessages;

// While the application object is made: Qt ends the program with an abort when none of its platforms starts. The
// program ends with its own line instead, naming Qt's first complaint; Qt's other messages are passed on afterwards.
void OnStartMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  if (Type != QtFatalMsg) {
    HeldMessages.push_back({Type, Context.category != nullptr ? Context.category : "", Text});
    return;
  }
  const QString First = HeldMessages.empty() ? Text : HeldMessages.front().Text;
  const std::string Problem = First.section('\n', 0, 0).toStdString();
  std::cerr << NoDisplayMessage(Problem, Params) << std::endl;
  std::_Exit(NoDisplayExitCode);
}

// The text of an error box on standard error, with the terminal's line breaks.
void WriteErrorText(const std::string& Text)
{
  std::cerr << TrimRight(StringReplace(Text, "\r\n", "\n", {rfReplaceAll})) << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
  Params.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  SetCommandLine(argc, argv);
  const std::string Problem = OsDisplayProblem(Params);
  const bool Windowless = !Problem.empty() && IsRegistrationRun();
  if (!Problem.empty() && !Windowless) {
    std::cerr << NoDisplayMessage(Problem, Params) << std::endl;
    return NoDisplayExitCode;
  }
  InitializeViewerUnits();
  if (Windowless) {
    SetShowErrorMessageHandler(WriteErrorText);
  } else {
    QtHandler = qInstallMessageHandler(OnStartMessage);
    Application->Initialize(argc, argv);
    qInstallMessageHandler(QtHandler);
    for (const THeldMessage& Message : HeldMessages)
      QtHandler(Message.Type, QMessageLogContext(nullptr, 0, nullptr, Message.Category.c_str()), Message.Text);
    HeldMessages.clear();
    InstallApplicationHooks();
  }
  Application->SetMainFormOnTaskbar(true);
  Application->SetTitle("Orvan Report Viewer");
  RemovePdfScratchLeftovers();
  Application->CreateForm(dtmStrings);
  Application->CreateForm(Form_Main);
  Application->Run();
  FinalizeViewerUnits();
  Application->Finalize();
  return MainFormExitCode();
}
