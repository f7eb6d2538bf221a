#pragma once
// Lead blob bodies kept while a piece of work reads the same leads again and again (a report's tables are loaded, its
// curves follow every change of their records, its pages are drawn): while a TBlobBodiesKept object lives on a
// thread, each body extracted there from a blob's archive is kept, and an archive met again with the same password
// gives its kept body without being decrypted and inflated once more. At most KeptCountLimit bodies taking at most
// KeptBytesLimit are kept; the least recently used go first. Objects made while another lives on the thread share its
// bodies; the bodies go with the outermost. Outside such work nothing is kept. No errors.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TBlobBodiesKept
{
public:
  static constexpr std::size_t KeptBytesLimit = std::size_t(4) << 20;
  static constexpr std::size_t KeptCountLimit = 64;

  TBlobBodiesKept();
  ~TBlobBodiesKept();
  TBlobBodiesKept(const TBlobBodiesKept&) = delete;
  TBlobBodiesKept& operator=(const TBlobBodiesKept&) = delete;

  // The kept body of Archive under Password on this thread; null when there is none or nothing is kept here.
  static const std::vector<uint8_t>* Find(std::span<const uint8_t> Archive, const std::string& Password);
  // Keeps Body as the body of Archive under Password on this thread, when bodies are kept here and it fits.
  static void Keep(std::span<const uint8_t> Archive, const std::string& Password, std::span<const uint8_t> Body);

private:
  struct TStore;
  static TStore*& Current();      // the store of the outermost object living on this thread
  std::unique_ptr<TStore> FStore; // the bodies, when this is the outermost object on its thread
};
