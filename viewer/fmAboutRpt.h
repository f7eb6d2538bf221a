#pragma once
// The about box: the program's picture (AboutRV.bmp from the program's folder when there is one, else a built-in
// picture), the maker's notice and the program's version. Opened modally from the preview's Help menu. Errors: an
// AboutRV.bmp that cannot be read raises the picture's error (graphics/Graphic.h).

#include "controls/ExtCtrls.h"
#include "controls/Forms.h"
#include "controls/StdCtrls.h"

class TfrmAboutRpt : public TForm
{
  ORVAN_COMPONENT_CLASS(TfrmAboutRpt, TForm)

  explicit TfrmAboutRpt(TComponent* AOwner);

  // "Version: " and the program's version; the picture from the program's folder.
  void FormCreate(TObject* Sender);

  // Components, owned by the form.
  TBevel* BevelAbout = nullptr;
  TPanel* PanelAbout = nullptr;
  TImage* ProgramIcon = nullptr;
  TPanel* pnlAboutBottom = nullptr;
  TLabel* lblNotice = nullptr;
  TLabel* lblVersion = nullptr;
  TPanel* pnlInternalFIleVersion = nullptr;
  TButton* BtnOK = nullptr;

protected:
  void CreateComponents() override;
};
