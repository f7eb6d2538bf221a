/*
 * Copies components and whole control trees at run time, and answers questions about ownership,
 * names and visibility. CreateCopyOfComponent registers the classes of the tree and lets CopyTree
 * walk it; each new node comes from CreateCopyOfSingleComponent, which writes only the class name
 * to a TMemoryParentStream and reads it back as a fresh component. State is taken directly from
 * the live source, not from the stream. The source's name is blank while it is being copied and is
 * put back on success and on failure.
 */
#include "DclUtils.h"

#include "classes/ClassRegistry.h"
#include "classes/ComponentLoader.h"
#include "controls/CustomPanel.h"
#include "controls/ExtCtrls.h"

#include <vector>

namespace {

// Upper bound for a name length read from the stream, checked before a string of that length is
// allocated.
constexpr int32_t ClassNameLimit = 255;

void RegisterClassOf(const TComponent& C)
{
  // Looked up by name because ReadRootComponent also creates the component by name.
  if (GetClass(C.ClassName()) == nullptr)
    RegisterClass(C.ClassType());
}

std::vector<TControl*> ChildControls(const TComponent* C)
{
  // A snapshot of pointers, not owned; it stays empty for anything that is not a TWinControl.
  std::vector<TControl*> Children;
  if (const auto* W = dynamic_cast<const TWinControl*>(C))
    for (int32_t I = 0; I < W->ControlCount(); ++I)
      Children.push_back(W->Controls(I));
  return Children;
}

TComponent* CopyTree(const TCopyComponentCallback& Callback, TComponent* Source, TComponent* Existing,
                     TComponent* aOwner, TWinControl* aParent, bool DoVisible)
{
  // Taken before copying, so that a copy placed under its own source is not copied again.
  const std::vector<TControl*> Children = ChildControls(Source);
  // Existing is a child the copied parent already had; it is used as it is, without creating it
  // again or copying state onto it.
  TComponent* Copy = Existing != nullptr ? Existing : CreateCopyOfSingleComponent(Source, aOwner, aParent, DoVisible);
  if (auto* CopyParent = dynamic_cast<TWinControl*>(Copy)) {
    for (size_t I = 0; I < Children.size(); ++I) {
      const auto Index = static_cast<int32_t>(I);
      // Children are matched by position. If the source has three and the fresh copy already has
      // one, index 0 is reused and 1 and 2 are created. The count is read on each pass because new
      // copies join CopyParent as the loop runs.
      TControl* ExistingChild = CopyParent->ControlCount() > Index ? CopyParent->Controls(Index) : nullptr;
      // The owner stays the same for the whole tree; only the parent changes with depth.
      CopyTree(Callback, Children[I], ExistingChild, aOwner, CopyParent, DoVisible);
    }
  }
  if (Callback)
    Callback(Source, Copy);
  return Copy;
}

} // namespace

void CopyControlGeometry(TControl& Dest, const TControl& Source)
{
  // Size limits go first, so that SetBounds works under Source's limits and not those Dest started
  // with.
  Dest.SetConstraints(Source.Constraints());
  Dest.SetBounds(Source.Left(), Source.Top(), Source.Width(), Source.Height());
  Dest.SetAlign(Source.Align());
  Dest.SetVisible(Source.Visible());
  Dest.SetEnabled(Source.Enabled());
  Dest.SetBiDiMode(Source.BiDiMode());
}

void CopyPanelState(TCustomPanel& Dest, const TCustomPanel& Source)
{
  CopyControlGeometry(Dest, Source);
  Dest.SetBevelOuter(Source.BevelOuter());
  Dest.SetBevelInner(Source.BevelInner());
  Dest.SetBevelWidth(Source.BevelWidth());
  Dest.SetBorderWidth(Source.BorderWidth());
  Dest.SetBorderStyle(Source.BorderStyle());
  Dest.SetColor(Source.Color());
  Dest.SetFont(Source.Font());
  // Each parent flag is set after its own value, as with Ctl3D and ShowHint below, so the copied
  // flag holds even if setting the value changes it.
  Dest.SetParentColor(Source.ParentColor());
  Dest.SetParentBackground(Source.ParentBackground());
  Dest.SetCtl3D(Source.Ctl3D());
  Dest.SetParentCtl3D(Source.ParentCtl3D());
  Dest.SetLocked(Source.Locked());
  Dest.SetShowHint(Source.ShowHint());
  Dest.SetParentShowHint(Source.ParentShowHint());
  Dest.SetTabOrder(Source.TabOrder());
  Dest.SetTabStop(Source.TabStop());
  Dest.SetHint(Source.Hint());
  // Assigned last, so the size changes above cannot reach Source's handler through Dest.
  Dest.OnResize = Source.OnResize;
}

// substr(1) throws on an empty string, hence the test.
std::string DropFirstChar(const std::string& S) { return S.empty() ? S : S.substr(1); }

void UniqueComponentName(const TComponent* Owner, const std::string& ClassName, std::string& Name)
{
  const std::string Base = DropFirstChar(ClassName);
  // Gaps are filled: for "TPanel" with Panel1 and Panel3 taken, the result is Panel2. Every
  // candidate is checked against all owned components, and without an Owner the first one is
  // accepted.
  for (int64_t N = 1;; ++N) {
    Name = Base + std::to_string(N);
    bool Taken = false;
    for (int32_t I = 0; Owner != nullptr && I < Owner->ComponentCount() && !Taken; ++I)
      Taken = Owner->Components(I)->Name() == Name;
    if (!Taken)
      return;
  }
}

bool OwnsComponent(const TComponent* Owner, const TComponent* C)
{
  if (Owner == nullptr || C == nullptr)
    return false;
  // Finds direct ownership only; a component owned by one of Owner's components gives false.
  for (int32_t I = 0; I < Owner->ComponentCount(); ++I)
    if (Owner->Components(I) == C)
      return true;
  return false;
}

bool IsControlShowing(const TControl* Control)
{
  for (const TControl* C = Control; C != nullptr; C = C->Parent())
    if (!C->Visible())
      return false;
  return true;
}

void RegisterControlClasses(TControl* Control)
{
  if (Control == nullptr)
    return;
  for (TControl* Child : ChildControls(Control))
    RegisterControlClasses(Child);
  RegisterClassOf(*Control);
}

TControlItem* GridPanelItemOf(const TControl* Control)
{
  if (Control == nullptr)
    return nullptr;
  // A control without a parent also ends here, since casting a null pointer gives null.
  auto* Grid = dynamic_cast<TGridPanel*>(Control->Parent());
  if (Grid == nullptr)
    return nullptr;
  const int32_t I = Grid->ControlCollection().IndexOf(Control);
  return I < 0 ? nullptr : Grid->ControlCollection().ControlItems(I);
}

void BroadcastToWinControls(TComponent* Owner, uint16_t Msg, uint16_t WParam, intptr_t LParam)
{
  if (Owner == nullptr)
    return;
  // Indexed, since a receiver may free components of the owner.
  for (int32_t I = 0; I < Owner->ComponentCount(); ++I) {
    auto* W = dynamic_cast<TWinControl*>(Owner->Components(I));
    if (W != nullptr && !W->ComponentState().Has(csDestroying) && W->Parent() != nullptr)
      W->Perform(Msg, WParam, LParam);
  }
}

void TMemoryParentStream::WriteRootComponent(const TComponent& AComponent)
{
  const std::string Name = AComponent.ClassName();
  // The layout is a 32-bit length and then the bytes without a terminator, so "TPanel" takes 4 + 6
  // = 10 bytes. ReadRootComponent must read it in the same order.
  WriteI32(static_cast<int32_t>(Name.size()));
  WriteBuffer(Name.data(), static_cast<int64_t>(Name.size()));
}

TComponent* TMemoryParentStream::ReadRootComponent(TComponent& aOwner, TWinControl* aParent, bool DoVisible,
                                                   const TComponent* SourceComponent)
{
  const int32_t Length = ReadI32();
  // Rejects an empty name too, before anything is created.
  if (Length <= 0 || Length > ClassNameLimit)
    throw EReadError("Stream read error");
  std::string Name(static_cast<size_t>(Length), '\0');
  ReadBuffer(Name.data(), Length);

  // New owns the component until release() at the end, so an exception on the way frees it.
  TObjectPtr<TComponent> New = CreateComponentByClassName(Name);
  auto* NewControl = dynamic_cast<TControl*>(New.get());
  {
    // The parent is set before the state is copied, and Finish is reached only when both have
    // succeeded. On an exception Loader is destroyed before New, so the component outlives its
    // loader.
    TComponentLoader Loader(*New);
    if (NewControl != nullptr && aParent != nullptr)
      NewControl->SetParent(aParent);
    if (const auto* State = dynamic_cast<const IPublishedState*>(SourceComponent))
      State->CopyPublishedState(*New);
    else if (const auto* SourceControl = dynamic_cast<const TControl*>(SourceComponent); SourceControl && NewControl)
      CopyControlGeometry(*NewControl, *SourceControl);
    Loader.Finish();
  }
  // Comes after the state copy, which may have set Visible from the source. DoVisible does not
  // force showing: a hidden source whose geometry was copied still gives a hidden copy.
  if (NewControl != nullptr && !DoVisible)
    NewControl->SetVisible(false);
  aOwner.InsertComponent(New.get());
  const auto* SourceControl = dynamic_cast<const TControl*>(SourceComponent);
  if (NewControl != nullptr && SourceControl != nullptr) {
    // GridPanelItemOf goes through the control's parent, so this works only after SetParent. Both
    // controls must sit in a grid panel; otherwise no cell is set.
    TControlItem* NewItem = GridPanelItemOf(NewControl);
    const TControlItem* SourceItem = GridPanelItemOf(SourceControl);
    if (NewItem != nullptr && SourceItem != nullptr) {
      NewItem->SetRow(SourceItem->Row());
      NewItem->SetColumn(SourceItem->Column());
    }
  }
  return New.release();
}

TComponent* CreateCopyOfSingleComponent(TComponent* Control, TComponent* aOwner, TWinControl* aParent, bool DoVisible)
{
  if (Control == nullptr || aOwner == nullptr || aParent == nullptr)
    throw Exception("Invalid argument to CreateCopyOfSingleComponent()");
  // Must precede the read, which finds the class by its registered name.
  RegisterClassOf(*Control);
  const std::string SavedName = Control->Name();
  auto* SourceControl = dynamic_cast<TControl*>(Control);
  // The caption is saved along with the name because changing the name may change the caption too.
  const std::string SavedText = SourceControl != nullptr ? SourceControl->Caption() : std::string();
  TComponent* Copy = nullptr;
  try {
    // A blank name keeps a state copy from carrying the source's name into the copy. Until it is
    // restored, the source cannot be found by name.
    Control->SetName("");
    TMemoryParentStream Stream;
    Stream.WriteRootComponent(*Control);
    // Writing leaves the position at the end, so the read needs a rewind.
    Stream.SetPosition(0);
    Copy = Stream.ReadRootComponent(*aOwner, aParent, DoVisible, Control);
    // A copied grid starts without items; the children CopyTree places in it later take their
    // cells from the source's items in ReadRootComponent.
    if (auto* Grid = dynamic_cast<TGridPanel*>(Copy))
      Grid->ControlCollection().Clear();
  } catch (...) {
    // Name first, caption second: in the other order, setting the name could alter the caption
    // just restored. The success path below keeps the same order.
    Control->SetName(SavedName);
    if (SourceControl != nullptr)
      SourceControl->SetCaption(SavedText);
    throw;
  }
  Control->SetName(SavedName);
  if (SourceControl != nullptr) {
    SourceControl->SetCaption(SavedText);
    if (auto* CopyControl = dynamic_cast<TControl*>(Copy))
      CopyControl->SetCaption(SavedText);
  }
  return Copy;
}

TComponent* CreateCopyOfComponent(const TCopyComponentCallback& Callback, TComponent* Control, TComponent* aOwner,
                                  TWinControl* aParent, bool DoVisible)
{
  // Registers the whole tree before anything is copied. A null Control skips this and raises in
  // CreateCopyOfSingleComponent, through CopyTree.
  if (auto* C = dynamic_cast<TControl*>(Control))
    RegisterControlClasses(C);
  return CopyTree(Callback, Control, nullptr, aOwner, aParent, DoVisible);
}
