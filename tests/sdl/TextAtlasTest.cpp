// The glyph atlas: sizes round to a few, a glyph is rasterised once, UTF-8 decodes safely.
#include <gtest/gtest.h>

#include "platform/assets/FolderAssets.h"
#include "platform/assets/PackWriter.h"
#include "platform/sdl/TextAtlas.h"

using platform::sdl::decodeUtf8;
using platform::sdl::TextAtlas;

TEST(TextAtlas, SizesRoundToFewSteps) {
  // Exact to 24 px, then the nearest of 24 * 2^(k/6) on a log scale (25.4 and 25.5 fall either side of
  // the mean of 24 and 27), capped at 512.
  const std::pair<float, int> cases[] = {{0.f, 1},     {-3.f, 1},    {0.4f, 1},    {12.f, 12},   {24.4f, 24},
                                         {25.4f, 24},  {25.5f, 27},  {73.f, 76},   {80.f, 76},   {82.f, 86},
                                         {200.f, 192}, {5000.f, 512}, {1e30f, 512}};
  for (auto [in, out] : cases) EXPECT_EQ(TextAtlas::roundedSize(in), out) << in;
}

TEST(TextAtlas, GlyphsAreRasterisedOnceAndMeasured) {
  TextAtlas atlas;
  atlas.useContent(std::make_shared<platform::FolderAssets>(SKILLET_CONTENT_DIR));
  std::string why;
  ASSERT_TRUE(atlas.open(why)) << why;
  const TextAtlas::Glyph* a = atlas.glyph(48, 'A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->w, 10);
  EXPECT_GT(a->top, 20.f);  // a capital stands on the baseline
  const int after = atlas.rasterisedCount();
  for (int i = 0; i < 10; ++i) atlas.glyph(48, 'A');
  EXPECT_EQ(atlas.rasterisedCount(), after);
  const TextAtlas::Glyph* space = atlas.glyph(48, ' ');
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->w, 0);
  EXPECT_GT(space->advance, 5.f);
  // A symbol the pictures use, and one no font has (drawn as the replacement box).
  EXPECT_GT(atlas.glyph(48, 0x2605)->w, 0);
  EXPECT_NE(atlas.glyph(48, 0x1F373), nullptr);
  EXPECT_GT(atlas.lineWidth(48, "MEDIUM!"), atlas.lineWidth(48, "RAW!"));
  EXPECT_FLOAT_EQ(atlas.lineWidth(48, "RAW!\nlonger second line"), atlas.lineWidth(48, "RAW!"));
}

TEST(TextAtlas, AFontMissingFromTheContentIsNamedInTheError) {
  // Only the content's font is used: an archive without it is refused, naming the font and the archive.
  TextAtlas atlas;
  const std::string path = ::testing::TempDir() + "no-font.pack";
  std::string error;
  ASSERT_TRUE(platform::pack::writeFileAtomically(path, platform::pack::packFiles({{"scenes.json", "[]"}}), error));
  atlas.useContent(platform::openAssetSource(path, error));
  ASSERT_NE(atlas.open(error), true);
  EXPECT_NE(error.find("fonts/DejaVuSans-Bold.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(atlas.glyph(48, 'A'), nullptr);
}

TEST(TextAtlas, Utf8DecodingNeverReadsPastTheText) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x98\x85!", {0x2605, '!'}},
      {"\xF0\x9F\x8D\xB3", {0x1F373}},
      {"\xE2\x98", {0xFFFD}},          // cut off
      {"\xFFx", {0xFFFD, 'x'}},       // invalid lead byte
      {"\xC3(", {0xFFFD, '('}},       // bad continuation
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    for (std::size_t i = 0; i < c.text.size();) got.push_back(decodeUtf8(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}
