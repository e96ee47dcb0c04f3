/*
 * Adapts streams in both directions between SDL's RWops and the engine's assets. openRwFile wraps
 * an SDL file as an AssetStream, and useRwFiles installs it as the opener of Assets. openAssetRw
 * goes the other way, putting callbacks over an AssetStream so that SDL code can read it. Each
 * wrapper owns what it wraps and frees it when closed or destroyed.
 */
#include "platform/sdl/RwFiles.h"

#include <SDL2/SDL.h>

#include "platform/assets/Assets.h"

namespace platform::sdl {
namespace {

class RwStream final : public AssetStream {
 public:
  RwStream(SDL_RWops* rw, std::uint64_t size) : rw_(rw), size_(size) {}
  ~RwStream() override { SDL_RWclose(rw_); }
  RwStream(const RwStream&) = delete;
  RwStream& operator=(const RwStream&) = delete;

  std::size_t read(void* out, std::size_t bytes) override {
    const std::size_t n = SDL_RWread(rw_, out, 1, bytes);
    pos_ += n;
    return n;
  }
  bool seek(std::uint64_t offset) override {
    // Seeking to exactly the size is allowed and leaves nothing to read. On failure pos_ keeps its
    // old value.
    if (offset > size_ || SDL_RWseek(rw_, static_cast<Sint64>(offset), RW_SEEK_SET) < 0) return false;
    pos_ = offset;
    return true;
  }
  std::uint64_t tell() const override { return pos_; }
  std::uint64_t size() const override { return size_; }

 private:
  SDL_RWops* rw_;
  std::uint64_t size_;
  // Kept in step by read and seek, so tell needs no call into SDL.
  std::uint64_t pos_ = 0;
};

// SDL_RWops callbacks over an AssetStream kept in hidden.unknown.data1.
AssetStream& streamOf(SDL_RWops* rw) { return *static_cast<AssetStream*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL rwSize(SDL_RWops* rw) { return static_cast<Sint64>(streamOf(rw).size()); }

Sint64 SDLCALL rwSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  AssetStream& s = streamOf(rw);
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(s.tell());
  else if (whence == RW_SEEK_END) base = static_cast<Sint64>(s.size());
  const Sint64 to = base + offset;
  // The sign is tested before the cast, which would turn a negative target into a huge offset.
  // With a size of 100, -10 from the end gives 90. SDL_SetError returns -1, the failure value of a
  // seek.
  if (to < 0 || !s.seek(static_cast<std::uint64_t>(to))) return SDL_SetError("seek outside the asset");
  return to;
}

size_t SDLCALL rwRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
  if (size == 0 || count == 0) return 0;
  AssetStream& s = streamOf(rw);
  // Whole objects only, as SDL_RWread promises: step back over a partial one.
  const std::uint64_t start = s.tell();
  auto* p = static_cast<char*>(out);
  std::size_t done = 0;
  const std::size_t want = size * count;
  // A short read does not end the loop, only one of 0 bytes does, so a stream may deliver its data
  // in pieces.
  while (done < want) {
    const std::size_t n = s.read(p + done, want - done);
    if (n == 0) break;
    done += n;
  }
  // With size 4, count 3 and 10 bytes left, done is 10 and whole is 2; the stream steps back to
  // start + 8 and 2 is returned.
  const std::size_t whole = done / size;
  if (whole * size != done) s.seek(start + whole * size);
  return whole;
}

size_t SDLCALL rwWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("assets are read-only");
  return 0;
}

int SDLCALL rwClose(SDL_RWops* rw) {
  // The stream goes first, because its pointer is stored inside the rw freed next.
  delete static_cast<AssetStream*>(rw->hidden.unknown.data1);
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::unique_ptr<AssetStream> openRwFile(const std::string& path, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = std::string("missing file or cannot be opened (") + SDL_GetError() + ")";
    return nullptr;
  }
  const Sint64 size = SDL_RWsize(rw);
  if (size < 0) {
    // No RwStream owns the handle yet, so it is closed by hand here.
    SDL_RWclose(rw);
    error = "cannot tell its size";
    return nullptr;
  }
  return std::make_unique<RwStream>(rw, static_cast<std::uint64_t>(size));
}

void useRwFiles(Engine& engine) { Assets::of(engine).setOpener(&openRwFile); }

SDL_RWops* openAssetRw(const AssetSource& source, std::string_view name, std::string& error) {
  std::unique_ptr<AssetStream> s = source.open(name, error);
  if (!s) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = std::string("out of memory (") + SDL_GetError() + ")";
    return nullptr;
  }
  rw->size = rwSize;
  rw->seek = rwSeek;
  rw->read = rwRead;
  rw->write = rwWrite;
  rw->close = rwClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  // Ownership passes to the RWops only here, once nothing more can fail; on the earlier returns
  // the unique_ptr frees the stream.
  rw->hidden.unknown.data1 = s.release();
  return rw;
}

std::string programFolder() {
  // SDL allocates this string, so it is copied and then released with SDL_free.
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string folder(base);
  SDL_free(base);
  return folder;
}

}  // namespace platform::sdl
