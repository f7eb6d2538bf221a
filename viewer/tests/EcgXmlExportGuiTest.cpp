// The ECG XML export: leads found by name in the standard order, the two channels of a two-channel recorder joined
// by their calibration block, a count, lengths and names that agree, the document's typed values, the time zone under
// TZ, and refusals that leave an existing file as it was.

#include "SampleReport.h"
#include "SavingFixture.h"
#include "dmRptTable.h"
#include "dmStrings.h"
#include "tests/BlobFixtures.h"
#include "utExceptions.h"
#include "utPBuffersDB.h"
#include "utTypes.h"
#include "utXML.h"

#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "testing/ScopedEnv.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using savetest::Attempt;
using TSamples = std::vector<int16_t>;

// Exercises the ECG XML export end to end: a test fills the Leads table and the attributes in S,
// exports through M and compares the document read back into Doc. SetLeads replaces the table's
// rows, Export writes File and loads it, and Value and DataNames look into the loaded document, so
// they are of use only after an Export that returned "". S lives through a whole test and the
// export writes into it too, so a setting made for one case holds for the next until it is set
// again.
class EcgXmlExport : public ::testing::Test
{
protected:
  EcgXmlExport()
  {
    // The global has to point at this fixture's strings before the module is initialized and an
    // export runs; the destructor clears it again.
    dtmStrings = FStrings.get();
    M->InitializeModule("/opt/orvan/OrvanReportViewer");
    File = orvantest::MakeTempFolder("ecg") + "/ecg.xml";
    S.XmlFileName = File;
    S.UserCode = "48213";
    S.Category = 1;
    S.MonitorCode = 12;
    S.MonitorType = "CardioTrack 12";
    S.MonitorSN = "SN-1";
    S.EcgDate = EncodeDateTime(2015, 3, 2, 13, 5, 9, 0);
    S.SampleRate = 250;
    S.ADU = 200;
    S.UserEcg.Symptoms = "  palpitations ";
  }
  // The body runs before the members are destroyed, so the global never points at a destroyed
  // FStrings.
  ~EcgXmlExport() override { dtmStrings = nullptr; }

  // The Leads table holds exactly these rows: name, samples and lead type.
  void SetLeads(const std::vector<std::tuple<std::string, TSamples, int32_t>>& Rows)
  {
    // Emptying first lets one test call this again and again without rows of an earlier case
    // staying behind.
    TdtmRptTable::EmptyMemTable(M->TblRptLeads_);
    for (const auto& [Name, Samples, Type] : Rows) {
      M->TblRptLeads_->Append();
      M->TblRptLeads_LeadName->SetAsString(Name);
      M->TblRptLeads_Lead_Data->SetBlobData(samplereport::MakeLeadDataBlob(Samples));
      M->TblRptLeads_LeadType->SetAsInteger(Type);
      M->TblRptLeads_->Post();
    }
  }

  // Exports and reads the document back; the error text, "" without one.
  std::string Export()
  {
    return Attempt([&] {
      // If the export throws, the load is skipped and Doc still holds the document of the last
      // successful export, so a test of a refusal must not look at Value.
      M->SaveToXmlFile(S);
      Doc.LoadFromFile(File);
    });
  }

  // The Value of the element at Path ("Events/Event/ECGInfo/LeadCount").
  std::string Value(const std::string& Path) const
  {
    TXMLNode Node = Doc.DocumentElement();
    // Takes one name per pass and stops early at a missing element. For "Events/Event" the first
    // slash is at 6, which gives "Events" and Start 7; then no slash is left, Slash becomes the
    // size 12, "Event" is taken, and Start 13 ends the loop.
    for (size_t Start = 0; Start <= Path.size() && !Node.IsNull();) {
      const size_t Slash = std::min(Path.find('/', Start), Path.size());
      Node = Node.ChildNodes().FindNode(Path.substr(Start, Slash - Start));
      Start = Slash + 1;
    }
    // The text for a missing element differs from "", so a test that expects "" also proves that
    // the element is there.
    return Node.IsNull() ? "(missing)" : Node.GetAttribute("Value");
  }
  // Unlike Value, this chain does not test for a missing element on its way, so Events, Event and
  // ECGData must exist in the loaded document.
  std::vector<std::string> DataNames() const
  {
    std::vector<std::string> Names;
    for (const TXMLNode& N : Doc.DocumentElement()
                                 .ChildNodes()
                                 .FindNode("Events")
                                 .ChildNodes()
                                 .FindNode("Event")
                                 .ChildNodes()
                                 .FindNode("ECGData")
                                 .ChildNodes())
      Names.push_back(N.NodeName());
    return Names;
  }

  static std::string Hex(const TSamples& Samples)
  {
    // The conversion to unsigned keeps the 16 bits of a negative sample: -1 becomes 65535, which
    // is FFFF in hex.
    std::vector<uint16_t> Words(Samples.begin(), Samples.end());
    return WordsToHex(Words);
  }

  // Declared before M, so it is built first and destroyed after it.
  TObjectPtr<TdtmStrings> FStrings = TComponent::Create<TdtmStrings>();
  TObjectPtr<TdtmRptTable> M = TComponent::Create<TdtmRptTable>();
  TScpAttributes S;
  TXMLDocument Doc;
  std::string File;
};

TEST_F(EcgXmlExport, StandardLeadsComeInTheStandardOrderWhateverTheRowOrder)
{
  const std::vector<std::string> Order = {"V3", "ECG", "aVF", "I",  "V6",  "III", "aVR",
                                          "V1", "II",  "V5",  "V2", "aVL", "V4"};
  std::map<std::string, TSamples> Samples;
  std::vector<std::tuple<std::string, TSamples, int32_t>> Rows;
  for (size_t I = 0; I < Order.size(); ++I) {
    // Each lead gets its own length and its own value, so swapped leads cannot pass: V3 at index 0
    // has 10 samples of -300, V4 at index 12 has 22 samples of 900.
    Samples[Order[I]] = TSamples(10 + I, static_cast<int16_t>(I * 100 - 300));
    Rows.emplace_back(Order[I], Samples[Order[I]], 0);
  }
  SetLeads(Rows);
  ASSERT_EQ(Export(), "");
  const std::string Names = "ECG,I,II,III,aVR,aVL,aVF,V1,V2,V3,V4,V5,V6";
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadNames"), Names);
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadCount"), "13");
  std::string Lengths;
  // Walks the standard order, not the row order, so the expected lengths begin 11,13,18,15 for
  // ECG, I, II and III.
  for (const std::string N : {"ECG", "I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"}) {
    Lengths += (Lengths.empty() ? "" : ",") + std::to_string(Samples[N].size());
    EXPECT_EQ(Value("Events/Event/ECGData/" + N), Hex(Samples[N])) << N;
  }
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadLengths"), Lengths);
  // The loop above finds the 13 expected elements; the size rules out any further one.
  EXPECT_EQ(DataNames().size(), 13u);
  // The export also reports its results in the attributes it was given, not only in the file.
  EXPECT_EQ(S.LeadsNames, Names);
  EXPECT_TRUE(S.Leads.empty()) << "the lead arrays are released";
  EXPECT_EQ(S.Content, "EcgReportContent");
  EXPECT_EQ(S.Comments, "Contain ECG report");
}

TEST_F(EcgXmlExport, TheDocumentsTypedValues)
{
  // A positive, a negative and a two-digit hex value; the expected 0001FFFF00FF is written out
  // below, so this case does not lean on the Hex helper.
  SetLeads({{"I", {1, -1, 255}, 0}});
  S.UserEcg.Inter_Physician_Code = "DR1";
  ASSERT_EQ(Export(), "");
  const TXMLNode Root = Doc.DocumentElement();
  EXPECT_EQ(Root.NodeName(), "ECG");
  std::vector<std::string> Top;
  for (const TXMLNode& N : Root.ChildNodes())
    Top.push_back(N.NodeName());
  // Comparing the whole vector fixes the order of the top elements and allows no others.
  EXPECT_EQ(Top, (std::vector<std::string>{"Filename", "Kesh", "Patient", "DeviceInfo", "Events", "BridgeInfo"}));
  struct TCase
  {
    const char* Path;
    const char* Type;
    const char* Value;
  };
  // Some values differ from what the fixture sets: the file name comes without its folder,
  // category 1 appears as S, and the symptoms have lost their outer spaces.
  for (const TCase& C :
       {TCase{"Filename", "String", "ecg.xml"}, TCase{"Patient/Category", "String", "S"},
        TCase{"DeviceInfo/MonitorCode", "String", "12"}, TCase{"DeviceInfo/Manufacturer", "String", "Castrelo"},
        TCase{"Events/Event/ECGInfo/SRate", "Decimal", "250"}, TCase{"Events/Event/ECGInfo/ADU", "Decimal", "200"},
        TCase{"Events/Event/ECGInfo/Multiplier", "Decimal", "5"},
        TCase{"Events/Event/ECGInfo/DataType", "String", "short"},
        TCase{"Events/Event/ECGInfo/DateTime", "String", "20150302T13:05:09"},
        TCase{"Events/Event/ECGInfo/NotchFilter", "Decimal", ""},
        TCase{"Events/Event/ECGInfo/Pacemaker", "Boolean", "False"},
        TCase{"Events/Event/ECGData/I", "hexbinary", "0001FFFF00FF"},
        TCase{"Events/Event/EventInfo/Symptoms", "String", "palpitations"},
        TCase{"Events/Event/EventInfo/InterPhysicianCode", "String", "DR1"},
        TCase{"BridgeInfo/BridgeAppVersion", "String", ""}}) {
    EXPECT_EQ(Value(C.Path), C.Value) << C.Path;
  }
  EXPECT_EQ(Root.ChildNodes().FindNode("Kesh").GetAttribute("Version"), "3");
  EXPECT_EQ(Root.ChildNodes().FindNode("Events").GetAttribute("EventCount"), "1");
  EXPECT_TRUE(Root.ChildNodes().FindNode("BridgeInfo").ChildNodes().FindNode("BridgeBTAddress").IsNull());
  // The stream gets the same document as the file.
  TMemoryStream Stream;
  // Stream is local to this test while S keeps the pointer, so no export may follow once Stream is
  // gone.
  S.MemoryStream = &Stream;
  S.XmlFileName = File + ".2";
  // Export() would read File back, which this run does not write, so the module is called
  // directly.
  ASSERT_EQ(Attempt([&] { M->SaveToXmlFile(S); }), "");
  EXPECT_EQ(std::vector<uint8_t>(Stream.Memory(), Stream.Memory() + Stream.Size()), ReadFileBytes(File + ".2"));
}

TEST_F(EcgXmlExport, TwoChannelHalvesAreJoinedByTheirCalibrationBlock)
{
  struct TCase
  {
    double SampleRate;
    size_t G; // the sample rate divided by 10, halves to even
    int32_t ResolutionPerMv;
    double AmplitudeRange;
    int16_t Calibration; // halves away from zero
  };
  const TSamples Pre = {1, 2, 3};
  const TSamples Post = {4, 5};
  // The expected calibration values agree with 2^(ResolutionPerMv + 1) / AmplitudeRange, negated:
  // 512 / 2 = 256, 2048 / 4 = 512, and 2 / 4 = 0.5, which rounds away from zero to 1. The rate 25
  // gives 2.5, which rounds to the even 2.
  for (const TCase& C : {TCase{250, 25, 8, 2, -256}, TCase{500, 50, 10, 4, -512}, TCase{25, 2, 0, 4, -1}}) {
    SetLeads({{"Pre", Pre, 0}, {"Post", Post, 0}});
    // Replaces the fixture's code 12, under which Pre and Post rows are not joined.
    S.MonitorCode = 1;
    S.SampleRate = C.SampleRate;
    S.MonitorTypeRec.ResolutionPerMv = C.ResolutionPerMv;
    S.MonitorTypeRec.AmplitudeRange = C.AmplitudeRange;
    ASSERT_EQ(Export(), "");
    TSamples Lead = Pre;
    // The block is three runs of 4 * G samples: zeros, the calibration value, zeros. At 250
    // samples per second that is 3 * 100, and with the 3 samples before and 2 after it the lead
    // has 305.
    Lead.insert(Lead.end(), 4 * C.G, 0);
    Lead.insert(Lead.end(), 4 * C.G, C.Calibration);
    Lead.insert(Lead.end(), 4 * C.G, 0);
    Lead.insert(Lead.end(), Post.begin(), Post.end());
    EXPECT_EQ(Value("Events/Event/ECGInfo/LeadNames"), "CH1") << C.SampleRate;
    EXPECT_EQ(Value("Events/Event/ECGInfo/LeadCount"), "1");
    EXPECT_EQ(Value("Events/Event/ECGInfo/LeadLengths"), std::to_string(5 + 12 * C.G));
    EXPECT_EQ(Value("Events/Event/ECGData/CH1"), Hex(Lead)) << C.SampleRate;
  }
}

TEST_F(EcgXmlExport, BothChannelsOfATwoChannelRecordingAreExported)
{
  // The halves have different lengths and values, so a half joined to the wrong channel shows in
  // the lengths or the data.
  SetLeads({{"Pre CH1", {1}, 0}, {"Post CH1", {2}, 0}, {"Pre CH2", {3}, 0}, {"Post CH2", {4, 4}, 0}});
  S.MonitorCode = 23;
  S.SampleRate = 10;
  S.MonitorTypeRec.ResolutionPerMv = 1;
  S.MonitorTypeRec.AmplitudeRange = 1;
  ASSERT_EQ(Export(), "");
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadNames"), "CH1,CH2");
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadCount"), "2");
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadLengths"), "14,15");
  // With G = 1 each run has 4 samples, and 2^2 / 1 gives -4; the lead is 1 + 12 + 2 = 15 samples
  // long.
  EXPECT_EQ(Value("Events/Event/ECGData/CH2"), Hex({3, 0, 0, 0, 0, -4, -4, -4, -4, 0, 0, 0, 0, 4, 4}));
}

// Failed: the export read a lead with the other graph set's reader than the page: a sound lead in the aligned layout
// the PGraph writer uses ended the export with "Curve.ReadValues error", a lead the page could not read ended it with
// the same words, naming nothing, and one of the data type 99 was exported with its samples while the page drew a
// flat line. A lead is now exported with the samples the page shows, or refused as the report is when it is opened.
TEST_F(EcgXmlExport, ALeadIsExportedAsThePageShowsItOrRefusedByName)
{
  // Fill runs between Append and Post, so it writes into the row being added.
  const auto OneLead = [&](const std::function<void()>& Fill) {
    TdtmRptTable::EmptyMemTable(M->TblRptLeads_);
    M->TblRptLeads_->Append();
    M->TblRptLeads_LeadName->SetAsString("I");
    Fill();
    M->TblRptLeads_->Post();
  };
  // X stays empty and is written ahead of Y; both go into the same field and carry the password of
  // the lead blobs.
  OneLead([&] {
    TDBBuffer X(btFloat, 0, 0), Y(btSmallInt, 0, 0);
    X.Password = Y.Password = LeadBlobPassword;
    for (const int16_t V : std::initializer_list<int16_t>{7, -8, 9})
      Y.AddSmallInt(V);
    TMemoryStream Stream;
    X.BWrite(&Stream, 0, M->TblRptLeads_Lead_Data);
    Y.BWrite(&Stream, 0, M->TblRptLeads_Lead_Data);
  });
  // Stops the test if the writer ever produces another layout, since the export below would then
  // prove nothing about this one.
  ASSERT_EQ(M->TblRptLeads_Lead_Data->AsBytes().at(16 + 10), 88) << "the aligned layout";
  ASSERT_EQ(Export(), "");
  EXPECT_EQ(Value("Events/Event/ECGData/I"), Hex({7, -8, 9}));

  for (const blobfixtures::TDamagedLead& D : blobfixtures::DamagedLeads()) {
    OneLead([&] { M->TblRptLeads_Lead_Data->SetAsBytes(D.Field); });
    EXPECT_EQ(Export(), "The lead \"I\" in row 1 of the Leads table cannot be read: Damaged sample blob: " + D.Fault)
        << D.What;
  }
}

TEST_F(EcgXmlExport, CountLengthsAndNamesDescribeTheStoredLeadsOnly)
{
  struct TCase
  {
    const char* What;
    std::vector<std::tuple<std::string, TSamples, int32_t>> Rows;
    const char* Names;
    const char* Lengths;
  };
  const std::vector<TCase> Cases = {
      {"no leads", {}, "", ""},
      {"a second II and an unknown name", {{"II", {1, 1}, 0}, {"II", {2}, 0}, {"X9", {3}, 0}}, "II", "2"},
      // With exactly two pre/post rows, rows named II are passed over.
      {"pre and post rows", {{"I", {1}, 0}, {"II", {2}, 0}, {"Pre", {3}, 4}, {"Post", {4}, 6}}, "I", "1"},
  };
  for (const TCase& C : Cases) {
    SetLeads(C.Rows);
    ASSERT_EQ(Export(), "") << C.What;
    EXPECT_EQ(Value("Events/Event/ECGInfo/LeadNames"), C.Names) << C.What;
    EXPECT_EQ(Value("Events/Event/ECGInfo/LeadLengths"), C.Lengths) << C.What;
    // Each case expects either no name or a single one, so the count is 0 or 1.
    const size_t Count = std::string(C.Names).empty() ? 0 : 1;
    EXPECT_EQ(Value("Events/Event/ECGInfo/LeadCount"), std::to_string(Count)) << C.What;
    EXPECT_EQ(DataNames().size(), Count) << C.What;
  }

  // The 13-lead sample: 13 rows, two of them named II.
  TdtmRptTable::EmptyMemTable(M->TblRptLeads_);
  M->TblScp_->Open();
  samplereport::FillSampleReport(*M, 2);
  ASSERT_EQ(Export(), "");
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadCount"), "12");
  EXPECT_EQ(Value("Events/Event/ECGInfo/LeadNames"), "I,II,III,aVR,aVL,aVF,V1,V2,V3,V4,V5,V6");
  EXPECT_EQ(DataNames().size(), 12u);
}

TEST_F(EcgXmlExport, RecordsThatCannotBeExportedLeaveTheOldFile)
{
  WriteFileBytes(File, std::vector<uint8_t>{'o', 'l', 'd'});
  // The rows themselves are sound, so the refusals below come from the settings in S.
  SetLeads({{"Pre", {1}, 0}, {"Post", {2}, 0}});
  S.MonitorCode = 10;
  struct TCase
  {
    double SampleRate;
    int32_t ResolutionPerMv;
    double AmplitudeRange;
    const char* Error;
  };
  // A resolution of 16 with range 1 gives 2^17 = 131072, more than a 16-bit sample holds; a tenth
  // of the rate 1e12 is 1e11, more than a 32-bit count holds.
  for (const TCase& C : {TCase{250, 8, 0, "SaveP12iToXml(Invalid amplitude range or resolution)"},
                         TCase{250, 16, 1, "SaveP12iToXml(Calibration value out of range)"},
                         TCase{-250, 8, 2, "SaveP12iToXml(Invalid sample rate)"},
                         TCase{1e12, 8, 2, "SaveP12iToXml(Invalid sample rate)"}}) {
    S.SampleRate = C.SampleRate;
    S.MonitorTypeRec.ResolutionPerMv = C.ResolutionPerMv;
    S.MonitorTypeRec.AmplitudeRange = C.AmplitudeRange;
    EXPECT_EQ(Export(), C.Error);
    // The lead arrays are released after a refusal as well as after a success.
    EXPECT_TRUE(S.Leads.empty());
    EXPECT_EQ(ReadFileBytes(File), (std::vector<uint8_t>{'o', 'l', 'd'}));
  }
  S.XmlFileName.clear();
  // S still has the rate 1e12 of the last case, so this text also shows that the file name is
  // checked before the sample rate.
  EXPECT_EQ(Export(), "SaveP12iToXml(No XML file name)");
}

TEST_F(EcgXmlExport, TheBridgesTimeZoneFollowsTZ)
{
  SetLeads({});
  // POSIX counts TZ offsets westward, so XXX-1 lies one hour east of UTC and reads +1.00. The
  // digits after the point are minutes, not a fraction: +5.30 is five and a half hours.
  for (const auto& [TZ, Text] : {std::pair{"XXX-1", "+1.00"}, std::pair{"XXX+5", "-5.00"},
                                 std::pair{"XXX-5:30", "+5.30"}, std::pair{"UTC0", "+0.00"}}) {
    // Zone must stay alive until Export has run, as the export reads the time zone then.
    const orvantest::TScopedEnv Zone("TZ", TZ);
    ASSERT_EQ(Export(), "");
    EXPECT_EQ(Value("BridgeInfo/BridgeTimeZone"), Text) << TZ;
  }
  struct TCase
  {
    int32_t Bias;
    const char* Inverted;
    const char* Plain;
  };
  // The bias is in minutes, and the flag turns the sign: -765 is 12 * 60 + 45, so it reads +12.45
  // inverted and -12.45 plain. Zero keeps its plus sign either way.
  for (const TCase& C : {TCase{0, "+0.00", "+0.00"}, TCase{-60, "+1.00", "-1.00"}, TCase{330, "-5.30", "+5.30"},
                         TCase{-765, "+12.45", "-12.45"}}) {
    EXPECT_EQ(TimeZoneBiasToText(C.Bias, true), C.Inverted) << C.Bias;
    EXPECT_EQ(TimeZoneBiasToText(C.Bias, false), C.Plain) << C.Bias;
  }
  EXPECT_EQ(TwoDigits(7), "07");
  // Two is the least width, not a limit: longer numbers are not cut.
  EXPECT_EQ(TwoDigits(123), "123");
}

} // namespace
