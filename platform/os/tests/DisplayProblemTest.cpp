// Whether a GUI program can open the display its Qt platform needs, decided as Qt decides which platform to use.

#include "os/OsGui.h"

#include "testing/ScopedEnv.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using orvantest::TScopedEnv;

// Each case controls exactly these variables: those in its Env are set and the others are removed,
// so the desktop session the tests run under can't change an answer.
const char* const Variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"};

// A listening socket that stands for a Wayland display (a client's connect needs nothing more).
class TListeningSocket
{
public:
  explicit TListeningSocket(const std::string& Path)
  {
    FFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    // At most one byte less than the array is copied into the zeroed address, so the path keeps
    // its ending NUL; a longer path would be cut short.
    Path.copy(Address.sun_path, sizeof Address.sun_path - 1);
    // The steps run in order and stop at the first failure, so Listening is true only when the
    // socket exists, is bound and accepts connections.
    Listening = FFd >= 0 && ::bind(FFd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0 &&
                ::listen(FFd, 4) == 0;
  }
  ~TListeningSocket()
  {
    if (FFd >= 0)
      ::close(FFd);
  }
  // A copy would own the same descriptor, and the second destructor would close it again.
  TListeningSocket(const TListeningSocket&) = delete;
  TListeningSocket& operator=(const TListeningSocket&) = delete;

  bool Listening = false;

private:
  int FFd = -1;
};

TEST(DisplayProblem, FollowsTheChoiceOfPlatformAndAsksTheDisplayServers)
{
  // An X display that nobody serves.
  ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X4242"));
  // The Wayland names in the cases are relative and are looked up in this folder. It holds only
  // the socket made below, so "orvan-wayland" answers while "wayland-0" and "orvan-none" do not.
  const std::string Runtime = orvantest::MakeTempFolder("runtime");
  const TScopedEnv RuntimeDir("XDG_RUNTIME_DIR", Runtime);
  const TListeningSocket Wayland(Runtime + "/orvan-wayland");
  ASSERT_TRUE(Wayland.Listening);

  struct TCase
  {
    const char* Name;
    std::map<std::string, std::string> Env; // the others of Variables are unset
    std::vector<std::string> Args;
    // Empty when the display can be opened or the platform needs none.
    std::string Problem;
  };
  // Where several platforms are tried, one that starts is enough: "xcb;minimal" passes without
  // DISPLAY because minimal needs no display. When all fail, their problems are joined by "; " in
  // the order tried, Wayland before X in the cases here.
  const TCase Cases[] = {
      {"nothing set", {}, {}, "DISPLAY is not set"},
      {"an X display nobody serves", {{"DISPLAY", ":4242"}}, {}, "the X display \":4242\" does not answer"},
      {"X asked for without a display", {{"QT_QPA_PLATFORM", "xcb"}}, {}, "DISPLAY is not set"},
      {"the display named on the command line", {}, {"-display", ":4242"}, "the X display \":4242\" does not answer"},
      {"a platform without a display", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, ""},
      {"the command line before the variable", {{"QT_QPA_PLATFORM", "xcb"}}, {"-platform", "offscreen"}, ""},
      {"the command line with two dashes",
       {{"QT_QPA_PLATFORM", "offscreen"}},
       {"--platform", "xcb"},
       "DISPLAY is not set"},
      {"the first platform of a list that starts", {{"QT_QPA_PLATFORM", "xcb;minimal"}}, {}, ""},
      {"a Wayland display nobody serves",
       {{"WAYLAND_DISPLAY", "orvan-none"}},
       {},
       "the Wayland display \"orvan-none\" does not answer; DISPLAY is not set"},
      {"a Wayland session",
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":4242"}},
       {},
       "the Wayland display \"wayland-0\" does not answer; the X display \":4242\" does not answer"},
      {"a Wayland display that answers", {{"WAYLAND_DISPLAY", "orvan-wayland"}}, {}, ""},
      {"Wayland asked for with its arguments",
       {{"QT_QPA_PLATFORM", "wayland:nodecorations"}},
       {},
       "the Wayland display \"wayland-0\" does not answer"},
  };
  for (const TCase& C : Cases) {
    // The optionals let the guards be built in place once name and value are known; they are
    // destroyed at the end of the pass, before the next case sets its own.
    std::vector<std::optional<TScopedEnv>> Set(std::size(Variables));
    for (size_t I = 0; I < std::size(Variables); ++I) {
      const auto It = C.Env.find(Variables[I]);
      // A variable the case doesn't name gets "" here and is then removed, because the case needs
      // it absent and not merely empty.
      Set[I].emplace(Variables[I], It != C.Env.end() ? It->second : "");
      if (It == C.Env.end())
        ::unsetenv(Variables[I]);
    }
    EXPECT_EQ(OsDisplayProblem(C.Args), C.Problem) << C.Name;
  }
}

} // namespace
