// The built program in a real X server (Xvfb), as a person sees it: the sample in its preview window, read back from a
// screenshot and closed by its key; and the sample printed from the command line after its print dialog, on the
// private CUPS server's PDF queue.

#include "TestPrinter.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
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

bool HaveTools()
{
  for (const char* Tool : {"Xvfb", "xdotool", "xwd"})
    if (QStandardPaths::findExecutable(Tool).isEmpty()) {
      ADD_FAILURE() << Tool << " is not installed: run scripts/setup.sh";
      return false;
    }
  return true;
}

TEST(OnAnXServer, TheViewerShowsTheSampleOnMillimetrePaperAndClosesByItsKey)
{
  if (!HaveTools())
    return;
  const TXServer X;
  ASSERT_FALSE(X.Display().isEmpty()) << "Xvfb did not start";
  QProcess Viewer;
  X.StartViewer(Viewer, {Sample});
  const QString Window = X.WaitForWindow("Orvan Report Viewer", 120);
  ASSERT_FALSE(Window.isEmpty()) << "no preview window";
  // The pages show once they are generated and painted.
  TColours Seen;
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < Deadline && (Seen.Grid < 5000 || Seen.Trace < 5000)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Seen = CountColours(X.Screenshot());
  }
  EXPECT_GE(Seen.Grid, 5000);
  EXPECT_GE(Seen.Trace, 5000);
  ASSERT_TRUE(X.Tool({"windowfocus", "--sync", Window}));
  ASSERT_TRUE(X.Tool({"key", "ctrl+F4"}));
  ASSERT_TRUE(Viewer.waitForFinished(60000)) << "the viewer did not end after its close key";
  EXPECT_EQ(Viewer.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Viewer.exitCode(), 0) << Viewer.readAllStandardError().toStdString();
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
