/*
 * Holds the byte-level work of the archive format: checksums, little-endian numbers and inflating
 * raw deflate data through zlib. The two inflate functions size the output first and let zlib
 * write straight into it; one demands the whole stream, the other stops once it has enough.
 */
#include "platform/assets/PackFormat.h"

#include <zlib.h>

#include <algorithm>

namespace platform::pack {
// zlib's CRC-32 is the same checksum (IEEE 802.3, reflected, ~0 in and out), several bytes a step.
std::uint32_t crc32(const void* bytes, std::size_t size, std::uint32_t crc) {
  const auto* p = static_cast<const Bytef*>(bytes);
  uLong c = crc;
  // zlib takes a 32-bit length; an entry of 4 GB or more is checked in pieces.
  while (size > 0) {
    const auto n = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    // The leading :: picks zlib's function; without it the name would resolve to the overloads of
    // this namespace.
    c = ::crc32(c, p, n);
    p += n;
    size -= n;
  }
  return static_cast<std::uint32_t>(c);
}

void putU16(std::string& out, std::uint16_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
// Lowest byte first: 0x12345678 is appended as 78 56 34 12, and getU32 rebuilds it from the last
// byte down.
void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
void putU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
std::uint16_t getU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t getU32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
std::uint64_t getU64(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool inflateExact(std::string_view in, std::size_t size, std::string& out) {
  out.resize(size);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;  // a raw deflate stream
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  int rc = Z_OK;
  // Pieces of at most 1 GB: zlib counts in 32 bits.
  std::size_t inLeft = in.size(), outLeft = size;
  // Each turn refills whichever side has run dry. When the output is full but the stream goes on,
  // inflate can make no progress, returns an error code and so ends the loop.
  while (rc == Z_OK) {
    if (z.avail_in == 0 && inLeft > 0) {
      z.avail_in = static_cast<uInt>(std::min<std::size_t>(inLeft, 1u << 30));
      inLeft -= z.avail_in;
    }
    if (z.avail_out == 0 && outLeft > 0) {
      z.avail_out = static_cast<uInt>(std::min<std::size_t>(outLeft, 1u << 30));
      outLeft -= z.avail_out;
    }
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0) break;  // the stream stops short
  }
  // Success needs the stream's end, the exact size and no input left over. A stream that yields 90
  // bytes where 100 were promised is refused, as is one followed by extra bytes.
  const bool ok = rc == Z_STREAM_END && z.total_out == size && z.avail_in == 0 && inLeft == 0;
  inflateEnd(&z);
  if (!ok) out.clear();
  return ok;
}

bool inflateStart(std::string_view in, std::size_t size, std::string& out) {
  out.resize(size);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 1u << 30));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_SYNC_FLUSH);
  // Stopping mid-stream with the output filled is success here, and so is a stream that ends
  // early. Input that runs out before either leaves room in the output and fails.
  const bool ok = rc == Z_OK || rc == Z_STREAM_END || (rc == Z_BUF_ERROR && z.avail_out == 0);
  // Trims to what was produced: 64 bytes asked of a 40-byte stream leaves 40.
  out.resize(ok ? static_cast<std::size_t>(z.total_out) : 0);
  inflateEnd(&z);
  return ok;
}

}  // namespace platform::pack
