#include "platform/sdl/TextAtlas.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/sdl/GlCalls.h"
#include "platform/sdl/GlTexture.h"

namespace platform::sdl {

struct TextAtlas::Face {
  TTF_Font* bold = nullptr;
  Metrics metrics;
};

namespace {
/// Largest font file read, in bytes.
constexpr std::size_t kMaxFontBytes = 16u * 1024u * 1024u;
}  // namespace

TextAtlas::TextAtlas() {
  glyphs_.reserve(512);
}

TextAtlas::~TextAtlas() {
  close();
}

bool TextAtlas::open(std::string& error) {
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error = std::string("SDL2_ttf could not start: ") + TTF_GetError();
      return false;
    }
    ttfStarted_ = true;
  }
  if (!currentContent()) return true;  // the window came first: the font is read at the first glyph
  if (!loadFont(error)) return false;
  if (!face(36)) {
    error = std::string("cannot open the font '") + kFontAsset + "': " + TTF_GetError();
    return false;
  }
  return true;
}

const AssetSource* TextAtlas::currentContent() const {
  if (content_) return content_.get();
  return assets_ ? assets_->content().get() : nullptr;
}

bool TextAtlas::loadFont(std::string& error) {
  if (!fontBytes_.empty()) return true;
  const AssetSource* content = currentContent();
  if (!content) {
    error = "no content is open";
    return false;
  }
  std::string why;
  if (!content->read(kFontAsset, fontBytes_, kMaxFontBytes, why)) {
    fontBytes_.clear();
    fontFailed_ = true;
    error = std::string("cannot read the font '") + kFontAsset + "' of '" + content->origin() + "': " + why;
    return false;
  }
  return true;
}

void TextAtlas::close() {
  for (auto& [size, f] : faces_) {
    if (f->bold) TTF_CloseFont(f->bold);
    delete f;
  }
  faces_.clear();
  glyphs_.clear();
  if (ttfStarted_) {
    TTF_Quit();
    ttfStarted_ = false;
  }
}

int TextAtlas::roundedSize(float pixels) {
  if (!(pixels > 0.f)) return 1;
  const int p = static_cast<int>(std::lround(std::min(pixels, 4096.f)));
  if (p <= 24) return std::max(p, 1);
  // Above 24 px, sizes a sixth of an octave apart (24 * 2^(k/6)): a label growing through a tween from
  // nothing to 200 px passes 19 of them instead of 44 steps of 4 px, and a quad is never scaled by more
  // than 6 %.
  static constexpr int kSteps[] = {24,  27,  30,  34,  38,  43,  48,  54,  60,  68,  76,  86,  96,  108,
                                   121, 136, 152, 171, 192, 216, 242, 272, 305, 342, 384, 431, 484, 512};
  for (std::size_t i = 0; i + 1 < std::size(kSteps); ++i) {
    // The nearest on a log scale: below the geometric mean of the two neighbours, the lower one.
    const float lo = static_cast<float>(kSteps[i]), hi = static_cast<float>(kSteps[i + 1]);
    if (pixels * pixels < lo * hi) return kSteps[i];
  }
  return kSteps[std::size(kSteps) - 1];
}

TextAtlas::Face* TextAtlas::face(int size) {
  if (auto it = faces_.find(size); it != faces_.end()) return it->second;
  if (!ttfStarted_ || fontFailed_) return nullptr;
  if (fontBytes_.empty()) {
    std::string error;
    if (!loadFont(error)) {
      if (fontFailed_) log::error("text: " + error);  // once; labels then draw no glyphs
      return nullptr;
    }
  }
  // Each size reads the one copy in memory; the face frees its RWops when it closes.
  SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), static_cast<int>(fontBytes_.size()));
  TTF_Font* bold = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!bold) return nullptr;
  auto* f = new Face;
  f->bold = bold;
  f->metrics.ascent = static_cast<float>(TTF_FontAscent(bold));
  f->metrics.descent = static_cast<float>(TTF_FontDescent(bold));
  f->metrics.lineSkip = static_cast<float>(TTF_FontLineSkip(bold));
  faces_.emplace(size, f);
  return f;
}

TextAtlas::Metrics TextAtlas::metrics(int size) {
  Face* f = face(size);
  return f ? f->metrics : Metrics{};
}

bool TextAtlas::place(int w, int h, int& x, int& y) {
  if (w + 2 > kSide || h + 2 > kSide) return false;
  if (shelfX_ + w + 1 > kSide) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kSide) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + 1;
  shelfH_ = std::max(shelfH_, h);
  return true;
}

void TextAtlas::reset() {
  ++resets_;
  budgetOn_ = false;  // a fresh atlas holds nothing to stand in: the frame rasterises all it needs
  ++generation_;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  glyphs_.clear();
  shelfX_ = shelfY_ = 1;
  shelfH_ = 0;
  // Nothing to send now: each glyph placed again goes with the gap texels round it, and texels no glyph
  // reaches are never read.
  dirty_.clear();
}

void TextAtlas::markDirty(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, kSide), y1 = std::min(y1, rows_);
  if (x1 <= x0 || y1 <= y0) return;
  // A glyph next to the last one on its shelf widens that rect.
  if (!dirty_.empty()) {
    Dirty& last = dirty_.back();
    if (last.y0 == y0 && x0 <= last.x1 && x1 >= last.x0) {
      last.x0 = std::min(last.x0, x0), last.x1 = std::max(last.x1, x1), last.y1 = std::max(last.y1, y1);
      return;
    }
  }
  dirty_.push_back({x0, y0, x1, y1});
}

const TextAtlas::Glyph* TextAtlas::heldAtAnotherSize(int size, uint32_t cp) const {
  // The nearest size on a log scale it is held at: rounded sizes up to 512 px.
  const Glyph* best = nullptr;
  float bestRatio = 1e9f;
  for (int s = 1; s <= 512;
       s = s < 24 ? s + 1 : std::max(s + 1, roundedSize(static_cast<float>(s) * 1.13f))) {
    if (s == size) continue;
    auto it = glyphs_.find((static_cast<uint64_t>(s) << 32) | cp);
    if (it == glyphs_.end()) continue;
    const float ratio = s > size ? static_cast<float>(s) / static_cast<float>(size)
                                 : static_cast<float>(size) / static_cast<float>(s);
    if (ratio < bestRatio) bestRatio = ratio, best = &it->second;
    if (s == 512) break;
  }
  return best;
}

const TextAtlas::Glyph* TextAtlas::glyph(int size, uint32_t cp) {
  const uint64_t key = (static_cast<uint64_t>(size) << 32) | cp;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  Face* f = face(size);
  if (!f) return nullptr;
  TTF_Font* font = f->bold;
  if (!TTF_GlyphIsProvided32(font, cp)) cp = 0xFFFD;  // the replacement box of the font
  Glyph g;
  g.size = size;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv);
  if (budgetOn_) {
    const auto texels = static_cast<std::size_t>(std::max(maxx - minx, 0) + 4) *
                        static_cast<std::size_t>(std::max(maxy - miny, 0) + 4);
    if (frameTexels_ + texels > kFrameUploadBudget) {
      if (const Glyph* held = heldAtAnotherSize(size, cp)) return held;
    }
    frameTexels_ += texels;
  }
  g.advance = static_cast<float>(adv);
  ++rasterised_;
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (s) {
    // The rendered surface starts at the pen (or left of it for glyphs that overhang) and at the ascent
    // line; keep only the inked texels.
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (px[y * s->pitch + x * 4 + 3]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 >= x0) {
      const int w = x1 - x0 + 1, h = y1 - y0 + 1;
      int ax = 0, ay = 0;
      if (!place(w, h, ax, ay)) {
        log::warning("text atlas full: starting it afresh (glyphs are rasterised again as they are drawn)");
        reset();
        if (!place(w, h, ax, ay)) {
          SDL_FreeSurface(s);
          return nullptr;
        }
      }
      // The atlas doubles its height when a glyph (and the gap row under it) goes lower: a few times at
      // the start of a game, never in a steady frame. Powers of two keep the texture coordinates exact.
      const int needed = std::min(kSide, ay + h + 1);
      if (needed > rows_) {
        while (rows_ < needed) rows_ *= 2;
        ++generation_;
      }
      pixels_.resize(static_cast<std::size_t>(rows_) * kSide, 0);  // the first glyph's, or grown
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          pixels_[static_cast<std::size_t>(ay + y) * kSide + static_cast<std::size_t>(ax + x)] =
              px[(y0 + y) * s->pitch + (x0 + x) * 4 + 3];
      g.x = ax, g.y = ay, g.w = w, g.h = h;
      g.left = static_cast<float>(std::min(0, minx) + x0);
      g.top = f->metrics.ascent - static_cast<float>(y0);
      markDirty(ax - 1, ay - 1, ax + w + 1, ay + h + 1);
    }
    SDL_FreeSurface(s);
  }
  return &glyphs_.emplace(key, g).first->second;
}

float TextAtlas::lineWidth(int size, std::string_view s) {
  float w = 0.f;
  for (std::size_t i = 0; i < s.size();) {
    const uint32_t cp = decodeUtf8(s, i);
    if (cp == '\n') break;
    if (const Glyph* g = glyph(size, cp))
      w += g->advance * static_cast<float>(size) / static_cast<float>(g->size);
  }
  return w;
}

void TextAtlas::initGl() {
  allocateTexture();
}

void TextAtlas::allocateTexture() {
  // Storage only, of the atlas's height now: the rows that hold glyphs go with the next upload.
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = makeLinearTexture(GL_R8, GL_RED, kSide, rows_);
  textureRows_ = rows_;
  dirty_.clear();
  const int used = std::min(rows_, shelfY_ + shelfH_ + 1);  // down to the gap row under the lowest glyph
  if (shelfY_ + shelfH_ > 1) dirty_.push_back({0, 0, kSide, used});
}

void TextAtlas::releaseGl(bool contextAlive) {
  if (texture_ && contextAlive) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

bool TextAtlas::growTexture(unsigned framebuffer) {
  const GLuint grown = makeLinearTexture(GL_R8, GL_RED, kSide, rows_);
  GLuint reader = 0;
  // The old texture read through a framebuffer of its own into the new one's top rows.
  glGenFramebuffers(1, &reader);
  glBindFramebuffer(GL_FRAMEBUFFER, reader);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kSide, textureRows_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glDeleteFramebuffers(1, &reader);
  if (!ok) {
    glDeleteTextures(1, &grown);
    glBindTexture(GL_TEXTURE_2D, texture_);
    return false;
  }
  glDeleteTextures(1, &texture_);
  texture_ = grown;
  textureRows_ = rows_;
  return true;
}

std::size_t TextAtlas::upload(unsigned framebuffer) {
  if (!texture_) return 0;
  if (textureRows_ != rows_ && !growTexture(framebuffer)) {
    // No copy to be had: a texture of the new height gets every row that holds glyphs.
    allocateTexture();
  }
  if (dirty_.empty()) return 0;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, kSide);
  std::size_t bytes = 0;
  const int rows = static_cast<int>(pixels_.size() / kSide);
  for (const Dirty& d : dirty_) {
    const int y1 = std::min(d.y1, rows);
    if (y1 <= d.y0) continue;
    glTexSubImage2D(GL_TEXTURE_2D, 0, d.x0, d.y0, d.x1 - d.x0, y1 - d.y0, GL_RED, GL_UNSIGNED_BYTE,
                    pixels_.data() + static_cast<std::size_t>(d.y0) * kSide + static_cast<std::size_t>(d.x0));
    bytes += static_cast<std::size_t>(d.x1 - d.x0) * static_cast<std::size_t>(y1 - d.y0);
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  dirty_.clear();
  return bytes;
}

uint32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = b(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    extra = 1, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3, cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut off mid-sequence
    i = s.size();
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t n = b(i + static_cast<std::size_t>(k));
    if ((n & 0xC0) != 0x80) {
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace platform::sdl
