/*
 * Carries one run of the viewer from start-up to exit code. InitializeViewerUnits has to run
 * before a preview is opened, because it registers the preview form and sets ApplicationSource,
 * which that form checks; FinalizeViewerUnits undoes part of it at the end. FormCreate handles the
 * parameters and leaves the outcome in GExitCode for MainFormExitCode. NoDisplayMessage and its
 * two helpers stand apart: they only build a text with a shell command for a machine without a
 * display.
 */
#include "fmMain.h"

#include "MessageGroup.h"
#include "RegIniFiles.h"
#include "dmRptTable.h"
#include "fmOrvanPrvDlg.h"
#include "ppPGraph.h"
#include "ppVGraph.h"
#include "utExceptions.h"
#include "utFileAssociation.h"
#include "utUtils.h"
#include "utWin.h"

#include "report/ui/ppUserInterfaceQt.h"

#include "graphics/GraphicsObjects.h"
#include "os/OsApi.h"
#include "os/OsProcess.h"
#include "rtl/FileUtils.h"
#include "rtl/System.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

TForm_Main* Form_Main = nullptr;

namespace {
// Kept outside the form so that the result can still be read after the form is destroyed.
int32_t GExitCode = 0;
} // namespace

bool IsRegistrationRun() { return ParamCount() == 1 && HasCmdLineSwitch("RegisterOnly"); }

int32_t MainFormExitCode() { return GExitCode; }

void InitializeViewerUnits()
{
  RegisterSettingsClasses();
  RegisterMessageClasses();
  // The platform's component object library needs no start-up here: nothing the viewer calls uses it.
  ppInstallUserInterface();
  RegisterppPGraph();
  RegisterppVGraph();
  RegisterPreviewForm();
  // TfrmPrintPreviewRB::Init raises an exception while this is 0, and FormShow there shows the
  // Copy ID button for the value 2.
  ApplicationSource = 2;
}

void FinalizeViewerUnits()
{
  UnregisterPreviewForm();
  ppRemoveUserInterface();
}

void LogLine(const std::string& Text)
{
  try {
    if (ReadIniBool(GetAppIniFileName(), "General", "Log", false))
      WriteLogLine(GetAppLogFileName(), Text);
  } catch (...) { // logging never stops the run
  }
}

namespace {

// S as a word for the shell: quoted only when it needs to be.
std::string ShellWord(const std::string& S)
{
  // An empty string is not plain, since unquoted it would vanish from the command. "my report.tuq"
  // is quoted for its blank, while /tmp/sales-pages stays as it is.
  const bool Plain = !S.empty() && S.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                       "0123456789_-+.,/:=@%") == std::string::npos;
  return Plain ? S : OsShellQuote(S);
}

// The page writer beside the program (in its folder, or in tools/ of the build folder), else its bare name.
std::string ReportPagesProgram()
{
  const std::string Folder = ExtractFilePath(ExeFileName());
  // The first candidate found to be executable wins. Normalising turns
  // /opt/build/bin/../tools/ReportPages into /opt/build/tools/ReportPages.
  for (const std::string& Candidate : {Folder + "ReportPages", Folder + "../tools/ReportPages"})
    if (!OsFindExecutable(Candidate).empty())
      return std::filesystem::path(Candidate).lexically_normal().string();
  return "ReportPages";
}

} // namespace

std::string NoDisplayMessage(const std::string& Problem, const std::vector<std::string>& Params)
{
  std::string Report = "REPORT.tuq";
  std::string Pages = "report-pages";
  // The absolute path lets the command work from another folder. For sales.tuq in /data this gives
  // /data/sales.tuq and the folder name sales-pages.
  if (!Params.empty() && FileExists(Params[0])) {
    Report = std::filesystem::absolute(Params[0]).lexically_normal().string();
    Pages = ChangeFileExt(ExtractFileName(Report), "") + "-pages";
  }
  // A platform set in the environment would be inherited by the suggested command too, so a
  // non-empty value is overridden for that one command.
  const char* Platform = std::getenv("QT_QPA_PLATFORM");
  const std::string Offscreen = Platform != nullptr && *Platform != '\0' ? "QT_QPA_PLATFORM=offscreen " : "";
  return ExtractFileName(ExeFileName()) + " needs a display and cannot open one (" + Problem +
         "). To write the pages of a report as PNG images and a PDF instead, run: " + Offscreen +
         ShellWord(ReportPagesProgram()) + " " + ShellWord(Report) + " " + ShellWord(OsTempFolder() + "/" + Pages);
}

void LogExceptionText(const Exception& E) { LogLine(std::string(E.ClassName()) + ": " + E.Message()); }

TForm_Main::TForm_Main(TComponent* AOwner) : TForm(AOwner) {}

TForm_Main::~TForm_Main()
{
  if (Form_Main == this)
    Form_Main = nullptr;
}

void TForm_Main::CreateComponents()
{
  SetName("Form_Main");
  SetCaption("Orvan Report Viewer");
  SetBorderStyle(bsDialog);
  SetClientWidth(260);
  SetClientHeight(111);
  SetPosition(poScreenCenter);
  TFont FormFont;
  FormFont.SetName("MS Sans Serif");
  FormFont.SetHeight(-11);
  SetFont(FormFont);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
  OnShow = [this](TObject* Sender) { FormShow(Sender); };

  btnLoadReport = TComponent::Create<TButton>(*this);
  btnLoadReport->SetName("btnLoadReport");
  btnLoadReport->SetParent(this);
  btnLoadReport->SetCaption("Load Report");
  btnLoadReport->SetBounds(8, 8, 75, 25);
  btnLoadReport->OnClick = [this](TObject* Sender) { btnLoadReportClick(Sender); };
}

void TForm_Main::FormCreate(TObject* /*Sender*/)
{
  GExitCode = 0;
  try {
    const int32_t Count = ParamCount();
    for (int32_t I = 1; I <= Count; ++I)
      LogLine(ParamStr(I));

    // This branch returns before the common ending, so it asks for termination itself.
    if (IsRegistrationRun()) {
      RegisterFileAssociation(LogLine);
      std::cout << RegisteredAssociationText(Application->ExeName()) << std::endl;
      Application->Terminate();
      return;
    }

    // Hidden and also moved off to the left: a form 300 wide gets the left position -400.
    SetVisible(false);
    SetLeft(-(Width() + 100));
    // Freed when the try block is left, so after an exception the module is gone before the
    // handler shows the error box.
    const TObjectPtr<TdtmRptTable> Module(TComponent::Create<TdtmRptTable>(*this));
    Module->InitializeModule(GetOwnModuleFileName());
    if (Count >= 1)
      Module->dlgOpenReport->SetInitialDir(ExtractFileDir(ParamStr(1)));
    if (Module->ExecCmdLineParams(LogLine))
      OpenReportFromDialog(*Module);
  } catch (Exception& E) {
    AddExceptionContext(E, "TForm_Main.FormCreate()", false);
    LogExceptionText(E);
    ShowExceptionMessage(E);
    Application->ProcessMessages();
    GExitCode = 1;
  }
  // Reached after a normal run and after a caught exception alike.
  Application->Terminate();
}

void TForm_Main::FormShow(TObject* /*Sender*/) { Application->Terminate(); }

void TForm_Main::FormDestroy(TObject* /*Sender*/) {}

void TForm_Main::btnLoadReportClick(TObject* /*Sender*/)
{
  const TObjectPtr<TdtmRptTable> Module(TComponent::Create<TdtmRptTable>(*this));
  Module->InitializeModule(GetOwnModuleFileName());
  OpenReportFromDialog(*Module);
}

void TForm_Main::OpenReportFromDialog(TdtmRptTable& Module)
{
  if (Module.dlgOpenReport->Execute())
    Module.LoadFromFile(Module.dlgOpenReport->FileName(), true, nullptr);
}
