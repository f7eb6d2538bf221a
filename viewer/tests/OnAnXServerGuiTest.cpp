// The built program in a real X server (Xvfb), as a person sees it: the sample in its preview window, read back from a
// screenshot and closed by its key; the about box that keeps the preview from taking clicks while it is open; and the
// sample printed from the command line after its print dialog, on the private CUPS server's PDF queue.

#include "TestPrinter.h"

#include "testing/TestEnvironment.h"

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

const QString Program = QString::fromStdString(std::filesystem::canonical(ORVAN_VIEWER_PROGRAM).string());
const QString Sample = QString::fromStdString(std::string(ORVAN_EXAMPLES_DIR) + "/sample-13-lead.tuq");

// An X server of its own for the lifetime of the object.
class TXServer
{
public:
  TXServer()
  {
    FServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (FServer.waitForReadyRead(30000))
      FDisplay = ":" + FServer.readLine().trimmed();
  }
  ~TXServer()
  {
    FServer.terminate();
    if (!FServer.waitForFinished(10000))
      FServer.kill();
  }
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":<n>", or empty when the server did not start.
  const QString& Display() const { return FDisplay; }

  // What the screen shows.
  QImage Screenshot() const
  {
    QProcess Xwd;
    Xwd.start("xwd", {"-root", "-silent", "-display", FDisplay});
    if (!Xwd.waitForFinished(30000) || Xwd.exitCode() != 0)
      return {};
    return FromXwd(Xwd.readAllStandardOutput());
  }

  // Runs xdotool with Args on this server; true when it succeeded. Out receives its output.
  bool Tool(const QStringList& Args, QString* Out = nullptr) const
  {
    QProcess P;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("DISPLAY", FDisplay);
    P.setProcessEnvironment(Env);
    P.start("xdotool", Args);
    const bool Done = P.waitForFinished(30000) && P.exitCode() == 0;
    if (Out != nullptr)
      *Out = QString::fromLocal8Bit(P.readAllStandardOutput()).trimmed();
    return Done;
  }

  // Starts the viewer on this server with Args.
  void StartViewer(QProcess& Viewer, const QStringList& Args) const
  {
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("DISPLAY", FDisplay);
    Env.insert("QT_QPA_PLATFORM", "xcb");
    Viewer.setProcessEnvironment(Env);
    Viewer.start(Program, Args);
  }

  // Waits for a shown window whose name is Name; its id, empty after Seconds.
  QString WaitForWindow(const QString& Name, int32_t Seconds) const
  {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    QString Id;
    while (std::chrono::steady_clock::now() < Deadline) {
      if (Tool({"search", "--onlyvisible", "--name", "^" + Name + "$"}, &Id) && !Id.isEmpty())
        return Id.section('\n', 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return {};
  }

  // Waits until no shown window is named Name; false after Seconds.
  bool WaitForNoWindow(const QString& Name, int32_t Seconds) const
  {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    QString Id;
    while (std::chrono::steady_clock::now() < Deadline) {
      if (!Tool({"search", "--onlyvisible", "--name", "^" + Name + "$"}, &Id) || Id.isEmpty())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
  }

  // Clicks the first mouse button at At.
  bool Click(const QPoint& At) const
  {
    return Tool({"mousemove", QString::number(At.x()), QString::number(At.y()), "click", "1"});
  }

private:
  // An X window dump of 32 bits a pixel as an image.
  static QImage FromXwd(const QByteArray& Dump)
  {
    const auto Word = [&](int32_t I) {
      const auto* B = reinterpret_cast<const uint8_t*>(Dump.constData()) + 4 * I;
      return static_cast<uint32_t>(B[0]) << 24 | static_cast<uint32_t>(B[1]) << 16 | static_cast<uint32_t>(B[2]) << 8 |
             B[3];
    };
    if (Dump.size() < 100)
      return {};
    const uint32_t HeaderSize = Word(0);
    const auto Width = static_cast<int32_t>(Word(4));
    const auto Height = static_cast<int32_t>(Word(5));
    const bool MsbFirst = Word(7) != 0;
    const uint32_t BitsPerPixel = Word(11);
    const uint32_t BytesPerLine = Word(12);
    const uint32_t Colors = Word(19);
    const qsizetype Offset = HeaderSize + 12 * Colors;
    if (BitsPerPixel != 32 || Dump.size() < Offset + static_cast<qsizetype>(BytesPerLine) * Height)
      return {};
    QImage Image(Width, Height, QImage::Format_RGB32);
    for (int32_t Y = 0; Y < Height; ++Y) {
      const auto* Line = reinterpret_cast<const uint8_t*>(Dump.constData()) + Offset + Y * BytesPerLine;
      for (int32_t X = 0; X < Width; ++X) {
        const uint8_t* P = Line + 4 * X;
        Image.setPixel(X, Y, MsbFirst ? qRgb(P[1], P[2], P[3]) : qRgb(P[2], P[1], P[0]));
      }
    }
    return Image;
  }

  QProcess FServer;
  QString FDisplay;
};

// Pixels of the major grid's colour and of the black trace on Image.
struct TColours
{
  int64_t Grid = 0;
  int64_t Trace = 0;
};

TColours CountColours(const QImage& Image)
{
  TColours C;
  for (int32_t Y = 0; Y < Image.height(); ++Y)
    for (int32_t X = 0; X < Image.width(); ++X) {
      const QRgb P = Image.pixel(X, Y);
      C.Grid += testprinter::IsMajorGrid(P);
      C.Trace += qRed(P) < 60 && qGreen(P) < 60 && qBlue(P) < 60;
    }
  return C;
}

// The first screenshot within Seconds whose colours satisfy Wanted; the last one taken when none does.
QImage WaitForScreen(const TXServer& X, const std::function<bool(const TColours&)>& Wanted, int32_t Seconds)
{
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  QImage Shot = X.Screenshot();
  while (!Wanted(CountColours(Shot)) && std::chrono::steady_clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Shot = X.Screenshot();
  }
  return Shot;
}

// Where the preview's next-page button shows on Screen: on the first caption right of the page box, which is the
// rightmost of the white boxes on the tool bar (the zoom box comes before it). A null point when there is none.
QPoint NextPageButton(const QImage& Screen)
{
  int32_t Top = -1;
  int32_t Bottom = -1;
  int32_t Right = -1;
  for (int32_t Y = 0; Y < std::min(Screen.height(), 200); ++Y) {
    int32_t Start = -1;
    int32_t RowRight = -1;
    for (int32_t X = 0; X <= Screen.width(); ++X) {
      const bool White = X < Screen.width() && Screen.pixel(X, Y) == qRgb(255, 255, 255);
      if (White && Start < 0)
        Start = X;
      if (!White && Start >= 0) {
        if (X - Start >= 8)
          RowRight = X - 1;
        Start = -1;
      }
    }
    if (RowRight < 0 && Top >= 0)
      break; // below the tool bar's boxes
    if (RowRight < 0)
      continue;
    Top = Top < 0 ? Y : Top;
    Bottom = Y;
    Right = std::max(Right, RowRight);
  }
  if (Top < 0)
    return {};
  for (int32_t X = Right + 2; X < std::min(Screen.width(), Right + 60); ++X)
    for (int32_t Y = Top; Y <= Bottom; ++Y)
      if (qGray(Screen.pixel(X, Y)) < 100)
        return {X + 2, (Top + Bottom) / 2};
  return {};
}

bool HaveTools()
{
  for (const char* Tool : {"Xvfb", "xdotool", "xwd"})
    if (QStandardPaths::findExecutable(Tool).isEmpty()) {
      ADD_FAILURE() << Tool << " is not installed: run scripts/setup.sh";
      return false;
    }
  return true;
}

// Starts the viewer on the sample and waits for its preview window; the window's id, empty when none shows.
QString ShowSample(const TXServer& X, QProcess& Viewer)
{
  X.StartViewer(Viewer, {Sample});
  return X.WaitForWindow("Orvan Report Viewer", 120);
}

// Presses the preview's close key; true when the viewer then ends.
bool CloseByItsKey(const TXServer& X, QProcess& Viewer, const QString& Window)
{
  return X.Tool({"windowfocus", "--sync", Window}) && X.Tool({"key", "ctrl+F4"}) && Viewer.waitForFinished(60000);
}

TEST(OnAnXServer, TheViewerShowsTheSampleOnMillimetrePaperAndClosesByItsKey)
{
  if (!HaveTools())
    return;
  const TXServer X;
  ASSERT_FALSE(X.Display().isEmpty()) << "Xvfb did not start";
  QProcess Viewer;
  const QString Window = ShowSample(X, Viewer);
  ASSERT_FALSE(Window.isEmpty()) << "no preview window";
  // The pages show once they are generated and painted.
  const TColours Seen = CountColours(WaitForScreen(
      X, [](const TColours& C) { return C.Grid >= 5000 && C.Trace >= 5000; }, 60));
  EXPECT_GE(Seen.Grid, 5000);
  EXPECT_GE(Seen.Trace, 5000);
  ASSERT_TRUE(CloseByItsKey(X, Viewer, Window)) << "the viewer did not end after its close key";
  EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Viewer.exitCode(), 0) << Viewer.readAllStandardError().toStdString();
}

// The about box was not modal: with it open, a click on the preview's next-page button turned the page.
TEST(OnAnXServer, WhileTheAboutBoxIsOpenThePreviewTakesNoClicks)
{
  if (!HaveTools())
    return;
  const TXServer X;
  ASSERT_FALSE(X.Display().isEmpty()) << "Xvfb did not start";
  QProcess Viewer;
  const QString Window = ShowSample(X, Viewer);
  ASSERT_FALSE(Window.isEmpty()) << "no preview window";
  // The first page is on millimetre paper, the second holds text only.
  const auto FirstPage = [](const TColours& C) { return C.Grid >= 5000; };
  const auto SecondPage = [](const TColours& C) { return C.Grid < 100; };
  const QImage Shown = WaitForScreen(X, FirstPage, 60);
  ASSERT_TRUE(FirstPage(CountColours(Shown)));
  const QPoint Next = NextPageButton(Shown);
  ASSERT_FALSE(Next.isNull()) << "no next-page button on the tool bar";

  ASSERT_TRUE(X.Tool({"windowfocus", "--sync", Window}));
  ASSERT_TRUE(X.Tool({"key", "alt+h", "a"})); // Help, About...
  ASSERT_FALSE(X.WaitForWindow("About", 60).isEmpty()) << "no about box";
  ASSERT_TRUE(X.Click(Next));
  // Watched for a while, the first page stays behind the box (whose picture has too little grid to count as one).
  for (int32_t Look = 0; Look < 8; ++Look) {
    ASSERT_TRUE(FirstPage(CountColours(X.Screenshot()))) << "the page turned behind the about box";
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  ASSERT_TRUE(X.Tool({"key", "Return"}));
  ASSERT_TRUE(X.WaitForNoWindow("About", 60)) << "Return did not close the about box";
  EXPECT_TRUE(FirstPage(CountColours(X.Screenshot())));

  ASSERT_TRUE(X.Click(Next));
  EXPECT_TRUE(SecondPage(CountColours(WaitForScreen(X, SecondPage, 60)))) << "the click did not turn the page";
  ASSERT_TRUE(CloseByItsKey(X, Viewer, Window)) << "the viewer did not end after its close key";
  EXPECT_EQ(Viewer.exitCode(), 0) << Viewer.readAllStandardError().toStdString();
}

// A report file that could not be opened ended the program with exit code 0 after its error box: a launcher or a script
// could not tell.
TEST(OnAnXServer, AFileThatCannotBeOpenedEndsTheViewerWithExitCode1AfterItsErrorBox)
{
  if (!HaveTools())
    return;
  const TXServer X;
  ASSERT_FALSE(X.Display().isEmpty()) << "Xvfb did not start";
  QProcess Viewer;
  X.StartViewer(Viewer, {QString::fromStdString(orvantest::MakeTempFolder("reports") + "/nosuch.tuq")});
  const QString Box = X.WaitForWindow("Error", 120);
  ASSERT_FALSE(Box.isEmpty()) << "no error box";
  EXPECT_FALSE(Viewer.waitForFinished(1000)) << "the viewer waits while its box is open";
  ASSERT_TRUE(X.Tool({"windowfocus", "--sync", Box}));
  ASSERT_TRUE(X.Tool({"key", "Return"}));
  ASSERT_TRUE(Viewer.waitForFinished(60000)) << "the viewer did not end after its box";
  EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Viewer.exitCode(), 1) << Viewer.readAllStandardError().toStdString();
}

TEST(OnAnXServer, ThePrintVerbPrintsTheSampleOnTheDefaultPrinterAfterItsDialog)
{
  if (!HaveTools())
    return;
  ASSERT_TRUE(testprinter::Use()) << "the test printer is not running (scripts/test-printer.sh)";
  std::filesystem::remove(testprinter::Output());
  const TXServer X;
  ASSERT_FALSE(X.Display().isEmpty()) << "Xvfb did not start";
  QProcess Viewer;
  X.StartViewer(Viewer, {Sample, "print"});
  const QString Dialog = X.WaitForWindow("Print", 120);
  ASSERT_FALSE(Dialog.isEmpty()) << "no print dialog";
  ASSERT_TRUE(X.Tool({"windowfocus", "--sync", Dialog}));
  ASSERT_TRUE(X.Tool({"key", "Return"}));
  ASSERT_TRUE(Viewer.waitForFinished(120000)) << "the viewer did not end after printing";
  EXPECT_EQ(Viewer.exitCode(), 0) << Viewer.readAllStandardError().toStdString();
  ASSERT_TRUE(testprinter::WaitForPrintedFile(120));
  testprinter::ExpectPrintedSample(testprinter::Output());
}

} // namespace
