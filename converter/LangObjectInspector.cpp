/*
 * Carries property values between an object and the grid as language-file text, escaping them on
 * the way out and unescaping them on the way back, and once the base class has handled a change
 * passes object and property to the parent form.
 */
#include "LangObjectInspector.h"

#include "ClassScaner.h"
#include "IniFile32s.h"

#include "controls/Forms.h"

TLangObjectInspector::TLangObjectInspector(TComponent* AOwner) : TObjectInspector(AOwner) {}

std::string TLangObjectInspector::GetValueText(const TObject& AInstance, PPropInfo PropInfo) const
{
  return EscapeLanguageLine(TPropExplore::GetPropValue(AInstance, PropInfo));
}

void TLangObjectInspector::SetValueText(TObject& AInstance, PPropInfo PropInfo, const std::string& Text)
{
  TPropExplore Writer;
  Writer.SetPropValue(AInstance, PropInfo, UnescapeLanguageLine(Text));
}

void TLangObjectInspector::ValueChanged(TObject& AInstance, PPropInfo PropInfo)
{
  TObjectInspector::ValueChanged(AInstance, PropInfo);
  if (TForm* Form = GetParentForm(this))
    Form->Perform(WM_LANGINSPECTOR_CHANGED, reinterpret_cast<uintptr_t>(&AInstance),
                  reinterpret_cast<intptr_t>(PropInfo));
}
