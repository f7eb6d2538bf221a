#pragma once
// The property grid of the run-time translation editor: the object inspector of the controls layer showing values as
// the language files hold them (any property kind as text, line breaks as "#13" and "#10"), and reporting every
// written edit to its form through the private message WM_LANGINSPECTOR_CHANGED.

#include "controls/ObjInspector.h"

#include <cstdint>

// Sent (synchronously) to the grid's form after an edit was written into a property: WParam is the object, LParam
// the property's PPropInfo.
constexpr uint32_t WM_LANGINSPECTOR_CHANGED = 0x1402;

class TLangObjectInspector : public TObjectInspector
{
  ORVAN_COMPONENT_CLASS(TLangObjectInspector, TObjectInspector)

  explicit TLangObjectInspector(TComponent* AOwner);

protected:
  std::string GetValueText(const TObject& AInstance, PPropInfo PropInfo) const override;
  // A value the property refuses leaves it as it was.
  void SetValueText(TObject& AInstance, PPropInfo PropInfo, const std::string& Text) override;
  void ValueChanged(TObject& AInstance, PPropInfo PropInfo) override;
};
