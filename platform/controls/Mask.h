#pragma once
// The edit with an input mask.
//
// A mask is "<mask>;<save literals>;<blank>": in the mask, "0" is a digit the user must give, "9" a digit he may
// give, "#" a digit or sign, "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any character, "\" makes the next
// character a literal; ">", "<" and "!" are case and direction marks and take no place; any other character is a
// literal. Text holds what was entered without the literals (with them when the save field is "1"), without the
// blanks of positions left empty; a text given by code keeps the characters that fit their positions, in order, and
// drops the others. No error of its own.

#include "StdCtrls.h"

#include <string>
#include <vector>

class TMaskEdit : public TEdit
{
  ORVAN_COMPONENT_CLASS(TMaskEdit, TEdit)

  explicit TMaskEdit(TComponent* AOwner);

  const std::string& EditMask() const { return FEditMask; }
  // Applies the new mask to the text at once.
  void SetEditMask(const std::string& Value);
  void SetText(const std::string& Value) override;
  // The text as the mask shows it: every position, literals included, empty ones as the blank character.
  std::string EditText() const;

protected:
  void UserTyped(const std::string& Value) override;
  std::string InputPattern() const override;

private:
  struct TSlot
  {
    char Kind = 0;    // the mask character of an entry position, 0 for a literal
    char Literal = 0; // the literal's character
  };
  // Whether C may stand at a position of Kind.
  static bool Fits(char Kind, char C);
  std::string Masked(const std::string& Value) const;

  std::string FEditMask;
  std::vector<TSlot> FSlots;
  bool FSaveLiterals = true;
  char FBlank = '_';
};
