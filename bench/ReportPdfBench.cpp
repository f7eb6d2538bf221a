// Pages per second of the report engine: a 20-page report generated, and generated and written as PDF.

#include "data/DB.h"
#include "data/MemData.h"
#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppPDFDevice.h"
#include "report/ppRegion.h"
#include "report/ppReport.h"
#include "rtl/Streams.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Twenty records, one page each: a header, a page counter, and a detail band of texts, a memo, shapes and lines.
struct TBenchReport
{
  // Root is declared first because the initializers of Table and Report below already use it as
  // their owner. The two are plain pointers that live as long as Root, so nothing here frees them
  // separately.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TppReport* Report = TComponent::Create<TppReport>(*Root);

  // Takes position and size in millimeters, converts them with ppMM, and returns the concrete
  // type, so that a caller can chain a setter that only this control has.
  template <class T> T* Place(TppBand* Band, double L, double T0, double W, double H)
  {
    auto* C = TComponent::Create<T>(*Root);
    C->SetBand(Band);
    C->SetmmBounds(ppMM(L), ppMM(T0), ppMM(W), ppMM(H));
    return C;
  }

  TBenchReport()
  {
    auto* Id = TComponent::Create<TIntegerField>(*Root);
    Id->SetFieldName("Id");
    // Both fields are tied to the table before it is opened and filled; the loop below then sets
    // their values between Append and Post, once for each record.
    Id->SetDataSet(Table);
    auto* Note = TComponent::Create<TMemoField>(*Root);
    Note->SetFieldName("Note");
    Note->SetDataSet(Table);
    Table->Open();
    for (int I = 1; I <= 20; ++I) {
      Table->Append();
      Id->SetAsInteger(I);
      Note->SetAsString("Record " + std::to_string(I) +
                        ": a note long enough to take a few lines of the memo, "
                        "so that line breaking is part of every page.");
      Table->Post();
    }
    auto* Source = TComponent::Create<TDataSource>(*Root);
    Source->SetDataSet(Table);
    auto* Pipeline = TComponent::Create<TppDBPipeline>(*Root);
    Pipeline->SetDataSource(Source);
    Report->SetDataPipeline(Pipeline);
    Report->SetUnits(utMillimeters);
    Report->PrinterSetup().SetPaperName("A4");
    Report->PrinterSetup().SetOrientation(poLandscape);

    TppBand* Header = Report->CreateBand(bkHeader);
    Header->SetmmHeight(ppMM(20));
    Place<TppLabel>(Header, 0, 0, 100, 8)->SetCaption("Benchmark report");
    Place<TppSystemVariable>(Header, 200, 0, 60, 8)->SetVarType(vtPageSetDesc);
    TppBand* Detail = Report->CreateBand(bkDetail);
    // Sets the page count: A4 landscape is 210 mm high, and the header's 20 mm plus these 170 mm
    // leave at most 20 mm, too little for a second detail band. Twenty records therefore give
    // twenty pages.
    Detail->SetmmHeight(ppMM(170));
    Detail->SetPrintHeight(phDynamic);
    auto* Text = Place<TppDBText>(Detail, 0, 0, 40, 6);
    Text->SetDataPipeline(Pipeline);
    Text->SetDataField("Id");
    auto* Memo = Place<TppDBMemo>(Detail, 50, 0, 100, 6);
    Memo->SetDataPipeline(Pipeline);
    Memo->SetDataField("Note");
    // The memo starts 6 mm high and may grow with its text. The first row of shapes begins at 30
    // mm, which leaves it 24 mm to grow before it reaches them.
    Memo->SetStretch(true);
    for (int Row = 0; Row < 10; ++Row) {
      // Boxes 12 mm high at a step of 13 mm leave a gap of 1 mm: row 0 covers 30 to 42, row 1
      // covers 43 to 55, and row 9 ends at 159, inside the band's 170.
      auto* Box = Place<TppShape>(Detail, 0, 30 + Row * 13, 280, 12);
      Box->Brush().SetColor(Row % 2 == 0 ? clCream : clWhite);
      Place<TppLine>(Detail, 0, 30 + Row * 13, 280, 1);
      Place<TppLabel>(Detail, 2, 32 + Row * 13, 80, 6)->SetCaption("Row " + std::to_string(Row + 1));
    }
  }
};

void GeneratePages(benchmark::State& State)
{
  // The report is built once, outside the timed loop, so only generating the pages is measured.
  TBenchReport R;
  int64_t Pages = 0;
  for (auto _ : State) {
    TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
    Device->OnReceivePage = [&](TppCallbackDevice&, const TppPagePtr&) { ++Pages; };
    Device->SetPublisher(&R.Report->Publisher());
    R.Report->PrintToDevices();
    // The publisher belongs to the report and outlives the device of this iteration, so the two
    // are parted before the device is destroyed.
    Device->SetPublisher(nullptr);
  }
  // kIsRate divides the total by the measured time: 40 pages in 0.02 seconds show as 2000.
  State.counters["pages/s"] = benchmark::Counter(static_cast<double>(Pages), benchmark::Counter::kIsRate);
}
BENCHMARK(GeneratePages)->Unit(benchmark::kMillisecond);

// Runs the same report as GeneratePages, so the difference between the two times is what writing
// the PDF costs.
void GeneratePagesToPdf(benchmark::State& State)
{
  TBenchReport R;
  int64_t Pages = 0;
  int64_t Bytes = 0;
  for (auto _ : State) {
    // Declared before Pdf and so destroyed after it, since the device keeps a pointer to the
    // stream. A new stream in each iteration makes Size() the length of one document.
    TMemoryStream Stream;
    TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
    Pdf->SetOutputStream(&Stream);
    Pdf->SetPublisher(&R.Report->Publisher());
    R.Report->PrintToDevices();
    Pdf->SetPublisher(nullptr);
    Pages += Pdf->PageCount();
    Bytes += Stream.Size();
  }
  State.counters["pages/s"] = benchmark::Counter(static_cast<double>(Pages), benchmark::Counter::kIsRate);
  State.SetBytesProcessed(Bytes);
}
BENCHMARK(GeneratePagesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  // Must run before QGuiApplication is constructed, which is when Qt picks its platform plugin. A
  // value already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  // Qt has taken its own options out of argv by now, and this call takes out those of the
  // benchmark library; whatever remains is reported as unrecognized and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
