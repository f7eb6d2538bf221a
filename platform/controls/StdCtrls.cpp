/*
 * Implements the standard controls on top of Qt widgets. Each control keeps its state in its own
 * fields, so it can be set up before a widget exists; the setters that touch the widget do nothing
 * to it when there is none. CreateWidget makes the Qt widget and connects its signals, and
 * UpdateWidget copies the fields into it. User input travels the other way, from a signal into the
 * fields and on to events such as OnClick. Because setting a widget can emit the same signals, the
 * code compares values or detaches handlers to stop echoes.
 */
#include "StdCtrls.h"

#include "ControlsQt.h"
#include "Forms.h"

#include "graphics/QtGraphics.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>

namespace {
QString ToQ(const std::string& S) { return QString::fromStdString(S); }

// The validator of an input pattern, made once and shared by every edit that uses it: a validator compiles its
// expression anew.
QValidator* PatternValidator(const std::string& Pattern)
{
  // The application object owns the validators. QPointer turns null when it destroys them, so a
  // later call makes a new one instead of returning a dead pointer.
  static QHash<QString, QPointer<QRegularExpressionValidator>> Made;
  const QString Key = ToQ(Pattern);
  QPointer<QRegularExpressionValidator>& V = Made[Key];
  if (V.isNull())
    V = new QRegularExpressionValidator(QRegularExpression(Key), QCoreApplication::instance());
  return V.data();
}

// The text box of a memo. Qt keeps a vertical scroll bar that a smaller size needed (the text is first laid out before
// the box has its size) when the text, wrapped beside the bar, seems to need it still; once shown and after each
// resize the bar is worked out again from the box without it.
class TMemoEdit final : public QPlainTextEdit
{
public:
  using QPlainTextEdit::QPlainTextEdit;

protected:
  void showEvent(QShowEvent* Event) override
  {
    QPlainTextEdit::showEvent(Event);
    RecheckScrollBar();
  }
  void resizeEvent(QResizeEvent* Event) override
  {
    QPlainTextEdit::resizeEvent(Event);
    // A resize before the box is shown is left to showEvent, which does the check once the size
    // counts.
    if (isVisible())
      RecheckScrollBar();
  }

private:
  void RecheckScrollBar()
  {
    // Changing the policy can resize the box's contents and lead back here; FRechecking ends that
    // recursion. There is nothing to work out when the bar is not showing or the policy is a fixed
    // one.
    if (FRechecking || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded || !verticalScrollBar()->isVisibleTo(this))
      return;
    FRechecking = true;
    // Switching the bar off makes Qt lay the text out at full width; switching back to as-needed
    // then brings the bar only if that layout is too tall.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FRechecking = false;
  }

  bool FRechecking = false;
};

// The lines of a list as one text with a line feed between them.
QString LinesText(const TStrings& Lines)
{
  // No line feed follows the last line: "a" and "b" give "a\nb". TMemo::UpdateWidget compares this
  // form with the text of the box.
  QStringList L;
  for (int32_t I = 0; I < Lines.Count(); ++I)
    L << ToQ(Lines[I]);
  return L.join('\n');
}
Qt::Alignment QtAlignment(TAlignment Value)
{
  switch (Value) {
  case taRightJustify:
    return Qt::AlignRight | Qt::AlignVCenter;
  case taCenter:
    return Qt::AlignHCenter | Qt::AlignVCenter;
  default:
    return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// The control's own font and its colour on its widget.
void ShowFont(TControl& Control, QWidget& W, const TFont& Font)
{
  SetControlFont(Control, MakeQFont(Font));
  // QLabel draws its text with WindowText and QLineEdit with Text, so both roles get the colour.
  QPalette P = W.palette();
  P.setColor(QPalette::WindowText, ToQColor(Font.Color()));
  P.setColor(QPalette::Text, ToQColor(Font.Color()));
  W.setPalette(P);
}
} // namespace

// TPanel

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelOuter(TBevelCut Value)
{
  FBevelOuter = Value;
  UpdateWidget();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
  FBevelInner = Value;
  UpdateWidget();
}

void TPanel::SetColor(TColor Value)
{
  FColor = Value;
  UpdateWidget();
}

void TPanel::SetBorderStyle(TBorderStyle Value)
{
  if (FBorderStyle == Value)
    return;
  FBorderStyle = Value;
  FrameChanged();
}

QWidget* TPanel::CreateWidget(QWidget* ParentWidget)
{
  auto* F = new QFrame(ParentWidget);
  auto* L = new QLabel(F);
  // TextChanged finds the label by this name, so the two strings must stay the same.
  L->setObjectName("PanelCaption");
  L->setAlignment(Qt::AlignCenter);
  return F;
}

void TPanel::UpdateWidget()
{
  auto* F = qobject_cast<QFrame*>(Widget());
  if (F == nullptr)
    return;
  // A border takes precedence over the bevels. Without one, the frame disappears only when both
  // bevels are bvNone, and the outer bevel alone decides between sunken and raised.
  if (HasBorder()) {
    F->setFrameStyle(QFrame::Box | QFrame::Plain);
    F->setLineWidth(1);
  } else if (FBevelOuter == bvNone && FBevelInner == bvNone)
    F->setFrameStyle(QFrame::NoFrame);
  else
    F->setFrameStyle(QFrame::Panel | (FBevelOuter == bvLowered ? QFrame::Sunken : QFrame::Raised));
  if (FColor != clDefault)
    SetControlColor(*this, ToQColor(FColor));
  // Also places the caption label, since TextChanged sets its geometry from the current Width and
  // Height.
  TextChanged();
  TWinControl::UpdateWidget();
}

void TPanel::TextChanged()
{
  // Only direct children are searched, so the caption of a panel nested in this one is not picked
  // up.
  if (QWidget* W = Widget())
    if (auto* L = W->findChild<QLabel*>("PanelCaption", Qt::FindDirectChildrenOnly)) {
      L->setText(ToQ(Caption()));
      L->setGeometry(0, 0, Width(), Height());
      // Keeps the caption beneath the child controls, which share the same parent widget.
      L->lower();
    }
}

// TImage

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
  SetBounds(0, 0, 105, 105);
  FPicture.OnChange = [this](TObject*) { PictureChanged(); };
}

void TImage::SetStandardIcon(TStandardIcon Value)
{
  FIcon = Value;
  UpdateWidget();
}

void TImage::SetAutoSize(bool Value)
{
  FAutoSize = Value;
  PictureChanged();
}

void TImage::PictureChanged()
{
  // Without a graphic the bounds stay as they are, so clearing the picture does not collapse the
  // control.
  if (FAutoSize && FPicture.Graphic() != nullptr)
    SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
  UpdateWidget();
}

QWidget* TImage::CreateWidget(QWidget* ParentWidget)
{
  auto* L = new QLabel(ParentWidget);
  L->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return L;
}

void TImage::UpdateWidget()
{
  auto* L = qobject_cast<QLabel*>(Widget());
  if (L == nullptr)
    return;
  // A picture that is not empty wins over the standard icon, which is used only when this branch
  // is not taken.
  if (const TGraphic* G = FPicture.Graphic(); G != nullptr && !G->Empty()) {
    if (const auto* B = dynamic_cast<const TBitmap*>(G)) {
      L->setPixmap(QPixmap::fromImage(B->Image()));
    } else {
      // Other kinds of graphic have no image to hand over, so they are drawn on a temporary bitmap
      // of their own size. The pixmap keeps its own data after the bitmap is gone.
      TBitmap Copy;
      Copy.SetSize(G->Width(), G->Height());
      G->DrawOn(Copy.Canvas(), TRect{0, 0, G->Width(), G->Height()});
      L->setPixmap(QPixmap::fromImage(Copy.Image()));
    }
    TControl::UpdateWidget();
    return;
  }
  // The warning icon is the starting value for whatever the switch does not name. siNone also
  // passes through here, but the test below clears the label instead.
  QStyle::StandardPixmap P = QStyle::SP_MessageBoxWarning;
  switch (FIcon) {
  case siError:
    P = QStyle::SP_MessageBoxCritical;
    break;
  case siInformation:
    P = QStyle::SP_MessageBoxInformation;
    break;
  case siQuestion:
    P = QStyle::SP_MessageBoxQuestion;
    break;
  default:
    break;
  }
  if (FIcon == siNone)
    L->clear();
  else
    L->setPixmap(QApplication::style()->standardIcon(P).pixmap(Width(), Height()));
  TControl::UpdateWidget();
}

// TMemo

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 185, 89);
  // Pushes changes made by the program into the box. User typing goes the other way, through the
  // textChanged handler in CreateWidget.
  FLines.OnChange = [this](TStringList&) {
    if (auto* E = qobject_cast<QPlainTextEdit*>(Widget()))
      E->setPlainText(LinesText(FLines));
  };
}

void TMemo::SetReadOnly(bool Value)
{
  FReadOnly = Value;
  UpdateWidget();
}

void TMemo::SetBorderStyle(TBorderStyle Value)
{
  FBorderStyle = Value;
  UpdateWidget();
}

void TMemo::SetWordWrap(bool Value)
{
  FWordWrap = Value;
  UpdateWidget();
}

QWidget* TMemo::CreateWidget(QWidget* ParentWidget)
{
  auto* E = new TMemoEdit(ParentWidget);
  QObject::connect(E, &QPlainTextEdit::textChanged, E, [this, E] {
    // A read-only box gets its text from FLines alone, so there is nothing to copy back.
    if (FReadOnly)
      return;
    RunGuarded([&] {
      // The handler is taken off while the typed text is stored. Otherwise each keystroke would
      // set the box's whole text again, which moves the cursor to the start and clears the undo
      // history.
      auto Keep = FLines.OnChange;
      FLines.OnChange = nullptr;
      FLines.SetText(E->toPlainText().toStdString());
      FLines.OnChange = Keep;
    });
  });
  return E;
}

void TMemo::UpdateWidget()
{
  auto* E = qobject_cast<QPlainTextEdit*>(Widget());
  if (E == nullptr)
    return;
  E->setReadOnly(FReadOnly);
  E->setFrameStyle(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
  // Without a border the text starts at the control's edge, where the message boxes measure it; else Qt's margin.
  E->document()->setDocumentMargin(FBorderStyle == bsNone ? 0 : 4);
  E->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // Text is set only when it differs, so changing the border or wrapping keeps the cursor and undo
  // history.
  if (E->toPlainText() != LinesText(FLines))
    E->setPlainText(LinesText(FLines));
  TWinControl::UpdateWidget();
}

// TEdit

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 121, 21); }

void TEdit::SetReadOnly(bool Value)
{
  FReadOnly = Value;
  UpdateWidget();
}

void TEdit::SetMaxLength(int32_t Value)
{
  // Zero means no limit of the control's own, and negative values are treated as zero.
  FMaxLength = std::max(Value, 0);
  UpdateWidget();
}

void TEdit::SetAlignment(TAlignment Value)
{
  FAlignment = Value;
  UpdateWidget();
}

void TEdit::SetFont(const TFont& Value)
{
  FFont.Assign(&Value);
  // From here on UpdateWidget applies FFont; before the first SetFont the edit shows whatever font
  // the base class gives it.
  FFontSet = true;
  UpdateWidget();
}

QWidget* TEdit::CreateWidget(QWidget* ParentWidget)
{
  auto* E = new QLineEdit(ParentWidget);
  // The pattern is read once, when the widget is made; an empty one leaves the edit without a
  // validator.
  if (const std::string Pattern = InputPattern(); !Pattern.empty())
    E->setValidator(PatternValidator(Pattern));
  QObject::connect(E, &QLineEdit::textEdited, E, [this, E](const QString& Text) {
    RunGuarded([&] {
      UserTyped(Text.toStdString());
      // UserTyped may leave a Caption other than the typed text, and the box is then made to show
      // Caption. textEdited fires for user edits only, so this setText does not come back here.
      // The comparison matters because setText moves the cursor to the end.
      if (E->text() != ToQ(Caption()))
        E->setText(ToQ(Caption()));
    });
  });
  return E;
}

void TEdit::UpdateWidget()
{
  auto* E = qobject_cast<QLineEdit*>(Widget());
  if (E == nullptr)
    return;
  E->setReadOnly(FReadOnly);
  // 32767 is QLineEdit's own default limit, so going back to 0 lifts an earlier limit.
  E->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  E->setAlignment(QtAlignment(FAlignment));
  if (E->text() != ToQ(Caption()))
    E->setText(ToQ(Caption()));
  TWinControl::UpdateWidget();
  // Applied after the base class update so that the edit's own font and colour have the last word.
  if (FFontSet)
    ShowFont(*this, *E, FFont);
}

void TEdit::TextChanged()
{
  // The box is brought into line before OnChange runs, so a handler finds widget and Caption
  // equal.
  if (auto* E = qobject_cast<QLineEdit*>(Widget()); E != nullptr && E->text() != ToQ(Caption()))
    E->setText(ToQ(Caption()));
  if (OnChange)
    OnChange(this);
}

// TButton

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool Value)
{
  FDefault = Value;
  if (auto* B = qobject_cast<QPushButton*>(Widget()))
    B->setDefault(Value);
}

void TButton::Click()
{
  // Set before OnClick, which lets the handler replace the result, for instance to keep a dialog
  // open.
  if (TForm* Form = GetParentForm(this))
    Form->SetModalResult(FModalResult);
  if (OnClick)
    OnClick(this);
}

QWidget* TButton::CreateWidget(QWidget* ParentWidget)
{
  auto* B = new QPushButton(ParentWidget);
  // In a QDialog, Qt makes push buttons auto-default, and a focused one would then take Enter from
  // the button chosen with SetDefault.
  B->setAutoDefault(false);
  QObject::connect(B, &QPushButton::clicked, B, [this] { RunGuarded([this] { Click(); }); });
  return B;
}

void TButton::UpdateWidget()
{
  auto* B = qobject_cast<QPushButton*>(Widget());
  if (B == nullptr)
    return;
  B->setText(ToQ(Caption()));
  B->setDefault(FDefault);
  TWinControl::UpdateWidget();
}

void TButton::TextChanged()
{
  if (auto* B = qobject_cast<QPushButton*>(Widget()))
    B->setText(ToQ(Caption()));
}

// TRadioGroup

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner)
{
  SetBounds(0, 0, 185, 105);
  FItems.OnChange = [this](TStringList&) { ItemsChanged(); };
}

void TRadioGroup::SetItemIndex(int32_t Value)
{
  if (Value < -1 || Value >= FItems.Count())
    Value = -1;
  FItemIndex = Value;
  if (QWidget* W = Widget()) {
    const auto Buttons = W->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype I = 0; I < Buttons.size(); ++I)
      Buttons[I]->setChecked(I == FItemIndex);
  }
}

void TRadioGroup::ItemsChanged()
{
  // The selection follows the position, not the text. With index 2 of three items, removing one
  // leaves two and the index becomes -1.
  if (FItemIndex >= FItems.Count())
    FItemIndex = -1;
  if (Widget() != nullptr)
    UpdateWidget();
}

QWidget* TRadioGroup::CreateWidget(QWidget* ParentWidget) { return new QGroupBox(ParentWidget); }

void TRadioGroup::UpdateWidget()
{
  auto* G = qobject_cast<QGroupBox*>(Widget());
  if (G == nullptr)
    return;
  G->setTitle(ToQ(Caption()));
  // The buttons are rebuilt from the items on each update, so pointers to them must not be kept
  // across this call.
  qDeleteAll(G->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly));
  for (int32_t I = 0; I < FItems.Count(); ++I) {
    auto* R = new QRadioButton(ToQ(FItems[I]), G);
    // Checked before the signal is connected, so restoring the selection does not run the handler.
    R->setChecked(I == FItemIndex);
    QObject::connect(R, &QRadioButton::toggled, R, [this, I](bool On) {
      if (On)
        FItemIndex = I;
    });
    // Qt leaves a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    R->show();
  }
  TWinControl::UpdateWidget();
  PlaceButtons();
}

void TRadioGroup::PlaceButtons()
{
  QWidget* W = Widget();
  if (W == nullptr)
    return;
  const auto Buttons = W->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  // An empty group stops here, which also keeps the division by the button count below from
  // dividing by zero.
  if (Buttons.isEmpty())
    return;
  const int32_t CaptionHeight = MeasureTextHeight(ControlFont(*this), Caption());
  // With height 105 and a caption 13 high, 88 pixels remain. Three buttons get 29 each, at tops
  // 13, 42 and 71, and the rounding remainder stays at the bottom.
  const int32_t Room = std::max(Height() - CaptionHeight - 4, 0);
  const int32_t ItemHeight = Room / static_cast<int32_t>(Buttons.size());
  for (qsizetype I = 0; I < Buttons.size(); ++I)
    Buttons[I]->setGeometry(8, CaptionHeight + static_cast<int32_t>(I) * ItemHeight, std::max(Width() - 16, 0),
                            ItemHeight);
}

void TRadioGroup::TextChanged()
{
  if (auto* G = qobject_cast<QGroupBox*>(Widget()))
    G->setTitle(ToQ(Caption()));
}

void TRadioGroup::BoundsChanged()
{
  // The layout depends on Height and Width, so the buttons are placed again whenever the bounds
  // change.
  TWinControl::BoundsChanged();
  PlaceButtons();
}

// TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetChecked(bool Value)
{
  const bool Differs = FChecked != Value;
  // Stored before the widget is set: the toggled signal that follows then finds On equal to
  // FChecked and stops. OnClick therefore fires once per change, whether the user or the program
  // made it.
  FChecked = Value;
  if (auto* C = qobject_cast<QCheckBox*>(Widget()))
    C->setChecked(Value);
  if (Differs && OnClick)
    OnClick(this);
}

QWidget* TCheckBox::CreateWidget(QWidget* ParentWidget)
{
  auto* C = new QCheckBox(ParentWidget);
  QObject::connect(C, &QCheckBox::toggled, C, [this](bool On) {
    // For a user click FChecked still holds the old state, so SetChecked runs and fires OnClick.
    // For a change coming from SetChecked the two are already equal.
    if (On != FChecked)
      RunGuarded([&] { SetChecked(On); });
  });
  return C;
}

void TCheckBox::UpdateWidget()
{
  auto* C = qobject_cast<QCheckBox*>(Widget());
  if (C == nullptr)
    return;
  C->setText(ToQ(Caption()));
  C->setChecked(FChecked);
  TWinControl::UpdateWidget();
}

void TCheckBox::TextChanged()
{
  if (auto* C = qobject_cast<QCheckBox*>(Widget()))
    C->setText(ToQ(Caption()));
}

// TLabel

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) { SetBounds(0, 0, 65, 13); }

void TLabel::SetWordWrap(bool Value)
{
  FWordWrap = Value;
  if (auto* L = qobject_cast<QLabel*>(Widget()))
    L->setWordWrap(Value);
}

void TLabel::SetAlignment(TAlignment Value)
{
  FAlignment = Value;
  UpdateWidget();
}

void TLabel::SetFont(const TFont& Value)
{
  FFont.Assign(&Value);
  FFontSet = true;
  UpdateWidget();
}

QWidget* TLabel::CreateWidget(QWidget* ParentWidget) { return new QLabel(ParentWidget); }

void TLabel::UpdateWidget()
{
  auto* L = qobject_cast<QLabel*>(Widget());
  if (L == nullptr)
    return;
  L->setText(ToQ(Caption()));
  L->setWordWrap(FWordWrap);
  // QtAlignment centres vertically, which suits edits. A label keeps only the horizontal part and
  // starts its text at the top.
  L->setAlignment((QtAlignment(FAlignment) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
  TControl::UpdateWidget();
  // As in TEdit, the label's own font goes on after the base class update, and only once SetFont
  // was called.
  if (FFontSet)
    ShowFont(*this, *L, FFont);
}

void TLabel::TextChanged()
{
  if (auto* L = qobject_cast<QLabel*>(Widget()))
    L->setText(ToQ(Caption()));
}
