#include "ProgramStyle.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QWidget>

#include <map>
#include <tuple>

namespace {

// Forwards everything to the style it wraps; a standard icon asked for without an option is made once for each
// layout direction and icon theme, and shared after.
class TProgramStyle final : public QProxyStyle
{
public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const override
  {
    if (Option != nullptr)
      return QProxyStyle::standardIcon(Which, Option, Widget);
    const Qt::LayoutDirection Direction = QGuiApplication::layoutDirection();
    TKey Key{Which, Direction, Widget != nullptr ? Widget->layoutDirection() : Direction, QIcon::themeName()};
    const auto It = FIcons.find(Key);
    if (It != FIcons.end())
      return It->second;
    QIcon Icon = QProxyStyle::standardIcon(Which, Option, Widget);
    FIcons.emplace(std::move(Key), Icon);
    return Icon;
  }

private:
  // The icon, the application's and the widget's layout direction, the icon theme.
  using TKey = std::tuple<StandardPixmap, Qt::LayoutDirection, Qt::LayoutDirection, QString>;
  mutable std::map<TKey, QIcon> FIcons;
};

} // namespace

void UseProgramStyle()
{
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr ||
      dynamic_cast<TProgramStyle*>(QApplication::style()) != nullptr)
    return;
  QApplication::setStyle(new TProgramStyle(QApplication::style()));
}
