/*
 * Gives a thread a small cache of extracted bodies, matched by the whole archive and its password.
 * The outermost object owns the store and publishes it through Current, where Find and Keep reach
 * it. Keep does not look for duplicates, so callers try Find first.
 */
#include "BuffersBlobKept.h"

#include <algorithm>
#include <cstring>

struct TBlobBodiesKept::TStore
{
  struct TKept
  {
    std::string Password;
    std::vector<uint8_t> Archive;
    std::vector<uint8_t> Body;
    uint64_t LastUse = 0;
  };
  std::vector<TKept> Bodies;
  // Sum of archive and body sizes; must change together with Bodies.
  std::size_t Bytes = 0;
  uint64_t Clock = 0;
};

TBlobBodiesKept::TStore*& TBlobBodiesKept::Current()
{
  thread_local TStore* Store = nullptr;
  return Store;
}

TBlobBodiesKept::TBlobBodiesKept()
{
  if (Current() == nullptr) {
    FStore = std::make_unique<TStore>();
    Current() = FStore.get();
  }
}

TBlobBodiesKept::~TBlobBodiesKept()
{
  // A nested object has no store and must leave the outer one's pointer alone.
  if (FStore != nullptr)
    Current() = nullptr;
}

const std::vector<uint8_t>* TBlobBodiesKept::Find(std::span<const uint8_t> Archive, const std::string& Password)
{
  TStore* S = Current();
  if (S == nullptr || Archive.empty())
    return nullptr;
  for (TStore::TKept& K : S->Bodies)
    if (K.Archive.size() == Archive.size() && K.Password == Password &&
        std::memcmp(K.Archive.data(), Archive.data(), Archive.size()) == 0) {
      K.LastUse = ++S->Clock;
      // Points into the store, so it is good only until the next Keep or the owner's end.
      return &K.Body;
    }
  return nullptr;
}

void TBlobBodiesKept::Keep(std::span<const uint8_t> Archive, const std::string& Password, std::span<const uint8_t> Body)
{
  TStore* S = Current();
  const std::size_t Size = Archive.size() + Body.size();
  // Refusing oversized bodies also ends the loop below: an emptied store always has room.
  if (S == nullptr || Archive.empty() || Size > KeptBytesLimit)
    return;
  while (S->Bytes + Size > KeptBytesLimit || S->Bodies.size() >= KeptCountLimit) {
    const auto Oldest =
        std::min_element(S->Bodies.begin(), S->Bodies.end(),
                         [](const TStore::TKept& A, const TStore::TKept& B) { return A.LastUse < B.LastUse; });
    S->Bytes -= Oldest->Archive.size() + Oldest->Body.size();
    S->Bodies.erase(Oldest);
  }
  S->Bodies.push_back({Password, {Archive.begin(), Archive.end()}, {Body.begin(), Body.end()}, ++S->Clock});
  S->Bytes += Size;
}
