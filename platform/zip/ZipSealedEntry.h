#pragma once
// An archive in memory holding one entry deflated and encrypted with the traditional PKWARE method, in the layout the
// archive library writes for it: the local header, the encryption header and the encrypted data, a data descriptor,
// the central directory of that one entry and its end record, nothing else. Written and read here without the
// library, whose set-up of an archive costs more than the work itself on a small entry; anything else is left to the
// library (ZipWriter.h, ZipReader.h). No errors: each function answers whether it could do the work.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The archive of Data as its one entry EntryName under Password (not empty): byte for byte what the library writes,
// but for the eleven random bytes of the encryption header. Nothing when EntryName is not printable ASCII, when Data
// is too large for that layout or when the system gives no random bytes.
std::optional<std::vector<std::uint8_t>> SealBytesAsEntry(std::span<const std::uint8_t> Data,
                                                          const std::string& EntryName, const std::string& Password);

// The size the one entry of Archive declares, when StreamSealedEntry would go on to read its data: Archive has that
// layout, its entry is named EntryName, declares at most MaxSize bytes and no more than its data can hold, and its
// check byte matches Password. Nothing otherwise. Nothing of the data is read.
std::optional<std::uint64_t> SealedEntrySize(std::span<const std::uint8_t> Archive, std::string_view EntryName,
                                             const std::string& Password, std::uint64_t MaxSize);

// Passes the content of the one entry of Archive to Sink, in pieces, when Archive has exactly that layout (stored or
// deflated), its entry is named EntryName (ASCII case ignored) and declares at most MaxSize bytes, and its data
// decrypts under Password to content of the declared size and CRC. Answers false otherwise, possibly after passing
// part of the content: the caller then drops what it received and reads the archive with the library, which raises
// what it finds. Sink may be empty, to check the entry without keeping its content.
bool StreamSealedEntry(std::span<const std::uint8_t> Archive, std::string_view EntryName, const std::string& Password,
                       std::uint64_t MaxSize, const std::function<void(const std::uint8_t*, std::size_t)>& Sink);
