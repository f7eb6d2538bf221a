#pragma once
// The private CUPS server that the test command starts for the printing tests (scripts/test-printer.sh), and the
// measurement of what its PDF queue wrote: pages, sheet size, and the millimetre paper's 5 mm grid.
//
// ORVAN_TEST_PRINTER names the file that holds the server's folder; the queue "OrvanPdf" writes every job to
// <folder>/out/OrvanPdf.pdf.

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace testprinter {

// The server's folder, or "" when the test command did not start one.
inline std::string Folder()
{
  std::ifstream In(ORVAN_TEST_PRINTER);
  std::string Line;
  std::getline(In, Line);
  return Line;
}

// Points this process (and the programs it starts) at the server; false when there is none.
inline bool Use()
{
  const std::string F = Folder();
  if (F.empty() || !std::filesystem::exists(F + "/cups.sock"))
    return false;
  setenv("CUPS_SERVER", (F + "/cups.sock").c_str(), 1);
  return true;
}

inline std::string Output() { return Folder() + "/out/OrvanPdf.pdf"; }

// Runs a tool to its end; true when it ended with 0. Out receives what it printed on its standard output.
inline bool RunTool(const QString& Program, const QStringList& Args, std::string* Out = nullptr)
{
  QProcess P;
  P.start(Program, Args);
  const bool Done = P.waitForFinished(60000) && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
  if (Out != nullptr)
    *Out = P.readAllStandardOutput().toStdString();
  return Done;
}

// Waits until the queue holds no job and the output file stands still; false after Seconds.
inline bool WaitForPrintedFile(int Seconds)
{
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  std::error_code Error;
  while (std::chrono::steady_clock::now() < Deadline) {
    QProcess Jobs;
    Jobs.start("lpstat", {"-o", "OrvanPdf"});
    Jobs.waitForFinished(10000);
    const bool Idle = Jobs.exitCode() == 0 && Jobs.readAllStandardOutput().trimmed().isEmpty();
    const auto Size = std::filesystem::file_size(Output(), Error);
    if (Idle && !Error && Size > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (std::filesystem::file_size(Output(), Error) == Size)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// The longest row of evenly spaced grid lines found along one line of pixels of a page.
struct TGridRun
{
  int32_t Lines = 0;
  double Spacing = 0;       // pixels between neighbours
  bool AlongHeight = false; // the lines follow each other down the page
};

// A pixel of the sample's major grid (RGB 240, 140, 140).
inline bool IsMajorGrid(QRgb P)
{
  return std::abs(qRed(P) - 240) < 30 && std::abs(qGreen(P) - 140) < 40 && std::abs(qBlue(P) - 140) < 40;
}

// Scans rows and columns of Page for the longest run of grid lines Near pixels apart (within 4 %).
inline TGridRun LongestGridRun(const QImage& Page, double Near)
{
  TGridRun Best;
  const auto Scan = [&](bool Down, int32_t Fixed) {
    const int32_t Length = Down ? Page.height() : Page.width();
    std::vector<double> Centres;
    int32_t Start = -1;
    for (int32_t I = 0; I <= Length; ++I) {
      const bool On = I < Length && IsMajorGrid(Down ? Page.pixel(Fixed, I) : Page.pixel(I, Fixed));
      if (On && Start < 0)
        Start = I;
      if (!On && Start >= 0) {
        Centres.push_back((Start + I - 1) / 2.0);
        Start = -1;
      }
    }
    size_t First = 0;
    for (size_t I = 1; I <= Centres.size(); ++I) {
      if (I < Centres.size() && std::abs(Centres[I] - Centres[I - 1] - Near) <= Near * 0.04)
        continue;
      const auto Lines = static_cast<int32_t>(I - First);
      if (Lines > Best.Lines)
        Best = {Lines, Lines > 1 ? (Centres[I - 1] - Centres[First]) / (Lines - 1) : 0, Down};
      First = I;
    }
  };
  for (int32_t X = 0; X < Page.width(); X += 7)
    Scan(true, X);
  for (int32_t Y = 0; Y < Page.height(); Y += 7)
    Scan(false, Y);
  return Best;
}

// Checks the printed sample: two A4 sheets, the landscape page lying across the first one at its paper scale, so
// that the 5 mm grid measures 5 mm along a run longer than the sheet is wide.
inline void ExpectPrintedSample(const std::string& Pdf)
{
  std::string Info;
  ASSERT_TRUE(RunTool("pdfinfo", {QString::fromStdString(Pdf)}, &Info));
  EXPECT_NE(Info.find("Pages:           2"), std::string::npos) << Info;
  EXPECT_NE(Info.find("(A4)"), std::string::npos) << Info;
  const bool Portrait = Info.find("595 x 842") != std::string::npos;
  const std::string Png = Pdf + ".page1";
  ASSERT_TRUE(RunTool("pdftoppm", {"-r", "254", "-f", "1", "-l", "1", "-singlefile", "-png",
                                   QString::fromStdString(Pdf), QString::fromStdString(Png)}));
  const QImage Page(QString::fromStdString(Png + ".png"));
  ASSERT_FALSE(Page.isNull());
  const TGridRun Grid = LongestGridRun(Page, 50); // 10 pixels a millimetre
  EXPECT_NEAR(Grid.Spacing, 50, 0.5) << Grid.Lines << " lines";
  // More than 210 mm of grid in one run: the page's width lies along the sheet's long side.
  EXPECT_GT((Grid.Lines - 1) * 5, 210) << Grid.Lines << " lines";
  EXPECT_EQ(Grid.AlongHeight, Portrait);
}

} // namespace testprinter
