/*
 * Checks whether a display can be opened before Qt tries, and looks up fonts and top-level windows
 * once an application object exists. The display check works out the list of platforms, then asks
 * each one's server by connecting and disconnecting through a client library loaded at run time;
 * the first platform without a problem ends the search. The window functions walk Qt's current
 * list of top-level widgets on each call and keep no state, so a handle is just an address to
 * compare with.
 */
#include "OsGui.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>

namespace {

QWidgetList TopLevels()
{
  // Widgets need a QApplication; with a plain core or GUI application, or none, the list is empty.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return {};
  return QApplication::topLevelWidgets();
}

std::string ClassNameOf(const QWidget* W)
{
  // A property set on the widget wins over the Qt class name, unless its text is empty.
  const QVariant V = W->property("orvanClassName");
  if (V.isValid() && !V.toString().isEmpty())
    return V.toString().toStdString();
  return W->metaObject()->className();
}

std::string Environment(const char* Name)
{
  // An unset variable and an empty one look the same to callers.
  const char* Value = std::getenv(Name);
  return Value != nullptr ? Value : "";
}

// The value after the last Option in Args; empty when there is none.
std::string OptionValue(const std::vector<std::string>& Args, const std::string& Option)
{
  std::string Value;
  // Stops one short of the end, so an option without a value is ignored. Both dash forms count and
  // the last wins: "-platform xcb --platform offscreen" gives "offscreen".
  for (size_t I = 0; I + 1 < Args.size(); ++I)
    if (Args[I] == Option || Args[I] == "-" + Option)
      Value = Args[I + 1];
  return Value;
}

// The display libraries stay loaded: the platform plugin loads them again.
void* DisplayLibrary(const char* Name) { return ::dlopen(Name, RTLD_NOW | RTLD_LOCAL); }

bool XDisplayAnswers(const std::string& Name)
{
  using TConnect = void* (*)(const char* DisplayName, int* Screen);
  using THasError = int (*)(void* Connection);
  using TDisconnect = void (*)(void* Connection);
  // Loaded at run time, so this code needs no link to the library. If the library or one of its
  // functions is missing, the display counts as not answering.
  void* Library = DisplayLibrary("libxcb.so.1");
  if (Library == nullptr)
    return false;
  const auto Connect = reinterpret_cast<TConnect>(::dlsym(Library, "xcb_connect"));
  const auto HasError = reinterpret_cast<THasError>(::dlsym(Library, "xcb_connection_has_error"));
  const auto Disconnect = reinterpret_cast<TDisconnect>(::dlsym(Library, "xcb_disconnect"));
  if (Connect == nullptr || HasError == nullptr || Disconnect == nullptr)
    return false;
  void* Connection = Connect(Name.c_str(), nullptr);
  // xcb reports a failed connection through an object in an error state rather than a null
  // pointer, so the error check decides.
  const bool Answers = Connection != nullptr && HasError(Connection) == 0;
  Disconnect(Connection); // also frees a failed connection
  return Answers;
}

bool WaylandDisplayAnswers(const std::string& Name)
{
  using TConnect = void* (*)(const char* Name);
  using TDisconnect = void (*)(void* Display);
  void* Library = DisplayLibrary("libwayland-client.so.0");
  if (Library == nullptr)
    return false;
  const auto Connect = reinterpret_cast<TConnect>(::dlsym(Library, "wl_display_connect"));
  const auto Disconnect = reinterpret_cast<TDisconnect>(::dlsym(Library, "wl_display_disconnect"));
  if (Connect == nullptr || Disconnect == nullptr)
    return false;
  // Unlike xcb, a failed connection is a null pointer here and leaves nothing to disconnect.
  void* Display = Connect(Name.c_str());
  if (Display == nullptr)
    return false;
  Disconnect(Display);
  return true;
}

// Why the platform Name (without its arguments) cannot open its display; empty when it can or needs none.
std::string PlatformProblem(const std::string& Name, const std::vector<std::string>& Args)
{
  if (Name == "xcb") {
    // The option outranks DISPLAY, and the name is settled before connecting so that the message
    // can quote it.
    std::string Display = OptionValue(Args, "-display");
    if (Display.empty())
      Display = Environment("DISPLAY");
    if (Display.empty())
      return "DISPLAY is not set";
    return XDisplayAnswers(Display) ? "" : "the X display \"" + Display + "\" does not answer";
  }
  // The prefix also covers variants such as "wayland-egl".
  if (Name.starts_with("wayland")) {
    std::string Display = Environment("WAYLAND_DISPLAY");
    if (Display.empty())
      Display = "wayland-0";
    return WaylandDisplayAnswers(Display) ? "" : "the Wayland display \"" + Display + "\" does not answer";
  }
  return "";
}

} // namespace

std::string OsDisplayProblem(const std::vector<std::string>& Args)
{
  std::string Platforms = OptionValue(Args, "-platform");
  if (Platforms.empty())
    Platforms = Environment("QT_QPA_PLATFORM");
  if (Platforms.empty())
    Platforms =
        !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland" ? "wayland;xcb" : "xcb";
  // Qt takes the first platform of the list that starts.
  std::string Problems;
  size_t Start = 0;
  // End is clamped to the length, so the last entry moves Start past it and ends the loop. For
  // "wayland;xcb", Start goes 0, 8, 12 against a length of 11. A trailing semicolon gives one
  // more, empty entry, which is skipped.
  while (Start <= Platforms.size()) {
    const size_t End = std::min(Platforms.find(';', Start), Platforms.size());
    const std::string Spec = Platforms.substr(Start, End - Start);
    Start = End + 1;
    if (Spec.empty())
      continue;
    // Anything after a colon is arguments for the platform: "xcb:name=value" is checked as "xcb".
    const std::string Problem = PlatformProblem(Spec.substr(0, Spec.find(':')), Args);
    // One usable platform is enough, so problems collected from earlier entries are dropped.
    if (Problem.empty())
      return "";
    Problems += (Problems.empty() ? "" : "; ") + Problem;
  }
  return Problems;
}

bool OsGuiApplicationExists() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

std::vector<std::string> OsFontFamilies()
{
  std::vector<std::string> R;
  // The font database needs a GUI application, so it is not touched without one.
  if (!OsGuiApplicationExists())
    return R;
  for (const QString& F : QFontDatabase::families())
    R.push_back(F.toStdString());
  return R;
}

intptr_t OsFindTopLevelWindow(const std::string& ClassName, const std::string& Title)
{
  for (QWidget* W : TopLevels()) {
    // Both texts go through QString so that case is ignored beyond ASCII too.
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
  // The handle is compared, not turned back into a pointer, so one left from a destroyed widget is
  // not dereferenced.
  for (QWidget* W : TopLevels())
    if (reinterpret_cast<intptr_t>(W) == Handle)
      return W->windowTitle().toStdString();
  return {};
}
