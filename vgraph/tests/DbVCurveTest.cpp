/*
 * Tests how TDbVCurve loads and stores curve samples in a blob field of an in-memory table. Most
 * tests build a TLeads, append records through a curve or as crafted bytes, move the table, and
 * compare the samples a curve then holds. A lead is two buffers back to back, X then Y, each
 * starting with a 16-byte prefix; with an empty X, the Y archive begins at byte 32. Moving to
 * another record makes bound curves reload, so the order of table moves, assignments and writes
 * matters. The field's Tag is shared state: two reserved values mark a read or write in progress,
 * and other values must survive.
 */
#include "VCurve.h"

#include "BlobFixtures.h"
#include "DeferredLeadBlob.h"
#include "utPBuffersDB.h"
#include "zip/ZipError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using namespace blobfixtures;

namespace {

using Samples = std::vector<int16_t>;

// A sine of amplitude 900 plus a sawtooth of 0 to 6, which makes lost or swapped samples likely to
// show. Sample 0 is 0 and sample 1 is 24 + 1 = 25; the range stays well inside int16_t.
Samples Wave(int32_t N)
{
  Samples S;
  for (int32_t I = 0; I < N; ++I)
    S.push_back(static_cast<int16_t>(std::lround(900 * std::sin(I / 37.0)) + I % 7));
  return S;
}

Samples YSamples(TVCurve& C)
{
  Samples S;
  for (int32_t I = 0; I < C.YValues()->Count(); ++I)
    S.push_back(C.YValues()->GetAsSmallint(I));
  return S;
}

// A lead blob: an empty X blob, then Y.
std::vector<uint8_t> LeadBytes(const TCraft& Y)
{
  // A default header stands for a buffer without samples, so the prefix alone is the whole X blob
  // and Y follows directly.
  const auto Prefix = EncodeBlobPrefix(TBlobPrefixHeader{});
  std::vector<uint8_t> Bytes(Prefix.begin(), Prefix.end());
  const std::vector<uint8_t> B = CraftBlob(Y);
  Bytes.insert(Bytes.end(), B.begin(), B.end());
  return Bytes;
}

TCraft SmallIntLead(const std::vector<int16_t>& Values)
{
  TCraft Craft;
  // The header's count agrees with the samples here; tests for damaged blobs change one of the two
  // afterwards.
  Craft.Body = SmallIntHeader(static_cast<int32_t>(Values.size()));
  Craft.Samples = SmallIntBytes(Values);
  return Craft;
}

std::unique_ptr<TVBuffer> BufferOf(const Samples& S)
{
  auto B = std::make_unique<TVBuffer>(btSmallInt, 0, 100);
  for (int16_t V : S)
    B->AddSmallInt(V);
  return B;
}

// A leads table: "Lead_Data" (blob) and "Piece" (integer), with a data source.
struct TLeads
{
  // Owns the table, fields, source and the curves made by Curve(). It has to be declared first,
  // because the initialisers below use it.
  TObjectPtr<TComponent> Root = TComponent::Create<TComponent>();
  TdxMemData* Table = TComponent::Create<TdxMemData>(*Root);
  TBlobField* LeadData = TComponent::Create<TBlobField>(*Root);
  TIntegerField* Piece = TComponent::Create<TIntegerField>(*Root);
  TDataSource* Source = TComponent::Create<TDataSource>(*Root);

  // The fields are attached while the table is still closed, and the source is connected last.
  TLeads()
  {
    LeadData->SetFieldName("Lead_Data");
    LeadData->SetDataSet(Table);
    Piece->SetFieldName("Piece");
    Piece->SetDataSet(Table);
    Table->Open();
    Source->SetDataSet(Table);
  }

  // A curve on Lead_Data with samples of type btSmallInt (it reads the current record at once).
  TDbVCurve* Curve(TPointsMode Mode = pmValuesY, TAsCurveOptions Options = {})
  {
    auto* C = TComponent::Create<TDbVCurve>(*Root);
    C->SetDataTypeY(btSmallInt);
    C->SetPointsMode(Mode);
    C->SetAsCurveOptions(Options);
    // The binding comes last, because it triggers a read that must already see the type, mode and
    // options set above.
    C->SetDataSource(Source);
    C->SetDataField("Lead_Data");
    return C;
  }

  // Appends a record whose lead, written through a data-aware curve, holds S.
  void AppendLead(const Samples& S, int32_t PieceNo = 0)
  {
    TDbVCurve* Writer = Curve();
    Table->Append();
    // Assigned after Append, since the new empty record is read into the bound writer and would
    // wipe samples assigned earlier.
    const auto Y = BufferOf(S);
    Writer->AssignValues(nullptr, Y.get());
    EXPECT_TRUE(Writer->WriteValues());
    Piece->SetAsInteger(PieceNo);
    Table->Post();
    // Freed at once, so that it does not follow the table's later moves.
    TObjectDeleter()(Writer);
  }

  // Stores the bytes as they are, without a curve, so a test can put a malformed lead into the
  // field.
  void AppendBytes(const std::vector<uint8_t>& Bytes)
  {
    Table->Append();
    TBytesStream S(Bytes);
    LeadData->LoadFromStream(S);
    Table->Post();
  }

  std::vector<uint8_t> Bytes() const
  {
    TBytesStream S;
    LeadData->SaveToStream(S);
    return S.Bytes();
  }
};

TEST(TDbVCurveTest, ALeadWrittenByTheCurveReadsBackThroughBothGraphSets)
{
  TLeads L;
  const Samples Lead = Wave(2500);
  L.AppendLead(Lead);
  TDbVCurve* Reader = L.Curve();
  L.Table->First(); // the record change reads the field
  EXPECT_EQ(YSamples(*Reader), Lead);
  EXPECT_EQ(Reader->DataTypeY(), btSmallInt);
  EXPECT_EQ(Reader->PointsCount(), 2500);
  EXPECT_FALSE(Reader->ValuesUnreadable());

  const std::vector<uint8_t> Bytes = L.Bytes();
  const std::vector<uint8_t> EmptyX{0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x40, 76, 0, 0, 0, 0, 0};
  // Two prefixes take 32 bytes, so anything more is Y's archive. The assertion also keeps the
  // 16-byte slice below within the data.
  ASSERT_GT(Bytes.size(), 32u);
  EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + 16), EmptyX);

  // The reader of the other graph set.
  TDBBuffer X(btFloat, 0, 0), Y(btFloat, 0, 0);
  X.Password = LeadPassword;
  Y.Password = LeadPassword;
  TBytesStream S(Bytes);
  // Both reads use the same stream, so X has to be read first to bring it to the start of Y. Y's
  // result includes 5000 bytes for 2500 samples of 2 bytes each.
  EXPECT_EQ(X.BRead(&S, 0, nullptr), 0);
  EXPECT_EQ(Y.BRead(&S, 0, nullptr), 76 + 5000);
  ASSERT_EQ(Y.Count(), 2500);
  // The buffer was created as btFloat; the type found in the blob has replaced it.
  EXPECT_EQ(Y.DataType(), btSmallInt);
  for (int32_t I = 0; I < 2500; ++I)
    ASSERT_EQ(Y.GetAsSmallint(I), Lead[static_cast<size_t>(I)]) << I;
}

TEST(TDbVCurveTest, CuttingALeadIntoPiecesKeepsEverySampleOnceInOrder)
{
  struct Case
  {
    // PieceLength holds for all pieces but the last, which takes what is left: 10000 samples in 3
    // pieces give 3333, 3333 and 10000 - 6666 = 3334.
    int32_t Length, Pieces, PieceLength;
    std::vector<int32_t> Sizes;
  };
  const std::vector<Case> Cases{
      {10000, 3, 10000 / 3, {3333, 3333, 3334}},
      {25000, 3, 10000, {10000, 10000, 5000}},
      {500, 3, 0, {0, 0, 500}}, // a piece length of 0: the last piece holds the whole lead
      {7, 1, 7, {7}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Length) + " samples in " + std::to_string(C.Pieces) + " pieces");
    TLeads L;
    const Samples Lead = Wave(C.Length);
    // Pieces are numbered from 0, so 99 identifies the undivided lead.
    L.AppendLead(Lead, 99);
    // The tools of the division: a data-aware curve on the leads and a plain one for the piece.
    TDbVCurve* Divider = L.Curve(pmValuesXY);
    auto* Temp = TComponent::Create<TVCurve>(*L.Root);
    Temp->SetDataTypeY(btSmallInt);

    L.Table->First();
    ASSERT_EQ(Divider->YValues()->Count(), C.Length);
    int32_t Start = 0;
    // Cuts Count samples from Start into a new record. The copy to Temp must come before Insert,
    // because Insert empties the divider. The new record lands in front of the lead, so Next
    // returns to the lead and reloads the divider for the next cut, and the pieces end up in
    // order.
    auto AppendPiece = [&](int32_t Count, int32_t PieceNo) {
      Temp->Reset();
      Divider->CopyTo(Temp, Start, Count, true);
      L.Table->Insert(); // the divider reads the empty new record
      EXPECT_EQ(Divider->YValues()->Count(), 0);
      Divider->AssignValues(nullptr, Temp->YValues());
      EXPECT_TRUE(Divider->WriteValues());
      L.Piece->SetAsInteger(PieceNo);
      L.Table->Post();
      L.Table->Next(); // the undivided lead again
      Start += Count;
    };
    // With one piece this loop does not run and the call after it takes the whole lead. With a
    // piece length of 0 it still adds records, each without samples.
    for (int32_t P = 0; P < C.Pieces - 1; ++P)
      AppendPiece(C.PieceLength, P);
    // Makes sure the table is back on the undivided lead, which is cut once more and then deleted.
    ASSERT_EQ(L.Piece->AsInteger(), 99);
    AppendPiece(Divider->YValues()->Count() - Start, C.Pieces - 1);
    L.Table->Delete();

    ASSERT_EQ(L.Table->RecordCount(), C.Pieces);
    TDbVCurve* Reader = L.Curve();
    Samples Joined;
    std::vector<int32_t> Sizes;
    // Each move reloads Reader, so its samples belong to the current record. Sizes.size() is the
    // expected piece number until this piece's size is pushed.
    for (L.Table->First(); !L.Table->Eof(); L.Table->Next()) {
      EXPECT_EQ(L.Piece->AsInteger(), static_cast<int32_t>(Sizes.size()));
      const Samples Piece = YSamples(*Reader);
      Sizes.push_back(static_cast<int32_t>(Piece.size()));
      Joined.insert(Joined.end(), Piece.begin(), Piece.end());
    }
    EXPECT_EQ(Sizes, C.Sizes);
    EXPECT_EQ(Joined, Lead);
  }
}

// The body of a lead blob's Y buffer (after the 16 bytes of the empty X blob and its own prefix).
std::vector<uint8_t> YBody(const std::vector<uint8_t>& Lead)
{
  TMemoryStream Archive;
  // Lead must be at least 32 bytes long, or the length goes negative.
  Archive.WriteBuffer(Lead.data() + 32, static_cast<int64_t>(Lead.size()) - 32);
  // Writing left the position at the end; unpacking has to start at the beginning.
  Archive.SetPosition(0);
  TMemoryStream Body;
  UnzipBlobBody(Archive, Body, LeadPassword);
  Body.SetPosition(0);
  return Body.ReadBytes(Body.Size());
}

// A piece whose blob waits until its bytes are read: its samples read in the clear through both graph sets, and its
// bytes, once read, are the blob WriteValues writes but for the random bytes of the encryption header.
TEST(TDbVCurveTest, ADeferredBlobReadsAsTheBlobWriteValuesWrites)
{
  // A long lead, an empty one and a single negative sample.
  for (const Samples& Lead : {Wave(2500), Samples{}, Samples{-7}}) {
    SCOPED_TRACE(std::to_string(Lead.size()) + " samples");
    // A writer that has read a lead, as the divider has: its buffers hold the lead password.
    TLeads L;
    L.AppendLead({1});
    L.Table->First();
    TDbVCurve* Writer = L.Curve(pmValuesXY);
    const auto Y = BufferOf(Lead);
    // Leaves three records: the lead {1}, then the sealed blob, then the deferred one. The moves
    // below rely on this order.
    for (const bool Deferred : {false, true}) {
      L.Table->Append();
      Writer->AssignValues(nullptr, Y.get());
      ASSERT_TRUE(Deferred ? Writer->WriteValuesDeferred() : Writer->WriteValues());
      L.Table->Post();
    }
    L.Table->First();
    L.Table->Next();
    const std::vector<uint8_t> Sealed = L.Bytes();
    // A sealed blob gives null even with the right password, which is how the two kinds are told
    // apart.
    ASSERT_EQ(TDeferredLeadBlob::Of(*L.LeadData, LeadPassword), nullptr);
    L.Table->Next();
    const TDeferredLeadBlob* Plain = TDeferredLeadBlob::Of(*L.LeadData, LeadPassword);
    ASSERT_NE(Plain, nullptr);

    TDbVCurve* Reader = L.Curve();
    EXPECT_EQ(YSamples(*Reader), Lead);
    EXPECT_FALSE(Reader->ValuesUnreadable());
    TDBBuffer PX(btFloat, 0, 0), PY(btFloat, 0, 0);
    // The plain form is checked before L.Bytes() is called below, because reading the field's
    // bytes is what seals the blob.
    TBytesStream S(Plain->Plain());
    PX.ReadPlainBlob(S);
    PY.ReadPlainBlob(S);
    ASSERT_EQ(PY.Count(), static_cast<int32_t>(Lead.size()));
    for (int32_t I = 0; I < PY.Count(); ++I)
      ASSERT_EQ(PY.GetAsSmallint(I), Lead[static_cast<size_t>(I)]) << I;

    const std::vector<uint8_t> Bytes = L.Bytes();
    // Size and prefixes are compared directly, but the archives only after unpacking, since their
    // encryption headers differ.
    ASSERT_EQ(Bytes.size(), Sealed.size());
    EXPECT_EQ(std::vector<uint8_t>(Bytes.begin(), Bytes.begin() + 32),
              std::vector<uint8_t>(Sealed.begin(), Sealed.begin() + 32));
    if (!Lead.empty()) {
      EXPECT_EQ(YBody(Bytes), YBody(Sealed));
    }
    // Sealing again would draw new random bytes, so two equal reads show that the first result was
    // kept.
    EXPECT_EQ(Bytes, L.Bytes()) << "sealed once";
  }
}

// A reader of another password reads a deferred blob as it reads the sealed one: it cannot.
TEST(TDbVCurveTest, ADeferredBlobOpensOnlyWithItsPassword)
{
  TLeads L;
  L.AppendLead({1});
  L.Table->First();
  TDbVCurve* Writer = L.Curve(pmValuesXY);
  L.Table->Append();
  const auto Y = BufferOf({4, 5, 6});
  Writer->AssignValues(nullptr, Y.get());
  ASSERT_TRUE(Writer->WriteValuesDeferred());
  L.Table->Post();
  // With a password that does not match, Of gives null just as it does for a sealed blob.
  EXPECT_EQ(TDeferredLeadBlob::Of(*L.LeadData, "other"), nullptr);
  // Binding reads this record under the default password without trouble; it is the explicit read
  // after the password change that throws.
  TDbVCurve* Stranger = L.Curve();
  Stranger->SetPassword("other");
  EXPECT_THROW((void)Stranger->ReadValues(), EZipArchiveError);
}

TEST(TDbVCurveTest, PiecesAreWrittenUnderTheLeadPassword)
{
  TLeads L;
  L.AppendBytes(LeadBytes(SmallIntLead({3, -5, 7})));
  // Reading the crafted lead comes first, so the divider writes its piece with buffers that have
  // already been through a read.
  TDbVCurve* Divider = L.Curve(pmValuesXY);
  L.Table->First();
  ASSERT_EQ(YSamples(*Divider), (Samples{3, -5, 7}));
  L.Table->Insert();
  const auto Y = BufferOf({1, 2});
  Divider->AssignValues(nullptr, Y.get());
  ASSERT_TRUE(Divider->WriteValues());
  L.Table->Post();

  TDbVCurve* Stranger = L.Curve();
  Stranger->SetPassword("other");
  // The tag has to be 5 again even though the read ends in an exception.
  L.LeadData->SetTag(5);
  EXPECT_THROW((void)Stranger->ReadValues(), EZipArchiveError);
  EXPECT_EQ(L.LeadData->Tag(), 5);
}

TEST(TDbVCurveTest, NullFieldsReadAsEmptyAndGuardsRefuse)
{
  TLeads L;
  L.AppendLead({1, 2, 3});
  L.Table->Append();
  L.Table->Post(); // a record without lead
  TDbVCurve* C = L.Curve();
  // A null field is a successful read of nothing: true with no samples, unlike a refused read,
  // which gives false and keeps the old ones.
  EXPECT_TRUE(C->ReadValues());
  EXPECT_EQ(C->YValues()->Count(), 0);
  EXPECT_FALSE(C->ValuesUnreadable());

  L.Table->First();
  ASSERT_EQ(YSamples(*C), (Samples{1, 2, 3}));
  // Being written: the read is refused and nothing changes.
  L.LeadData->SetTag(BlobFieldWritingTag);
  EXPECT_FALSE(C->ReadValues());
  EXPECT_EQ(YSamples(*C), (Samples{1, 2, 3}));
  // Being read: writing and clearing are refused.
  L.LeadData->SetTag(BlobFieldReadingTag);
  const std::vector<uint8_t> Before = L.Bytes();
  // The extra sample makes the curve differ from the field, so unchanged bytes prove that the
  // write was refused.
  C->YValues()->AddSmallInt(4);
  EXPECT_FALSE(C->WriteValues());
  EXPECT_FALSE(C->ClearValues());
  EXPECT_EQ(L.Bytes(), Before);
  // The refusals come before the table is put into edit.
  EXPECT_EQ(L.Table->State(), dsBrowse);
  // The tag is restored after a read.
  L.LeadData->SetTag(17);
  EXPECT_TRUE(C->ReadValues());
  EXPECT_EQ(L.LeadData->Tag(), 17);
  EXPECT_EQ(C->FieldTag(), 17);

  // Without a data source or field name there is nothing to read or write.
  TDbVCurve* Unbound = L.Curve();
  Unbound->SetDataField("");
  EXPECT_FALSE(Unbound->ReadValues());
  EXPECT_FALSE(Unbound->WriteValues());
  EXPECT_EQ(Unbound->FieldTag(), 0);
}

TEST(TDbVCurveTest, UnreadableBlobsAreReportedAndLeaveTheCurveEmpty)
{
  const std::vector<uint8_t> EmptyBlob = [] {
    const auto P = EncodeBlobPrefix(TBlobPrefixHeader{});
    return std::vector<uint8_t>(P.begin(), P.end());
  }();
  auto Lead = LeadBytes;
  const TCraft Good = SmallIntLead({3, -5, 7});
  TCraft Aligned = Good;
  Aligned.Aligned = true;
  Aligned.BodySize = AlignedBodySize;
  TCraft Version3 = Good;
  Version3.Version = 3.0L;
  TCraft Version1 = Good;
  Version1.Version = 1.0L;
  TCraft Negative = Good;
  Negative.Body.bhCount = -1;
  TCraft Short = Good;
  // Leaves 4 bytes, which is 2 samples, while the header still counts 3.
  Short.Samples.resize(4);
  std::vector<uint8_t> Truncated = Lead(Good);
  // The prefix still gives the full archive size, but 9 bytes are gone from the end.
  Truncated.resize(Truncated.size() - 9);
  std::vector<uint8_t> BadXSize = Lead(Good);
  BadXSize[15] = 0x40; // an X archive far beyond the bytes there are

  struct Case
  {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Readable;
    size_t Count;
  };
  // Two empty blobs are a valid lead without samples, whereas one alone is unreadable because Y's
  // prefix is missing. These failures are reported by a false result, not by an exception as with
  // a wrong password.
  const std::vector<Case> Cases{
      {"a lead", Lead(Good), true, 3},
      {"two empty blobs",
       [&] {
         std::vector<uint8_t> B = EmptyBlob;
         B.insert(B.end(), EmptyBlob.begin(), EmptyBlob.end());
         return B;
       }(),
       true, 0},
      {"the other set's aligned body", Lead(Aligned), false, 0},
      {"version 3.0", Lead(Version3), false, 0},
      {"version 1.0", Lead(Version1), false, 0},
      {"a negative count", Lead(Negative), false, 0},
      {"fewer samples than counted", Lead(Short), false, 0},
      {"a truncated archive", Truncated, false, 0},
      {"no Y blob", EmptyBlob, false, 0},
      {"an X size beyond the field", BadXSize, false, 0},
      {"a few stray bytes", {1, 2, 3}, false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLeads L;
    L.AppendBytes(C.Bytes);
    TDbVCurve* Curve = L.Curve();
    // A value of the curve's own, set after the binding has read once, which shows whether a
    // failed read overwrites settings.
    Curve->SetFirstValueY(2);
    L.LeadData->SetTag(5);
    L.Table->First(); // read through the record change
    EXPECT_EQ(Curve->ValuesUnreadable(), !C.Readable);
    EXPECT_EQ(Curve->YValues()->Count(), static_cast<int32_t>(C.Count));
    // An explicit read must agree with the one caused by the record change.
    EXPECT_EQ(Curve->ReadValues(), C.Readable);
    EXPECT_EQ(Curve->YValues()->Count(), static_cast<int32_t>(C.Count));
    EXPECT_EQ(L.LeadData->Tag(), 5);
    if (!C.Readable) {
      // The curve keeps its own settings.
      EXPECT_EQ(Curve->PointsMode(), pmValuesY);
      EXPECT_EQ(Curve->DataTypeY(), btSmallInt);
      EXPECT_EQ(Curve->FirstValueY(), 2);
      EXPECT_EQ(Curve->YValues()->FirstValue(), 2);
      EXPECT_EQ(Curve->XValues()->Count(), 0);
    }
  }
}

TEST(TDbVCurveTest, SettingsFollowTheBlobUnlessTheCurveImposesThem)
{
  // A lead of btFloat samples with its own series values.
  TLeads L;
  {
    TDbVCurve* Writer = L.Curve();
    Writer->SetDataTypeY(btFloat);
    L.Table->Append();
    // Set after Append, which loads the empty record into the curve.
    Writer->YValues()->SetFirstValue(0.25L);
    Writer->YValues()->SetUnitValue(0.004L);
    for (long double V : {1.5L, -2.25L})
      Writer->YValues()->AddFloat(V);
    ASSERT_TRUE(Writer->WriteValues());
    L.Table->Post();
  }
  struct Case
  {
    TAsCurveOptions Options;
    TCurveDataType Type;
    long double First;
    std::vector<long double> Values;
  };
  // Without options the blob's settings win. With asTypeY the samples are converted to the curve's
  // type, so 1.5 becomes 2 and -2.25 becomes -2. With asFirstValueY the curve keeps its own first
  // value of 0 instead of the blob's 0.25.
  const std::vector<Case> Cases{
      {{}, btFloat, 0.25L, {1.5L, -2.25L}},
      {{asTypeY}, btSmallInt, 0.25L, {2, -2}},
      {{asFirstValueY, asUnitValueY}, btFloat, 0, {1.5L, -2.25L}},
  };
  for (const Case& C : Cases) {
    // Starts with pmNone, so the mode checked below must come from what the read found.
    TDbVCurve* Reader = L.Curve(pmNone, C.Options);
    ASSERT_TRUE(Reader->ReadValues());
    EXPECT_EQ(Reader->PointsMode(), pmValuesY); // Y holds samples now
    EXPECT_EQ(Reader->DataTypeY(), C.Type);
    EXPECT_EQ(Reader->YValues()->DataType(), C.Type);
    EXPECT_EQ(Reader->FirstValueY(), C.First);
    EXPECT_EQ(Reader->YValues()->FirstValue(), C.First);
    std::vector<long double> Values;
    for (int32_t I = 0; I < Reader->YValues()->Count(); ++I)
      Values.push_back(Reader->YValues()->GetAsFloat(I));
    EXPECT_EQ(Values, C.Values);
  }
}

// Regression: a blob's unit value of 0 reached the curve past the setter's guard, and picking and the pixel steps
// then divided by it.
TEST(TDbVCurveTest, AUnitValueOfZeroFromABlobKeepsTheCurvesOwn)
{
  TLeads L;
  {
    TDbVCurve* Writer = L.Curve();
    L.Table->Append();
    // Goes straight to the buffers, not through the curve's setters, so the zeros reach the blob.
    Writer->XValues()->SetUnitValue(0);
    Writer->YValues()->SetUnitValue(0);
    Writer->YValues()->AddSmallInt(5);
    ASSERT_TRUE(Writer->WriteValues());
    L.Table->Post();
  }
  TDbVCurve* Reader = L.Curve();
  // X gets a unit value of its own and Y keeps its initial 1; the zeros in the blob must replace
  // neither, in the curve or in its buffers.
  Reader->SetUnitValueX(0.002L);
  ASSERT_TRUE(Reader->ReadValues());
  EXPECT_EQ(Reader->UnitValueX(), 0.002L);
  EXPECT_EQ(Reader->XValues()->UnitValue(), 0.002L);
  EXPECT_EQ(Reader->UnitValueY(), 1);
  EXPECT_EQ(Reader->YValues()->UnitValue(), 1);
  EXPECT_EQ(YSamples(*Reader), Samples{5});
}

TEST(TDbVCurveTest, ALockedCurveReadsOnceWhenReleased)
{
  TLeads L;
  L.AppendLead({1});
  L.AppendLead({2, 2});
  L.AppendLead({3, 3, 3});
  TDbVCurve* C = L.Curve();
  L.Table->First();
  ASSERT_EQ(C->YValues()->Count(), 1);
  // Locks nest. While one is held, record moves leave the samples alone; releasing the last loads
  // the record the table is on by then, here the third one with 3 samples.
  C->LockPaint();
  C->LockPaint();
  L.Table->Next();
  L.Table->Next();
  EXPECT_EQ(C->YValues()->Count(), 1);
  C->UnLockPaint(false, 0);
  EXPECT_EQ(C->YValues()->Count(), 1); // one lock is left
  C->UnLockRePaint(false, 0);
  EXPECT_EQ(C->YValues()->Count(), 3);
  // With no lock left, the curve follows record moves again.
  L.Table->Prior();
  EXPECT_EQ(C->YValues()->Count(), 2);
}

TEST(TDbVCurveTest, WritingStoresTheXBlobThenTheYBlob)
{
  TLeads L;
  L.AppendLead({});
  TDbVCurve* C = L.Curve();
  L.Table->First();
  const auto Y = BufferOf({10, 20, 30});
  C->AssignValues(nullptr, Y.get());
  EXPECT_EQ(L.Table->State(), dsEdit); // put into edit first
  ASSERT_TRUE(C->WriteValues());
  L.Table->Post();
  const std::vector<uint8_t> Bytes = L.Bytes();
  const auto XPrefix = DecodeBlobPrefix(std::span<const uint8_t, 16>(Bytes.data(), 16));
  EXPECT_TRUE(IsEmptyBlobPrefix(XPrefix));
  const auto YPrefix = DecodeBlobPrefix(std::span<const uint8_t, 16>(Bytes.data() + 16, 16));
  EXPECT_EQ(YPrefix.Version, 4.0L);
  EXPECT_EQ(YPrefix.BodySize, PackedBodySize);
  // The size in Y's prefix covers everything after the two prefixes, so nothing trails the
  // archive.
  EXPECT_EQ(static_cast<size_t>(YPrefix.CompressedSize), Bytes.size() - 32);

  TMemoryStream S;
  // A byte already in the stream shows that the blob is added after existing content: the size
  // must be the blob's plus 1.
  S.WriteU8(0xAA);
  C->WriteValuesToStream(S);
  EXPECT_EQ(S.Size(), static_cast<int64_t>(Bytes.size()) + 1);
}

TEST(TDbVCurveTest, WritingWhileBrowsingKeepsTheCurvesValues)
{
  // The edit that writing starts must not read the old lead over the curve's new values.
  TLeads L;
  L.AppendLead({1, 2, 3});
  TDbVCurve* C = L.Curve();
  L.Table->First();
  // Adding to the buffer directly does not start an edit, unlike AssignValues, so WriteValues has
  // to start it itself.
  C->YValues()->AddSmallInt(4);
  ASSERT_EQ(L.Table->State(), dsBrowse);
  ASSERT_TRUE(C->WriteValues());
  L.Table->Post();
  EXPECT_EQ(YSamples(*C), (Samples{1, 2, 3, 4}));
  TDbVCurve* Reader = L.Curve();
  EXPECT_TRUE(Reader->ReadValues());
  EXPECT_EQ(YSamples(*Reader), (Samples{1, 2, 3, 4}));
}

TEST(TDbVCurveTest, AddedPointsAreWrittenWhenTheRecordPosts)
{
  TLeads L;
  L.AppendLead({9, 9});
  TDbVCurve* C = L.Curve();
  C->SetDataTypeY(btSmallInt);
  L.Table->First();
  // Adding starts a new series: the stored 9, 9 are missing from the result, which is just 5, 6,
  // 7.
  C->BeginAdd();
  EXPECT_FALSE(C->ReadOnly());
  for (int V : {5, 6, 7})
    C->AddYPoint(V);
  EXPECT_EQ(L.Table->State(), dsEdit);
  L.Table->Post(); // the link writes the values
  TDbVCurve* Reader = L.Curve();
  EXPECT_TRUE(Reader->ReadValues());
  EXPECT_EQ(YSamples(*Reader), (Samples{5, 6, 7}));
}

TEST(TDbVCurveTest, ClearingTheField)
{
  TLeads L;
  L.AppendLead({1, 2});
  TDbVCurve* C = L.Curve();
  L.Table->First();
  L.LeadData->SetTag(3);
  // Clearing needs a browsing table and a field that is not null. It starts an edit and leaves the
  // post to the caller, so a second call is refused until then.
  EXPECT_TRUE(C->ClearValues());
  EXPECT_TRUE(L.LeadData->IsNull());
  EXPECT_EQ(L.Table->State(), dsEdit);
  EXPECT_EQ(L.LeadData->Tag(), 3);
  EXPECT_FALSE(C->ClearValues()); // not browsing
  L.Table->Post();
  EXPECT_FALSE(C->ClearValues()); // null
}

TEST(TDbVCurveTest, FieldsOtherThanBlobsAreRefused)
{
  TLeads L;
  L.AppendLead({1}, 4);
  TDbVCurve* C = L.Curve();
  // Binding reads the current record.
  EXPECT_THROW(C->SetDataField("Piece"), EVCurveException);
  // The refused field name stays set after the throw, so later reads and writes fail as well.
  try {
    (void)C->ReadValues();
    ADD_FAILURE() << "no exception";
  } catch (const EVCurveException& E) {
    EXPECT_EQ(E.Message(), "Curve: Not Blob field");
  }
  EXPECT_THROW(C->WriteValues(), EVCurveException);
}

TEST(TDbVCurveTest, PasswordDataSourceAndDataSet)
{
  TLeads L;
  TDbVCurve* C = L.Curve();
  EXPECT_EQ(C->Password(), "r&W5n*k8");
  C->SetPassword("abc");
  EXPECT_EQ(C->Password(), "abc");
  EXPECT_EQ(C->DataSet(), L.Table);
  EXPECT_EQ(C->DataField(), "Lead_Data");
  // The curve lets go of a destroyed source, so both getters give null and a read is refused
  // instead of following a dead pointer.
  TObjectDeleter()(L.Source);
  EXPECT_EQ(C->DataSource(), nullptr);
  EXPECT_EQ(C->DataSet(), nullptr);
  EXPECT_FALSE(C->ReadValues());
}

} // namespace
