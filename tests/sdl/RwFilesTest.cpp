// Assets through SDL's RWops: the opener the backend installs reads folders and archives alike, and an
// asset handed to SDL as an SDL_RWops (SDL2_ttf, SDL2_mixer) reads, seeks and sizes within that asset.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include "platform/assets/AssetSource.h"
#include "platform/assets/PackWriter.h"
#include "platform/sdl/RwFiles.h"

using namespace platform;

TEST(RwFiles, AnArchiveEntryReadsAsAnSdlRwops) {
  const std::string path = ::testing::TempDir() + "rw-files.pack";
  std::string error;
  ASSERT_TRUE(pack::writeFileAtomically(path, pack::packFiles({{"a.txt", "first"}, {"sounds/b.raw", "0123456789"}}), error));
  auto src = openAssetSource(path, error, &sdl::openRwFile);
  ASSERT_NE(src, nullptr) << error;
  std::string bytes;
  ASSERT_TRUE(src->read("a.txt", bytes, 1024, error)) << error;
  EXPECT_EQ(bytes, "first");

  SDL_RWops* rw = sdl::openAssetRw(*src, "sounds/b.raw", error);
  ASSERT_NE(rw, nullptr) << error;
  EXPECT_EQ(SDL_RWsize(rw), 10);
  char buf[16] = {};
  // Whole objects only: three of 3 bytes fit in the 10, the fourth is not half-read.
  EXPECT_EQ(SDL_RWread(rw, buf, 3, 4), 3u);
  EXPECT_EQ(std::string(buf, 9), "012345678");
  EXPECT_EQ(SDL_RWtell(rw), 9);
  EXPECT_EQ(SDL_RWseek(rw, -2, RW_SEEK_END), 8);
  EXPECT_EQ(SDL_RWread(rw, buf, 1, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(SDL_RWseek(rw, 1, RW_SEEK_END), -1);  // not past the asset into the next one
  EXPECT_EQ(SDL_RWseek(rw, -20, RW_SEEK_CUR), -1);
  EXPECT_EQ(SDL_RWwrite(rw, "x", 1, 1), 0u);
  EXPECT_EQ(SDL_RWclose(rw), 0);

  EXPECT_EQ(sdl::openAssetRw(*src, "missing.raw", error), nullptr);
  EXPECT_EQ(error, "missing file");
  EXPECT_EQ(sdl::openRwFile(path + ".nothing", error), nullptr);
  EXPECT_FALSE(error.empty());
}
