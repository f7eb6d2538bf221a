#pragma once
// Actions: commands with a caption, hint, shortcut and state that menu items and tool buttons show and run, and the
// action list that holds them.
//
// An action is a component (owned, and so freed, by its owner, usually the form) listed by one action list. Its
// clients (TMenuItem, TToolButton) take its caption, hint, shortcut, enabled, visible and checked state whenever it
// changes, and run Execute when they are clicked. Checking an action of a group (GroupIndex above 0) unchecks the
// other actions of its list with that group. No error of its own; the handlers' errors pass to the caller.

#include "Menus.h"

#include <cstdint>
#include <string>
#include <vector>

class TActionList;

class TAction : public TComponent
{
  ORVAN_COMPONENT_CLASS(TAction, TComponent)

  explicit TAction(TComponent* AOwner);
  // Leaves its list; the clients drop it.
  ~TAction() override;

  const std::string& Caption() const { return FValues.Caption; }
  void SetCaption(const std::string& Value);
  const std::string& Hint() const { return FValues.Hint; }
  void SetHint(const std::string& Value);
  TShortCut ShortCut() const { return FValues.ShortCut; }
  void SetShortCut(TShortCut Value);
  bool Enabled() const { return FValues.Enabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FValues.Visible; }
  void SetVisible(bool Value);
  bool Checked() const { return FValues.Checked; }
  // Checking an action of a group unchecks the others of the group.
  void SetChecked(bool Value);
  int32_t GroupIndex() const { return FValues.GroupIndex; }
  void SetGroupIndex(int32_t Value);
  // Execute checks the action (grouped) or toggles it (not grouped) before OnExecute runs.
  bool AutoCheck() const { return FValues.AutoCheck; }
  void SetAutoCheck(bool Value);
  int32_t ImageIndex() const { return FValues.ImageIndex; }
  void SetImageIndex(int32_t Value);
  // Everything the clients take.
  const TActionValues& Values() const { return FValues; }

  // The list that holds the action; not owned.
  TActionList* ActionList() const { return FActionList; }
  void SetActionList(TActionList* Value);

  // Runs the action when it is enabled: AutoCheck, then OnExecute. True when it ran.
  virtual bool Execute();

  TNotifyEvent OnExecute;

  // Platform use: a client follows the action until it leaves (or the action goes). Not owned.
  void AddClient(TActionClient* Client);
  void RemoveClient(TActionClient* Client);

private:
  friend class TActionList;
  void Changed();

  TActionValues FValues;
  TActionList* FActionList = nullptr;
  std::vector<TActionClient*> FClients; // not owned
};

class TActionList : public TComponent
{
  ORVAN_COMPONENT_CLASS(TActionList, TComponent)

  explicit TActionList(TComponent* AOwner);
  // Its actions stay with their owner, without list.
  ~TActionList() override;

  int32_t ActionCount() const { return static_cast<int32_t>(FActions.size()); }
  // Not owned by the caller.
  TAction* Actions(int32_t Index) const;
  // Executes the visible, enabled action with that shortcut; true when one was found.
  bool IsShortCut(uint16_t Key, TShiftState Shift);

private:
  friend class TAction;
  std::vector<TAction*> FActions; // not owned
};
