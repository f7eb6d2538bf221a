#pragma once
// The bundled 13-lead sample shown in the program's preview window, and the user's hands on that window: a click on a
// tool button, a menu item chosen, a key typed (each reaching the form the way the window system delivers it).

#include "SampleReport.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "fmOrvanPrvDlg.h"

#include "controls/ModalSeam.h"
#include "report/ui/ppUserInterfaceQt.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace previewfixture {

using TPreviewStep = std::function<void(TfrmPrintPreviewRB& Preview)>;

class TPreviewFixture : public ::testing::Test
{
protected:
  TPreviewFixture()
  {
    ppInstallUserInterface();
    RegisterPreviewForm();
    ApplicationSource = 2;
    dtmStrings = FStrings.get();
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
  }
  ~TPreviewFixture() override
  {
    ApplicationSource = 2;
    dtmStrings = nullptr;
  }

  // Loads the 13-lead sample into the tables as a load does and shows it; Step acts on the preview, which closes
  // afterwards unless Step closed it. The run's error text, "" without one.
  std::string Show(const TPreviewStep& Step)
  {
    M->TblScp_->Open();
    samplereport::FillSampleReport(*M, 2);
    TReportAttributes A;
    A.DeviceType = "Screen";
    A.CurveSetup.SamplesPerSecond = M->TblRptDetail_PointsPerSecond->AsInteger();
    A.CurveSetup.MmPerSecond = M->TblRptDetail_XmmToSec->AsInteger();
    A.CurveSetup.SetAdu(M->TblRptDetail_Adu->AsFloat());
    A.OptionParameters.ReportMainGridColor.ParameterValueExists = true;
    A.OptionParameters.ReportMainGridColor.ParameterValue = M->TblRptDetail_ReportMainGridColor->AsInteger();
    TModalScript Script;
    Script.Run([&](TForm& Form) {
      auto& Preview = dynamic_cast<TfrmPrintPreviewRB&>(Form);
      Step(Preview);
      if (Preview.Modal() && Preview.ModalResult() == mrNone)
        Preview.Close();
    });
    try {
      M->InitReport("", "", nullptr, false, &A);
    } catch (const Exception& E) {
      return E.Message();
    }
    EXPECT_EQ(Script.Remaining(), 0U);
    return {};
  }

  TObjectPtr<TdtmStrings> FStrings = TComponent::Create<TdtmStrings>();
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
};

// A click on a tool button as the user gives it (its errors go to the application).
inline void Click(TToolButton& Button) { qobject_cast<QAbstractButton*>(Button.Widget())->click(); }

// A menu item chosen from the shown menu bar.
inline void Choose(TfrmPrintPreviewRB& Preview, const std::string& ItemName)
{
  auto* Item = dynamic_cast<TMenuItem*>(Preview.FindComponent(ItemName));
  ASSERT_NE(Item, nullptr) << ItemName;
  QAction* Action = Preview.mnuMain->ItemAction(*Item);
  ASSERT_NE(Action, nullptr) << ItemName;
  Action->trigger();
}

// A key typed while Control has the focus.
inline void Type(TWinControl& Control, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier,
                 const QString& Text = {})
{
  Control.SetFocus();
  QKeyEvent Event(QEvent::KeyPress, Key, Modifiers, Text);
  QCoreApplication::sendEvent(Control.Widget(), &Event);
}

} // namespace previewfixture
