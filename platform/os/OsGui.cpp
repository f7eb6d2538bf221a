#include "OsGui.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

namespace {

QWidgetList TopLevels()
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return {};
  return QApplication::topLevelWidgets();
}

std::string ClassNameOf(const QWidget* W)
{
  const QVariant V = W->property("orvanClassName");
  if (V.isValid() && !V.toString().isEmpty())
    return V.toString().toStdString();
  return W->metaObject()->className();
}

} // namespace

bool OsGuiApplicationExists() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::vector<std::string> OsFontFamilies()
{
  std::vector<std::string> R;
  if (!OsGuiApplicationExists())
    return R;
  for (const QString& F : QFontDatabase::families())
    R.push_back(F.toStdString());
  return R;
}

intptr_t OsFindTopLevelWindow(const std::string& ClassName, const std::string& Title)
{
  for (QWidget* W : TopLevels()) {
    if (!ClassName.empty() &&
        QString::fromStdString(ClassNameOf(W)).compare(QString::fromStdString(ClassName), Qt::CaseInsensitive) != 0)
      continue;
    if (!Title.empty() && W->windowTitle().compare(QString::fromStdString(Title), Qt::CaseInsensitive) != 0)
      continue;
    return reinterpret_cast<intptr_t>(W);
  }
  return 0;
}

std::string OsWindowTitle(intptr_t Handle)
{
  for (QWidget* W : TopLevels())
    if (reinterpret_cast<intptr_t>(W) == Handle)
      return W->windowTitle().toStdString();
  return {};
}
