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
#include "rtl/FileUtils.h"
#include "rtl/System.h"

TForm_Main* Form_Main = nullptr;

void InitializeViewerUnits()
{
  RegisterSettingsClasses();
  RegisterMessageClasses();
  // The platform's component object library needs no start-up here: nothing the viewer calls uses it.
  ppInstallUserInterface();
  RegisterppPGraph();
  RegisterppVGraph();
  RegisterPreviewForm();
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
  try {
    const int32_t Count = ParamCount();
    for (int32_t I = 1; I <= Count; ++I)
      LogLine(ParamStr(I));

    if (Count == 1 && HasCmdLineSwitch("RegisterOnly")) {
      RegisterFileAssociation();
      Application->Terminate();
      return;
    }

    SetVisible(false);
    SetLeft(-(Width() + 100));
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
  }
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
