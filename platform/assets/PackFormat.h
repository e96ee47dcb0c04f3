#pragma once
// The content archive: every content file in one file, with an index and checksums, so a phone ships
// one asset and a damaged or cut-short copy is told apart from a good one before the game starts.
//
//   header   36 bytes
//     0   8  magic "SKILPACK"
//     8   4  format version (2)
//     12  4  entry count
//     16  8  archive length in bytes (header + index + data): a truncated copy is caught at once
//     24  4  index length in bytes
//     28  4  CRC-32 of the index
//     32  4  CRC-32 of header bytes 0..31
//   index    per entry, in name order: u16 name length, the name (content-relative, '/' between
//            folder and file), u64 offset from the archive's start, u64 length in the archive, u32 CRC-32
//            of those bytes, u8 method (0 stored, 1 deflated by zlib), u64 length once inflated (a stored
//            entry's own length)
//   data     the entries' bytes back to back in index order, the first right after the index
//
// An entry is compressed with zlib (a raw deflate stream, RFC 1951: the CRC-32 of the deflated bytes
// guards it, inflating them is exact) when that makes it at least an eighth smaller, and stored otherwise
// (the music, which is compressed already). A stored entry streams straight from the archive; a
// compressed one is inflated whole when it is read or opened. The CRC-32 covers the bytes as they lie in
// the archive, so a whole archive is
// checked without inflating anything.
//
// Every number is little-endian, read and written byte by byte (no struct layout, no alignment).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::pack {

inline constexpr char kMagic[8] = {'S', 'K', 'I', 'L', 'P', 'A', 'C', 'K'};
inline constexpr std::uint32_t kVersion = 2;
/// Bytes of one index entry besides its name.
inline constexpr std::size_t kEntryBytes = 2 + 8 + 8 + 4 + 1 + 8;
/// How an entry's bytes lie in the archive.
enum class Method : std::uint8_t { Stored = 0, Zlib = 1 };
inline constexpr std::size_t kHeaderBytes = 36;
/// Caps that keep a hostile header from asking for absurd allocations.
inline constexpr std::uint32_t kMaxEntries = 65536;
inline constexpr std::uint32_t kMaxIndexBytes = 16u * 1024u * 1024u;
inline constexpr std::size_t kMaxNameBytes = 1024;

/// CRC-32 (IEEE 802.3, the zip and PNG one) of `bytes`, continuing from `crc` (0 to start).
std::uint32_t crc32(const void* bytes, std::size_t size, std::uint32_t crc = 0);
inline std::uint32_t crc32(std::string_view s, std::uint32_t crc = 0) {
  return crc32(s.data(), s.size(), crc);
}

/// Little-endian fields.
void putU16(std::string& out, std::uint16_t v);
void putU32(std::string& out, std::uint32_t v);
void putU64(std::string& out, std::uint64_t v);
std::uint16_t getU16(const unsigned char* p);
std::uint32_t getU32(const unsigned char* p);
std::uint64_t getU64(const unsigned char* p);

/// Inflates a raw deflate stream that must come out exactly `size` bytes; false on any fault.
bool inflateExact(std::string_view in, std::size_t size, std::string& out);
/// Inflates the first `size` bytes of a raw deflate stream (fewer when it holds fewer); false when the
/// stream is damaged before them.
bool inflateStart(std::string_view in, std::size_t size, std::string& out);

}  // namespace platform::pack
