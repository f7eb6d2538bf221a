#pragma once
// Forms, the application object and the screen.
//
// A form is a window built in code: the constructor is the platform's CreateNew (no resource); forms made with
// CreateForm or TComponent::Create build their controls in CreateComponents inside the loading protocol and then fire
// OnCreate. A form has no non-client area of its own: Width and Height equal ClientWidth and ClientHeight (the frame
// belongs to the window manager). ShowModal runs through the modal seam (ModalSeam.h). Exceptions raised inside Qt
// event handlers go to Application->HandleException; nothing leaves an event boundary.

#include "Controls.h"

#include "graphics/GraphicsObjects.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QObject;
class TButton;
class TMainMenu;

enum TPosition : uint8_t
{
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};

enum TFormStyle : uint8_t
{
  fsNormal,
  fsMDIChild,
  fsMDIForm,
  fsStayOnTop
};

enum TCloseAction : uint8_t
{
  caNone,
  caHide,
  caFree,
  caMinimize
};

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

enum TWindowState : uint8_t
{
  wsNormal,
  wsMinimized,
  wsMaximized
};

enum TBorderIcon : uint8_t
{
  biSystemMenu,
  biMinimize,
  biMaximize,
  biHelp
};

// The buttons of a form's title bar; the system menu brings the close button.
class TBorderIcons
{
public:
  constexpr TBorderIcons() = default;
  constexpr TBorderIcons(std::initializer_list<TBorderIcon> Icons)
  {
    for (TBorderIcon I : Icons)
      FBits = static_cast<uint8_t>(FBits | (1u << I));
  }
  constexpr bool Has(TBorderIcon I) const { return (FBits & (1u << I)) != 0; }
  constexpr bool operator==(const TBorderIcons&) const = default;

private:
  uint8_t FBits = 0;
};

class TForm : public TWinControl
{
  ORVAN_COMPONENT_CLASS(TForm, TWinControl)

  // CreateNew: an empty form owned by AOwner (may be nullptr).
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Builds the controls inside the loading protocol, then fires OnCreate.
  void AfterConstruction() override;
  // Fires OnDestroy once, at the start of destruction (by the owner or TObjectPtr) of a form that was built; an
  // exception of the handler is dropped.
  void BeforeDestruction() override;

  void SetVisible(bool Value) override;
  void SetLeft(int32_t Value) override;
  void SetTop(int32_t Value) override;

  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  // A maximised form takes the whole screen, now and when it shows.
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  // System menu, minimise and maximise by default.
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // The font the form's controls measure and draw with, once set; until then the application font is used and Font
  // holds the default TFont.
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& Value);
  int32_t HelpContext() const { return FHelpContext; }
  void SetHelpContext(int32_t Value) { FHelpContext = Value; }
  const std::string& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const std::string& Value) { FHelpFile = Value; }

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value);
  // The control that has (or gets, when shown) the keyboard focus; not owned by the caller.
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control);

  // Shows the form modally through the modal seam and returns its modal result.
  TModalResult ShowModal();
  void Show();
  void Hide();
  // A modal form ends with mrCancel; another form is hidden after OnClose, and released when OnClose answers caFree.
  void Close();
  // Hides the form and frees it once the running event handlers have finished (at the next processing of the GUI
  // events; nothing happens when the form is freed before that). For forms freed by their owner, not by a holder.
  void Release();
  bool Modal() const { return FModal; }

  // Width and height of Text on one line in the form's font.
  int32_t TextWidth(const std::string& Text) const;
  int32_t TextHeight(const std::string& Text) const;

  // The buttons that Enter and Esc press: the first visible, enabled button with Default / Cancel set, or nullptr.
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

  // Handles a key pressed while Target (a control of the form; nullptr: the form itself) has the focus: the form's
  // OnKeyDown when KeyPreview is on, then Target's OnKeyDown (the form's own when Target is nullptr and KeyPreview
  // is off), then the shortcuts of the main menu and of the form's action lists, then Esc presses the cancel button
  // (and does nothing without one) and Enter the focused or default button; a key none of them used that types Char
  // (0: none) goes to Target's OnKeyPress. A handler swallows a key by setting it to 0. True when the key was used.
  bool HandleKey(TWinControl* Target, uint16_t Key, TShiftState Shift, char16_t Char);

  // Platform use: the Qt object that routes the form's key presses here; nullptr before the form is shown.
  QObject* KeyFilter() const;

  // The main menu, shown as a menu bar across the top of the client area; not owned.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TKeyEvent OnKeyDown;

protected:
  virtual void CreateComponents() {}
  virtual void DoCreate();
  virtual void DoShow();
  // Runs OnClose; the returned action may keep the form open (caNone).
  TCloseAction DoClose();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void UpdateWidget() override;
  void TextChanged() override;
  void AdjustClientRect(TRect& Rect) override;
  void BoundsChanged() override;

private:
  friend class TModalScript;
  friend class TApplication;
  void HandleNeeded();
  void PlaceOnShow();
  void RunModalLoop();

  TPosition FPosition = poDesigned;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TWindowState FWindowState = wsNormal;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFont FFont;
  bool FFontSet = false;
  bool FKeyPreview = false;
  int32_t FHelpContext = 0;
  std::string FHelpFile;
  TModalResult FModalResult = mrNone;
  TWinControl* FActiveControl = nullptr;
  TMainMenu* FMenu = nullptr;
  bool FModal = false;
  bool FShown = false;
  bool FBuilt = false;             // AfterConstruction has built the form
  bool FDestroyed = false;         // OnDestroy has had its turn
  std::function<void()> FQuitLoop; // ends the running real modal loop
};

// Makes a form of class T owned by Owner (may be nullptr) and runs its AfterConstruction. The holder frees the form,
// which then leaves Owner's list; Owner must outlive the holder.
template <class T> TObjectPtr<T> CreateForm(TComponent* Owner)
{
  std::unique_ptr<T> Obj(new T(Owner));
  Obj->AfterConstruction();
  return TObjectPtr<T>(Obj.release());
}

using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

class TApplication : public TComponent
{
  ORVAN_CLASS(TApplication, TComponent)

  explicit TApplication(TComponent* AOwner);

  // Start of the program: records the command line (rtl/System.h) and makes the window system's application object
  // when none exists yet, with the program's style (ProgramStyle.h). argc and argv must stay valid until Finalize.
  void Initialize(int& argc, char** argv);
  // End of the program: frees the forms and data modules the application owns, newest first, then the window
  // system's application object made by Initialize.
  void Finalize();

  // Makes a form or data module of class T owned by the application and stores it in Reference before its creation
  // handlers run; the first form becomes the main form. A failure of the creation goes to HandleException, and
  // Reference is nullptr again.
  template <class T> void CreateForm(T*& Reference);
  // The main form; not owned by the caller; nullptr before the first form or after it was freed.
  TForm* MainForm() const { return FMainForm; }
  // Whether the main form gets its own task-bar button (every top-level window has one on Linux).
  bool MainFormOnTaskbar() const { return FMainFormOnTaskbar; }
  void SetMainFormOnTaskbar(bool Value) { FMainFormOnTaskbar = Value; }
  // Whether Run shows the main form.
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  // The message loop: returns at once when termination was requested already or there is no main form; otherwise
  // shows the main form (ShowMainForm) and handles events until Terminate.
  void Run();

  // The program's title; by default the program file's name without folder and extension.
  std::string Title() const;
  void SetTitle(const std::string& Value) { FTitle = Value; }
  std::string ExeName() const;
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }

  // Shows E's message in an error box titled with Title (through the modal seam).
  void ShowException(const Exception& E);
  // Called inside a catch block: ignores the silent abort, else passes the exception to OnException or ShowException.
  // A foreign exception is shown with its what() text.
  void HandleException(TObject* Sender);
  // Runs the waiting GUI events.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return FTerminated; }

  TExceptionEvent OnException;

  // Help: opens the program's help at Context through OnHelp; without a handler there is no help to open.
  std::function<void(int32_t Context)> OnHelp;
  void HelpContext(int32_t Context)
  {
    if (OnHelp)
      OnHelp(Context);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::string FTitle;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FTerminated = false;
  TForm* FMainForm = nullptr;
  bool FMainFormOnTaskbar = false;
  bool FShowMainForm = true;
};

// The application object; it lives for the whole program. Not owned by the caller.
extern TApplication* Application;

template <class T> void TApplication::CreateForm(T*& Reference)
{
  std::unique_ptr<T> Obj(new T(this));
  Reference = Obj.get();
  try {
    Obj->AfterConstruction();
  } catch (...) {
    Reference = nullptr;
    Obj.reset(); // the half-made object goes with its components and leaves the application
    HandleException(this);
    return;
  }
  if constexpr (std::is_base_of_v<TForm, T>)
    if (FMainForm == nullptr)
      FMainForm = Obj.get();
  Obj.release(); // owned by the application
}

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;

class TScreen
{
public:
  // Size of the primary screen in pixels (1024 x 768 when no GUI application exists).
  int32_t Width() const;
  int32_t Height() const;

  TCursor Cursor() const { return FCursor; }
  // crHourGlass shows the wait cursor over the whole application, crDrag the dragging cursor; crDefault restores the
  // normal one.
  void SetCursor(TCursor Value);

  // Forms and data modules in creation order; not owned by the caller.
  int32_t FormCount() const { return static_cast<int32_t>(FForms.size()); }
  TForm* Forms(int32_t Index) const;
  int32_t DataModuleCount() const { return static_cast<int32_t>(FDataModules.size()); }
  TDataModule* DataModules(int32_t Index) const;
  // Data modules announce themselves (the object model does not know the screen).
  void AddDataModule(TDataModule* DataModule);
  void RemoveDataModule(TDataModule* DataModule);

private:
  friend class TForm;
  std::vector<TForm*> FForms;
  std::vector<TDataModule*> FDataModules;
  TCursor FCursor = crDefault;
};

// The screen object; it lives for the whole program. Not owned by the caller.
extern TScreen* Screen;
