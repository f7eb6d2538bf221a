#pragma once
// An index by name of a list (components, fields, field definitions): names compare as SameText compares them (ASCII
// letters in either case). An open-addressing table of the names' hashes and the list's values; the names stay in the
// list, and a lookup reads the name of a candidate through the caller.

#include "rtl/SysUtils.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The same for names that SameText finds equal.
uint32_t NameHash(std::string_view Name);

template <class TValue> class TNameIndex
{
public:
  void Clear()
  {
    FSlots.clear();
    FCount = 0;
  }

  // Files Value under Name. Several values may stand under one name; Find then gives one of them.
  void Add(std::string_view Name, TValue Value)
  {
    if ((FCount + 1) * 2 > FSlots.size())
      Grow();
    Place(NameHash(Name), Value);
    ++FCount;
  }

  // The value whose name (NameOf(Value)) is the same text as Name; None when there is none.
  template <class TNameOf> TValue Find(std::string_view Name, TNameOf NameOf, TValue None) const
  {
    if (FCount == 0)
      return None;
    const uint32_t Hash = NameHash(Name);
    for (size_t I = Hash & Mask();; I = (I + 1) & Mask()) {
      const TSlot& Slot = FSlots[I];
      if (!Slot.Used)
        return None;
      if (Slot.Hash == Hash && SameText(NameOf(Slot.Value), Name))
        return Slot.Value;
    }
  }

  // Takes out Value, filed under Name; nothing when it is not there.
  void Remove(std::string_view Name, TValue Value)
  {
    if (FCount == 0)
      return;
    const uint32_t Hash = NameHash(Name);
    size_t Gap = Hash & Mask();
    for (;; Gap = (Gap + 1) & Mask()) {
      if (!FSlots[Gap].Used)
        return;
      if (FSlots[Gap].Hash == Hash && FSlots[Gap].Value == Value)
        break;
    }
    // The entries after the gap move up unless that would put them before their home slot.
    for (size_t I = (Gap + 1) & Mask(); FSlots[I].Used; I = (I + 1) & Mask()) {
      const size_t Home = FSlots[I].Hash & Mask();
      if (((I - Home) & Mask()) >= ((I - Gap) & Mask())) {
        FSlots[Gap] = FSlots[I];
        Gap = I;
      }
    }
    FSlots[Gap].Used = false;
    --FCount;
  }

private:
  struct TSlot
  {
    uint32_t Hash = 0;
    bool Used = false;
    TValue Value{};
  };

  size_t Mask() const { return FSlots.size() - 1; }

  void Place(uint32_t Hash, TValue Value)
  {
    size_t I = Hash & Mask();
    while (FSlots[I].Used)
      I = (I + 1) & Mask();
    FSlots[I] = TSlot{Hash, true, Value};
  }

  void Grow()
  {
    std::vector<TSlot> Old(std::max<size_t>(16, FSlots.size() * 2));
    std::swap(Old, FSlots);
    for (const TSlot& Slot : Old)
      if (Slot.Used)
        Place(Slot.Hash, Slot.Value);
  }

  std::vector<TSlot> FSlots; // a power of two long, at most half used
  size_t FCount = 0;
};
