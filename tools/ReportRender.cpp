// Renders a small report, built in code, to a PDF document and to PNG page images, for tests and for looking at.
//
// Usage: report-render <output folder> [records]
// Writes <folder>/sample.pdf and <folder>/sample_<n>.png (one per page); prints the file names. Exit code 0 on
// success, 1 on a failure (with the message on the error stream), 2 on wrong arguments.

#include "data/DB.h"
#include "data/MemData.h"
#include "report/ppBands.h"
#include "report/ppCtrls.h"
#include "report/ppDB.h"
#include "report/ppImageDevice.h"
#include "report/ppPDFDevice.h"
#include "report/ppRegion.h"
#include "report/ppReport.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <QGuiApplication>
#include <cstdlib>
#include <iostream>

namespace {

// The field gets its name and size before it joins the table, and main opens the table only after
// all four fields exist. A Size of 0 leaves the size the field type starts with.
template <class T> T* Field(TComponent& Root, TDataSet* Table, const char* Name, int32_t Size = 0)
{
  auto* F = TComponent::Create<T>(Root);
  F->SetFieldName(Name);
  if (Size > 0)
    F->SetSize(Size);
  F->SetDataSet(Table);
  return F;
}

// The four numbers are left, top, width and height in millimetres, which ppMM converts to the
// report's own measure. The top is called T0 because T is the template's type. The component's
// owner is Root, not the band.
template <class T> T* Place(TComponent& Root, TppBand* Band, const char* Name, double L, double T0, double W, double H)
{
  auto* C = TComponent::Create<T>(Root);
  C->SetName(Name);
  C->SetBand(Band);
  C->SetmmBounds(ppMM(L), ppMM(T0), ppMM(W), ppMM(H));
  return C;
}

// The 80 by 6 mm box is only a starting size, since the label sizes itself to its text. The label
// is returned so that a caller can restyle it or put it in a region.
TppLabel* Caption(TComponent& Root, TppBand* Band, const char* Name, const char* Text, double L, double T0,
                  int32_t Size = 10, bool Bold = false)
{
  auto* C = Place<TppLabel>(Root, Band, Name, L, T0, 80, 6);
  C->SetCaption(Text);
  C->SetAutoSize(true);
  C->SetTransparent(true);
  C->Font().SetSize(Size);
  if (Bold)
    C->Font().SetStyle({fsBold});
  return C;
}

// A lead list: a header with the title and the page counter, one detail row per lead with its name, a coloured
// bar, a check box and a note, a footer with the print date, and a summary with remarks and the list again as a
// subreport.
void BuildReport(TComponent& Root, TppReport& Report, TppDataPipeline& Pipeline, int Records, TDataSet& Table,
                 TField& Id, TField& Lead, TField& Inverted, TField& Note)
{
  // Millimetres are set for the main report here and again for the child report below, which has
  // units of its own.
  Report.SetUnits(utMillimeters);
  TppPrinterSetup& S = Report.PrinterSetup();
  S.SetPaperName("A4");
  S.SetOrientation(poLandscape);
  Report.SetDataPipeline(&Pipeline);

  TppBand* Header = Report.CreateBand(bkHeader);
  Header->SetmmHeight(ppMM(25));
  // SetStyle replaces the whole style set, so fsBold is repeated here; fsUnderline alone would
  // undo the bold that Caption has just set.
  Caption(Root, Header, "Title", "ECG Report", 0, 0, 14, true)->Font().SetStyle({fsBold, fsUnderline});
  auto* PageSet = Place<TppSystemVariable>(Root, Header, "PageSet", 230, 2, 50, 6);
  PageSet->SetVarType(vtPageSetDesc);
  PageSet->SetAlignment(taRightJustified);
  auto* Rule = Place<TppLine>(Root, Header, "HeaderRule", 0, 20, 284, 2);
  Rule->SetWeight(1.5);

  TppBand* Detail = Report.CreateBand(bkDetail);
  Detail->SetmmHeight(ppMM(12));
  // The 12 mm is the designed height. With a dynamic height the band follows its contents, so a
  // stretched note pushes the next rows down instead of running into them.
  Detail->SetPrintHeight(phDynamic);
  auto* Name = Place<TppDBText>(Root, Detail, "LeadName", 2, 2, 30, 6);
  Name->SetDataPipeline(&Pipeline);
  Name->SetDataField("LeadName");
  Name->Font().SetStyle({fsBold});
  auto* Bar = Place<TppShape>(Root, Detail, "Bar", 35, 2, 40, 6);
  Bar->SetShape(stRoundRect);
  Bar->Brush().SetColor(clSkyBlue);
  auto* Check = Place<TppDBCheckBox>(Root, Detail, "Inverted", 80, 2, 5, 5);
  Check->SetDataPipeline(&Pipeline);
  Check->SetDataField("Inverted");
  auto* Memo = Place<TppDBMemo>(Root, Detail, "Note", 90, 2, 190, 6);
  Memo->SetDataPipeline(&Pipeline);
  Memo->SetDataField("Note");
  // Works together with the band's dynamic height: the memo grows to fit its text and the band
  // grows with it.
  Memo->SetStretch(true);

  TppBand* Footer = Report.CreateBand(bkFooter);
  Footer->SetmmHeight(ppMM(10));
  auto* Printed = Place<TppSystemVariable>(Root, Footer, "Printed", 0, 3, 80, 6);
  Printed->SetVarType(vtPrintDateTime);
  Printed->SetDisplayFormat("\"Printed: \"dd/mm/yyyy hh:nn");

  TppBand* Summary = Report.CreateBand(bkSummary);
  // The remarks and the second list start on a page of their own, however much room the last
  // detail page has left.
  Summary->SetNewPage(true);
  Summary->SetmmHeight(ppMM(40));
  auto* Box = Place<TppRegion>(Root, Summary, "RemarksBox", 0, 0, 284, 20);
  // The box grows with the remarks inside it, so its 20 mm is a starting height too.
  Box->SetStretch(true);
  Box->SetmmBottomOffset(ppMM(4));
  Caption(Root, Summary, "RemarksTitle", "Remarks:", 2, 1, 12, true)->SetRegion(Box);
  auto* Remarks = Place<TppMemo>(Root, Summary, "Remarks", 2, 8, 278, 5);
  Remarks->SetStretch(true);
  Remarks->SetRegion(Box);
  Remarks->Lines().Add("Sinus rhythm. The measurements of this report were made by the recording device; the leads "
                       "above are listed with their inversion and the notes written for them.");
  Remarks->Lines().Add(std::to_string(Records) + " leads were recorded.");
  auto* List = Place<TppSubReport>(Root, Summary, "LeadList", 0, 25, 150, 10);
  // The list is placed at 25 mm, 5 mm below the box's designed bottom edge at 20 mm. Tying it to
  // Box moves it down when the remarks stretch the box, so the two do not overlap.
  List->SetShiftRelativeTo(Box);
  TppChildReport* Child = List->CreateChildReport();
  Child->SetUnits(utMillimeters);
  // The child report reads the same pipeline as the main report, so the rows are gone through a
  // second time for the summary's list.
  Child->SetDataPipeline(&Pipeline);
  TppBand* ChildTitle = Child->CreateBand(bkTitle);
  ChildTitle->SetmmHeight(ppMM(8));
  Caption(Root, ChildTitle, "ListTitle", "Leads:", 2, 1, 11, true);
  TppBand* ChildDetail = Child->CreateBand(bkDetail);
  ChildDetail->SetmmHeight(ppMM(6));
  auto* ListName = Place<TppDBText>(Root, ChildDetail, "ListName", 6, 0, 60, 5);
  ListName->SetDataPipeline(&Pipeline);
  ListName->SetDataField("LeadName");

  static const char* Leads[] = {"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
  // The rows are added after the layout is complete; the bands need only the pipeline and the
  // field names. With Records at 0 the loop adds nothing and the table stays empty.
  for (int I = 1; I <= Records; ++I) {
    Table.Append();
    Id.SetAsInteger(I);
    // The twelve names repeat with a round number from the second round on. Record 12 is "V6";
    // record 14 takes index 13 % 12 = 1 and round 13 / 12 + 1 = 2, giving "II (2)".
    Lead.SetAsString(std::string(Leads[(I - 1) % 12]) + (I > 12 ? " (" + std::to_string((I - 1) / 12 + 1) + ")" : ""));
    Inverted.SetAsBoolean(I % 3 == 0);
    // Every fourth record gets a note long enough to wrap, so that short and stretched rows are
    // mixed on one page.
    Note.SetAsString(I % 4 == 0 ? "Note " + std::to_string(I) +
                                      ": a longer remark that needs more than one line, so that the detail band grows "
                                      "with its memo and the following rows move down the page accordingly."
                                : "Note " + std::to_string(I));
    Table.Post();
  }
}

} // namespace

int main(int argc, char** argv)
{
  // Qt picks its platform plugin while the application object is constructed, so the variable has
  // to be set before that. A value already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Constructed before the arguments are counted, because Qt removes the options it recognises
  // from argc and argv.
  QGuiApplication App(argc, argv);
  if (argc < 2 || argc > 3) {
    std::cerr << "Usage: report-render <output folder> [records]" << std::endl;
    return 2;
  }
  const std::string Folder = ExcludeTrailingPathDelimiter(argv[1]);
  int Records = 30;
  // Text that is no whole number and a negative count are both refused; 0 is accepted and gives a
  // report without detail rows.
  if (argc == 3 && (!TryStrToInt(argv[2], Records) || Records < 0)) {
    std::cerr << "The number of records must be a whole number from 0" << std::endl;
    return 2;
  }
  try {
    if (!DirectoryExists(Folder) && !ForceDirectories(Folder))
      throw EInOutError("Cannot create the folder " + Folder);
    // Root owns the table, its fields, the data source, the pipeline and the report. The two
    // devices below are held separately and, being declared later, are destroyed before it.
    TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
    auto* Table = TComponent::Create<TdxMemData>(*Root);
    TField* Id = Field<TIntegerField>(*Root, Table, "Id");
    TField* Lead = Field<TWideStringField>(*Root, Table, "LeadName", 20);
    TField* Inverted = Field<TBooleanField>(*Root, Table, "Inverted");
    TField* Note = Field<TMemoField>(*Root, Table, "Note");
    Table->Open();
    auto* Source = TComponent::Create<TDataSource>(*Root);
    Source->SetDataSet(Table);
    auto* Pipeline = TComponent::Create<TppDBPipeline>(*Root);
    Pipeline->SetDataSource(Source);
    auto* Report = TComponent::Create<TppReport>(*Root);
    BuildReport(*Root, *Report, *Pipeline, Records, *Table, *Id, *Lead, *Inverted, *Note);

    TObjectPtr<TppPDFDevice> Pdf = TComponent::Create<TppPDFDevice>();
    Pdf->SetFileName(Folder + "/sample.pdf");
    Pdf->PDFSettings().SetTitle("Sample report");
    TObjectPtr<TppPNGDevice> Png = TComponent::Create<TppPNGDevice>();
    Png->SetFileName(Folder + "/sample.png");
    // Both devices listen to the same publisher, so the single PrintToDevices call generates the
    // report once and feeds the PDF and the images together.
    Pdf->SetPublisher(&Report->Publisher());
    Png->SetPublisher(&Report->Publisher());
    Report->PrintToDevices();
    Pdf->SetPublisher(nullptr);
    Png->SetPublisher(nullptr);
    std::cout << Folder << "/sample.pdf" << std::endl;
    // The number of images depends on how many pages the run produced, so the names are taken from
    // the device afterwards.
    for (const std::string& F : Png->FileNames())
      std::cout << F << std::endl;
  } catch (const std::exception& E) {
    std::cerr << E.what() << std::endl;
    return 1;
  }
  return 0;
}
