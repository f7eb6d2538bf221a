/*
 * Shows a modal list of the application's forms and translatable data modules and returns the one
 * picked. PickForm creates the dialog, fills the list and waits; a double-click stores the choice
 * and closes it with mrOk.
 */
#include "fmListAllForms.h"

#include "LangEditProcs.h"

#include "classes/DataModule.h"

TfrmListAllForms::TfrmListAllForms(TComponent* AOwner) : TForm(AOwner) {}

void TfrmListAllForms::CreateComponents()
{
  SetName("frmListAllForms");
  SetCaption("List of all forms");
  SetBorderStyle(bsToolWindow);
  SetPosition(poOwnerFormCenter);
  SetBounds(0, 0, 220, 300);
  lstForms = TComponent::Create<TListBox>(*this);
  lstForms->SetName("lstForms");
  lstForms->SetParent(this);
  lstForms->SetAlign(alClient);
  lstForms->SetSorted(true);
  lstForms->OnDblClick = [this](TObject* Sender) { lstFormsDblClick(Sender); };
}

void TfrmListAllForms::FillList(const TComponent* Selected)
{
  TStringList& Items = lstForms->Items();
  Items.BeginUpdate();
  Items.Clear();
  // The dialog itself and the form that owns it are left out.
  for (int32_t I = 0; I < Screen->FormCount(); ++I)
    if (TForm* F = Screen->Forms(I); F != this && F != Owner())
      Items.AddObject(F->Name(), F);
  for (int32_t I = 0; I < Screen->DataModuleCount(); ++I)
    if (TDataModule* D = Screen->DataModules(I); HasLangForm(D))
      Items.AddObject(D->Name(), D);
  Items.EndUpdate();
  // Searched after filling, because sorting moves entries. If Selected isn't listed, -1 leaves
  // nothing selected.
  int32_t Index = -1;
  for (int32_t I = 0; I < Items.Count() && Index < 0; ++I)
    if (Items.Objects(I) == Selected)
      Index = I;
  lstForms->SetItemIndex(Index);
}

void TfrmListAllForms::lstFormsDblClick(TObject* Sender)
{
  (void)Sender;
  const int32_t Index = lstForms->ItemIndex();
  // A double-click with no entry selected keeps the dialog open.
  if (Index < 0)
    return;
  FPicked = static_cast<TComponent*>(lstForms->Items().Objects(Index));
  SetModalResult(mrOk);
}

TComponent* TfrmListAllForms::PickForm(TComponent* AOwner, const TComponent* Selected)
{
  TObjectPtr<TfrmListAllForms> Picker = CreateForm<TfrmListAllForms>(AOwner);
  Picker->FillList(Selected);
  if (Picker->ShowModal() != mrOk)
    return nullptr;
  // The result is a listed component, not a part of the dialog.
  return Picker->Picked();
}
