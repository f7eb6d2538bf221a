/*
 * Parses a mask into slots, one for each entry position or literal, and passes text through them.
 * SetEditMask builds the slots and refits the current text; text set by code and typed text both
 * go through Masked before they are stored. EditText goes the other way and lays the stored text
 * out over the slots.
 */
#include "Mask.h"

#include <cctype>
#include <string_view>

TMaskEdit::TMaskEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TMaskEdit::SetEditMask(const std::string& Value)
{
  FEditMask = Value;
  FSlots.clear();
  FSaveLiterals = true;
  FBlank = '_';
  size_t I = 0;
  for (; I < Value.size() && Value[I] != ';'; ++I) {
    const char C = Value[I];
    if (C == '\\' && I + 1 < Value.size())
      FSlots.push_back({0, Value[++I]});
    else if (C == '>' || C == '<' || C == '!')
      continue;
    else if (std::string_view("09#LlAaCc").find(C) != std::string_view::npos)
      FSlots.push_back({C, 0});
    else
      FSlots.push_back({0, C});
  }
  if (I < Value.size() && ++I < Value.size()) {
    FSaveLiterals = Value[I] != '0';
    if (const size_t Blank = Value.find(';', I); Blank != std::string::npos && Blank + 1 < Value.size())
      FBlank = Value[Blank + 1];
  }
  TEdit::SetText(Masked(Text()));
}

bool TMaskEdit::Fits(char Kind, char C)
{
  // The character tests of <cctype> are undefined for negative values other than EOF, hence the
  // unsigned char.
  const auto U = static_cast<unsigned char>(C);
  switch (Kind) {
  case '0':
  case '9':
    return std::isdigit(U) != 0;
  case '#':
    return std::isdigit(U) != 0 || C == '+' || C == '-';
  case 'L':
  case 'l':
    return std::isalpha(U) != 0 || U >= 0x80;
  case 'A':
  case 'a':
    return std::isalnum(U) != 0 || U >= 0x80;
  default:
    return true;
  }
}

std::string TMaskEdit::Masked(const std::string& Value) const
{
  if (FSlots.empty())
    return Value;
  size_t Slot = 0;
  const auto NextEntry = [&] {
    while (Slot < FSlots.size() && FSlots[Slot].Kind == 0)
      ++Slot;
  };
  NextEntry();
  std::string Result;
  for (const char C : Value) {
    if (Slot >= FSlots.size())
      break;
    if (!Fits(FSlots[Slot].Kind, C))
      continue;
    Result += C;
    ++Slot;
    // Saved literals stand between the entries they separate.
    const size_t Literals = Slot;
    NextEntry();
    // With the mask "00/00" and saving on, "1234" gives "12/34": after the "2", Slot moves from 2
    // to 3 and the "/" passed over is added.
    if (FSaveLiterals && Slot < FSlots.size())
      for (size_t L = Literals; L < Slot; ++L)
        Result += FSlots[L].Literal;
  }
  return Result;
}

void TMaskEdit::SetText(const std::string& Value) { TEdit::SetText(Masked(Value)); }

std::string TMaskEdit::EditText() const
{
  std::string Result;
  size_t In = 0;
  const std::string& T = Text();
  for (const TSlot& S : FSlots) {
    if (S.Kind == 0) {
      if (FSaveLiterals && In < T.size() && T[In] == S.Literal)
        ++In;
      Result += S.Literal;
    } else {
      Result += In < T.size() ? T[In++] : FBlank;
    }
  }
  return FSlots.empty() ? T : Result;
}

void TMaskEdit::UserTyped(const std::string& Value) { SetText(Value); }

std::string TMaskEdit::InputPattern() const
{
  if (FSlots.empty() || FSaveLiterals)
    return {};
  // Each piece is optional, so that a partly typed text still matches: "00" gives "[0-9]?[0-9]?".
  std::string Pattern;
  for (const TSlot& S : FSlots)
    switch (S.Kind) {
    case 0:
      break;
    case '0':
    case '9':
      Pattern += "[0-9]?";
      break;
    case '#':
      Pattern += "[0-9+\\-]?";
      break;
    case 'L':
    case 'l':
      Pattern += "\\p{L}?";
      break;
    case 'A':
    case 'a':
      Pattern += "[\\p{L}0-9]?";
      break;
    default:
      Pattern += ".?";
      break;
    }
  return Pattern;
}
