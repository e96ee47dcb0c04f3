// The one door to the assets: a folder and its packed archive serve the same bytes, names, listings and
// streams; an archive that is cut short or has any byte changed is refused with one line naming it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/assets/FolderAssets.h"
#include "platform/assets/PackAssets.h"
#include "platform/assets/PackFormat.h"
#include "platform/assets/PackWriter.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A temporary folder that lives as long as one test. The process id and test name keep parallel
// runs apart, and leftovers under the same name are removed first. It must be created inside a
// running test, because current_test_info() is null elsewhere.
struct Scratch {
  fs::path path;
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() / ("skillet-assets-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec; a filesystem exception leaving
    // a destructor would end the whole test program.
    fs::remove_all(path, ec);
  }
  void write(const std::string& rel, const std::string& bytes) const {
    fs::create_directories((path / rel).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller goes on to read or pack it.
    std::ofstream(path / rel, std::ios::binary) << bytes;
  }
};

// A binary file (NUL bytes, every byte value) beside text files, one folder level, and hidden files
// that packing leaves out.
const std::string kBinary = [] {
  std::string b;
  // 600 bytes run through all 256 values twice and then 0 to 87, so the content holds NULs and its
  // length is no multiple of 256.
  for (int i = 0; i < 600; ++i) b.push_back(static_cast<char>(i & 0xFF));
  return b;
}();

// Sound samples that deflate well: the archive holds them compressed, and serves them inflated.
const std::string kCompressible = [] {
  std::string b;
  for (int i = 0; i < 4000; ++i) b.push_back(static_cast<char>((i * i / 7) % 11));
  return b;
}();

// Bytes that do not deflate (a compressed music loop): the archive stores them as they are.
const std::string kNoise = [] {
  std::string b;
  std::uint32_t x = 2463534242u;
  for (int i = 0; i < 3000; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b.push_back(static_cast<char>(x & 0xFF));
  }
  return b;
}();

void writeFixture(const Scratch& s) {
  s.write("content/sounds/hum.wav", kCompressible);
  s.write("content/music/loop.ogg", kNoise);
  s.write("content/scenes.json", "[\"A\"]");
  s.write("content/scenes/A.json", "{\"objects\": []}");
  s.write("content/scenes/B.json", "{}");
  s.write("content/fonts/face.ttf", kBinary);
  s.write("content/empty.txt", "");
  s.write("content/.hidden", "x");
  s.write("content/.git/config", "x");
}

// Packs the content folder into an archive placed beside it, not inside, so the archive can't
// become part of its own input. The checks are EXPECT because ASSERT needs a function returning
// void; after a failure the path is still returned.
std::string packOf(const Scratch& s) {
  std::vector<pack::PackFile> files;
  std::string error;
  EXPECT_TRUE(pack::collectFolder((s.path / "content").string(), files, error)) << error;
  const std::string archive = (s.path / "content.pack").string();
  EXPECT_TRUE(pack::writeFileAtomically(archive, pack::packFiles(files), error)) << error;
  return archive;
}

// Reads a whole file with a cap of 64 MiB; a failed read is recorded as a test failure and the
// caller still gets a string.
std::string fileBytes(const std::string& path) {
  std::string out, error;
  EXPECT_TRUE(readPlainFile(path, out, 1u << 26, error)) << error;
  return out;
}

}  // namespace

TEST(AssetSource, AFolderAndItsArchiveServeTheSameAssets) {
  Scratch s;
  writeFixture(s);
  const std::string archive = packOf(s);
  std::string error;
  const std::shared_ptr<const AssetSource> sources[] = {openAssetSource((s.path / "content").string(), error),
                                                        openAssetSource(archive, error)};
  for (const auto& src : sources) {
    ASSERT_NE(src, nullptr) << error;
    SCOPED_TRACE(src->origin());
    std::string bytes;
    ASSERT_TRUE(src->read("fonts/face.ttf", bytes, 1u << 20, error)) << error;
    EXPECT_EQ(bytes, kBinary);
    ASSERT_TRUE(src->read("empty.txt", bytes, 1u << 20, error)) << error;
    EXPECT_EQ(bytes, "");

    // Missing names, a folder asked as a file, and a file over the caller's cap.
    for (const char* name : {"nothing.json", "scenes", "scenes/C.json", ".hidden"}) {
      EXPECT_FALSE(src->exists(name)) << name;
      EXPECT_FALSE(src->read(name, bytes, 1u << 20, error)) << name;
    }
    EXPECT_FALSE(src->read("fonts/face.ttf", bytes, 599, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_TRUE(src->exists("scenes/A.json"));

    std::vector<std::string> names;
    ASSERT_TRUE(src->list("", names, error)) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"empty.txt", "scenes.json"}));
    ASSERT_TRUE(src->list("scenes", names, error)) << error;
    EXPECT_EQ(names, (std::vector<std::string>{"scenes/A.json", "scenes/B.json"}));
    EXPECT_FALSE(src->list("videos", names, error));

    // A compressed entry reads, and streams with seeks, as the file it was made from.
    ASSERT_TRUE(src->read("sounds/hum.wav", bytes, 1u << 20, error)) << error;
    EXPECT_EQ(bytes, kCompressible);
    EXPECT_FALSE(src->read("sounds/hum.wav", bytes, 3999, error));
    std::unique_ptr<AssetStream> hum = src->open("sounds/hum.wav", error);
    ASSERT_NE(hum, nullptr) << error;
    EXPECT_EQ(hum->size(), kCompressible.size());
    ASSERT_TRUE(hum->seek(3990));
    char tail[16];
    EXPECT_EQ(hum->read(tail, sizeof tail), 10u);
    EXPECT_EQ(std::string(tail, 10), kCompressible.substr(3990));

    // A stream keeps to its own asset: seeking inside it, reading up to its end and no further.
    std::unique_ptr<AssetStream> st = src->open("fonts/face.ttf", error);
    ASSERT_NE(st, nullptr) << error;
    EXPECT_EQ(st->size(), kBinary.size());
    ASSERT_TRUE(st->seek(590));
    char buf[64];
    EXPECT_EQ(st->read(buf, sizeof buf), 10u);
    EXPECT_EQ(std::string(buf, 10), kBinary.substr(590));
    EXPECT_EQ(st->read(buf, sizeof buf), 0u);
    EXPECT_FALSE(st->seek(601));
    EXPECT_EQ(st->tell(), 600u);
    ASSERT_TRUE(st->seek(0));
    EXPECT_EQ(st->read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), kBinary.substr(0, 4));
    EXPECT_EQ(src->open("nothing.json", error), nullptr);

    // The start of an asset (a header): a stored and a deflated entry alike, all of one that is shorter.
    struct Start {
      const char* name;
      std::size_t bytes;
      std::string expected;
    };
    for (const Start& c : {Start{"fonts/face.ttf", 24, kBinary.substr(0, 24)},
                           Start{"sounds/hum.wav", 24, kCompressible.substr(0, 24)},
                           Start{"sounds/hum.wav", 3999, kCompressible.substr(0, 3999)},
                           Start{"sounds/hum.wav", 1u << 20, kCompressible}, Start{"empty.txt", 24, ""}}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes));
      ASSERT_TRUE(src->readStart(c.name, c.bytes, bytes, error)) << error;
      EXPECT_EQ(bytes, c.expected);
    }
    EXPECT_FALSE(src->readStart("nothing.json", 24, bytes, error));
  }
  // In the archive the samples are deflated, the noise is stored as it is.
  const std::string packed = fileBytes(archive);
  EXPECT_LT(packed.size(), kCompressible.size() + kNoise.size());
  EXPECT_NE(packed.find(kNoise), std::string::npos);
  EXPECT_EQ(packed.find(kCompressible), std::string::npos);
}

TEST(AssetSource, ACompressedEntryThatDoesNotInflateIsNotServed) {
  // The index says the entry inflates to one byte more than it does (the index's and the header's
  // checksums made again to match): the read refuses it rather than serve a short file.
  std::string b = pack::packFiles({{"a.txt", std::string(4000, 'a')}});
  const std::size_t nameAt = pack::kHeaderBytes;
  const auto* idx = reinterpret_cast<const unsigned char*>(b.data()) + nameAt + 2 + 5;
  const std::uint64_t offset = pack::getU64(idx);
  ASSERT_EQ(idx[20], 1) << "deflated";
  ASSERT_EQ(pack::getU64(idx + 21), 4000u);
  std::string field;
  pack::putU64(field, 4001);
  b.replace(nameAt + 2 + 5 + 21, 8, field);
  std::string crc;
  pack::putU32(crc, pack::crc32(b.data() + nameAt, offset - nameAt));
  b.replace(28, 4, crc);
  crc.clear();
  pack::putU32(crc, pack::crc32(b.data(), 32));
  b.replace(32, 4, crc);
  Scratch s;
  const std::string path = (s.path / "a.pack").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << b;
  std::string error, out;
  auto src = PackAssets::open(path, error);
  ASSERT_NE(src, nullptr) << error;
  EXPECT_FALSE(src->read("a.txt", out, 1u << 20, error));
  EXPECT_EQ(error, "cannot be inflated (a damaged entry of the content archive '" + path + "')");
  EXPECT_EQ(src->open(std::string_view("a.txt"), error), nullptr);
}

TEST(AssetSource, AnArchiveWithAnyByteChangedOrCutShortIsRefusedNamingIt) {
  Scratch s;
  writeFixture(s);
  const std::string archive = packOf(s);
  const std::string good = fileBytes(archive);
  std::string error;
  ASSERT_NE(PackAssets::open(archive, error), nullptr) << error;

  const std::string bad = (s.path / "bad.pack").string();
  // Writes the bytes as an archive and expects opening to fail with a single line that starts with
  // the archive's path and contains the phrase. An empty phrase is found in any text, so it leaves
  // the reason open.
  auto refused = [&](const std::string& bytes, const std::string& phrase) {
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << bytes;
    std::string why;
    const bool open = openAssetSource(bad, why) != nullptr;
    EXPECT_FALSE(open) << phrase;
    EXPECT_EQ(why.rfind("content archive '" + bad + "' ", 0), 0u) << why;
    EXPECT_NE(why.find(phrase), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  };
  // One flipped bit anywhere (header, index or data) is caught: every byte is under a checksum.
  const std::string small = pack::packFiles({{"a.json", "{}"}, {"b/c.txt", "xyz"}, {"d", ""}});
  for (std::size_t i = 0; i < small.size(); ++i) {
    std::string b = small;
    b[i] = static_cast<char>(b[i] ^ 0x10);
    SCOPED_TRACE("flipped byte " + std::to_string(i));
    // The first 8 bytes are the magic, and damage there has its own message. Further on, the
    // message depends on the part hit, so only the refusal and its form are checked.
    refused(b, i < 8 ? "not a content archive" : "");
  }
  // Inputs of 10 and 0 bytes can't hold the 36-byte header and are too short. Cuts at or after the
  // header's end leave the recorded length larger than the file. The last case has the right magic
  // and exactly 36 bytes, so it gets as far as the header checksum, where the zero field doesn't
  // match.
  const std::pair<std::string, const char*> cases[] = {
      {good.substr(0, good.size() - 1), "truncated"},
      {good.substr(0, good.size() / 2), "truncated"},
      {good.substr(0, pack::kHeaderBytes), "truncated"},
      {good.substr(0, 10), "too short"},
      {"", "too short"},
      {good + "x", "1 bytes longer"},
      {std::string("SKILPACK") + std::string(28, '\0'), "header checksum"},
  };
  for (const auto& [bytes, phrase] : cases) refused(bytes, phrase);
}

TEST(AssetSource, AHostileIndexIsRefusedWithoutBelievingItsSizes) {
  // Well-formed headers (their own checksum right) that claim impossible indexes.
  auto header = [](std::uint32_t version, std::uint32_t count, std::uint64_t length, std::uint32_t indexBytes,
                   const std::string& index) {
    std::string h(pack::kMagic, sizeof pack::kMagic);
    pack::putU32(h, version);
    pack::putU32(h, count);
    pack::putU64(h, length);
    pack::putU32(h, indexBytes);
    pack::putU32(h, pack::crc32(index));
    pack::putU32(h, pack::crc32(h));
    return h + index;
  };
  const std::uint32_t v = pack::kVersion;
  const std::uint64_t entry = 5 + pack::kEntryBytes;  // one index entry with a 5-byte name
  auto entryOf = [&](const std::string& name, std::uint64_t length, unsigned method, std::uint64_t size,
                     std::uint64_t offset = 0) {
    std::string e;
    pack::putU16(e, static_cast<std::uint16_t>(name.size()));
    e += name;
    pack::putU64(e, offset != 0 ? offset : pack::kHeaderBytes + entry);
    pack::putU64(e, length);
    pack::putU32(e, 0);
    e.push_back(static_cast<char>(method));
    pack::putU64(e, size);
    return e;
  };
  struct Case {
    std::string bytes;
    const char* phrase;
  };
  const Case cases[] = {
      {header(v + 1, 0, 36, 0, ""), "format version 3"},
      {header(v - 1, 0, 36, 0, ""), "format version 1"},
      {header(v, 1u << 30, 36, 0, ""), "impossible index"},
      {header(v, 1, 36 + 0xFFFFFFF0ull, 0xFFFFFFF0u, ""), "truncated"},
      {header(v, 1, 36, 0, ""), "does not cover"},
      // named out of the content; running past the archive; an unknown method; a stored entry whose
      // inflated length is not its own
      {header(v, 1, 36 + entry, static_cast<std::uint32_t>(entry), entryOf("../x1", 0, 0, 0)),
       "bad index entry 0"},
      {header(v, 1, 36 + entry, static_cast<std::uint32_t>(entry), entryOf("a/b/c", 16, 0, 16)),
       "bad index entry 0"},
      {header(v, 1, 36 + entry, static_cast<std::uint32_t>(entry), entryOf("a/b/c", 0, 2, 0)),
       "bad index entry 0"},
      {header(v, 1, 36 + entry, static_cast<std::uint32_t>(entry), entryOf("a/b/c", 0, 0, 9)),
       "bad index entry 0"},
      // a deflated entry of 16 bytes that claims to inflate to a terabyte
      {header(v, 1, 36 + entry + 16, static_cast<std::uint32_t>(entry), entryOf("a/b/c", 16, 1, 1ull << 40)) +
           std::string(16, '\0'),
       "bad index entry 0"},
      // bytes after the last entry of the index
      {header(v, 1, 36 + entry + 3, static_cast<std::uint32_t>(entry + 3),
              entryOf("a/b/c", 0, 0, 0, pack::kHeaderBytes + entry + 3) + "xyz"),
       "the index does not cover"},
  };
  Scratch s;
  const std::string bad = (s.path / "bad.pack").string();
  for (const Case& c : cases) {
    std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.bytes;
    std::string why;
    EXPECT_EQ(PackAssets::open(bad, why), nullptr) << c.phrase;
    EXPECT_NE(why.find(c.phrase), std::string::npos) << why;
  }
}

TEST(AssetSource, AnArchiveChangedUnderARunningGameIsNotServed) {
  Scratch s;
  writeFixture(s);
  const std::string archive = packOf(s);
  std::string error;
  auto src = PackAssets::open(archive, error);
  ASSERT_NE(src, nullptr) << error;
  // Same length, other bytes: the rebuilt file is caught by the entry's checksum on the next read.
  std::string bytes = fileBytes(archive);
  bytes[bytes.size() - 1] = static_cast<char>(bytes.back() ^ 1);
  std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
  std::string out;
  EXPECT_TRUE(src->read("empty.txt", out, 1024, error)) << error;
  bool anyRefused = false;
  for (const char* name :
       {"scenes.json", "scenes/A.json", "scenes/B.json", "fonts/face.ttf", "sounds/hum.wav"})
    anyRefused |= !src->read(name, out, 1u << 20, error);
  EXPECT_TRUE(anyRefused);
  EXPECT_NE(error.find("since it was opened"), std::string::npos) << error;
}

TEST(AssetSource, NamesNeverLeaveTheFolder) {
  Scratch s;
  writeFixture(s);
  // The file really exists beside the content folder, so the refusals below can't come from a
  // missing target. The link leads to it from inside the folder, which a check of the name alone
  // would not notice.
  s.write("secret.txt", "outside");
  fs::create_symlink(s.path / "secret.txt", s.path / "content" / "link.txt");
  FolderAssets folder((s.path / "content").string());
  std::string out, error;
  for (const char* name : {"../secret.txt", "link.txt", "/etc/hostname", "scenes/../../secret.txt"}) {
    EXPECT_FALSE(folder.read(name, out, 1024, error)) << name;
    EXPECT_FALSE(folder.exists(name)) << name;
  }
  std::string nothing;
  EXPECT_EQ(openAssetSource((s.path / "missing").string(), nothing), nullptr);
  EXPECT_NE(nothing.find("no content folder or archive at"), std::string::npos) << nothing;
}

TEST(MemoryStream, OwnedAndViewedBytesStreamAlikeUpToTheirEnd) {
  const std::string bytes = "skillet sprint";
  for (const bool viewed : {false, true}) {
    SCOPED_TRACE(viewed ? "viewing" : "owning");
    std::unique_ptr<MemoryStream> s =
        viewed ? MemoryStream::viewing(bytes) : std::make_unique<MemoryStream>(std::string(bytes));
    EXPECT_EQ(s->size(), bytes.size());
    char buf[32];
    EXPECT_EQ(s->read(buf, 7), 7u);
    EXPECT_EQ(std::string(buf, 7), "skillet");
    EXPECT_FALSE(s->seek(bytes.size() + 1));
    EXPECT_EQ(s->tell(), 7u);
    ASSERT_TRUE(s->seek(8));
    EXPECT_EQ(s->read(buf, sizeof buf), 6u);
    EXPECT_EQ(std::string(buf, 6), "sprint");
    EXPECT_EQ(s->read(buf, sizeof buf), 0u);
  }
  // Nothing to read: no bytes, and no pointer behind them.
  EXPECT_EQ(MemoryStream::viewing({})->read(nullptr, 4), 0u);
}

TEST(PackFormat, Crc32IsTheStandardOne) {
  // The well-known check value of CRC-32. The second argument of crc32 takes the finished checksum
  // of the preceding bytes, so pieces can be chained, and no bytes at all give 0.
  EXPECT_EQ(pack::crc32(std::string_view("123456789")), 0xCBF43926u);
  EXPECT_EQ(pack::crc32(std::string_view("")), 0u);
  // Continuing over pieces gives the checksum of the whole.
  EXPECT_EQ(pack::crc32(std::string_view("6789"), pack::crc32(std::string_view("12345"))), 0xCBF43926u);
}
