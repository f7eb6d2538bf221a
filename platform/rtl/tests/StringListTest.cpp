/*
 * Checks the string list through its text forms, ordering, name and value lookup, events and file
 * encodings. Two helpers support the tests: one copies the lines into a vector for comparison as a
 * whole, the other turns a raised list error into its message. Loaded text is held as UTF-8,
 * whatever the encoding of the bytes. Settings such as sorting, case sensitivity and delimiter
 * change how later calls on the same list behave, so the order of calls inside a test matters.
 */
#include "rtl/StringList.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/Streams.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
std::vector<std::string> Items(const TStrings& L)
{
  std::vector<std::string> R;
  for (int32_t I = 0; I < L.Count(); ++I)
    R.push_back(L[I]);
  return R;
}

// Returns a marker text when nothing is raised, so a missing error shows up as a plain mismatch;
// exceptions other than EStringListError pass through.
std::string MessageOf(const std::function<void()>& Fn)
{
  try {
    Fn();
  } catch (EStringListError& E) {
    return E.Message();
  }
  return "(no exception)";
}
} // namespace

TEST(StringList, SortedListWithDuplicates)
{
  TStringList L;
  L.SetSorted(true);
  EXPECT_EQ(L.Add("pear"), 0);
  EXPECT_EQ(L.Add("Apple"), 0);
  EXPECT_EQ(L.Add("fig"), 1);
  EXPECT_EQ(L.Add("APPLE"), 0); // dupIgnore, case-insensitive: the existing index
  EXPECT_EQ(Items(L), (std::vector<std::string>{"Apple", "fig", "pear"}));

  int32_t Index = -1;
  EXPECT_TRUE(L.Find("FIG", Index));
  EXPECT_EQ(Index, 1);
  EXPECT_FALSE(L.Find("kiwi", Index));
  // A failed Find still sets Index, to the place where the text would be inserted: kiwi belongs
  // after fig at 1, where pear now stands at 2.
  EXPECT_EQ(Index, 2);
  EXPECT_EQ(L.IndexOf("PEAR"), 2);
  EXPECT_EQ(L.IndexOf("kiwi"), -1);

  L.SetDuplicates(dupError);
  EXPECT_EQ(MessageOf([&] { L.Add("fig"); }), "String list does not allow duplicates");
  L.SetDuplicates(dupAccept);
  L.Add("Fig");
  EXPECT_EQ(L.Count(), 4);

  EXPECT_EQ(MessageOf([&] { L.Insert(0, "a"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(MessageOf([&] { L.SetStrings(0, "a"); }), "Operation not allowed on sorted list");
  EXPECT_EQ(MessageOf([&] { L.Move(0, 3); }), "Operation not allowed on sorted list");
  EXPECT_EQ(L.Count(), 4); // nothing was lost by the refused move
}

TEST(StringList, CaseSensitiveSortAndIndexOf)
{
  TStringList L;
  L.SetText("b\nB\na\nA\n");
  EXPECT_EQ(L.IndexOf("b"), 0);
  EXPECT_EQ(L.IndexOf("A"), 2);
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOf("A"), 3);
  // Turning sorting on reorders the lines already present; with case counted, the capitals come
  // first.
  L.SetSorted(true);
  EXPECT_EQ(Items(L), (std::vector<std::string>{"A", "B", "a", "b"}));
}

TEST(StringList, CustomSortAndOrderOperations)
{
  TStringList L;
  L.SetCommaText("ccc,a,bb,dddd");
  L.CustomSort([](TStringList& List, int32_t A, int32_t B) {
    return static_cast<int>(List[A].size()) - static_cast<int>(List[B].size());
  });
  EXPECT_EQ(L.CommaText(), "a,bb,ccc,dddd");
  L.Exchange(0, 3);
  EXPECT_EQ(L.CommaText(), "dddd,bb,ccc,a");
  // The target index counts after removal: dddd leaves 0, the rest move up, and it lands at 2.
  L.Move(0, 2);
  EXPECT_EQ(L.CommaText(), "bb,ccc,dddd,a");
  L.Move(3, 0);
  EXPECT_EQ(L.CommaText(), "a,bb,ccc,dddd");
  // A comparison that contradicts itself must not run out of the list.
  L.CustomSort([](TStringList&, int32_t, int32_t) { return -1; });
  L.CustomSort([](TStringList&, int32_t, int32_t) { return 1; });
  EXPECT_EQ(L.Count(), 4);
}

TEST(StringList, IndexErrorsNameTheIndex)
{
  TStringList L;
  L.Add("x");
  EXPECT_EQ(MessageOf([&] { L.Strings(1); }), "List index out of bounds (1)");
  EXPECT_EQ(MessageOf([&] { L.Delete(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(MessageOf([&] { L.Insert(2, "y"); }), "List index out of bounds (2)");
  EXPECT_EQ(MessageOf([&] { L.Objects(5); }), "List index out of bounds (5)");
  EXPECT_EQ(MessageOf([&] { L.Move(0, 1); }), "List index out of bounds (1)");
  EXPECT_EQ(L.Count(), 1);
  EXPECT_THROW(L.Strings(1), EListError);
}

TEST(StringList, NameValuePairs)
{
  TStringList L;
  L.SetText("Port=25\r\nHost=mail\r\nplain\r\nEmpty=\r\n");
  EXPECT_EQ(L.Values("port"), "25");
  EXPECT_EQ(L.Values("Empty"), "");
  EXPECT_EQ(L.Values("none"), "");
  EXPECT_EQ(L.IndexOfName("HOST"), 1);
  EXPECT_EQ(L.IndexOfName("plain"), -1);
  EXPECT_EQ(L.Names(1), "Host");
  EXPECT_EQ(L.Names(2), "");
  EXPECT_EQ(L.ValueFromIndex(0), "25");
  EXPECT_EQ(L.ValueFromIndex(2), "");

  L.SetValues("Host", "a=b");
  EXPECT_EQ(L[1], "Host=a=b");
  EXPECT_EQ(L.Values("Host"), "a=b");
  L.SetValues("New", "1");
  EXPECT_EQ(L[4], "New=1");
  // Setting an empty value deletes the line, which takes the count from 5 to 4.
  L.SetValues("port", "");
  EXPECT_EQ(L.IndexOfName("Port"), -1);
  EXPECT_EQ(L.Count(), 4);
}

TEST(StringList, TextSplitsAtEveryLineEnding)
{
  struct Case
  {
    std::string Text;
    std::vector<std::string> Lines;
  };
  // CR, LF and CRLF each end a line, and an ending at the very end adds no empty line. LF followed
  // by CRLF counts as two endings, so the case with both yields a and an empty line.
  const Case Cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r\n", {"a", ""}},
      {"a\r\rb", {"a", "", "b"}},
  };
  TStringList L;
  for (const Case& C : Cases) {
    L.SetText(C.Text);
    EXPECT_EQ(Items(L), C.Lines) << C.Text;
  }
  L.SetText("a\nb");
  // Text ends every line with the line break, the last one included, so it doesn't reproduce the
  // input.
  EXPECT_EQ(L.Text(), "a\r\nb\r\n");
  L.SetLineBreak("\n");
  EXPECT_EQ(L.Text(), "a\nb\n");
  L.Clear();
  EXPECT_EQ(L.Text(), "");
}

TEST(StringList, CommaTextQuoting)
{
  struct Case
  {
    std::vector<std::string> Items;
    std::string Comma;
  };
  // A single empty item is written as a pair of quotes, since an empty text stands for a list
  // without items.
  const Case Cases[] = {
      {{"a", "b"}, "a,b"}, {{"a b", "c"}, "\"a b\",c"}, {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\""},
      {{""}, "\"\""},      {{"a", "", "b"}, "a,,b"},    {{}, ""},
  };
  TStringList L;
  for (const Case& C : Cases) {
    L.Clear();
    for (const auto& S : C.Items)
      L.Add(S);
    EXPECT_EQ(L.CommaText(), C.Comma);
    L.SetCommaText(C.Comma);
    EXPECT_EQ(Items(L), C.Items) << C.Comma;
  }
  // Unquoted spaces separate items like commas, a trailing comma adds an empty item, and an
  // unclosed quote runs to the end of the text.
  const std::pair<std::string, std::vector<std::string>> Parses[] = {
      {"  a  b , c", {"a", "b", "c"}},
      {"a,", {"a", ""}},
      {"\"open", {"open"}},
      {"\"a\"b", {"a", "b"}},
  };
  for (const auto& [Text, Expected] : Parses) {
    L.SetCommaText(Text);
    EXPECT_EQ(Items(L), Expected) << Text;
  }
}

TEST(StringList, StrictDelimiterKeepsSpaces)
{
  TStringList L;
  L.SetDelimiter(';');
  L.SetStrictDelimiter(true);
  // Strict mode splits at ';' alone, so spaces stay in the item; quotes still protect the ';' in
  // c;d.
  L.SetDelimitedText(" a b ;\"c;d\";");
  EXPECT_EQ(Items(L), (std::vector<std::string>{" a b ", "c;d", ""}));
  EXPECT_EQ(L.DelimitedText(), " a b ;\"c;d\";");
  // CommaText quotes for the comma, not for the set delimiter: the spaces now need quotes and the
  // ';' doesn't.
  EXPECT_EQ(L.CommaText(), "\" a b \",c;d,");
}

TEST(StringList, ObjectsAssignAndAddStrings)
{
  int A = 1, B = 2;
  TStringList L;
  L.AddObject("a", &A);
  L.AddObject("b", &B);
  L.SetDelimiter(';');
  TStringList C;
  C.Assign(L);
  EXPECT_EQ(C.Objects(1), &B);
  EXPECT_EQ(C.Delimiter(), ';');
  // Adding a list to itself must stop at the original 2 lines, or the loop would chase its own
  // growth.
  C.AddStrings(C);
  EXPECT_EQ(Items(C), (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_EQ(C.Objects(2), &A);
}

TEST(StringList, ChangeEventsWaitForEndUpdate)
{
  TStringList L;
  int Changes = 0, Changings = 0;
  L.OnChange = [&](TStringList&) { ++Changes; };
  L.OnChanging = [&](TStringList&) { ++Changings; };
  L.Add("a");
  EXPECT_EQ(Changes, 1);
  // Three edits inside the update block count as one OnChanging and one OnChange, which brings
  // both counters to 2.
  L.BeginUpdate();
  L.Add("b");
  L.Add("c");
  L.Delete(0);
  EXPECT_EQ(Changes, 1);
  L.EndUpdate();
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Changings, 2);
  L.SetText("x\ny");
  EXPECT_EQ(Changes, 3);
}

TEST(StringList, LoadDetectsEncoding)
{
  const std::string Dir = orvantest::MakeTempFolder();
  struct Case
  {
    std::vector<uint8_t> Bytes;
    std::vector<std::string> Lines;
  };
  // In the last case E9 followed by CR isn't valid UTF-8, so the bytes are read as Windows-1252,
  // where 0x80 is the euro sign.
  const Case Cases[] = {
      {{0xFF, 0xFE, 'a', 0, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0}, {"a\xC3\xA9", "b"}}, // UTF-16LE with BOM
      {{0xFE, 0xFF, 0, 'a', 0x20, 0xAC}, {"a\xE2\x82\xAC"}},                         // UTF-16BE with BOM
      {{0xEF, 0xBB, 0xBF, 'x', '\n', 'y'}, {"x", "y"}},                              // UTF-8 with BOM
      {{'c', 'a', 'f', 0xC3, 0xA9}, {"caf\xC3\xA9"}},                                // UTF-8
      {{'c', 'a', 'f', 0xE9, '\r', 0x80}, {"caf\xC3\xA9", "\xE2\x82\xAC"}},          // Windows-1252
  };
  TStringList L;
  int N = 0;
  for (const Case& C : Cases) {
    const std::string Name = Dir + "/t" + std::to_string(N++) + ".txt";
    WriteFileBytes(Name, C.Bytes);
    L.LoadFromFile(Name);
    EXPECT_EQ(Items(L), C.Lines) << Name;
  }
  // A forced encoding skips its own BOM.
  TBytesStream S(std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 0xE9});
  // The UTF-8 mark doesn't belong to Windows-1252, so its three bytes load as three characters
  // before the last one.
  L.LoadFromStream(S, teWindows1252);
  EXPECT_EQ(Items(L), (std::vector<std::string>{"\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"}));
  // Loading starts at the stream's current position, so the three bytes are skipped here.
  S.SetPosition(3);
  L.LoadFromStream(S, teWindows1252);
  EXPECT_EQ(Items(L), (std::vector<std::string>{"\xC3\xA9"}));
}

TEST(StringList, SaveWithChosenEncoding)
{
  const std::string Name = orvantest::MakeTempFolder() + "/s.txt";
  TStringList L;
  L.Add("\xC3\xA9");
  L.SaveToFile(Name);
  EXPECT_EQ(ReadFileBytes(Name), (std::vector<uint8_t>{0xC3, 0xA9, '\r', '\n'}));
  L.SaveToFile(Name, teUtf8, true);
  EXPECT_EQ(ReadFileBytes(Name), (std::vector<uint8_t>{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, '\r', '\n'}));
  L.SaveToFile(Name, teUtf16LE, true);
  EXPECT_EQ(ReadFileBytes(Name), (std::vector<uint8_t>{0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0}));
  TStringList R;
  R.LoadFromFile(Name);
  EXPECT_EQ(Items(R), Items(L));

  TStringStream S;
  L.SaveToStream(S);
  EXPECT_EQ(S.DataString(), "\xC3\xA9\r\n");
}

TEST(StringList, FailedSaveKeepsTheOldFile)
{
  const std::string Dir = orvantest::MakeTempFolder();
  const std::string Target = Dir + "/sub";
  ASSERT_TRUE(CreateDir(Target));
  WriteFileBytes(Target + "/keep.txt", std::vector<uint8_t>{'k'});
  TStringList L;
  L.Add("x");
  // The target is a folder that isn't empty, so a file can't replace it, and the save must fail
  // without touching its contents.
  EXPECT_THROW(L.SaveToFile(Target), EFCreateError);
  EXPECT_TRUE(FileExists(Target + "/keep.txt"));
  EXPECT_EQ(FindFiles(Dir, "*"), std::vector<std::string>{}); // no temporary left behind
}
