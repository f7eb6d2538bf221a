// The data-aware board component: its graph, the one curve class it takes, the lead blob it reads from its pipeline
// at generation and again when drawing, the centring it forces, its draw command's answers and copies, and the
// pipeline handler it chains and gives back.

#include "RulerFixtures.h"

#include "data/DB.h"
#include "data/MemData.h"
#include "report/ppDB.h"
#include "report/ppDevice.h"
#include "report/ppPDFDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rulerfixtures;

namespace {

using TSamples = std::vector<int16_t>;

TSamples Wave(int32_t N)
{
  TSamples S;
  for (int32_t I = 0; I < N; ++I)
    S.push_back(static_cast<int16_t>(std::lround(600 * std::sin(I / 25.0))));
  return S;
}

TSamples YSamples(TVCurve& C)
{
  TSamples S;
  for (int32_t I = 0; I < C.YValues()->Count(); ++I)
    S.push_back(C.YValues()->GetAsSmallint(I));
  return S;
}

// A lead blob as the system writes it: an empty X blob, then the Y samples.
std::vector<uint8_t> LeadBlob(const TSamples& Samples, const std::string& Password = LeadBlobPassword)
{
  TDbVBuffer X(btFloat, 0, 0);
  TDbVBuffer Y(btSmallInt, 0, 100);
  X.SetPassword(Password);
  Y.SetPassword(Password);
  for (int16_t V : Samples)
    Y.AddSmallInt(V);
  TBytesStream S;
  X.BWriteToStream(&S, 0);
  Y.BWriteToStream(&S, 0);
  return S.Bytes();
}

// A form with a leads table ("Lead_Data", one record), its pipeline, a board component on the field and a curve.
struct TLeadBoard
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Form);
  TBlobField* LeadData = TComponent::Create<TBlobField>(*Form);
  TDataSource* Source = TComponent::Create<TDataSource>(*Form);
  TppDBPipeline* Pipeline = TComponent::Create<TppDBPipeline>(*Form);
  TppVDBGraph* Board = TComponent::Create<TppVDBGraph>(*Form);
  TVCurve* Curve = TComponent::Create<TVCurve>(*Form);
  const TSamples Lead = Wave(500);

  TLeadBoard()
  {
    LeadData->SetFieldName("Lead_Data");
    LeadData->SetDataSet(Table);
    Table->Open();
    Table->Append();
    TBytesStream S(LeadBlob(Lead));
    LeadData->LoadFromStream(S);
    Table->Post();
    Source->SetDataSet(Table);
    Pipeline->SetDataSource(Source);
    Board->SetmmBounds(0, 0, 50000, 20000);
    Board->SetPrintPosRect(Bounds(10000, 10000, 50000, 20000));
    Board->VGraph();
    Board->SetVCurve(Curve);
    Board->SetDataPipeline(Pipeline);
    Board->SetDataField("Lead_Data");
  }

  TVBoard& VBoard() { return *Board->VGraph()->VBoard; }
};

TEST(VDBGraphComponent, StartsCentringByOffsetWithTheLeadPassword)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TppVDBGraph>(*Form);
  C->SetmmBounds(0, 0, 50800, 25400);
  EXPECT_EQ(C->CentralizeY(), TCentralize::clOffset);
  EXPECT_EQ(C->Password(), "r&W5n*k8");
  EXPECT_TRUE(C->IsDataAware());
  EXPECT_EQ(C->DrawCommandClass(), TppDrawVDBGraph::ClassInfo());
  EXPECT_EQ(C->HeldGraph(), nullptr);
  C->SetCentralizeY(TCentralize::clAll);

  C->AfterDesignerCreate();
  auto* G = dynamic_cast<TVDBGraphControl*>(C->HeldGraph());
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(C->VGraph(), G);
  EXPECT_EQ(G->Owner(), Form.get());
  EXPECT_EQ(G->StreamingParent(), C);
  EXPECT_EQ(G->Name(), "VDBGraphControl1");
  // The component's size in screen pixels.
  EXPECT_EQ(G->Width(), 192);
  EXPECT_EQ(G->Height(), 96);
  TVBoard& B = *G->VBoard;
  EXPECT_EQ(B.Align(), arClient);
  EXPECT_EQ(B.CentralizeY(), TCentralize::clAll);
  TGraphBoard& GB = *B.GraphBoard();
  EXPECT_EQ(GB.Structure()->X()->OneDivision()->Base(), 100.0L);
  EXPECT_EQ(GB.Structure()->Y()->OneDivision()->Base(), 51.2L);
  for (TGridXY* Grid : {GB.Grid()->X(), GB.Grid()->Y()}) {
    EXPECT_EQ(Grid->Major()->Pen()->Color(), clSilver);
    EXPECT_EQ(Grid->Minor()->Pen()->Color(), clSilver);
  }
  // The data-aware control does not name its component to the board.
  EXPECT_EQ(B.VGraphName(), "");
  C->SetCentralizeY(TCentralize::clNone);
  EXPECT_EQ(B.CentralizeY(), TCentralize::clNone);
}

TEST(VDBGraphComponent, TakesOnlyPlainCurves)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* C = TComponent::Create<TppVDBGraph>(*Form);
  auto* DbCurve = TComponent::Create<TDbVCurve>(*Form);
  auto* Curve = TComponent::Create<TVCurve>(*Form);
  auto* Other = TComponent::Create<TVCurve>(*Form);
  // Without a graph nothing happens, not even the class check.
  C->SetVCurve(DbCurve);
  EXPECT_EQ(C->VCurve(), nullptr);

  TVBoard& B = *C->VGraph()->VBoard;
  try {
    C->SetVCurve(DbCurve);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Only TVCurve is supported!");
  }
  EXPECT_EQ(C->VCurve(), nullptr);
  C->SetVCurve(Curve);
  EXPECT_EQ(C->VCurve(), Curve);
  EXPECT_TRUE(B.FindCurve(Curve));
  C->SetVCurve(Other);
  EXPECT_FALSE(B.FindCurve(Curve));
  EXPECT_TRUE(B.FindCurve(Other));
  // A curve that goes is forgotten.
  TObjectDeleter{}(Other);
  EXPECT_EQ(C->VCurve(), nullptr);
  EXPECT_EQ(B.CurvesCount(), 0);
}

TEST(VDBGraphComponent, GenerationCopiesTheFieldsBlobAndTheCurveReadsIt)
{
  TLeadBoard K;
  K.Board->SetCentralizeY(TCentralize::clNone);
  TObjectPtr<TppDrawVDBGraph> Cmd = TComponent::Create<TppDrawVDBGraph>();
  K.Board->PropertiesToDrawCommand(Cmd.get());
  EXPECT_EQ(Cmd->Component(), K.Board);
  EXPECT_TRUE(Cmd->DirectDraw());
  EXPECT_EQ(Cmd->Rect(), Bounds(10000, 10000, 50000, 20000));
  ASSERT_TRUE(Cmd->HasStream());
  EXPECT_EQ(Cmd->Stream().Position(), 0);
  TBytesStream Field;
  K.LeadData->SaveToStream(Field);
  TBytesStream Copy;
  Cmd->Stream().SaveToStream(Copy);
  EXPECT_EQ(Copy.Bytes(), Field.Bytes());
  EXPECT_EQ(YSamples(*K.Curve), K.Lead);
  // Drawing centres by offset whatever the component says.
  EXPECT_EQ(K.VBoard().CentralizeY(), TCentralize::clOffset);
  const auto* M = dynamic_cast<const TMetafile*>(Cmd->Picture().Graphic());
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->Width(), K.Board->spWidth());
  EXPECT_EQ(M->Height(), K.Board->spHeight());
  // A new command is framed: its picture's edges are black.
  const QImage I = Rendered(*M, 1);
  EXPECT_TRUE(BlackLine(I, {0, 0}, {1, 0}, M->Width()));
  EXPECT_TRUE(BlackLine(I, {M->Width() - 1, 0}, {0, 1}, M->Height()));
}

TEST(VDBGraphComponent, WithoutUsableDataTheCommandCarriesNoBlob)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TLeadBoard&)> Spoil;
  };
  for (const TCase& C : {TCase{"no field", [](TLeadBoard& K) { K.Board->SetDataField(""); }},
                         TCase{"unknown field", [](TLeadBoard& K) { K.Board->SetDataField("Other"); }},
                         TCase{"closed table", [](TLeadBoard& K) { K.Table->Close(); }},
                         TCase{"no pipeline", [](TLeadBoard& K) { K.Board->SetDataPipeline(nullptr); }}}) {
    SCOPED_TRACE(C.Name);
    TLeadBoard K;
    C.Spoil(K);
    TObjectPtr<TppDrawVDBGraph> Cmd = TComponent::Create<TppDrawVDBGraph>();
    K.Board->PropertiesToDrawCommand(Cmd.get());
    EXPECT_EQ(Cmd->Stream().Size(), 0);
    EXPECT_TRUE(YSamples(*K.Curve).empty());
    EXPECT_TRUE(Cmd->DirectDraw());
  }
}

// Before drawing, the curve reads the command's blob again and the owner may touch the board; only the printer (with
// a printer) and the screen device draw.
TEST(VDBGraphDrawCommand, ReadsItsBlobAgainAndAnswersPerDevice)
{
  TPrinterInterface Interface(0);
  TppPrinter Printer(300, 300);
  TObjectPtr<TppPrinterDevice> PrinterDevice = TComponent::Create<TppPrinterDevice>();
  PrinterDevice->SetPrinter(&Printer);
  TObjectPtr<TppPrinterDevice> NoPrinter = TComponent::Create<TppPrinterDevice>();
  TObjectPtr<TppScreenDevice> Screen = TComponent::Create<TppScreenDevice>();
  TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
  struct TCase
  {
    const char* Name;
    TppDevice* Device;
    bool Expected;
  };
  for (const TCase& C :
       {TCase{"printer", PrinterDevice.get(), true}, TCase{"screen", Screen.get(), true},
        TCase{"printer device without printer", NoPrinter.get(), false}, TCase{"PDF", Pdf.get(), false}}) {
    SCOPED_TRACE(C.Name);
    TLeadBoard K;
    TObjectPtr<TppDrawVDBGraph> Cmd = TComponent::Create<TppDrawVDBGraph>();
    K.Board->PropertiesToDrawCommand(Cmd.get());
    Cmd->SetBorderStyle(bsNone);
    K.Curve->Reset();
    K.VBoard().SetCentralizeY(TCentralize::clAll);
    TVBoard* Told = nullptr;
    K.Board->OnDrawBoard = [&](TObject* Sender, TVBoard* B) {
      EXPECT_EQ(Sender, K.Board);
      Told = B;
    };
    QImage Page(3000, 1000, QImage::Format_RGB32);
    Page.fill(Qt::white);
    QPainter Painter(&Page);
    TCanvas Canvas(&Painter, TDeviceCaps::Make(3000, 1000, 300, 300, TDeviceKind::dkPrinter));
    Printer.BeginRecording(Canvas);
    Screen->SetCanvas(&Canvas);
    EXPECT_EQ(Cmd->Draw(C.Device), C.Expected);
    Screen->SetCanvas(nullptr);
    Printer.EndRecording();
    Canvas.Detach();
    EXPECT_EQ(YSamples(*K.Curve), K.Lead);
    EXPECT_EQ(Cmd->Stream().Position(), 0);
    EXPECT_EQ(K.VBoard().CentralizeY(), TCentralize::clOffset);
    EXPECT_EQ(Told, &K.VBoard());
    if (C.Device == PrinterDevice.get()) {
      // The printer frame is drawn whatever the border style: a polygon through the rectangle's corners.
      const TRect R = Cmd->DrawRect();
      EXPECT_EQ(R, Bounds(118, 118, 591, 236));
      EXPECT_TRUE(BlackLine(Page, {R.Left, R.Top}, {1, 0}, R.Width() + 1));
      EXPECT_TRUE(BlackLine(Page, {R.Right, R.Top}, {0, 1}, R.Height() + 1));
    }
  }
  TObjectPtr<TppDrawVDBGraph> Lone = TComponent::Create<TppDrawVDBGraph>();
  EXPECT_FALSE(Lone->Draw(Screen.get()));
}

TEST(VDBGraphDrawCommand, CopiesTakeTheWholeBlobAndTheComponent)
{
  TLeadBoard K;
  TObjectPtr<TppDrawVDBGraph> Cmd = TComponent::Create<TppDrawVDBGraph>();
  K.Board->PropertiesToDrawCommand(Cmd.get());
  Cmd->Stream().SetPosition(20);
  TObjectPtr<TppDrawCommand> Copy = Cmd->Clone();
  auto* C = dynamic_cast<TppDrawVDBGraph*>(Copy.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->Component(), K.Board);
  EXPECT_EQ(C->Stream().Size(), Cmd->Stream().Size());
  EXPECT_EQ(C->Stream().Position(), 0);
  EXPECT_EQ(Cmd->Stream().Position(), 0);
  EXPECT_NE(C->Picture().Graphic(), nullptr);
  // The component going leaves both commands without one.
  TObjectDeleter{}(K.Board);
  EXPECT_EQ(Cmd->Component(), nullptr);
  EXPECT_EQ(C->Component(), nullptr);
  EXPECT_FALSE(C->Draw(nullptr));
}

// The pipeline's own handler still runs while the component chains it, and is given back when the component leaves
// the pipeline or goes, so that the pipeline never calls into a component that is gone.
TEST(VDBGraphComponent, ChainsThePipelinesDataChangeAndGivesItBack)
{
  TObjectPtr<TComponent> Form = TComponent::Create<TComponent>();
  auto* Pipeline = TComponent::Create<TppDBPipeline>(*Form);
  int32_t Own = 0;
  Pipeline->OnDataChange = [&](TObject*) { ++Own; };
  auto* C = TComponent::Create<TppVDBGraph>(*Form);
  C->SetDataPipeline(Pipeline);
  C->SetDataPipeline(Pipeline);
  Pipeline->OnDataChange(Pipeline);
  EXPECT_EQ(Own, 1);
  C->SetDataPipeline(nullptr);
  Pipeline->OnDataChange(Pipeline);
  EXPECT_EQ(Own, 2);

  C->SetDataPipeline(Pipeline);
  TObjectDeleter{}(C);
  ASSERT_TRUE(Pipeline->OnDataChange);
  Pipeline->OnDataChange(Pipeline);
  EXPECT_EQ(Own, 3);
  // A pipeline that goes first is simply forgotten.
  auto* Other = TComponent::Create<TppVDBGraph>(*Form);
  Other->SetDataPipeline(Pipeline);
  TObjectDeleter{}(Pipeline);
  EXPECT_EQ(Other->DataPipeline(), nullptr);
}

} // namespace
