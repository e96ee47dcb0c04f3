/*
 * Packs a folder's files into the bytes of one content archive and puts such bytes on disk.
 * collectFolder fills a list of names and contents; packFiles sorts that list, deflates the
 * entries worth it, and joins header, index and entry data into one string; writeFileAtomically
 * then stores a finished string under its final path. deflateRaw serves packFiles here and the
 * compact scene writer for its pending parts. Failures come back as false, with a reason where the
 * function takes an error string.
 */
#include "platform/assets/PackWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/assets/FolderAssets.h"
#include "platform/assets/PackFormat.h"

namespace platform::pack {
namespace fs = std::filesystem;

bool collectFolder(const std::string& folder, std::vector<PackFile>& files, std::string& error) {
  files.clear();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder + ": not a folder";
    return false;
  }
  // Through the folder source, so the archive holds exactly what the folder serves.
  const FolderAssets source(folder);
  std::vector<std::string> names;
  if (!source.listAll(names, error)) {
    error = folder + ": " + error;
    return false;
  }
  for (std::string& name : names) {
    PackFile f;
    if (!source.read(name, f.bytes, static_cast<std::size_t>(-1) / 2, error)) {
      error = folder + "/" + name + ": " + error;
      return false;
    }
    // Moved only now, because the read above and its error message still need the name.
    f.name = std::move(name);
    files.push_back(std::move(f));
  }
  return true;
}

bool deflateRaw(std::string_view in, std::string& out) {
  out.clear();
  z_stream z{};
  // Negative window bits give a raw stream without zlib's header and trailer, so the inflating
  // side must ask for a raw stream too.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  // deflateBound is the worst case for this stream, so the single Z_FINISH call below has room to
  // reach Z_STREAM_END.
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::size_t made = z.total_out;
  deflateEnd(&z);
  out.resize(rc == Z_STREAM_END ? made : 0);
  return rc == Z_STREAM_END;
}

namespace {

/// The entry's bytes as they go into the archive: deflated when that saves at least an eighth.
Method compressed(const PackFile& f, std::string& out) {
  if (f.bytes.size() < 64) return Method::Stored;
  // A raw deflate stream: the entry's CRC-32 guards the deflated bytes, so the inflated ones need no
  // check of their own.
  if (!deflateRaw(f.bytes, out) || out.size() > f.bytes.size() - f.bytes.size() / 8) {
    // Too little was saved: an 800-byte file is deflated only if its stream takes 700 bytes or
    // fewer (800 - 800 / 8).
    out.clear();
    return Method::Stored;
  }
  return Method::Zlib;
}

}  // namespace

std::string packFiles(std::vector<PackFile> files) {
  std::sort(files.begin(), files.end(), [](const PackFile& a, const PackFile& b) { return a.name < b.name; });
  std::vector<Method> methods(files.size(), Method::Stored);
  std::vector<std::string> deflated(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) methods[i] = compressed(files[i], deflated[i]);
  auto stored = [&](std::size_t i) -> const std::string& {
    return methods[i] == Method::Zlib ? deflated[i] : files[i].bytes;
  };
  std::string index;
  std::uint64_t indexBytes = 0;
  // The index precedes the data, so its size must be known before the first offset. kEntryBytes
  // has to equal what the loop below writes beside a name, 2 + 8 + 8 + 4 + 1 + 8 = 31 bytes, or
  // the offsets point to the wrong place.
  for (const PackFile& f : files) indexBytes += f.name.size() + kEntryBytes;
  std::uint64_t offset = kHeaderBytes + indexBytes;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const PackFile& f = files[i];
    assert(!f.name.empty() && f.name.size() <= kMaxNameBytes && "packFiles: a name must be 1 to 1024 bytes");
    putU16(index, static_cast<std::uint16_t>(f.name.size()));
    index += f.name;
    putU64(index, offset);
    putU64(index, stored(i).size());
    putU32(index, crc32(stored(i)));
    index.push_back(static_cast<char>(methods[i]));
    putU64(index, f.bytes.size());
    offset += stored(i).size();
  }
  std::string out(kMagic, sizeof kMagic);
  putU32(out, kVersion);
  putU32(out, static_cast<std::uint32_t>(files.size()));
  // After the loop, offset has moved past the last entry, so it is the size of the whole archive.
  putU64(out, offset);
  putU32(out, static_cast<std::uint32_t>(index.size()));
  putU32(out, crc32(index));
  // The header's own CRC covers the fields written so far, so it comes last in the header and
  // before the index is appended.
  putU32(out, crc32(out));
  out += index;
  for (std::size_t i = 0; i < files.size(); ++i) out += stored(i);
  return out;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string tmp = path + ".partial";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = tmp + ": cannot be written";
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the condition so that the file is closed after a short write too; it
  // also flushes, so its failure means lost bytes.
  if (std::fclose(f) != 0 || !ok) {
    std::remove(tmp.c_str());
    error = tmp + ": cannot be written (disk full?)";
    return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    fs::remove(tmp, ec);
    error = path + ": cannot be replaced";
    return false;
  }
  return true;
}

}  // namespace platform::pack
