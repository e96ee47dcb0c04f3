#pragma once
// Glyphs of DejaVu Sans Bold, shipped in the content (fonts/) and opened through SDL2_ttf's RW entry
// points from memory, rasterised into one alpha atlas, per pixel size and code point, on first use. The atlas
// is kept on the CPU and uploaded in changed rows, so steady frames create no texture and rasterise nothing,
// and a lost GL context is rebuilt from the CPU copy.
//
// Pixel sizes are rounded (exact up to 24 px, then to steps a sixth of an octave apart) so a label that
// grows through a tween reuses a few sizes and steady play never fills the atlas; the renderer scales the
// quads to the exact size.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/assets/Assets.h"

namespace platform::sdl {

class TextAtlas {
 public:
  static constexpr int kSide = 2048;      ///< atlas width and largest height in texels
  static constexpr int kFirstRows = 256;  ///< the height it starts with (a screen's few sizes fit)
  /// The font, by content-relative name.
  static constexpr const char* kFontAsset = "fonts/DejaVuSans-Bold.ttf";

  /// A glyph in the atlas, in pixels of its rounded size.
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  ///< texel rect (rows from the top); w = 0 for blank glyphs
    float left = 0.f;                ///< pen to the rect's left edge
    float top = 0.f;                 ///< baseline up to the rect's top edge
    float advance = 0.f;             ///< pen advance
    int size = 0;                    ///< the rounded size it was rasterised at (its pixels' size)
  };
  struct Metrics {
    float ascent = 0.f, descent = 0.f, lineSkip = 0.f;  ///< pixels; descent is negative
  };

  TextAtlas();
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  /// Reads the font from the engine's content (which a window may open before the content is).
  void useAssets(const Assets* assets) { assets_ = assets; }
  /// Reads the font from this source instead.
  void useContent(std::shared_ptr<const AssetSource> content) { content_ = std::move(content); }
  /// Starts SDL2_ttf; when the content is open, reads the font and checks it opens (false with the
  /// reason), else the font is read at the first glyph.
  bool open(std::string& error);
  void close();

  /// The size the atlas rasterises for a wanted pixel size.
  static int roundedSize(float pixels);
  /// Glyph of a code point at a rounded size (see roundedSize), rasterised on first use; nullptr when no
  /// font could be opened at that size. While a frame's texels to send are spent (kFrameUploadBudget), a
  /// glyph new at this size comes at the nearest size it is already held at (its `size` says which; the
  /// caller scales it), and is rasterised in a later frame; a code point held at no size is rasterised.
  const Glyph* glyph(int size, uint32_t codepoint);
  /// Texels of new glyphs (with their gaps) a frame rasterises at most, unless a code point is new at
  /// every size: what a frame sends stays under 64 KB.
  static constexpr std::size_t kFrameUploadBudget = 48 * 1024;
  /// Starts a frame's count of texels rasterised (the renderer, before laying a frame out); `budget`
  /// false lifts the limit for the frame (a scene's first, which sends what its text needs before it shows).
  void beginFrame(bool budget = true) {
    frameTexels_ = 0;
    budgetOn_ = budget;
  }
  Metrics metrics(int size);
  /// Width in pixels of one line of UTF-8 text at a rounded size.
  float lineWidth(int size, std::string_view utf8);

  // ---- GL side ----
  /// Creates the atlas texture, rows() high (after a new or a rebuilt context); the next upload sends the
  /// CPU copy's rows that hold glyphs.
  void initGl();
  /// Forgets the texture; deletes it when the context is still alive.
  void releaseGl(bool contextAlive);
  /// Uploads the glyphs rasterised since the last upload, each as its rect and the gap texels around it
  /// (every texel a glyph's filtering reaches holds the CPU copy), a shelf's new glyphs in one rect. An
  /// atlas that grew gets a texture of its new height first, into which the GPU copies the old one (no
  /// upload); a new texture (a new or rebuilt context) gets every row that holds glyphs. Leaves
  /// `framebuffer` bound (the copy reads through a framebuffer of its own). Returns the bytes sent.
  std::size_t upload(unsigned framebuffer = 0);
  unsigned texture() const { return texture_; }
  /// Rasterisations so far (a steady frame adds none).
  int rasterisedCount() const { return rasterised_; }
  /// Times the atlas was full and started afresh.
  int resetCount() const { return resets_; }
  /// The atlas's height now, and its texture's: a power of two from kFirstRows up to kSide, doubling as
  /// glyphs go lower. A glyph's texture coordinates are its texel rect over kSide x rows().
  int rows() const { return rows_; }
  /// Changes whenever texture coordinates taken before may point at the wrong texels: the atlas grew or
  /// started afresh (a frame laid out meanwhile is laid out again).
  int generation() const { return generation_; }

 private:
  struct Face;
  Face* face(int size);
  bool place(int w, int h, int& x, int& y);
  void reset();
  /// A new texture of rows() rows in place of the old one; the next upload sends every row that holds
  /// glyphs.
  void allocateTexture();

  const AssetSource* currentContent() const;
  bool loadFont(std::string& error);

  const Assets* assets_ = nullptr;
  std::shared_ptr<const AssetSource> content_;
  std::string fontBytes_;        ///< the font file; every size's face reads from it
  bool fontFailed_ = false;      ///< the content has no readable font (reported once)
  std::vector<uint8_t> pixels_;  ///< alpha texels, kSide x rows_ (made at the first glyph)
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<int, Face*> faces_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  /// Texel rects to upload, [x0, x1) x [y0, y1): the glyphs placed since the last upload with their gap
  /// texels, one per shelf (or whole rows, after a new texture).
  struct Dirty {
    int x0, y0, x1, y1;
  };
  std::vector<Dirty> dirty_;
  void markDirty(int x0, int y0, int x1, int y1);
  /// Makes a texture of rows() rows holding what the old one held (a GPU copy); false when it could not.
  bool growTexture(unsigned framebuffer);
  int rows_ = kFirstRows;
  int textureRows_ = 0;  ///< the texture's height (rows_ once the next upload has run)
  int generation_ = 0;
  unsigned texture_ = 0;
  int rasterised_ = 0;
  std::size_t frameTexels_ = 0;
  bool budgetOn_ = false;
  const Glyph* heldAtAnotherSize(int size, uint32_t cp) const;
  int resets_ = 0;
  bool ttfStarted_ = false;
};

/// Decodes one code point from UTF-8 at `i` (advancing it); invalid bytes read as U+FFFD.
uint32_t decodeUtf8(std::string_view s, std::size_t& i);

}  // namespace platform::sdl
