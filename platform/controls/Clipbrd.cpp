/*
 * Passes UTF-8 text to and from Qt's clipboard, which is looked up again on each call so that no
 * pointer to it is kept here.
 */
#include "Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
QClipboard* QtClipboard()
{
  // Only a GUI application has a clipboard; a plain QCoreApplication gives nullptr too.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return nullptr;
  return QGuiApplication::clipboard();
}
} // namespace

std::string TClipboard::AsText() const
{
  QClipboard* C = QtClipboard();
  return C != nullptr ? C->text().toStdString() : std::string();
}

void TClipboard::SetAsText(const std::string& Value)
{
  if (QClipboard* C = QtClipboard()) {
    C->clear();
    C->setText(QString::fromStdString(Value));
  }
}

bool TClipboard::HasText() const { return !AsText().empty(); }

void TClipboard::Clear()
{
  if (QClipboard* C = QtClipboard())
    C->clear();
}

TClipboard* Clipboard()
{
  static TClipboard Instance;
  return &Instance;
}
