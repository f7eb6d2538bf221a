// The viewer program. The units' start-up work comes first; then the application is initialised and titled, the
// message data module is made, and then the main form, whose creation handler runs the whole program and asks it to
// end, so the message loop ends at once.

#include "dmStrings.h"
#include "fmMain.h"
#include "utMessageDialogs.h"

#include "controls/Forms.h"

int main(int argc, char** argv)
{
  InitializeViewerUnits();
  Application->Initialize(argc, argv);
  InstallApplicationHooks();
  Application->SetMainFormOnTaskbar(true);
  Application->SetTitle("Orvan Report Viewer");
  Application->CreateForm(dtmStrings);
  Application->CreateForm(Form_Main);
  Application->Run();
  FinalizeViewerUnits();
  Application->Finalize();
  return 0;
}
