#pragma once
// The conversion library's message data module: the shared module's items plus the library's own texts for reading
// obsolete report files, its language component bound to the manager name "LngManager" (no such manager exists, so it
// stays inert). The library reaches it through the shared reference dtmStrings (dmStrings.h), set only while a
// conversion runs.
//
// Errors: RaiseLibraryMessage raises the class it is given; nothing else here raises.

#include "dmStrings.h"

#include <string_view>

namespace Kelvor {

class TdtmStrings : public ::TdtmStrings
{
  ORVAN_COMPONENT_CLASS(TdtmStrings, ::TdtmStrings)

  explicit TdtmStrings(TComponent* AOwner);

  // The library's own items; owned by the module.
  TMessageTextItem* expDamagedReportFile = nullptr;
  TMessageTextItem* expFailedtoOpenReport = nullptr;
  TMessageTextItem* expCurruptedTablesfile = nullptr;
  TMessageTextItem* expIncompatibleTableVersion = nullptr;
  TMessageTextItem* expInvalidtable = nullptr;

protected:
  void CreateComponents() override;
};

// Raises Cls with the text of the message item named ItemName on the module dtmStrings refers to. Without the module
// or the item (or with an item of blank text) it raises Cls with ItemName, so a failure never passes as success.
[[noreturn]] void RaiseLibraryMessage(const ExceptClass& Cls, std::string_view ItemName);

} // namespace Kelvor
