#pragma once
// The standard open and save dialogs.
//
// Execute runs through the modal seam (ModalSeam.h): while a test script is active the dialog is a form of class
// TOpenDialogForm (caption Title or "Open", buttons "&Open" and "Cancel") whose file name a script step sets with
// SetFileName before pressing "&Open"; otherwise the platform's file dialog opens modally. Without a GUI application
// and without a script, Execute returns false. FilterIndex (1-based) selects the filter the dialog starts with and
// holds the one chosen afterwards. Errors: those of showing a form.

#include "Forms.h"

#include <cstdint>
#include <string>

// Open dialog options, combined as bits.
using TOpenOptions = uint32_t;
constexpr TOpenOptions ofReadOnly = 1u << 0;
constexpr TOpenOptions ofOverwritePrompt = 1u << 1;
constexpr TOpenOptions ofHideReadOnly = 1u << 2;
constexpr TOpenOptions ofNoChangeDir = 1u << 3;
constexpr TOpenOptions ofShowHelp = 1u << 4;
constexpr TOpenOptions ofNoValidate = 1u << 5;
constexpr TOpenOptions ofAllowMultiSelect = 1u << 6;
constexpr TOpenOptions ofExtensionDifferent = 1u << 7;
constexpr TOpenOptions ofPathMustExist = 1u << 8;
constexpr TOpenOptions ofFileMustExist = 1u << 9;
constexpr TOpenOptions ofCreatePrompt = 1u << 10;
constexpr TOpenOptions ofShareAware = 1u << 11;
constexpr TOpenOptions ofNoReadOnlyReturn = 1u << 12;
constexpr TOpenOptions ofNoTestFileCreate = 1u << 13;
constexpr TOpenOptions ofNoNetworkButton = 1u << 14;
constexpr TOpenOptions ofNoLongNames = 1u << 15;
constexpr TOpenOptions ofOldStyleDialog = 1u << 16;
constexpr TOpenOptions ofNoDereferenceLinks = 1u << 17;
constexpr TOpenOptions ofEnableIncludeNotify = 1u << 18;
constexpr TOpenOptions ofEnableSizing = 1u << 19;

class TOpenDialog : public TComponent
{
  ORVAN_COMPONENT_CLASS(TOpenDialog, TComponent)

  explicit TOpenDialog(TComponent* AOwner);

  // Appended (with a dot) to a chosen name without an extension; given as a mask ("*.lng") its extension is used.
  const std::string& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
  // Pairs of description and masks separated by "|": "Report file|*.tuq|All files|*.*".
  const std::string& Filter() const { return FFilter; }
  void SetFilter(const std::string& Value) { FFilter = Value; }
  // The filter shown first, counted from 1 over the filter's description-mask pairs; after Execute, the one chosen.
  // A value outside the pairs shows the first.
  int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  const std::string& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  // Shows the dialog modally; true when a file was chosen (then FileName holds it).
  bool Execute();

protected:
  bool ExecuteDialog(bool Save);

private:
  std::string FDefaultExt;
  std::string FFilter;
  int32_t FFilterIndex = 1;
  std::string FInitialDir;
  std::string FFileName;
  std::string FTitle;
  TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
};

// The standard save dialog: as the open dialog, with the caption "Save As" and the buttons "&Save" and "Cancel" under
// a test script, and the platform's save dialog otherwise.
class TSaveDialog : public TOpenDialog
{
  ORVAN_COMPONENT_CLASS(TSaveDialog, TOpenDialog)

  explicit TSaveDialog(TComponent* AOwner);

  // Shows the dialog modally; true when a file name was chosen (then FileName holds it).
  bool Execute();
};

// The form that stands for the open dialog while a test script runs.
class TOpenDialogForm : public TForm
{
  ORVAN_COMPONENT_CLASS(TOpenDialogForm, TForm)

  explicit TOpenDialogForm(TComponent* AOwner);

  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& Value) { FFileName = Value; }
  // The filter chosen, as the dialog's FilterIndex; starts as the dialog's.
  int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  // The dialog's settings, for a script to look at; not owned by the form.
  const TOpenDialog* Dialog() const { return FDialog; }

private:
  friend class TOpenDialog;
  std::string FFileName;
  int32_t FFilterIndex = 1;
  const TOpenDialog* FDialog = nullptr;
};

// The Qt form of a filter: "Report file (*.tuq);;All files (*.*)".
std::string OpenDialogFilterToQt(const std::string& Filter);
