// Idents: one typed settings entry with a cached value and a default.
#include "RegIniFiles.h"

#include "rtl/SysUtils.h"

#include <iostream>

// Hook for the messages of this unit. While it is empty, ShowSimpleMessage falls back to
// std::cerr, so a program without a user interface need not set it.
std::function<void(const std::string& Msg)> RegIniShowMessage;

void RegisterSettingsClasses()
{
  RegisterClasses({TRegIniIdentString::ClassInfo(), TRegIniIdentInteger::ClassInfo(), TRegIniIdentBool::ClassInfo()});
}

namespace {

[[maybe_unused]] const bool SettingsClassesRegistered = (RegisterSettingsClasses(), true);

void ShowSimpleMessage(const std::string& Msg)
{
  if (RegIniShowMessage)
    RegIniShowMessage(Msg);
  else
    std::cerr << Msg << '\n';
}

[[noreturn]] void RaiseIntInvalid() { throw EIntInvalid("Incorrect value entered"); }

} // namespace

// TRegIniIdent

TRegIniIdent::TRegIniIdent(TComponent* AOwner) : TComponent(AOwner) {}

// Changing to a section of another name also moves the stored key; a section of the same name, or
// a null one, only changes the pointer. The move has to come first, as it needs the old FSection
// to find the value.
void TRegIniIdent::SetSection(TRegIniSection* Value)
{
  if (Value == FSection)
    return;
  if (FSection != nullptr && Value != nullptr && Value->SectionName() != FSection->SectionName()) {
    FSection->MoveIdent(FIdentName, Value->SectionName());
    // MoveIdent reloads only the old section's name list. Without this reload, IdentExist on the
    // new section could go on missing the moved key.
    Value->UpdateIdentNames(true);
  }
  if (FSection != nullptr)
    RemoveFreeNotification(FSection);
  FSection = Value;
  if (Value != nullptr)
    FreeNotification(Value);
}

void TRegIniIdent::Notification(TComponent* AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The section can be destroyed before the ident. FreeNotification in SetSection brings that news
  // here, and clearing FSection keeps later calls off the dead object.
  if (Operation == opRemove && AComponent == FSection)
    FSection = nullptr;
}

void TRegIniIdent::SetIdentName(const std::string& Value)
{
  if (Value == FIdentName)
    return;
  // The stored key is renamed while FIdentName still holds the old name, which RenameIdent needs
  // to find it.
  if (FSection != nullptr)
    FSection->RenameIdent(FIdentName, Value);
  FIdentName = Value;
}

bool TRegIniIdent::Active() const { return FSection != nullptr && FSection->Active(); }

// The state belongs to the settings file, so this switches it for the other idents of that file
// too.
void TRegIniIdent::SetActive(bool Value)
{
  if (FSection != nullptr && FSection->Active() != Value)
    FSection->SetActive(Value);
}

bool TRegIniIdent::IdentExist() { return FSection != nullptr && FSection->IdentExist(FIdentName); }

void TRegIniIdent::Loaded()
{
  TComponent::Loaded();
  // IdentExist() is also false without a section, so the cached value then starts from the default
  // as well.
  if (!IdentExist())
    ApplyDefault();
}

void TRegIniIdent::SetAsString(const std::string&) { ShowSimpleMessage("Error Set String"); }

std::string TRegIniIdent::AsString()
{
  ShowSimpleMessage("Error Get String");
  return "";
}

void TRegIniIdent::SetAsInteger(int32_t) { ShowSimpleMessage("Error Set Integer"); }

int32_t TRegIniIdent::AsInteger()
{
  ShowSimpleMessage("Error Get Integer");
  return 0;
}

void TRegIniIdent::SetAsBoolean(bool) { ShowSimpleMessage("Error Set Boolean"); }

bool TRegIniIdent::AsBoolean()
{
  ShowSimpleMessage("Error Get Boolean");
  return false;
}

// TRegIniIdentString

TRegIniIdentString::TRegIniIdentString(TComponent* AOwner) : TRegIniIdent(AOwner) { FIdentType = itString; }

void TRegIniIdentString::SetDefaultValue(std::string Value)
{
  // At run time only the handler and FDefaultValue are involved. The file is touched just in the
  // designer, and there only if defaults are to be written.
  if (!Designing()) {
    if (OnValidStr)
      OnValidStr(this, Value, true);
  } else if (DefaultValueWrite() && Section() != nullptr) {
    Section()->WriteString(IdentName(), Value);
  }
  FDefaultValue = std::move(Value);
}

std::string TRegIniIdentString::Value()
{
  // FValue is passed as the fallback, so a missing key returns the last known value. Without an
  // active section the cache alone answers.
  if (Active())
    FValue = Section()->ReadString(IdentName(), FValue);
  if (OnValidStr) {
    // The handler works on a copy so that a correction can be noticed; the text goes to SetValue
    // only if it differs.
    std::string Copy = FValue;
    OnValidStr(this, Copy, false);
    if (Copy != FValue)
      SetValue(Copy);
  }
  return FValue;
}

void TRegIniIdentString::WriteStringValue(std::string Value, bool Force)
{
  if (OnValidStr)
    OnValidStr(this, Value, true);
  // Force writes a value even if it equals the cache. WriteDefaultEx needs this: with "a" cached
  // but no key in the file, WriteDefaultEx("a") would otherwise store nothing.
  if ((Value != FValue || Force) && Section() != nullptr)
    Section()->WriteString(IdentName(), Value);
  FValue = std::move(Value);
}

void TRegIniIdentString::WriteDefaultEx(const std::string& Value)
{
  if (Active() && !IdentExist())
    WriteStringValue(Value, true);
}

void TRegIniIdentString::ApplyDefault()
{
  // The handler gets a copy, so FDefaultValue stays as it was set whatever the handler does.
  std::string Default = FDefaultValue;
  if (!Designing() && OnDefaultWrite)
    OnDefaultWrite(this, Default, DefaultValueWrite());
  if (DefaultValueWrite() && Section() != nullptr)
    Section()->WriteString(IdentName(), Default);
  FValue = std::move(Default);
}

void TRegIniIdentString::SetAsString(const std::string& Value)
{
  if (Designing())
    SetDefaultValue(Value);
  else
    SetValue(Value);
}

std::string TRegIniIdentString::AsString() { return Value(); }

void TRegIniIdentString::SetAsInteger(int32_t Value) { SetAsString(IntToStr(Value)); }

int32_t TRegIniIdentString::AsInteger() { return StrToInt(Value()); }

void TRegIniIdentString::SetAsBoolean(bool Value) { SetAsString(Value ? "1" : "0"); }

bool TRegIniIdentString::AsBoolean() { return Value() != "0"; }

// TRegIniIdentInteger

TRegIniIdentInteger::TRegIniIdentInteger(TComponent* AOwner) : TRegIniIdent(AOwner) { FIdentType = itInteger; }

void TRegIniIdentInteger::SetDefaultValue(int32_t Value)
{
  // Both limits at 0 mean that no range is set. The check precedes the handler and the write, so a
  // rejected default changes nothing.
  if ((FMax != 0 || FMin != 0) && (Value > FMax || Value < FMin))
    RaiseIntInvalid();
  if (!Designing()) {
    if (OnValidInt)
      OnValidInt(this, Value, true);
  } else if (DefaultValueWrite() && Section() != nullptr) {
    Section()->WriteInteger(IdentName(), Value);
  }
  FDefaultValue = Value;
}

int32_t TRegIniIdentInteger::Value()
{
  if (Active())
    FValue = Section()->ReadInteger(IdentName(), FValue);
  if (OnValidInt)
    OnValidInt(this, FValue, false);
  return FValue;
}

void TRegIniIdentInteger::WriteIntegerValue(int32_t Value, bool Force)
{
  if (OnValidInt)
    OnValidInt(this, Value, true);
  if (FMax != 0 || FMin != 0) {
    // A limit of 0 counts only if the other limit lies on its far side. With FMin = -5 and FMax =
    // 0, the value 3 is refused since 0 > -5. With FMin = 5 and FMax = 0 there is no upper limit,
    // so 100 passes, while 3 fails the lower one.
    if (Value > FMax && (FMax != 0 || FMax > FMin))
      RaiseIntInvalid();
    if (Value < FMin && (FMin != 0 || FMin > FMax))
      RaiseIntInvalid();
  }
  if ((Value != FValue || Force) && Section() != nullptr)
    Section()->WriteInteger(IdentName(), Value);
  FValue = Value;
}

void TRegIniIdentInteger::WriteDefaultEx(int32_t Value)
{
  if (Active() && !IdentExist())
    WriteIntegerValue(Value, true);
}

void TRegIniIdentInteger::ApplyDefault()
{
  int32_t Default = FDefaultValue;
  if (!Designing() && OnDefaultWrite)
    OnDefaultWrite(this, Default, DefaultValueWrite());
  if (DefaultValueWrite() && Section() != nullptr)
    Section()->WriteInteger(IdentName(), Default);
  FValue = Default;
}

void TRegIniIdentInteger::SetAsString(const std::string& Value) { SetAsInteger(StrToIntDef(Value, 0)); }

std::string TRegIniIdentInteger::AsString() { return IntToStr(Value()); }

// In the designer an assignment sets the default, at run time the current value. The text and
// boolean setters come through here as well.
void TRegIniIdentInteger::SetAsInteger(int32_t Value)
{
  if (Designing())
    SetDefaultValue(Value);
  else
    SetValue(Value);
}

int32_t TRegIniIdentInteger::AsInteger() { return Value(); }

void TRegIniIdentInteger::SetAsBoolean(bool Value) { SetAsInteger(Value ? 1 : 0); }

bool TRegIniIdentInteger::AsBoolean() { return Value() != 0; }

// TRegIniIdentBool

TRegIniIdentBool::TRegIniIdentBool(TComponent* AOwner) : TRegIniIdent(AOwner) { FIdentType = itBoolean; }

void TRegIniIdentBool::SetDefaultValue(bool Value)
{
  if (!Designing()) {
    if (OnValidBool)
      OnValidBool(this, Value, true);
  } else if (DefaultValueWrite() && Section() != nullptr) {
    Section()->WriteBool(IdentName(), Value);
  }
  FDefaultValue = Value;
}

bool TRegIniIdentBool::Value()
{
  if (Active())
    FValue = Section()->ReadBool(IdentName(), FValue);
  if (OnValidBool)
    OnValidBool(this, FValue, false);
  return FValue;
}

void TRegIniIdentBool::WriteBoolValue(bool Value, bool Force)
{
  if (OnValidBool)
    OnValidBool(this, Value, true);
  // The section drops the write while it is inactive, yet FValue still takes the new value, so the
  // ident goes on with it in memory.
  if ((Value != FValue || Force) && Section() != nullptr)
    Section()->WriteBool(IdentName(), Value);
  FValue = Value;
}

void TRegIniIdentBool::WriteDefaultEx(bool Value)
{
  if (Active() && !IdentExist())
    WriteBoolValue(Value, true);
}

void TRegIniIdentBool::ApplyDefault()
{
  bool Default = FDefaultValue;
  if (!Designing() && OnDefaultWrite)
    OnDefaultWrite(this, Default, DefaultValueWrite());
  // With an active section this creates the key, so a later Loaded() finds it and leaves the
  // stored value alone.
  if (DefaultValueWrite() && Section() != nullptr)
    Section()->WriteBool(IdentName(), Default);
  FValue = Default;
}

void TRegIniIdentBool::SetAsString(const std::string& Value)
{
  if (Designing())
    SetDefaultValue(Value != "0");
  else
    SetValue(Value != "False");
}

std::string TRegIniIdentBool::AsString() { return Value() ? "True" : "False"; }

void TRegIniIdentBool::SetAsInteger(int32_t Value) { SetAsBoolean(Value != 0); }

int32_t TRegIniIdentBool::AsInteger() { return Value() ? 1 : 0; }

void TRegIniIdentBool::SetAsBoolean(bool Value)
{
  if (Designing())
    SetDefaultValue(Value);
  else
    SetValue(Value);
}

bool TRegIniIdentBool::AsBoolean() { return Value(); }
