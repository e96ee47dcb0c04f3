/*
 * Serves assets by name out of one archive file. The static open builds the object and runs load,
 * which checks header, index and entry checksums and fills a name-to-entry map; the map is not
 * changed afterwards, so lookups take no lock. Whole reads share one file handle under a mutex,
 * check the entry's checksum again and inflate it if it is deflated. A stream over a stored entry
 * gets a handle of its own, while a deflated one is read whole and served from memory.
 */
#include "platform/assets/PackAssets.h"

#include <algorithm>
#include <cstring>

#include "platform/assets/PackFormat.h"

namespace platform {
namespace {

// Loops because one read may return fewer bytes than asked. A count of 0 means the end or a
// failure, so it ends the loop with false; asking for 0 bytes succeeds without touching the
// stream.
bool readExact(AssetStream& s, void* out, std::size_t bytes) {
  auto* p = static_cast<char*>(out);
  std::size_t done = 0;
  while (done < bytes) {
    const std::size_t n = s.read(p + done, bytes - done);
    if (n == 0) return false;
    done += n;
  }
  return true;
}

/// One entry of an archive as a stream of its own (its own handle on the archive).
class EntryStream final : public AssetStream {
 public:
  // The file must already stand at the entry's first byte: pos_ starts at 0 and no seek is made
  // here.
  EntryStream(std::unique_ptr<AssetStream> file, PackAssets::Entry e) : file_(std::move(file)), entry_(e) {}
  std::size_t read(void* out, std::size_t bytes) override {
    // Cannot wrap below zero, since seek and read both keep pos_ within the entry. With length 100
    // and pos_ 90, a request for 64 bytes is cut to 10, so the next entry's bytes stay out of
    // reach.
    const std::uint64_t left = entry_.length - pos_;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, left));
    if (want == 0) return 0;
    const std::size_t n = file_->read(out, want);
    pos_ += n;
    return n;
  }
  bool seek(std::uint64_t offset) override {
    // Seeking to exactly the length is allowed and makes the next read return 0. pos_ moves only
    // once the file has moved, so the two stay in step.
    if (offset > entry_.length || !file_->seek(entry_.offset + offset)) return false;
    pos_ = offset;
    return true;
  }
  std::uint64_t tell() const override { return pos_; }
  std::uint64_t size() const override { return entry_.length; }

 private:
  std::unique_ptr<AssetStream> file_;
  PackAssets::Entry entry_;
  std::uint64_t pos_ = 0;
};

// Refuses ".." anywhere in the name, not just as a whole path part, so "a..b" fails as well as
// "../a".
bool validName(std::string_view n) {
  if (n.empty() || n.front() == '/' || n.back() == '/') return false;
  if (n.find('\0') != std::string_view::npos || n.find('\\') != std::string_view::npos) return false;
  return n.find("..") == std::string_view::npos;
}

}  // namespace

std::shared_ptr<const PackAssets> PackAssets::open(const std::string& path, std::string& error,
                                                   FileOpener opener) {
  std::shared_ptr<PackAssets> p(new PackAssets(path, opener));
  std::string why;
  if (!p->load(why)) {
    error = "content archive '" + path + "' " + why;
    return nullptr;
  }
  return p;
}

bool PackAssets::load(std::string& why) {
  std::string err;
  file_ = opener_(path_, err);
  if (!file_) {
    why = "cannot be opened: " + err;
    return false;
  }
  const std::uint64_t actual = file_->size();
  unsigned char h[pack::kHeaderBytes];
  if (actual < pack::kHeaderBytes || !readExact(*file_, h, sizeof h) ||
      std::memcmp(h, pack::kMagic, 8) != 0) {
    why = actual < pack::kHeaderBytes
              ? "is damaged: too short for an archive (" + std::to_string(actual) + " bytes)"
              : "is not a content archive (no SKILPACK header)";
    return false;
  }
  // Checked before any header field is used, so a damaged count or length is reported as damage
  // rather than acted on.
  if (pack::getU32(h + 32) != pack::crc32(h, 32)) {
    why = "is damaged: header checksum does not match";
    return false;
  }
  const std::uint32_t version = pack::getU32(h + 8);
  const std::uint32_t count = pack::getU32(h + 12);
  const std::uint64_t length = pack::getU64(h + 16);
  const std::uint32_t indexBytes = pack::getU32(h + 24);
  if (version != pack::kVersion) {
    why = "has format version " + std::to_string(version) + " (this game reads " +
          std::to_string(pack::kVersion) + ")";
    return false;
  }
  if (actual != length) {
    why =
        actual < length
            ? "is damaged: truncated (" + std::to_string(actual) + " of " + std::to_string(length) + " bytes)"
            : "is damaged: " + std::to_string(actual - length) + " bytes longer than its header says";
    return false;
  }
  // These caps come before the index string is allocated, and bound it to 16 MB.
  if (count > pack::kMaxEntries || indexBytes > pack::kMaxIndexBytes ||
      pack::kHeaderBytes + indexBytes > length) {
    why = "is damaged: impossible index (" + std::to_string(count) + " entries, " +
          std::to_string(indexBytes) + " bytes)";
    return false;
  }
  std::string index(indexBytes, '\0');
  if (!readExact(*file_, index.data(), index.size())) {
    why = "cannot be read";
    return false;
  }
  if (pack::getU32(h + 28) != pack::crc32(index)) {
    why = "is damaged: index checksum does not match";
    return false;
  }
  // Parse the index: entries tile the data region exactly, so every byte is under some checksum.
  const auto* p = reinterpret_cast<const unsigned char*>(index.data());
  std::size_t at = 0;
  // Where the next entry's data has to start: with a 100-byte index the first entry must sit at
  // offset 136. It stays at or below length, so the subtraction in the check below cannot wrap.
  std::uint64_t next = pack::kHeaderBytes + indexBytes;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Leaving the loop early is still a refusal: fewer entries than count are in the map by then,
    // and the coverage check after the loop fails.
    if (index.size() - at < 2) break;
    const std::size_t nameLen = pack::getU16(p + at);
    // kEntryBytes (31) already includes the 2-byte name length, so a 5-byte name makes a 36-byte
    // record. After the name come offset at 0, length at 8, checksum at 16, method at 20 and
    // inflated size at 21.
    if (nameLen > pack::kMaxNameBytes || index.size() - at < nameLen + pack::kEntryBytes) break;
    std::string name(index.data() + at + 2, nameLen);
    const unsigned char* f = p + at + 2 + nameLen;
    const unsigned method = f[20];
    Entry e{pack::getU64(f), pack::getU64(f + 8), pack::getU32(f + 16), method == 1, pack::getU64(f + 21)};
    at += nameLen + pack::kEntryBytes;
    // Deflate expands at most about 1032 to 1: a larger inflated length is a lie that would only make a
    // read allocate for nothing.
    if (!validName(name) || e.offset != next || e.length > length - next || method > 1 ||
        (!e.zlib && e.size != e.length) || (e.zlib && e.size / 1032 > e.length + 1)) {
      why = "is damaged: bad index entry " + std::to_string(i);
      return false;
    }
    next += e.length;
    if (!entries_.emplace(std::move(name), e).second) {
      why = "is damaged: entry " + std::to_string(i) + " repeats a name";
      return false;
    }
  }
  // The three tests catch, in turn, an index that ran out early, spare bytes after its last
  // record, and data that no entry claims.
  if (entries_.size() != count || at != index.size() || next != length) {
    why = "is damaged: the index does not cover the archive";
    return false;
  }
  // Every entry's bytes, in archive order (they follow each other, so this is one pass over the file).
  std::vector<std::pair<std::uint64_t, const std::string*>> order;
  order.reserve(entries_.size());
  // The map is ordered by name, so the entries are sorted again by offset. The pointers to its
  // keys stay valid because nothing is added or removed from here on.
  for (const auto& [name, e] : entries_) order.emplace_back(e.offset, &name);
  std::sort(order.begin(), order.end());
  std::string chunk(64 * 1024, '\0');
  for (const auto& [offset, name] : order) {
    const Entry& e = entries_.find(*name)->second;
    std::uint32_t crc = 0;
    for (std::uint64_t done = 0; done < e.length;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), e.length - done));
      // No seek is needed: reading the header and index left the file at the first entry, and each
      // entry begins where the one before ended.
      if (!readExact(*file_, chunk.data(), n)) {
        why = "cannot be read";
        return false;
      }
      crc = pack::crc32(chunk.data(), n, crc);
      done += n;
    }
    if (crc != e.crc) {
      why = "is damaged: checksum of '" + *name + "' does not match";
      return false;
    }
  }
  return true;
}

bool PackAssets::exists(std::string_view name) const {
  return entries_.find(name) != entries_.end();
}

// The pointer leads into the map and stays good for as long as this object lives.
const PackAssets::Entry* PackAssets::find(std::string_view name, std::string& error) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    error = "missing file";
    return nullptr;
  }
  return &it->second;
}

bool PackAssets::readHeld(const Entry& e, std::string& raw, std::string& error) const {
  raw.resize(static_cast<std::size_t>(e.length));
  // Seek and read must happen as one step, because another thread moving the shared handle between
  // them would make this one read the wrong bytes.
  std::lock_guard<std::mutex> lock(readMutex_);
  if (!file_->seek(e.offset) || !readExact(*file_, raw.data(), raw.size()) || pack::crc32(raw) != e.crc) {
    raw.clear();
    error = "changed in the content archive '" + path_ + "' since it was opened";
    return false;
  }
  return true;
}

bool PackAssets::read(std::string_view name, std::string& out, std::size_t maxBytes,
                      std::string& error) const {
  const Entry* e = find(name, error);
  if (!e) return false;
  // Both sizes are held to the limit, since the inflated bytes and the deflated ones each get a
  // buffer. A refusal here leaves out untouched.
  if (e->size > maxBytes || e->length > maxBytes) {
    error = "larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
    return false;
  }
  if (!e->zlib) return readHeld(*e, out, error);
  std::string deflated;
  if (!readHeld(*e, deflated, error)) {
    out.clear();
    return false;
  }
  if (!pack::inflateExact(deflated, static_cast<std::size_t>(e->size), out)) {
    error = "cannot be inflated (a damaged entry of the content archive '" + path_ + "')";
    return false;
  }
  return true;
}

bool PackAssets::readStart(std::string_view name, std::size_t bytes, std::string& out,
                           std::string& error) const {
  const Entry* e = find(name, error);
  if (!e) return false;
  if (!e->zlib) return AssetSource::readStart(name, bytes, out, error);
  // The deflated bytes are checked whole (their CRC), then inflated only as far as asked.
  std::string deflated;
  if (!readHeld(*e, deflated, error)) {
    out.clear();
    return false;
  }
  // The request is cut to the entry's size because inflateStart allocates what it is asked for:
  // 4096 bytes wanted from a 300-byte entry becomes 300.
  if (!pack::inflateStart(deflated, std::min<std::size_t>(bytes, static_cast<std::size_t>(e->size)), out)) {
    error = "cannot be inflated (a damaged entry of the content archive '" + path_ + "')";
    return false;
  }
  return true;
}

std::unique_ptr<AssetStream> PackAssets::open(std::string_view name, std::string& error) const {
  const Entry* e = find(name, error);
  if (!e) return nullptr;
  if (e->zlib) {
    std::string bytes;
    // Half the largest size_t stands for no practical limit; the entry's checksum and exact
    // inflated size are still checked by read.
    if (!read(name, bytes, static_cast<std::size_t>(-1) / 2, error)) return nullptr;
    return std::make_unique<MemoryStream>(std::move(bytes));
  }
  // A separate handle gives the stream its own position, so it neither needs readMutex_ nor
  // disturbs whole reads.
  std::unique_ptr<AssetStream> f = opener_(path_, error);
  if (!f || f->size() < e->offset + e->length || !f->seek(e->offset)) {
    if (f) error = "changed in the content archive '" + path_ + "' since it was opened";
    return nullptr;
  }
  // The stream takes a copy of the entry, so it does not depend on this object's map.
  return std::make_unique<EntryStream>(std::move(f), *e);
}

bool PackAssets::list(std::string_view folder, std::vector<std::string>& names, std::string& error) const {
  names.clear();
  const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
  // Names with the same prefix are neighbours in the sorted map, so the walk stops at the first
  // that differs. For "sounds", "sounds/pan.wav" is listed and "sounds/ui/tap.wav" is skipped for
  // its further '/'.
  for (auto it = entries_.lower_bound(prefix);
       it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    if (it->first.find('/', prefix.size()) == std::string::npos) names.push_back(it->first);
  }
  // An archive holds files only: a folder exists when some file is in it.
  if (names.empty() && !folder.empty()) {
    error = "no such folder";
    return false;
  }
  return true;
}

// Cannot fail, and the map's order already gives sorted names.
bool PackAssets::listAll(std::vector<std::string>& names, std::string&) const {
  names.clear();
  for (const auto& e : entries_) names.push_back(e.first);
  return true;
}

}  // namespace platform
