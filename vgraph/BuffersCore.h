#pragma once
// The sample store shared by the sample buffers of both graph sets (TVBuffer here, TBuffer in utPBuffers): a growable
// typed array with converting accessors, incrementally kept extremes, an arithmetic series beyond the last sample and
// the Negative transform. Each set instantiates TBufferCore with its own policy (exception class, messages).
//
// Errors raise Policy::Error with the texts below; a refused access leaves the buffer unchanged.

#include "classes/Object.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

static_assert(std::numeric_limits<long double>::digits == 64, "Extended must be the x87 80-bit format");

// Element type of a sample buffer; the one-byte ordinal is stored in lead blobs. The PGraph set spells the fourth
// value btShortint.
enum TDataType : uint8_t
{
  btFloat = 0,   // 80-bit extended, 10 bytes
  btLong = 1,    // Int32
  btInteger = 2, // Int32
  btShortInt = 3,
  btShortint = btShortInt, // Int8
  btSmallInt = 4,          // Int16
  btDouble = 5,            // IEEE double
  btObject = 6,            // 4-byte object handle
  btNone = 7               // nothing
};

// Bytes per element of each TDataType.
constexpr uint16_t DataTypeUnitSize(TDataType T)
{
  constexpr uint16_t Sizes[] = {10, 4, 4, 1, 2, 8, 4, 0};
  return T < 8 ? Sizes[T] : 0;
}

// One extreme: 16 bytes in blobs (Value 10, Reserved 2, Location 4).
struct TVMaxMin
{
  long double Value = 0;
  uint16_t Reserved = 0;
  int32_t Location = -1;
};

struct TBlobBufferHeader;
class TStream;
class TMemoryStream;

using TBNotifyEvent = std::function<void(TObject* Sender)>;

inline constexpr char BufferOverflowText[] = "Invalid Buffer size or index overflow";
inline constexpr char BufferSizeIndexText[] = "Invalid Buffer size or index overflow (Buffer Size: %d, Index: %d)";
inline constexpr char BufferTypeText[] = "'%s' is not a valid %s Type";
inline constexpr char BufferAssignText[] = "Buffer Can not be Assign";
inline constexpr char BufferWriteFailText[] = "Write fail";

// Storage limit: capacity × unit size stays below this many bytes.
inline constexpr int64_t BufferStorageLimit = 16777216;
inline constexpr long double BufferEmptyMin = 1000000000.0L;
inline constexpr long double BufferEmptyMax = -1000000000.0L;

// Policy: `using Error = <exception class>`; `static constexpr bool SizeIndexMessage` (GetAsShortint names size
// and index in its overflow text); `static constexpr bool PGraph` (the PGraph blob reader's rules).
template <class Policy> class TBufferCore : public TObject
{
public:
  TBufferCore(TDataType ADataType, int32_t AMinimumItems, int32_t ADelta);
  ~TBufferCore() override;
  TBufferCore(const TBufferCore&) = delete;
  TBufferCore& operator=(const TBufferCore&) = delete;

  int32_t Count() const { return FCount; }
  void SetCount(int32_t V);
  TDataType DataType() const { return FDataType; }
  void SetDataType(TDataType T);
  uint16_t UnitSize() const { return DataTypeUnitSize(FDataType); }
  bool OverflowCall() const { return FOverflowCall; }
  void SetOverflowCall(bool V) { FOverflowCall = V; }
  long double FirstValue() const { return FFirstValue; }
  void SetFirstValue(long double V) { FFirstValue = V; }
  long double UnitValue() const { return FUnitValue; }
  void SetUnitValue(long double V) { FUnitValue = V; }
  // Recalculate stale extremes first (firing OnGlobalChanged).
  long double Min();
  long double Max();
  const TVMaxMin& MinRecord();
  const TVMaxMin& MaxRecord();
  // The storage; null when there is none. Owned by the buffer, valid until the capacity changes.
  uint8_t* Data() { return FData.empty() ? nullptr : FData.data(); }
  // Capacity in elements.
  int32_t TotalItems() const { return FTotalItems; }
  uint16_t Delta() const { return FDelta; }
  void SetDelta(uint16_t V);
  int32_t MinimumItems() const { return FMinimumItems; }
  void SetMinimumItems(int32_t V);
  bool Negative() const { return FNegative; }
  virtual void SetNegative(bool B);

  TBNotifyEvent OnGlobalChanged;

  // Samples of this buffer from From into Dest from index 0 (see the class comment in the implementation).
  void CopyTo(TBufferCore* Dest, int32_t From, int32_t ACount, bool Adjustment);
  void Assign(TBufferCore* Buffer);
  void Assign_(TBufferCore* Buffer);
  void Reset(int32_t Value);
  void Clear();
  void SetMinMax();
  void GlobalChanged();

  void AddDouble(double Value);
  void AddFloat(long double Value);
  void AddLong(int32_t Value);
  void AddInteger(int32_t Value);
  void AddShortInt(int8_t Value);
  void AddSmallInt(int16_t Value);

  double GetAsDouble(int32_t Location);
  void SetAsDouble(int32_t Location, double NewElement);
  long double GetAsFloat(int32_t Location);
  void SetAsFloat(int32_t Location, long double NewElement);
  int32_t GetAsLong(int32_t Location);
  void SetAsLong(int32_t Location, int32_t NewElement);
  int32_t GetAsInteger(int32_t Location);
  void SetAsInteger(int32_t Location, int32_t NewElement);
  int8_t GetAsShortint(int32_t Location);
  void SetAsShortint(int32_t Location, int8_t NewElement);
  int16_t GetAsSmallint(int32_t Location)
  {
    // A stored 16-bit sample is read here; everything else converts.
    if (FDataType == btSmallInt && InRange(Location)) {
      int16_t V = 0;
      std::memcpy(&V, FData.data() + static_cast<size_t>(Location) * sizeof V, sizeof V);
      return V;
    }
    return ConvertToSmallint(Location);
  }
  void SetAsSmallint(int32_t Location, int16_t NewElement);
  void SetAsSmallintEx(int32_t Location, int16_t NewElement, bool InvokeMinMaxUpdateCurrent);
  // Address of the element; nullptr outside the samples when OverflowCall is clear.
  uint8_t* GetAsPointer(int32_t Location);
  // A btObject buffer owns the objects it holds: it frees those it cuts off, clears or overwrites.
  TObject* GetAsObject(int32_t Location);
  void SetAsObject(int32_t Location, TObject* NewElement);

  // Reads RecordCount one-byte records of File (from its position) into the storage from element Location on, making
  // room for them first (whole elements). Returns the records read, or -1 when no element was needed; 0 when
  // Location lies beyond Count and OverflowCall is clear. A short file raises EInOutError.
  int32_t BlockRead(TStream& File, int32_t Location, int32_t RecordCount);

  // The blob header of this buffer (stale extremes recalculated first): version 4.0, body size 76 (packed) or 88
  // (Aligned), CompressedSize 0.
  TBlobBufferHeader BlobHeader(bool Aligned);

  // The blob of this buffer as WriteBlob lays it out, but with its body in the clear where the archive stands (the
  // prefix's size is the body's): for work in memory that need not seal what it reads back itself.
  int32_t WritePlainBlob(TMemoryStream& Target, bool Aligned);
  // Reads one such blob from In's position as ReadBlob reads a sealed one.
  int32_t ReadPlainBlob(TStream& In);

  // When set, a damaged blob (one that holds bytes but yields no samples, or whose body does not match its header)
  // raises Policy::Error "Damaged sample blob: ..." in place of reading quietly as 0 (see BuffersBlobIO.h). Clear
  // unless set.
  bool RefuseDamage() const { return FRefuseDamage; }
  void SetRefuseDamage(bool V) { FRefuseDamage = V; }
  // With RefuseDamage set: empties the buffer and raises DamagedBlobText(Fault). Else nothing.
  void RefuseIfDamaged(const std::string& Fault);

protected:
  // Archive In into Out (Compress) or extract it (Decompress); Out is cleared first and rewound at the end.
  using TBodyCodec = std::function<void(TMemoryStream& In, TMemoryStream& Out)>;
  // Reads one BufferBlob from In's position; returns the body bytes consumed or 0 (see BuffersBlobIO.h).
  int32_t ReadBlob(TStream& In, const TBodyCodec& Decompress);
  // Extracts the archive In once more without keeping the body, raising what extraction raises.
  using TBodyCheck = std::function<void(TMemoryStream& In)>;
  // Writes one BufferBlob at Target's position; returns its length (archive size + 16).
  int32_t WriteBlob(TMemoryStream& Target, bool Aligned, const TBodyCodec& Compress, const TBodyCheck& Check);
  int32_t ReadBody(TMemoryStream& Body, int64_t BodySize, long double Version);

  int16_t ConvertToSmallint(int32_t Location);
  [[noreturn]] void RaiseOverflow() const;
  [[noreturn]] void RaiseType(const char* Actual, const char* Wanted) const;
  [[noreturn]] void RaiseAssign() const;
  const char* TypeName() const;

  // Capacity change to N elements; false when the storage limit refused it without OverflowCall.
  bool SetCapacity(int64_t N);
  // Grows Count by K elements; false when the storage limit refused it.
  bool Grow(int64_t K);
  // Makes Count reach at least Location + Elements; Location beyond Count follows the overflow rule (false: ignored).
  bool MakeRoom(int32_t Location, int64_t Elements);
  bool InRange(int32_t Location) const { return Location >= 0 && Location < FCount; }
  uint8_t* Element(int32_t Location) { return FData.data() + static_cast<size_t>(Location) * UnitSize(); }
  long double Series(int32_t Location) const { return FFirstValue + static_cast<long double>(Location) * FUnitValue; }
  // The stored element as extended (integers exactly); btNone reads 0.
  long double ElementValue(int32_t Location);
  // The stored element as Int64 for integer accessors: floats rounded, integers sign-extended.
  int64_t ElementInteger(int32_t Location);
  void StoreValue(int32_t Location, long double V);
  void StoreInteger(int32_t Location, int64_t V);
  // Updates the extremes with the element read back (see the extremes rule); raises for btObject unless stale.
  void UpdateMinMax(int32_t Location);
  void EmptyMinMax();
  void MarkMinMaxStale();
  void RecalcMinMax();
  virtual void SamplesChanged() {}
  void FreeObjects(int32_t From, int32_t To);
  uint32_t HandleOf(TObject* Obj);
  TObject* ObjectOf(uint32_t Handle) const;

  int32_t FTotalItems = 0;
  TDataType FDataType = btFloat;
  bool FNegative = false;
  std::vector<uint8_t> FData;
  bool MinMaxChanged = false;
  int32_t FCount = 0;
  uint16_t FDelta = 0;
  int32_t FMinimumItems = 0;
  long double FFirstValue = 0;
  long double FUnitValue = 0;
  TVMaxMin FMin;
  TVMaxMin FMax;
  bool FOverflowCall = true;
  bool FRefuseDamage = false;

private:
  struct TObjectEntry
  {
    TObject* Obj; // freed by this buffer when Owned
    bool Owned;
  };
  // Objects referred to by elements, by handle − 1; an element holds a 32-bit handle (0 = none).
  std::vector<TObjectEntry> FObjects;
};

// The Negative transform on raw elements: x becomes |x − 255| (Int8 taken as an unsigned byte: 255 − b). Raises
// Error "Buffer Can not be Assign" for btObject and btNone.
template <class Error> void NegateElements(uint8_t* Data, int64_t Count, TDataType T);
