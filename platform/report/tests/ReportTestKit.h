#pragma once
// Small reports for the engine's tests: a memory table behind a pipeline, a report on A4 with millimetre units and
// helpers that place components and collect the generated pages.

#include "data/DB.h"
#include "data/MemData.h"
#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppDevice.h"
#include "report/ppDrawCmd.h"
#include "report/ppRegion.h"
#include "report/ppReport.h"

#include "graphics/Metafile.h"

#include <string>
#include <vector>

namespace reporttest {

struct TKit
{
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TIntegerField* Id = AddField<TIntegerField>("Id");
  TWideStringField* Name = AddField<TWideStringField>("Name", 40);
  TMemoField* Notes = AddField<TMemoField>("Notes");
  TDataSource* Source = TComponent::Create<TDataSource>(*Root);
  TppDBPipeline* Pipeline = TComponent::Create<TppDBPipeline>(*Root);
  TppReport* Report = TComponent::Create<TppReport>(*Root);

  TKit()
  {
    Table->Open();
    Source->SetDataSet(Table);
    Pipeline->SetDataSource(Source);
    Report->SetUnits(utMillimeters);
    Report->PrinterSetup().SetPaperName("A4");
    for (TppPrinterSetup* S : {&Report->PrinterSetup()}) {
      S->SetmmMarginTop(10000);
      S->SetmmMarginBottom(10000);
      S->SetmmMarginLeft(10000);
      S->SetmmMarginRight(10000);
    }
  }

  template <class T> T* AddField(const std::string& FieldName, int32_t Size = 0)
  {
    auto* F = TComponent::Create<T>(*Root);
    F->SetFieldName(FieldName);
    if (Size > 0)
      F->SetSize(Size);
    F->SetDataSet(Table);
    return F;
  }

  // Records with Id 1..Count and Name "r<Id>".
  void Fill(int Count)
  {
    for (int I = 1; I <= Count; ++I) {
      Table->Append();
      Id->SetAsInteger(I);
      Name->SetAsString("r" + std::to_string(I));
      Table->Post();
    }
    Table->First();
  }

  // A band of the report with a height in millimetres.
  TppBand* Band(TppBandKind Kind, double HeightMM, TppCustomReport* Target = nullptr)
  {
    TppBand* B = (Target != nullptr ? Target : Report)->CreateBand(Kind);
    B->SetmmHeight(ppMM(HeightMM));
    return B;
  }

  // A component of class T in Band at (left, top) with a size, in millimetres.
  template <class T> T* Add(TppBand* InBand, const std::string& CompName, double L, double T0, double W, double H)
  {
    auto* C = TComponent::Create<T>(*Root);
    C->SetName(CompName);
    C->SetBand(InBand);
    C->SetmmBounds(ppMM(L), ppMM(T0), ppMM(W), ppMM(H));
    return C;
  }

  TppLabel* Label(TppBand* InBand, const std::string& CompName, const std::string& Caption, double L, double T0)
  {
    auto* C = Add<TppLabel>(InBand, CompName, L, T0, 60, 6);
    C->SetCaption(Caption);
    return C;
  }

  // Runs the report to a device that keeps the pages.
  std::vector<TppPagePtr> Generate(TppReport* Which = nullptr)
  {
    TppReport* R = Which != nullptr ? Which : Report;
    std::vector<TppPagePtr> Pages;
    TObjectPtr<TppCallbackDevice> Device = TComponent::Create<TppCallbackDevice>();
    Device->OnReceivePage = [&Pages](TppCallbackDevice&, const TppPagePtr& P) { Pages.push_back(P); };
    Device->SetPublisher(&R->Publisher());
    R->PrintToDevices();
    Device->SetPublisher(nullptr);
    return Pages;
  }
};

// The texts of the page's commands made by the component of that name, lines joined by "|".
inline std::vector<std::string> TextsOf(const TppPage& Page, const std::string& ComponentName)
{
  std::vector<std::string> Result;
  for (TppDrawCommand* C : Page.CommandsOf(ComponentName))
    if (const auto* T = dynamic_cast<const TppDrawText*>(C)) {
      std::string S;
      for (const std::string& L : T->ShownLines())
        S += (S.empty() ? "" : "|") + L;
      Result.push_back(S);
    }
  return Result;
}

inline const TppDrawCommand* FirstOf(const TppPage& Page, const std::string& ComponentName)
{
  const auto C = Page.CommandsOf(ComponentName);
  return C.empty() ? nullptr : C.front();
}

// A custom component in the manner of the graph components: its draw command draws the dataset's current record
// straight onto printer and screen devices (red for odd records, green for even ones) and carries a blue picture
// made at generation for the file devices.
class TRecordDraw : public TppDrawImage
{
  ORVAN_COMPONENT_CLASS(TRecordDraw, TppDrawImage)

public:
  explicit TRecordDraw(TComponent* AOwner) : TppDrawImage(AOwner) {}
  TField* Source = nullptr;
  int Draws = 0;

  bool Draw(TppDevice* aDevice) override
  {
    ++Draws;
    if (Source == nullptr)
      return false;
    if (!Is<TppPrinterDevice>(aDevice) && !Is<TppGraphicsDevice>(aDevice))
      return true;
    if (auto* G = dynamic_cast<TppGraphicsDevice*>(aDevice))
      G->ScaleVertices(*this);
    else
      aDevice->CalcDrawPosition(*this);
    TCanvas& C = *aDevice->Canvas();
    C.Brush().SetColor(Source->AsInteger() % 2 == 1 ? clRed : clLime);
    C.FillRect(DrawRect());
    return true;
  }
};

class TRecordComponent : public TppCustomComponent
{
  ORVAN_COMPONENT_CLASS(TRecordComponent, TppCustomComponent)

public:
  explicit TRecordComponent(TComponent* AOwner) : TppCustomComponent(AOwner)
  {
    SetDrawCommandClass(TRecordDraw::ClassInfo());
  }
  TField* Source = nullptr;

  void PropertiesToDrawCommand(TppDrawCommand* aDrawCommand) override
  {
    TppCustomComponent::PropertiesToDrawCommand(aDrawCommand);
    auto* D = dynamic_cast<TRecordDraw*>(aDrawCommand);
    if (D == nullptr)
      return;
    D->Source = Source;
    D->SetDirectDraw(true);
    TMetafile M;
    M.SetMMWidth(spWidth() * 2540 / 96);
    M.SetMMHeight(spHeight() * 2540 / 96);
    {
      TMetafileCanvas Canvas(M, nullptr);
      Canvas.Brush().SetColor(clBlue);
      Canvas.FillRect(Rect(0, 0, spWidth(), spHeight()));
    }
    D->Picture().SetGraphic(&M);
  }
};

} // namespace reporttest
