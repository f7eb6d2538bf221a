/*
 * Runs the open and save dialogs through one method, ExecuteDialog, whose Save flag picks
 * captions, buttons and file mode. With an active script it shows a TOpenDialogForm filled from
 * the dialog's fields, otherwise a QFileDialog. Both ways write the chosen name and filter index
 * back on success and leave the fields alone on cancel.
 */
#include "FileDialogs.h"

#include "ModalSeam.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace {

// The extension of a default given as "lng", ".lng" or "*.lng".
std::string PlainExt(const std::string& DefaultExt)
{
  const size_t Dot = DefaultExt.rfind('.');
  return Dot == std::string::npos ? DefaultExt : DefaultExt.substr(Dot + 1);
}

// Name plus "." + DefaultExt when the name has no extension.
std::string WithDefaultExt(const std::string& Name, const std::string& DefaultExt)
{
  const std::string Ext = PlainExt(DefaultExt);
  // "report" with the default "*.lng" becomes "report.lng", while "report.txt" stays as it is.
  if (Name.empty() || Ext.empty() || std::filesystem::path(Name).has_extension())
    return Name;
  return Name + "." + Ext;
}

TButton* AddButton(TOpenDialogForm& Form, const char* Name, const char* Caption, TModalResult Result, int32_t Left)
{
  auto* Button = TComponent::Create<TButton>(Form);
  Button->SetName(Name);
  Button->SetParent(&Form);
  Button->SetCaption(Caption);
  Button->SetModalResult(Result);
  Button->SetBounds(Left, 40, 75, 25);
  return Button;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() { return ExecuteDialog(false); }

bool TOpenDialog::ExecuteDialog(bool Save)
{
  if (TModalScript::Active() != nullptr) {
    TObjectPtr<TOpenDialogForm> Form = CreateForm<TOpenDialogForm>(Application);
    Form->FDialog = this;
    Form->SetCaption(!FTitle.empty() ? FTitle : Save ? "Save As" : "Open");
    Form->SetBounds(0, 0, 260, 80);
    Form->SetFileName(FFileName);
    Form->SetFilterIndex(FFilterIndex);
    AddButton(*Form, Save ? "btnSave" : "btnOpen", Save ? "&Save" : "&Open", mrOk, 88)->SetDefault(true);
    AddButton(*Form, "btnCancel", "Cancel", mrCancel, 172)->SetCancel(true);
    // OK with an empty name counts as cancelled, so a true result comes with a name.
    if (Form->ShowModal() != mrOk || Form->FileName().empty())
      return false;
    FFileName = WithDefaultExt(Form->FileName(), FDefaultExt);
    FFilterIndex = Form->FilterIndex();
    return true;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return false;
  const QStringList Filters =
      QString::fromStdString(OpenDialogFilterToQt(FFilter)).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  QFileDialog Dialog(nullptr, QString::fromStdString(FTitle), QString::fromStdString(FInitialDir));
  Dialog.setNameFilters(Filters);
  if (FFilterIndex >= 1 && FFilterIndex <= Filters.size())
    Dialog.selectNameFilter(Filters[FFilterIndex - 1]);
  Dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // ofFileMustExist is ignored when saving, since a save may name a new file.
  Dialog.setFileMode((FOptions & ofFileMustExist) != 0 && !Save ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  Dialog.setDefaultSuffix(QString::fromStdString(PlainExt(FDefaultExt)));
  if (!FFileName.empty())
    Dialog.selectFile(QString::fromStdString(FFileName));
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
    return false;
  FFileName = Dialog.selectedFiles().constFirst().toStdString();
  // If the chosen filter is not in the list, the old index is kept.
  if (const qsizetype Chosen = Filters.indexOf(Dialog.selectedNameFilter()); Chosen >= 0)
    FFilterIndex = static_cast<int32_t>(Chosen + 1);
  return true;
}

TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

bool TSaveDialog::Execute() { return ExecuteDialog(true); }

TOpenDialogForm::TOpenDialogForm(TComponent* AOwner) : TForm(AOwner) { SetBorderStyle(bsDialog); }

// Takes one description and its masks per turn: "A|*.a;*.b|All|*.*" gives "A (*.a *.b);;All
// (*.*)". A last description without a "|" after it is dropped, and an empty filter gives an empty
// string.
std::string OpenDialogFilterToQt(const std::string& Filter)
{
  std::string Result;
  size_t Pos = 0;
  while (Pos <= Filter.size()) {
    const size_t Bar = Filter.find('|', Pos);
    if (Bar == std::string::npos)
      break;
    // End is the bar that closes the masks; npos means this is the last pair and the masks run to
    // the end of the string.
    const size_t End = Filter.find('|', Bar + 1);
    const std::string Description = Filter.substr(Pos, Bar - Pos);
    std::string Masks = Filter.substr(Bar + 1, End == std::string::npos ? std::string::npos : End - Bar - 1);
    for (char& C : Masks)
      if (C == ';')
        C = ' ';
    Result += (Result.empty() ? "" : ";;") + Description + " (" + Masks + ")";
    if (End == std::string::npos)
      break;
    Pos = End + 1;
  }
  return Result;
}
