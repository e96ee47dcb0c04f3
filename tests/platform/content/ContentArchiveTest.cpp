// The content read from its packed archive is the content read from the folder: every fixture scene,
// good or broken, loads or is refused with the same messages; records load by path from either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ContentTestTypes.h"
#include "platform/assets/PackWriter.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Engine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const std::string kFixtures = std::string(SKILLET_TEST_FIXTURES) + "/platform/content/fixtures";

std::string packFixtures() {
  std::vector<pack::PackFile> files;
  std::string error;
  EXPECT_TRUE(pack::collectFolder(kFixtures, files, error)) << error;
  const std::string path = (fs::temp_directory_path() / ("skillet-fixtures-" + std::to_string(getpid()) + ".pack")).string();
  EXPECT_TRUE(pack::writeFileAtomically(path, pack::packFiles(files), error)) << error;
  return path;
}

}  // namespace

TEST(ContentArchive, EverySceneLoadsOrFailsAlikeFromTheFolderAndFromTheArchive) {
  contenttest::registerContentTestTypes();
  log::setEchoToStderr(false);
  const std::string archive = packFixtures();
  Engine fromFolder, fromArchive;
  ASSERT_TRUE(SceneManager::of(fromFolder).setContentFolder(kFixtures));
  ASSERT_TRUE(SceneManager::of(fromArchive).setContentFolder(archive));
  EXPECT_EQ(SceneManager::of(fromArchive).contentFolder().root(), archive);
  EXPECT_EQ(SceneManager::of(fromArchive).sceneCount(), SceneManager::of(fromFolder).sceneCount());

  int scenes = 0, refused = 0;
  for (const auto& e : fs::directory_iterator(kFixtures + "/scenes")) {
    const std::string name = e.path().stem().string();
    SCOPED_TRACE(name);
    std::vector<std::string> folderErrors, archiveErrors;
    const bool a = SceneManager::of(fromFolder).validateScene(name, folderErrors);
    const bool b = SceneManager::of(fromArchive).validateScene(name, archiveErrors);
    EXPECT_EQ(a, b);
    EXPECT_EQ(folderErrors, archiveErrors);
    ++scenes;
    refused += a ? 0 : 1;
  }
  EXPECT_GT(refused, 0);
  EXPECT_LT(refused, scenes);

  // Loading for real builds the same objects.
  ASSERT_TRUE(SceneManager::of(fromArchive).loadSceneNow("Templated"));
  ASSERT_TRUE(SceneManager::of(fromFolder).loadSceneNow("Templated"));
  EXPECT_EQ(fromArchive.objectCount(), fromFolder.objectCount());

  // Missing files and refused paths read the same too.
  std::vector<std::string> errorsA, errorsB;
  RecordRef<contenttest::TestConfig> ra, rb;
  EXPECT_FALSE(loadRecord(SceneManager::of(fromFolder).contentFolder(), "records/Nope.json", ra, &errorsA));
  EXPECT_FALSE(loadRecord(SceneManager::of(fromArchive).contentFolder(), "records/Nope.json", rb, &errorsB));
  EXPECT_EQ(errorsA, errorsB);
  log::setEchoToStderr(true);
  fs::remove(archive);
}
