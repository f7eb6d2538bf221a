#pragma once
// Lists of strings with attached objects: the abstract TStrings and the TStringList.
// Index errors raise EStringListError "List index out of bounds (<index>)"; a duplicate refused by dupError raises
// EStringListError "String list does not allow duplicates"; changing the order of a sorted list raises
// EStringListError "Operation not allowed on sorted list". Files raise the errors of rtl/FileUtils.h.

#include "rtl/TextEncoding.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TStream;

enum TDuplicates
{
  dupIgnore,
  dupAccept,
  dupError
};

class TStrings
{
public:
  virtual ~TStrings() = default;

  virtual int32_t Count() const = 0;
  virtual std::string Strings(int32_t Index) const = 0;
  virtual void SetStrings(int32_t Index, const std::string& S);
  std::string operator[](int32_t Index) const { return Strings(Index); }
  // Objects are not owned by the list: whoever puts one in frees it.
  virtual void* Objects(int32_t Index) const;
  virtual void SetObjects(int32_t Index, void* Obj);

  virtual int32_t Add(const std::string& S);
  virtual int32_t AddObject(const std::string& S, void* Obj);
  virtual void Insert(int32_t Index, const std::string& S) = 0;
  virtual void InsertObject(int32_t Index, const std::string& S, void* Obj);
  virtual void Delete(int32_t Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int32_t Index1, int32_t Index2);
  virtual void Move(int32_t CurIndex, int32_t NewIndex);
  // Copies strings, objects and the text settings (delimiter, quote, strict delimiter, line break).
  virtual void Assign(const TStrings& Source);
  void AddStrings(const TStrings& Source);

  // -1 when missing; case-insensitive unless the list says otherwise.
  virtual int32_t IndexOf(const std::string& S) const;
  // name=value pairs.
  int32_t IndexOfName(std::string_view Name) const;
  std::string Names(int32_t Index) const;
  std::string Values(std::string_view Name) const;
  // An empty value deletes the pair.
  void SetValues(std::string_view Name, const std::string& Value);
  std::string ValueFromIndex(int32_t Index) const;

  // Every line followed by LineBreak.
  std::string Text() const;
  // Splits at CR LF, LF or CR.
  void SetText(std::string_view Value);
  std::string CommaText() const;
  void SetCommaText(std::string_view Value);
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view Value);
  char Delimiter() const { return FDelimiter; }
  void SetDelimiter(char C) { FDelimiter = C; }
  char QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char C) { FQuoteChar = C; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool V) { FStrictDelimiter = V; }
  const std::string& LineBreak() const { return FLineBreak; }
  void SetLineBreak(std::string V) { FLineBreak = std::move(V); }

  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // Loading reads from the stream's position to its end and detects the encoding (rtl/TextEncoding.h DecodeText);
  // with an encoding given, that encoding is used and its BOM skipped.
  void LoadFromStream(TStream& Stream);
  void LoadFromStream(TStream& Stream, TTextEncoding Encoding);
  void LoadFromFile(const std::string& FileName);
  void LoadFromFile(const std::string& FileName, TTextEncoding Encoding);
  // Saving writes Text() in the encoding, by default UTF-8 without BOM. SaveToFile replaces the file atomically.
  void SaveToStream(TStream& Stream, TTextEncoding Encoding = teUtf8, bool WithBom = false) const;
  void SaveToFile(const std::string& FileName, TTextEncoding Encoding = teUtf8, bool WithBom = false) const;

protected:
  // Called when the update count leaves or returns to zero.
  virtual void SetUpdateState(bool Updating);
  virtual int CompareStrings(std::string_view A, std::string_view B) const;
  [[noreturn]] static void IndexError(int32_t Index);
  void CheckIndex(int32_t Index) const;

private:
  std::string FormatDelimited(char Delim, char Quote, bool Strict) const;
  void ParseDelimited(std::string_view Value, char Delim, char Quote, bool Strict);
  void LoadText(const std::vector<uint8_t>& Bytes, const TTextEncoding* Encoding);

  int32_t FUpdateCount = 0;
  char FDelimiter = ',';
  char FQuoteChar = '"';
  bool FStrictDelimiter = false;
  std::string FLineBreak = "\r\n";
};

class TStringList;
// <0, 0 or >0 comparing the items at Index1 and Index2 of List.
using TStringListSortCompare = std::function<int(TStringList& List, int32_t Index1, int32_t Index2)>;

class TStringList : public TStrings
{
public:
  TStringList() = default;

  int32_t Count() const override { return static_cast<int32_t>(FItems.size()); }
  std::string Strings(int32_t Index) const override;
  void SetStrings(int32_t Index, const std::string& S) override;
  void* Objects(int32_t Index) const override;
  void SetObjects(int32_t Index, void* Obj) override;

  // A sorted list inserts at the sorted place and applies Duplicates; dupIgnore returns the existing index.
  int32_t Add(const std::string& S) override;
  int32_t AddObject(const std::string& S, void* Obj) override;
  void Insert(int32_t Index, const std::string& S) override;
  void InsertObject(int32_t Index, const std::string& S, void* Obj) override;
  void Delete(int32_t Index) override;
  void Clear() override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  // Checks both indices and the sort state before anything moves.
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  int32_t IndexOf(const std::string& S) const override;

  // Binary search of a sorted list: true when found; Index is the match or the insertion place.
  bool Find(const std::string& S, int32_t& Index) const;
  // Sorting does nothing on a list that keeps itself sorted.
  void Sort();
  void CustomSort(const TStringListSortCompare& Compare);

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);

  std::function<void(TStringList& Sender)> OnChange;
  std::function<void(TStringList& Sender)> OnChanging;

protected:
  void SetUpdateState(bool Updating) override;
  int CompareStrings(std::string_view A, std::string_view B) const override;
  virtual void Changed();
  virtual void Changing();

private:
  struct TItem
  {
    std::string S;
    void* Obj = nullptr;
  };
  void InsertItem(int32_t Index, const std::string& S, void* Obj);
  void QuickSort(int32_t L, int32_t R, const TStringListSortCompare& Compare);

  std::vector<TItem> FItems;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
};
