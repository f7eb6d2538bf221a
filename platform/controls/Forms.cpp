/*
 * Implements forms as top-level windows, and the application and screen objects around them. A
 * form enters the screen's list when constructed but gets its widget in HandleNeeded, when it is
 * first shown. ShowModal shows the form and then waits, in RunModalLoop or by steps of a script,
 * until FModalResult is set and OnClose agrees. Key presses come in through an event filter and go
 * to HandleKey. TApplication starts and ends the Qt application, runs the main loop, reports
 * exceptions, and on Terminate also leaves the running modal loops through FQuitLoop.
 */
#include "Forms.h"

#include "ActnList.h"
#include "ControlsQt.h"
#include "Dialogs.h"
#include "Menus.h"
#include "ModalSeam.h"
#include "ProgramStyle.h"
#include "StdCtrls.h"

#include "graphics/QtGraphics.h"
#include "rtl/FileUtils.h"
#include "rtl/System.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <iostream>

namespace {
bool HaveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The window of a form. It has no Qt parent and passes the user's wish to close on to
// TForm::Close.
class TFormWidget : public QWidget
{
public:
  explicit TFormWidget(TForm& AForm) : QWidget(nullptr), FForm(AForm) {}

protected:
  void closeEvent(QCloseEvent* Event) override
  {
    // An accepted event would let Qt hide the window by itself. Ignoring it leaves the decision to
    // Close, where OnClose can refuse.
    Event->ignore();
    RunGuarded([this] { FForm.Close(); });
  }

private:
  TForm& FForm;
};

// Routes key presses of the form's focused widget to the form.
class TFormKeyFilter : public QObject
{
public:
  TFormKeyFilter(TForm& AForm, QObject* Parent) : QObject(Parent), FForm(AForm) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() != QEvent::KeyPress)
      return false;
    QWidget* Window = FForm.Widget();
    if (Window == nullptr)
      return false;
    // Only the first receiver acts: a key that travels up to the parents is not handled again. A key that an inner
    // part of a control left (a radio button of a group) is handled as it reaches the control's own widget.
    QWidget* First = Window->focusWidget() != nullptr ? Window->focusWidget() : Window;
    if (Watched != First) {
      const TControl* Holder = ControlFromWidget(First);
      if (Holder == nullptr || Holder->Widget() == First || Holder->Widget() != Watched)
        return false;
    }
    const auto* Key = static_cast<QKeyEvent*>(Event);
    auto* Target = dynamic_cast<TWinControl*>(ControlFromWidget(First));
    // The form is not its own target: with key preview on, HandleKey would otherwise call the
    // form's OnKeyDown twice.
    if (Target == &FForm)
      Target = nullptr;
    const uint16_t Vk = VirtualKeyFromQt(Key->key());
    bool Used = false;
    RunGuarded([&] { Used = FForm.HandleKey(Target, Vk, ShiftStateFromQt(Key->modifiers()), KeyChar(*Key, Vk)); });
    // True keeps Qt from delivering the key to the widget as well.
    return Used;
  }

private:
  // The character the key types: the event's text, else the control characters of Enter, Esc, Backspace and Tab.
  static char16_t KeyChar(const QKeyEvent& Key, uint16_t Vk)
  {
    if (!Key.text().isEmpty())
      return Key.text().at(0).unicode();
    switch (Vk) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_BACK:
    case VK_TAB:
      return Vk;
    default:
      return 0;
    }
  }

  TForm& FForm;
};

// Returns the first visible and enabled button that fits P, in component order, or null. It
// searches the components the form owns, so a button with another owner is not found even if it
// lies on the form.
template <class Pred> TButton* FindButton(const TForm& Form, Pred P)
{
  for (int32_t I = 0; I < Form.ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TButton*>(Form.Components(I)); B != nullptr && B->Visible() && B->Enabled() && P(*B))
      return B;
  return nullptr;
}

TApplication GApplication(nullptr);
TScreen GScreen;
// The window system's application object made by TApplication::Initialize.
std::unique_ptr<QApplication> GGuiApplication;

// Forms waiting to be freed by Release; a form leaves the list when it is freed. Never freed itself: forms owned by
// the application go at program end, after the function-local statics.
std::vector<TForm*>& PendingReleases()
{
  static auto* Forms = new std::vector<TForm*>;
  return *Forms;
}
} // namespace

TApplication* Application = &GApplication;
TScreen* Screen = &GScreen;

// TForm

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner)
{
  TControl::SetVisible(false);
  SetBounds(0, 0, 320, 240);
  // The list holds plain pointers, so the destructor has to take the form out again.
  GScreen.FForms.push_back(this);
}

TForm::~TForm()
{
  auto& Forms = GScreen.FForms;
  Forms.erase(std::remove(Forms.begin(), Forms.end(), this), Forms.end());
  auto& Pending = PendingReleases();
  // After this the deletion queued by Release no longer finds the form and does not free it a
  // second time.
  Pending.erase(std::remove(Pending.begin(), Pending.end(), this), Pending.end());
}

// The components are created and the loader is closed before OnCreate runs, so the handler sees a
// complete form. If CreateComponents throws, FBuilt stays false and BeforeDestruction skips
// OnDestroy.
void TForm::AfterConstruction()
{
  {
    TComponentLoader Loader(*this);
    CreateComponents();
    Loader.Finish();
  }
  FBuilt = true;
  DoCreate();
}

void TForm::BeforeDestruction()
{
  TWinControl::BeforeDestruction();
  // OnDestroy runs at most once, and not for a form whose components were not fully built.
  if (!FBuilt || FDestroyed)
    return;
  FDestroyed = true;
  if (!OnDestroy)
    return;
  try {
    OnDestroy(this);
  } catch (const Exception&) { // destruction cannot fail
  }
}

void TForm::DoCreate()
{
  if (OnCreate)
    OnCreate(this);
}

void TForm::DoShow()
{
  if (OnShow)
    OnShow(this);
}

TCloseAction TForm::DoClose()
{
  // Hiding is the default; the handler may change Action, and caNone keeps the form open.
  TCloseAction Action = caHide;
  if (OnClose)
    OnClose(this, Action);
  return Action;
}

void TForm::SetVisible(bool Value)
{
  if (Value)
    Show();
  else
    Hide();
}

// An explicit position wins over centring: poDesigned makes PlaceOnShow leave the form where it
// is. SetTop does the same.
void TForm::SetLeft(int32_t Value)
{
  FPosition = poDesigned;
  TControl::SetLeft(Value);
}

void TForm::SetTop(int32_t Value)
{
  FPosition = poDesigned;
  TControl::SetTop(Value);
}

void TForm::SetBorderStyle(TFormBorderStyle Value)
{
  FBorderStyle = Value;
  UpdateWidget();
}

void TForm::SetFont(const TFont& Value)
{
  FFont.Assign(&Value);
  // Without a widget application no QFont is made here; the flag tells HandleNeeded to apply the
  // font later.
  FFontSet = true;
  if (HaveWidgetApplication())
    SetControlFont(*this, MakeQFont(FFont));
}

void TForm::SetFormStyle(TFormStyle Value)
{
  FFormStyle = Value;
  UpdateWidget();
}

void TForm::SetWindowState(TWindowState Value)
{
  FWindowState = Value;
  if (Value == wsMaximized)
    TControl::SetBounds(0, 0, Screen->Width(), Screen->Height());
  UpdateWidget();
}

void TForm::SetBorderIcons(TBorderIcons Value)
{
  FBorderIcons = Value;
  UpdateWidget();
}

void TForm::SetModalResult(TModalResult Value)
{
  FModalResult = Value;
  // FQuitLoop is set while RunModalLoop runs. mrNone means no result, so it must not end the loop.
  if (Value != mrNone && FQuitLoop)
    FQuitLoop();
}

void TForm::SetActiveControl(TWinControl* Control)
{
  FActiveControl = Control;
  // Before the widget exists the control is just remembered; Show sets the focus then.
  if (Control != nullptr && Control->Widget() != nullptr && Control->CanFocus())
    Control->Widget()->setFocus();
}

// The active control and the menu may be freed before the form, so pointers to them are dropped
// here. SetMenu also takes the menu bar off the window.
void TForm::Notification(TComponent* AComponent, TOperation Operation)
{
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveControl)
    FActiveControl = nullptr;
  if (Operation == opRemove && AComponent == FMenu)
    SetMenu(nullptr);
}

void TForm::SetMenu(TMainMenu* Value)
{
  if (Value == FMenu)
    return;
  if (FMenu != nullptr)
    FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  if (QWidget* W = Widget()) {
    // The old bar goes before the new one is made, so the window has one menu bar at most and
    // BoundsChanged finds the right one.
    qDeleteAll(W->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly));
    if (FMenu != nullptr)
      FMenu->CreateMenuBar(W);
  }
  // The menu may have another owner; this makes its removal reach Notification.
  if (FMenu != nullptr)
    FMenu->FreeNotification(this);
  // AdjustClientRect takes the menu bar's height off the top, so the children have to be aligned
  // anew when a menu comes or goes.
  Realign();
}

void TForm::AdjustClientRect(TRect& Rect)
{
  if (FMenu != nullptr)
    Rect.Top += MenuBarHeight();
}

void TForm::BoundsChanged()
{
  TWinControl::BoundsChanged();
  // The bar is placed by hand, so it must follow each change of the form's width.
  if (QWidget* W = Widget())
    if (auto* Bar = W->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
      Bar->setGeometry(0, 0, Width(), MenuBarHeight());
}

QObject* TForm::KeyFilter() const
{
  const QWidget* W = Widget();
  return W != nullptr ? W->findChild<TFormKeyFilter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget* TForm::CreateWidget(QWidget* ParentWidget)
{
  (void)ParentWidget;
  auto* W = new TFormWidget(*this);
  // The filter is a child of the widget and is freed with it.
  W->installEventFilter(new TFormKeyFilter(*this, W));
  return W;
}

void TForm::UpdateWidget()
{
  QWidget* W = Widget();
  if (W == nullptr)
    return;
  Qt::WindowFlags Flags = FBorderStyle == bsDialog ? Qt::Dialog : Qt::Window;
  if (FFormStyle == fsStayOnTop)
    Flags |= Qt::WindowStaysOnTopHint;
  // The usual three icons need no hints. For another set, CustomizeWindowHint turns off the
  // default decorations and each wanted button is asked for.
  if (!(FBorderIcons == TBorderIcons{biSystemMenu, biMinimize, biMaximize})) {
    Flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons.Has(biSystemMenu))
      Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (FBorderIcons.Has(biMinimize))
      Flags |= Qt::WindowMinimizeButtonHint;
    if (FBorderIcons.Has(biMaximize))
      Flags |= Qt::WindowMaximizeButtonHint;
    if (FBorderIcons.Has(biHelp))
      Flags |= Qt::WindowContextHelpButtonHint;
  }
  // setWindowFlags hides the window, so it is called only on a real change, and a window that was
  // visible is shown again.
  if (W->windowFlags() != Flags) {
    const bool WasVisible = W->isVisible();
    W->setWindowFlags(Flags);
    if (WasVisible)
      W->show();
  }
  W->setWindowTitle(QString::fromStdString(Caption()));
  TWinControl::UpdateWidget();
  const Qt::WindowStates States = FWindowState == wsMaximized   ? Qt::WindowMaximized
                                  : FWindowState == wsMinimized ? Qt::WindowMinimized
                                                                : Qt::WindowNoState;
  if (W->windowState() != States)
    W->setWindowState(States);
}

void TForm::TextChanged()
{
  if (QWidget* W = Widget())
    W->setWindowTitle(QString::fromStdString(Caption()));
}

// Makes the window once; later calls return at once. The form's own widget comes first, then the
// menu bar, then the widgets of the children, which need the form's widget as their parent.
void TForm::HandleNeeded()
{
  if (Widget() != nullptr)
    return;
  if (!HaveWidgetApplication())
    throw EInvalidOperation("Form '" + Name() + "' cannot be shown without a GUI application");
  if (FFontSet)
    SetControlFont(*this, MakeQFont(FFont));
  SetWidget(CreateWidget(nullptr));
  UpdateWidget();
  if (FMenu != nullptr)
    FMenu->CreateMenuBar(Widget());
  CreateWnd();
  for (int32_t I = 0; I < ControlCount(); ++I)
    Controls(I)->CreateWidgetTree();
}

void TForm::PlaceOnShow()
{
  const auto Centre = [this](int32_t AreaLeft, int32_t AreaTop, int32_t AreaWidth, int32_t AreaHeight) {
    // The size is kept: a 320 x 240 form on a 1024 x 768 screen goes to (1024 - 320) / 2 = 352 and
    // (768 - 240) / 2 = 264.
    TControl::SetBounds(AreaLeft + (AreaWidth - Width()) / 2, AreaTop + (AreaHeight - Height()) / 2, Width(), Height());
  };
  switch (FPosition) {
  case poScreenCenter:
  case poDesktopCenter:
    Centre(0, 0, Screen->Width(), Screen->Height());
    break;
  case poOwnerFormCenter:
  case poMainFormCenter:
    // When the owner is not a form, as with one owned by the application, the screen is used
    // instead.
    if (const auto* OwnerForm = dynamic_cast<const TForm*>(Owner()); OwnerForm != nullptr)
      Centre(OwnerForm->Left(), OwnerForm->Top(), OwnerForm->Width(), OwnerForm->Height());
    else
      Centre(0, 0, Screen->Width(), Screen->Height());
    break;
  default:
    break;
  }
  // Comes last, since a maximized form fills the screen whatever its position setting.
  if (FWindowState == wsMaximized)
    TControl::SetBounds(0, 0, Screen->Width(), Screen->Height());
}

void TForm::Show()
{
  HandleNeeded();
  PlaceOnShow();
  // OnShow runs when the widget exists and the form is placed, but before the window is visible.
  DoShow();
  QWidget* W = Widget();
  // Qt takes a window's modality only while the window is hidden.
  W->setWindowModality(FModal ? Qt::ApplicationModal : Qt::NonModal);
  TControl::SetVisible(true);
  W->show();
  W->activateWindow();
  if (FActiveControl != nullptr && FActiveControl->Widget() != nullptr && FActiveControl->CanFocus())
    FActiveControl->Widget()->setFocus();
}

void TForm::Hide() { TControl::SetVisible(false); }

void TForm::Close()
{
  // A modal form gets just a result here. ShowModal then calls DoClose itself, so OnClose is not
  // run twice.
  if (FModal) {
    SetModalResult(mrCancel);
    return;
  }
  const TCloseAction Action = DoClose();
  if (Action == caFree)
    Release();
  else if (Action != caNone && Action != caMinimize)
    Hide();
}

// Hides the form now and frees it later from the event queue, so an event handler of the form can
// call this and still finish. A second call finds the form in the list and queues nothing more.
void TForm::Release()
{
  Hide();
  auto& Pending = PendingReleases();
  if (std::find(Pending.begin(), Pending.end(), this) != Pending.end())
    return;
  Pending.push_back(this);
  QCoreApplication* App = QCoreApplication::instance();
  if (App == nullptr)
    return;
  QMetaObject::invokeMethod(
      App,
      [this] {
        auto& P = PendingReleases();
        // The form may have been freed since the call was queued. The pointer is therefore looked
        // up in the list before it is used.
        const auto It = std::find(P.begin(), P.end(), this);
        if (It == P.end())
          return;
        P.erase(It);
        TObjectDeleter()(this);
      },
      Qt::QueuedConnection);
}

TModalResult TForm::ShowModal()
{
  // Also refuses a nested call on a form that is already modal.
  if (Visible() || FModal)
    throw EInvalidOperation("Cannot make a visible window modal");
  TModalScript* Script = TModalScript::Active();
  FModal = true;
  FModalResult = mrNone;
  try {
    Show();
    if (Script != nullptr)
      Script->Opened(*this);
    for (;;) {
      if (Script != nullptr)
        Script->Step(*this);
      else
        RunModalLoop();
      if (FModalResult != mrNone) {
        if (DoClose() != caNone)
          break;
        // OnClose refused with caNone: the result is cleared and the form waits for the next one.
        FModalResult = mrNone;
      }
    }
    if (Script != nullptr)
      Script->Closed(*this);
  } catch (...) {
    // A failure while showing or waiting must not leave the form marked modal, or the next
    // ShowModal would refuse it.
    FModal = false;
    Hide();
    throw;
  }
  FModal = false;
  Hide();
  return FModalResult;
}

void TForm::RunModalLoop()
{
  QEventLoop Loop;
  FQuitLoop = [&Loop] { Loop.quit(); };
  // The result is tested before the loop starts, so a result set in OnShow ends the dialog without
  // waiting. After a quit without a result the loop starts again unless the application is ending.
  while (FModalResult == mrNone && !Application->Terminated())
    Loop.exec(QEventLoop::DialogExec);
  // The function refers to the local Loop and must not outlive it.
  FQuitLoop = nullptr;
  // Reached without a result when the application is ending; it counts as cancelled.
  if (FModalResult == mrNone)
    FModalResult = mrCancel;
}

int32_t TForm::TextWidth(const std::string& Text) const { return MeasureTextWidth(ControlFont(*this), Text); }

int32_t TForm::TextHeight(const std::string& Text) const { return MeasureTextHeight(ControlFont(*this), Text); }

TButton* TForm::DefaultButton() const
{
  return FindButton(*this, [](const TButton& B) { return B.Default(); });
}

TButton* TForm::CancelButton() const
{
  return FindButton(*this, [](const TButton& B) { return B.Cancel(); });
}

// Offers a key in turn to the key handlers, the menu and action shortcuts, the Esc and Enter
// buttons and at last OnKeyPress, and stops at the first that uses it. A key handler uses up a key
// by setting Key to 0, OnKeyPress by setting Char to 0. False leaves the key to the widget.
bool TForm::HandleKey(TWinControl* Target, uint16_t Key, TShiftState Shift, char16_t Char)
{
  if (FKeyPreview && OnKeyDown) {
    OnKeyDown(this, Key, Shift);
    if (Key == 0)
      return true;
  }
  if (Target != nullptr) {
    if (Target->OnKeyDown) {
      Target->OnKeyDown(Target, Key, Shift);
      if (Key == 0)
        return true;
    }
  } else if (!FKeyPreview && OnKeyDown) {
    OnKeyDown(this, Key, Shift);
    if (Key == 0)
      return true;
  }
  if (FMenu != nullptr && FMenu->IsShortCut(Key, Shift))
    return true;
  for (int32_t I = 0; I < ComponentCount(); ++I)
    if (auto* List = dynamic_cast<TActionList*>(Components(I)); List != nullptr && List->IsShortCut(Key, Shift))
      return true;
  // Esc presses the cancel button (and does nothing without one), Enter the focused or default button.
  if (Key == VK_ESCAPE && Shift.Empty()) {
    if (TButton* B = CancelButton())
      B->Click();
    return true;
  }
  if (Key == VK_RETURN && Shift.Empty()) {
    // The focused button goes before the default one. With neither, Enter goes on to OnKeyPress
    // like other keys.
    TButton* B = FindButton(*this, [](const TButton& Btn) { return Btn.Focused(); });
    if (B == nullptr)
      B = DefaultButton();
    if (B != nullptr) {
      B->Click();
      return true;
    }
  }
  if (Char == 0 || Target == nullptr || !Target->OnKeyPress)
    return false;
  Target->OnKeyPress(Target, Char);
  return Char == 0;
}

// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::Initialize(int& argc, char** argv)
{
  SetCommandLine(argc, argv);
  // An application object that exists already is used as it is and not owned here. QApplication
  // keeps references to argc and argv, so both must stay valid as long as it lives.
  if (QCoreApplication::instance() == nullptr)
    GGuiApplication = std::make_unique<QApplication>(argc, argv);
  UseProgramStyle();
}

void TApplication::Finalize()
{
  // Frees the owned components from the last to the first while the QApplication still exists,
  // because widgets must not outlive it.
  while (ComponentCount() > 0)
    TObjectPtr<TComponent>(Components(ComponentCount() - 1)).reset();
  GGuiApplication.reset();
}

void TApplication::Run()
{
  if (FTerminated || FMainForm == nullptr)
    return;
  if (FShowMainForm)
    FMainForm->Show();
  // The main form's show handler may have asked to end already; quit does not reach a loop that is not running.
  if (!FTerminated && QCoreApplication::instance() != nullptr)
    QCoreApplication::exec();
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm)
    FMainForm = nullptr;
}

std::string TApplication::Title() const
{
  if (!FTitle.empty())
    return FTitle;
  // Without a title set, the program's file name without its extension serves.
  return ChangeFileExt(ExtractFileName(ExeName()), "");
}

std::string TApplication::ExeName() const { return ExeFileName(); }

void TApplication::ShowException(const Exception& E)
{
  TObjectPtr<TForm> Box = CreateMessageDialog(E.Message(), mtError, {mbOK});
  Box->SetCaption(Title());
  Box->ShowModal();
}

void TApplication::HandleException(TObject* Sender)
{
  // Meant to be called from within a catch block: rethrowing with no exception in flight would end
  // the program.
  if (!std::current_exception())
    return;
  try {
    try {
      throw;
    } catch (EAbort&) {
    } catch (Exception& E) {
      if (OnException)
        OnException(Sender, E);
      else
        ShowException(E);
    } catch (const std::exception& E) {
      // OnException and ShowException take an Exception, so other standard exceptions are wrapped
      // with their text.
      Exception Wrapped(E.what());
      if (OnException)
        OnException(Sender, Wrapped);
      else
        ShowException(Wrapped);
    }
  } catch (const std::exception& Inner) {
    // Showing failed as well: the text goes to the error stream, nothing leaves.
    std::cerr << Inner.what() << std::endl;
  }
}

void TApplication::ProcessMessages()
{
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::processEvents();
}

void TApplication::Terminate()
{
  // Set before the loops are told to quit, because RunModalLoop tests it when its loop returns and
  // would start again otherwise.
  FTerminated = true;
  for (int32_t I = 0; I < Screen->FormCount(); ++I)
    if (TForm* F = Screen->Forms(I); F->Modal() && F->FQuitLoop)
      F->FQuitLoop();
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::quit();
}

// TScreen

int32_t TScreen::Width() const
{
  // The fixed size of 1024 x 768 lets layout work without a screen; message text then wraps at 512
  // pixels.
  if (!HaveWidgetApplication() || QGuiApplication::primaryScreen() == nullptr)
    return 1024;
  return QGuiApplication::primaryScreen()->geometry().width();
}

int32_t TScreen::Height() const
{
  if (!HaveWidgetApplication() || QGuiApplication::primaryScreen() == nullptr)
    return 768;
  return QGuiApplication::primaryScreen()->geometry().height();
}

void TScreen::SetCursor(TCursor Value)
{
  if (Value == FCursor)
    return;
  FCursor = Value;
  if (!HaveWidgetApplication())
    return;
  // Qt stacks override cursors. Emptying the stack first leaves one at most, and crDefault leaves
  // none, so each widget shows its own cursor again.
  while (QGuiApplication::overrideCursor() != nullptr)
    QGuiApplication::restoreOverrideCursor();
  if (Value == crHourGlass)
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  else if (Value == crDrag)
    QGuiApplication::setOverrideCursor(QCursor(Qt::DragMoveCursor));
  else if (Value != crDefault)
    QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

TForm* TScreen::Forms(int32_t Index) const
{
  if (Index < 0 || Index >= FormCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FForms[static_cast<size_t>(Index)];
}

TDataModule* TScreen::DataModules(int32_t Index) const
{
  if (Index < 0 || Index >= DataModuleCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FDataModules[static_cast<size_t>(Index)];
}

void TScreen::AddDataModule(TDataModule* DataModule)
{
  // Null and modules already listed are ignored, so one removal is enough. The list holds plain
  // pointers and does not free the modules.
  if (DataModule != nullptr && std::find(FDataModules.begin(), FDataModules.end(), DataModule) == FDataModules.end())
    FDataModules.push_back(DataModule);
}

void TScreen::RemoveDataModule(TDataModule* DataModule)
{
  FDataModules.erase(std::remove(FDataModules.begin(), FDataModules.end(), DataModule), FDataModules.end());
}
