/*
 * Adds the library's own message items to the shared string module and raises errors with their
 * texts. CreateComponents registers each item under a name, and RaiseLibraryMessage later finds it
 * through dtmStrings by that name, so both spellings must agree.
 */
#include "dmStringsLib.h"

#include "utLibUtils.h"

#include <string>

namespace Kelvor {

TdtmStrings::TdtmStrings(TComponent* AOwner) : ::TdtmStrings(AOwner) {}

void TdtmStrings::CreateComponents()
{
  ::TdtmStrings::CreateComponents();
  struct TLibraryItem
  {
    // Pointer to the member that receives the item, letting one loop fill differently named
    // members.
    TMessageTextItem* TdtmStrings::*Member;
    const char* Name;
    const char* Text;
  };
  static const TLibraryItem Items[] = {
      {&TdtmStrings::expDamagedReportFile, "expDamagedReportFile", "Damaged Report file."},
      {&TdtmStrings::expFailedtoOpenReport, "expFailedtoOpenReport", "Failed to open report."},
      {&TdtmStrings::expCurruptedTablesfile, "expCurruptedTablesfile", "Corrupted Tables file."},
      {&TdtmStrings::expIncompatibleTableVersion, "expIncompatibleTableVersion", "Incompatible MemTable Version."},
      {&TdtmStrings::expInvalidtable, "expInvalidtable", "Invalid table."},
  };
  for (const TLibraryItem& S : Items) {
    auto* Item = new TMessageTextItem(this);
    Item->SetName(S.Name);
    Item->SetAsString(S.Text);
    Item->SetMessageGroup(mgpExceptios);
    this->*S.Member = Item;
  }
  LangForm_->SetLangManager("LngManager");
}

void RaiseLibraryMessage(const ExceptClass& Cls, std::string_view ItemName)
{
  const TCustomMessageItem* Item =
      dtmStrings != nullptr ? dynamic_cast<const TCustomMessageItem*>(dtmStrings->FindComponent(ItemName)) : nullptr;
  // Returns only when there is no item or its text is blank; the raise below then uses the bare
  // name.
  RaiseMessageItem(Cls, Item);
  Cls.Raise(std::string(ItemName));
}

} // namespace Kelvor
