#pragma once
// A set of the values of a small enumeration, held as bits (value n is bit n): the platform's "set of" types.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <class E, class TBits = uint32_t> class TEnumSet
{
  static_assert(std::is_enum_v<E> && std::is_unsigned_v<TBits>);

public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> Values)
  {
    for (E V : Values)
      Include(V);
  }
  static constexpr TEnumSet FromBits(TBits Bits)
  {
    TEnumSet S;
    S.FBits = Bits;
    return S;
  }
  constexpr TBits Bits() const { return FBits; }
  constexpr bool Has(E V) const { return (FBits & Bit(V)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TEnumSet& Include(E V)
  {
    FBits = static_cast<TBits>(FBits | Bit(V));
    return *this;
  }
  constexpr TEnumSet& Exclude(E V)
  {
    FBits = static_cast<TBits>(FBits & ~Bit(V));
    return *this;
  }
  constexpr bool operator==(const TEnumSet&) const = default;

private:
  static constexpr TBits Bit(E V) { return static_cast<TBits>(TBits{1} << static_cast<unsigned>(V)); }
  TBits FBits = 0;
};
