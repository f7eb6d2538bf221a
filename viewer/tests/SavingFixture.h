#pragma once
// The saving tests' common ground: the report data module with the 13-lead sample loaded, saves with a file list and
// no dialog, saves from inside a run (where the preview's Save As finds its report), the standard tools that read
// the results, and a file-size limit that makes writes fail as on a full disk.

#include "SampleReport.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "utPSeriesDB.h"

#include "report/ui/ppUserInterfaceQt.h"
#include "rtl/FileUtils.h"
#include "rtl/StringList.h"
#include "testing/TestEnvironment.h"
#include "testing/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace savetest {

using orvantest::Quoted;
using orvantest::RunTool;
using orvantest::TToolRun;

// Writes of this process fail past Bytes while the object lives, as on a full disk.
class TFileSizeLimit
{
public:
  explicit TFileSizeLimit(rlim_t Bytes)
  {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Low = FOld;
    Low.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &Low);
  }
  ~TFileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

// The folders (files, links) of the temporary folder named as the folders that page-image saves once wrote their
// pages in.
inline std::vector<std::string> PageFolders()
{
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(GetTempFolderPath()))
    if (MatchesMask(Entry.path().filename().string(), std::string(LeftoverPagesFolderPrefix) + "*"))
      Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// The message of what Step raised, "" when it raised nothing.
inline std::string Attempt(const std::function<void()>& Step)
{
  try {
    Step();
    return {};
  } catch (const Exception& E) {
    return E.Message();
  }
}

class TSaving : public ::testing::Test
{
protected:
  TSaving()
  {
    ppInstallUserInterface();
    dtmStrings = FStrings.get();
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
    Folder = orvantest::MakeTempFolder("save");
    // Loaded as the viewer loads it; the run's attributes are kept for the saves.
    const std::string Sample = Folder + "/../sample-13-lead.tuq";
    samplereport::WriteSampleReport(Sample, 2);
    M->OnReportRun = [this](TdtmRptTable&, TReportAttributes& RepAttr) { A.Assign(RepAttr); };
    M->LoadFromFile(Sample, true, nullptr);
    M->OnReportRun = nullptr;
    // A stored pen width other than the export's, so that both can be told apart.
    M->TblRptDetail_->First();
    M->TblRptDetail_->Edit();
    M->TblRptDetail_CurvePenWidth->SetAsInteger(3);
    M->TblRptDetail_->Post();
  }
  ~TSaving() override { dtmStrings = nullptr; }

  // Saves to Name without a dialog (the report run anew unless Report is given); the error text, "" without one.
  // Names holds the names written afterwards.
  std::string Save(TReportFileFormat Format, const std::string& Name, const std::string& Password = "",
                   TppReport* Report = nullptr)
  {
    Names.Clear();
    Names.Add(Name);
    return Attempt([&] {
      Result = M->SaveReport(raSaveToFile, rpt::NoStream, &Names, Password, rpt::NoPasswordDialog, Report, Format,
                             rpt::NoSaveDialog, rpt::NoAttachment, rpt::BestJpegQuality, rpt::NoScp, DestFileName,
                             rpt::NoForcedFileName, &A, SavedVersion);
    });
  }

  // Runs the loaded report into a callback, as the preview holds it while a person saves; the error text of the run.
  std::string DuringRun(const std::function<void(TppReport& Report)>& Step)
  {
    TReportAttributes RunAttr;
    RunAttr.Assign(A);
    return Attempt([&] {
      M->InitReport(
          "", "", [&](TppReport* R, TReportAttributes*) { Step(*R); }, false, &RunAttr);
    });
  }

  // The pen widths of the lead series of the loaded leads.
  std::vector<int32_t> PenWidths()
  {
    std::vector<int32_t> Widths;
    for (int32_t Position = 1; Position <= M->TblRptLeads_->RecordCount(); ++Position)
      if (TPDBLineYSeries* S = M->GetLeadSeries(Position, true, A))
        Widths.push_back(S->Pen().Width());
    return Widths;
  }

  std::string Path(const std::string& Name) const { return Folder + "/" + Name; }

  // The DetailDataSetVersion the tests' saves stamp; the loaded sample holds 1.
  static constexpr int32_t SavedVersion = 7;

  TObjectPtr<TdtmStrings> FStrings = TComponent::Create<TdtmStrings>();
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  TReportAttributes A;
  TStringList Names;
  std::string DestFileName;
  TppReport* Result = nullptr;
  std::string Folder;
};

} // namespace savetest
