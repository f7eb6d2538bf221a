// The open dialog: scripted runs through the modal seam and the filter text of the platform dialog.

#include "controls/FileDialogs.h"
#include "controls/ModalSeam.h"

#include <gtest/gtest.h>

namespace {

// A script step that types Name into the open dialog and presses Open.
TModalAction Choose(const std::string& Name)
{
  // Name is captured by value because the step runs later, when the caller's string may be gone.
  // The cast to a reference throws if another kind of form is showing.
  return [Name](TForm& Form) {
    auto& Dialog = dynamic_cast<TOpenDialogForm&>(Form);
    Dialog.SetFileName(Name);
    Form.SetModalResult(mrOk);
  };
}

// The default extension is added only to a name without one. An extension already typed keeps its
// case, and a dot in a directory name does not count: "/data/a.b/report" still gets ".tuq".
TEST(OpenDialog, ScriptedChoiceGetsTheDefaultExtension)
{
  struct TCase
  {
    const char* Typed;
    const char* Expected;
  };
  for (const TCase& C : {TCase{"/data/report", "/data/report.tuq"}, TCase{"/data/report.TUQ", "/data/report.TUQ"},
                         TCase{"/data/a.b/report", "/data/a.b/report.tuq"}}) {
    TObjectPtr<TOpenDialog> Dialog = TComponent::Create<TOpenDialog>();
    Dialog->SetDefaultExt("tuq");
    TModalScript Script;
    // Queued before Execute, which does not return until the script has closed the form.
    Script.Run(Choose(C.Typed));
    ASSERT_TRUE(Dialog->Execute());
    EXPECT_EQ(Dialog->FileName(), C.Expected);
    ASSERT_EQ(Script.Shown().size(), 1u);
    EXPECT_EQ(Script.Shown()[0].ClassName, "TOpenDialogForm");
    EXPECT_EQ(Script.Shown()[0].Caption, "Open");
  }
}

// FileName is written back only after a confirmed choice.
TEST(OpenDialog, CancellingKeepsTheFileName)
{
  TObjectPtr<TOpenDialog> Dialog = TComponent::Create<TOpenDialog>();
  Dialog->SetFileName("before.tuq");
  TModalScript Script;
  Script.PressButton("Cancel");
  EXPECT_FALSE(Dialog->Execute());
  EXPECT_EQ(Dialog->FileName(), "before.tuq");
}

// The filter index travels both ways: the dialog hands its 2 to the form, and the form's 3 comes
// back on OK. Indexes count from one, so 3 is the PNG pair.
TEST(SaveDialog, TheScriptSeesTheFilterIndexAndItsChoiceComesBack)
{
  TObjectPtr<TSaveDialog> Dialog = TComponent::Create<TSaveDialog>();
  Dialog->SetFilter("PDF|*.pdf|JPEG|*.jpeg;*.jpg|PNG|*.png");
  Dialog->SetFilterIndex(2);
  int32_t Seen = 0;
  TModalScript Script;
  Script.Run([&](TForm& Form) {
    // The save dialog shows the same form class as the open dialog, with another caption.
    auto& F = dynamic_cast<TOpenDialogForm&>(Form);
    Seen = F.FilterIndex();
    F.SetFilterIndex(3);
    F.SetFileName("/data/page.png");
    Form.SetModalResult(mrOk);
  });
  ASSERT_TRUE(Dialog->Execute());
  EXPECT_EQ(Seen, 2);
  EXPECT_EQ(Dialog->FilterIndex(), 3);
  EXPECT_EQ(Script.Shown()[0].Caption, "Save As");

  // A cancelled dialog keeps the index it had.
  Script.PressButton("Cancel");
  EXPECT_FALSE(Dialog->Execute());
  EXPECT_EQ(Dialog->FilterIndex(), 3);
}

// The filter text is a flat list of label and mask pairs split by "|". Qt wants the masks in
// brackets after the label, separated by spaces, and the pairs joined by ";;", so
// "Pictures|*.jpg;*.png" becomes "Pictures (*.jpg *.png)".
TEST(OpenDialog, FiltersBecomeQtFilters)
{
  struct TCase
  {
    const char* Filter;
    const char* Expected;
  };
  for (const TCase& C : {TCase{"Orvan Report file|*.tuq", "Orvan Report file (*.tuq)"},
                         TCase{"Pictures|*.jpg;*.png|All|*.*", "Pictures (*.jpg *.png);;All (*.*)"}, TCase{"", ""}})
    EXPECT_EQ(OpenDialogFilterToQt(C.Filter), C.Expected) << C.Filter;
}

} // namespace
