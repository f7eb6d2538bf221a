#pragma once
// The clipboard: Unicode text through the GUI application's clipboard.
// Without a GUI application the clipboard is empty and setting text does nothing; nothing here throws.

#include <string>

class TClipboard
{
public:
  // The clipboard's text (UTF-8); empty when it holds no text.
  std::string AsText() const;
  // Empties the clipboard and puts Value on it as Unicode text.
  void SetAsText(const std::string& Value);
  bool HasText() const;
  void Clear();
};

// The one clipboard object; not owned by the caller.
TClipboard* Clipboard();
