/*
 * Checks how single fields convert, store and refuse values, first for the plain column types and
 * then for blobs. Tests of stored values put the table into insert or edit state first, since a
 * field writes into the current record. Conversions are compared through the text, variant and
 * byte views of the same field, so a value that survives one view but changes in another is
 * noticed. The blob tests also look at identity, comparing addresses and shared blocks to prove
 * that nothing was copied or made twice.
 */
#include "DataTestTable.h"

#include "rtl/DateUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using datatest::TTestTable;

namespace {

// Returns "ClassName: message" for a caught Exception and "no exception" when F completes, which
// lets a test compare success and failure in the same way.
std::string MessageOf(const std::function<void()>& F)
{
  try {
    F();
  } catch (const Exception& E) {
    return std::string(E.ClassName()) + ": " + E.Message();
  }
  return "no exception";
}

TEST(Field, NullReadsAsEmptyValues)
{
  TTestTable T;
  T.Table->Append();
  for (TField* F : T.Table->Fields()) {
    // These two have values even in a new record: RecId shows its number before the post, and
    // Label's handler joins a Null Name and Id into " #".
    if (F == T.Table->RecIdField() || F == T.Label)
      continue;
    EXPECT_TRUE(F->IsNull()) << F->FieldName();
    EXPECT_EQ(F->AsString(), "") << F->FieldName();
    EXPECT_TRUE(F->Value().IsNull()) << F->FieldName();
  }
  EXPECT_EQ(T.Id->AsInteger(), 0);
  EXPECT_EQ(T.Price->AsFloat(), 0.0);
  EXPECT_FALSE(T.Flag->AsBoolean());
  EXPECT_EQ(T.When->AsDateTime(), 0.0);
  T.Id->SetAsInteger(3);
  T.Id->Clear();
  EXPECT_TRUE(T.Id->IsNull());
  // Text fields tell empty from Null: setting "" stores a value, while Clear removes it.
  T.Name->SetAsString("");
  EXPECT_FALSE(T.Name->IsNull()) << "an empty text is a value";
}

struct TSetCase
{
  const char* FieldName;
  const char* Text;
  const char* Expected; // AsString after setting, or the error
};

// Each row writes Text to a field and expects either the text read back or the error. Text that
// cannot be parsed gives EConvertError, while a number that parses but does not fit gives
// EDatabaseError with the range, as 70000 does for Qty. The 26 characters written to Name come
// back whole, although its size is 10.
TEST(Field, TextConversionsTable)
{
  const std::vector<TSetCase> Cases = {
      {"Id", "-42", "-42"},
      {"Id", "", ""},
      {"Id", "4x", "EConvertError: '4x' is not a valid integer value for field 'Id'"},
      {"Id", "3000000000",
       "EDatabaseError: 3000000000 is not a valid value for field 'Id'. The allowed range is "
       "-2147483648 to 2147483647"},
      {"Qty", "32767", "32767"},
      {"Qty", "70000",
       "EDatabaseError: 70000 is not a valid value for field 'Qty'. The allowed range is -32768 to 32767"},
      {"Price", "12.5", "12.5"},
      {"Price", "1E-5", "1E-5"},
      {"Price", "1,5", "EConvertError: '1,5' is not a valid floating point value for field 'Price'"},
      {"Flag", "TRUE", "True"},
      {"Flag", "false", "False"},
      {"Flag", "yes", "EConvertError: 'yes' is not a valid boolean value for field 'Flag'"},
      {"When", "02/03/2015 13:05:09", "02/03/2015 13:05:09"},
      {"When", "2015-03-02", "EConvertError: '2015-03-02' is not a valid date and time value for field 'When'"},
      {"Name", "longer than ten characters", "longer than ten characters"},
  };
  TTestTable T;
  T.Table->Append();
  for (const TSetCase& C : Cases) {
    TField* F = T.Table->FieldByName(C.FieldName);
    // Several rows share a field, so each one starts from Null and not from the value the row
    // before it left.
    F->Clear();
    std::string Got;
    // Got takes either the value or the error text, so both kinds of row go through one
    // comparison.
    try {
      F->SetAsString(C.Text);
      Got = F->AsString();
    } catch (const Exception& E) {
      Got = std::string(E.ClassName()) + ": " + E.Message();
    }
    EXPECT_EQ(Got, C.Expected) << C.FieldName << " <- " << C.Text;
  }
}

// The field's own type decides the type of the variant read back, not the type written: the text
// "True" comes back as varBoolean and a 64-bit 12 as varSmallint.
TEST(Field, VariantConversions)
{
  TTestTable T;
  T.Table->Append();
  T.Flag->SetValue(Variant("True"));
  EXPECT_EQ(T.Flag->Value().VarType(), varBoolean);
  T.Qty->SetValue(Variant(int64_t{12}));
  EXPECT_EQ(T.Qty->Value().VarType(), varSmallint);
  T.When->SetValue(Variant::FromDateTime(EncodeDate(2015, 3, 2)));
  EXPECT_EQ(T.When->Value().VarType(), varDate);
  T.Price->SetValue(Variant(2));
  EXPECT_EQ(T.Price->AsString(), "2");
  T.Id->SetValue(Null());
  EXPECT_TRUE(T.Id->IsNull());
  EXPECT_EQ(MessageOf([&] { T.When->AsBoolean(); }), "EDatabaseError: Cannot access field 'When' as type Boolean");
  // Data is still Null here, yet the read raises instead of giving 0: the refusal depends on the
  // field's type and not on its contents.
  EXPECT_EQ(MessageOf([&] { T.Data->AsInteger(); }), "EDatabaseError: Cannot access field 'Data' as type Integer");
  T.Name->SetAsString("12");
  // Text fields do allow a numeric read and parse their contents each time, so "12" gives 12 and
  // "x" raises.
  EXPECT_EQ(T.Name->AsInteger(), 12);
  T.Name->SetAsString("x");
  EXPECT_EQ(MessageOf([&] { T.Name->AsInteger(); }),
            "EConvertError: 'x' is not a valid integer value for field 'Name'");
}

// Bytes written as they are must come back unchanged, while the text view always gives UTF-8. A
// lone E9 is not valid UTF-8, so it is read as Windows-1252 and becomes C3 A9.
TEST(Field, EightBitTextKeepsItsBytes)
{
  TTestTable T;
  T.Table->Append();
  const std::string Latin1 = "caf\xE9"; // Windows-1252 bytes, not UTF-8
  T.Code->SetAsAnsiString(Latin1);
  EXPECT_EQ(T.Code->AsAnsiString(), Latin1);
  EXPECT_EQ(T.Code->AsString(), "caf\xC3\xA9");
  T.Code->SetAsString("\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(T.Code->AsAnsiString(), "\xC3\xA9t\xC3\xA9") << "new text is stored as UTF-8";

  const std::string MemoBytes = "line\r\n\x93quoted\x94";
  // Bytes 93 and 94 are curly quotes in Windows-1252, which take three bytes each in UTF-8.
  // Reading the text must not rewrite the stored bytes, and the check after the post confirms it.
  T.Notes->SetAsBytes(TBytes(MemoBytes.begin(), MemoBytes.end()));
  EXPECT_EQ(T.Notes->AsString(), "line\r\n\xE2\x80\x9Cquoted\xE2\x80\x9D");
  T.Table->Post();
  const TBytes Stored = T.Notes->AsBytes();
  EXPECT_EQ(std::string(Stored.begin(), Stored.end()), MemoBytes);
}

TEST(Field, WideMemoIsUtf16)
{
  TObjectPtr<TdxMemData> Table = TComponent::Create<TdxMemData>();
  auto* Memo = TComponent::Create<TWideMemoField>(*Table);
  Memo->SetFieldName("M");
  Memo->SetDataSet(Table.get());
  Table->Open();
  Table->Append();
  Memo->SetAsString("\xD7\xA9");
  // The letter is U+05E9: two bytes D7 A9 in UTF-8, and the low byte E9 before the high byte 05 in
  // UTF-16.
  EXPECT_EQ(Memo->AsBytes(), (TBytes{0xE9, 0x05}));
  EXPECT_EQ(Memo->AsString(), "\xD7\xA9");
  Table->Cancel();
}

TEST(Field, ReadOnlyFieldRefusesWrites)
{
  TTestTable T;
  T.Id->SetReadOnly(true);
  T.Table->Append();
  EXPECT_EQ(MessageOf([&] { T.Id->SetAsInteger(1); }), "EDatabaseError: Field 'Id' cannot be modified");
  EXPECT_EQ(MessageOf([&] { T.Table->CreateBlobStream(T.Data, bmRead)->Size(); }), "no exception");
  T.Data->SetReadOnly(true);
  // The refusal comes when the stream is created, before a byte is written.
  EXPECT_EQ(MessageOf([&] { T.Table->CreateBlobStream(T.Data, bmWrite); }),
            "EDatabaseError: Field 'Data' cannot be modified");
  T.Table->Cancel();
}

// Class checks accept derived classes, so code that handles strings or blobs in general also gets
// wide strings and memos.
TEST(Field, ClassesOfTheColumnTypes)
{
  TTestTable T;
  EXPECT_TRUE(Is<TNumericField>(T.Qty));
  EXPECT_TRUE(Is<TNumericField>(T.Price));
  EXPECT_FALSE(Is<TNumericField>(T.Flag));
  EXPECT_TRUE(Is<TStringField>(T.Name)) << "wide strings are strings";
  EXPECT_TRUE(Is<TBlobField>(T.Notes)) << "memos are blobs";
  const std::vector<std::pair<TField*, TFieldType>> Types = {
      {T.Id, ftInteger},    {T.Name, ftWideString}, {T.Code, ftString}, {T.Qty, ftSmallint}, {T.Price, ftFloat},
      {T.When, ftDateTime}, {T.Flag, ftBoolean},    {T.Notes, ftMemo},  {T.Data, ftBlob}};
  for (const auto& [F, Type] : Types)
    EXPECT_EQ(F->DataType(), Type) << F->FieldName();
  EXPECT_EQ(T.Code->Size(), 8);
  // No size was set on this field, so 20 is the default of its class. Root owns it and frees it
  // with the rest.
  EXPECT_EQ(TComponent::Create<TStringField>(*T.Root)->Size(), 20);
  EXPECT_EQ(FieldTypeName(ftWideString), "WideString");
  // Created without an owner, so the unique_ptr is what frees it.
  std::unique_ptr<TField> Made(CreateFieldOfType(ftGraphic, nullptr));
  EXPECT_TRUE(Is<TGraphicField>(Made.get()));
}

TEST(Field, FieldWithoutDataSet)
{
  TObjectPtr<TIntegerField> F = TComponent::Create<TIntegerField>();
  F->SetFieldName("Lone");
  // Without a dataset there is no record to read, so even a plain read raises instead of giving 0.
  EXPECT_EQ(MessageOf([&] { F->AsInteger(); }), "EDatabaseError: Field 'Lone' has no dataset");
}

// Makes repeatable test bytes that rise by 7 and wrap at 256: with Seed 3 they run 3, 10, 17, and
// byte 37 is 262 - 256 = 6. Another seed gives other contents, so mixed-up blobs are noticed.
TBytes Pattern(size_t Size, uint8_t Seed)
{
  TBytes B(Size);
  for (size_t I = 0; I < Size; ++I)
    B[I] = static_cast<uint8_t>(Seed + I * 7);
  return B;
}

TEST(BlobField, StreamRoundTrip)
{
  TTestTable T;
  T.Table->Append();
  {
    auto S = T.Table->CreateBlobStream(T.Data, bmWrite);
    const TBytes B = Pattern(1000, 3);
    S->WriteBuffer(B.data(), 1000);
  } // the bytes reach the field when the stream goes
  T.Table->Post();
  EXPECT_EQ(T.Data->BlobSize(), 1000);
  {
    auto S = T.Table->CreateBlobStream(T.Data, bmRead);
    EXPECT_EQ(S->ReadBytes(S->Size()), Pattern(1000, 3));
    // A stream opened for reading refuses the write itself, not just its transfer to the field.
    EXPECT_EQ(MessageOf([&] { S->WriteU8(1); }), "EWriteError: Stream write error");
  }
  T.Table->Edit();
  {
    auto S = T.Table->CreateBlobStream(T.Data, bmReadWrite);
    // Moves past the 1000 stored bytes, so the new byte is added to them and the size becomes
    // 1001.
    S->Seek(0, soEnd);
    S->WriteU8(0xFF);
  }
  T.Table->Post();
  EXPECT_EQ(T.Data->BlobSize(), 1001);

  TMemoryStream Out;
  T.Data->SaveToStream(Out);
  EXPECT_EQ(Out.Size(), 1001);
  T.Table->Edit();
  TBytesStream In(TBytes{1, 2, 3});
  // Position 2 would leave one byte to read; getting all three back proves that loading rewinds
  // the stream.
  In.SetPosition(2);
  T.Data->LoadFromStream(In); // the whole stream, from its start
  T.Table->Post();
  EXPECT_EQ(T.Data->AsBytes(), (TBytes{1, 2, 3}));
  T.Table->Edit();
  // The temporary stream lives until the end of this statement, which is long enough for the load.
  T.Data->LoadFromStream(*std::make_unique<TMemoryStream>());
  EXPECT_TRUE(T.Data->IsNull()) << "a blob without bytes is Null";
  T.Table->Cancel();
}

// Moving between records must hand out the stored block itself. The test compares addresses
// because equal contents would not reveal a copy.
TEST(BlobField, NavigationSharesTheStoredBlock)
{
  TTestTable T;
  for (uint8_t I = 0; I < 3; ++I) {
    T.Table->Append();
    T.Data->SetBlobData(Pattern(4096, I));
    T.Table->Post();
  }
  T.Table->First();
  // Kept until the end of the test, where the old contents are read through it after the field has
  // been given new ones.
  const TBlobData First = T.Data->BlobData();
  const uint8_t* Address = First->data();
  for (int Round = 0; Round < 2; ++Round) {
    T.Table->Last();
    T.Table->First();
    EXPECT_EQ(T.Data->BlobData()->data(), Address) << "no copy of the blob on navigation";
  }
  T.Table->Next();
  EXPECT_EQ(T.Data->AsBytes(), Pattern(4096, 1));
  T.Table->First();
  T.Table->Edit();
  T.Data->SetAsBytes(TBytes{9});
  EXPECT_EQ(*First, Pattern(4096, 0)) << "a write makes a new block; a reader's block stays as it was";
  T.Table->Post();
  EXPECT_EQ(T.Data->AsBytes(), TBytes{9});
}

// Contents made by a source the first time they are read: a copy of the value to another record or table keeps the
// source and makes nothing; the bytes are made once, and every reader, the dataset's lookups too, gets them.
TEST(BlobField, ContentsOfASourceAreMadeOnceWhenFirstRead)
{
  struct TCountingSource : TBlobSource
  {
    // Make is const, so the counter has to be mutable.
    mutable int32_t Made = 0;
    TBytes Make() const override
    {
      ++Made;
      return Pattern(300, 7);
    }
  };
  TTestTable T;
  const auto Source = std::make_shared<TCountingSource>();
  T.Table->Append();
  T.Id->SetAsInteger(1);
  T.Data->SetBlobSource(Source);
  T.Table->Post();
  // This second record gets no blob on purpose; it supplies the Null value that is assigned
  // further down.
  T.Table->Append();
  T.Id->SetAsInteger(2);
  T.Table->Post();
  EXPECT_TRUE(T.Data->IsNull());
  EXPECT_EQ(T.Data->BlobSource(), nullptr);

  TTestTable Other;
  T.Table->First();
  Other.Table->Append();
  Other.Data->AssignBlob(*T.Data);
  Other.Table->Post();
  // Having a source is enough to count as not Null, so this check must not make the bytes; the
  // count of 0 below covers it too.
  EXPECT_FALSE(T.Data->IsNull());
  EXPECT_EQ(Other.Data->BlobSource(), Source);
  EXPECT_EQ(Source->Made, 0) << "nothing read the bytes yet";

  // This first read makes the 300 bytes through the copy in the other table. The size, the search
  // and the block comparison after it reuse them, so the count stops at 1.
  EXPECT_EQ(Other.Data->AsBytes(), Pattern(300, 7));
  EXPECT_EQ(T.Data->BlobSize(), 300);
  EXPECT_TRUE(T.Table->Locate("Data", {Variant(Pattern(300, 7))}, 0));
  EXPECT_EQ(Source->Made, 1);
  EXPECT_EQ(T.Data->BlobData(), Other.Data->BlobData()) << "one block for every reader";

  // Assigning a Null value or writing bytes replaces the source.
  Other.Table->Edit();
  // The search left T on record 1, so this assigns a blob with contents first. The second
  // assignment, from the empty record 2, must then clear it.
  Other.Data->AssignBlob(*T.Data);
  T.Table->Last();
  Other.Data->AssignBlob(*T.Data);
  Other.Table->Post();
  EXPECT_TRUE(Other.Data->IsNull());
  T.Table->First();
  T.Table->Edit();
  T.Data->SetAsBytes(TBytes{1, 2});
  T.Table->Post();
  EXPECT_EQ(T.Data->BlobSource(), nullptr);
  EXPECT_EQ(T.Data->AsBytes(), (TBytes{1, 2}));
}

} // namespace
