/*
 * Shows one hint at a time: the control may first adjust the text, place and time-out, the result
 * is kept as state, a Qt tool tip goes up where there is a QApplication, and a timer ends the
 * hint. The timer's handler calls HideHint, as code does, so both ways leave the same state.
 */
#include "Hints.h"

#include "Timer.h"

#include <QApplication>
#include <QToolTip>

struct THintService::TImpl
{
  TObjectPtr<TTimer> HideTimer = TComponent::Create<TTimer>();
};

THintService::THintService() = default;

// Defined here because the unique_ptr member can destroy a TImpl only where that type is complete.
THintService::~THintService() = default;

TTimer& THintService::HideTimer()
{
  if (FImpl == nullptr) {
    FImpl = std::make_unique<TImpl>();
    FImpl->HideTimer->SetEnabled(false);
    FImpl->HideTimer->OnTimer = [this](TObject*) { HideHint(); };
  }
  return *FImpl->HideTimer;
}

namespace {
bool HasGuiApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

void THintService::ActivateHint(TControl& Control, TPoint ScreenPos)
{
  THintInfo Info;
  Info.HintControl = &Control;
  Info.HintPos = ScreenPos;
  Info.HintStr = Control.Hint();
  Info.HideTimeout = DefaultHideTimeout;
  Control.Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&Info));
  FInfo = Info;
  FShowing = true;
  ++FShowCount;
  // The window system's tool-tip window; it also goes when a button is pressed or released.
  if (HasGuiApplication())
    QToolTip::showText(QPoint(Info.HintPos.X, Info.HintPos.Y), QString::fromStdString(Info.HintStr), nullptr, QRect(),
                       Info.HideTimeout > 0 ? Info.HideTimeout : -1);
  TTimer& T = HideTimer();
  // Stops the countdown of an earlier hint, which would otherwise hide this one too early, even
  // one without a time-out.
  T.SetEnabled(false);
  if (Info.HideTimeout > 0) {
    T.SetInterval(static_cast<uint32_t>(Info.HideTimeout));
    T.SetEnabled(true);
  }
}

void THintService::HideHint()
{
  HideTimer().SetEnabled(false);
  FShowing = false;
  if (HasGuiApplication())
    QToolTip::hideText();
}

namespace {
THintService& GlobalHintService()
{
  static THintService S;
  return S;
}
} // namespace

THintService* HintService = &GlobalHintService();
