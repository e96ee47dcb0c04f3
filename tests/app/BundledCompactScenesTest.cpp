// Every bundled scene's compact form (what the pack tool writes into content.pack) reads back into the
// description its JSON gives, so a level played from the archive is the level of the content folder.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "platform/content/CompactScene.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"
#include "platform/core/Engine.h"
#include "support/SceneDump.h"

using namespace platform;

TEST(BundledCompactScenes, EverySceneOfTheBuildListReadsBackAsItsJson) {
  app::registerAllTypes();
  std::vector<pack::PackFile> files;
  std::vector<std::string> faults;
  // Fills files with one archive entry for each scene. If it fails, the message is the first
  // fault, or nothing when no fault was recorded, since front() on an empty list is undefined.
  ASSERT_TRUE(compact::addCompactScenes(SKILLET_CONTENT_DIR, TypeRegistry::global(), files, faults))
      << (faults.empty() ? "" : faults.front());
  ASSERT_GE(files.size(), 3u);
  const ContentFolder folder(SKILLET_CONTENT_DIR);
  for (const pack::PackFile& f : files) {
    // Drops the 7 characters of "scenes/" and the 6 of ".scene": "scenes/Level1.scene" has 19, so
    // 19 - 7 - 6 = 6 characters from index 7 give "Level1".
    const std::string name = f.name.substr(7, f.name.size() - 7 - 6);  // scenes/NAME.scene
    SCOPED_TRACE(name);
    // Building the entry name again from the cut name shows that the prefix and suffix really were
    // the ones cut off.
    EXPECT_EQ(f.name, compact::entryName(name));
    std::vector<std::string> layers = Engine().layerNames();
    ContentReader reader(folder, TypeRegistry::global(), &layers);
    SceneDescription fromJson, fromCompact;
    ASSERT_TRUE(reader.readScene(name, fromJson));
    planPendingParts(fromJson);
    // A fresh layer table, so the compact form resolves its layer names without leaning on the
    // table the JSON reader was given.
    std::vector<std::string> table = Engine().layerNames();
    std::string error;
    ASSERT_TRUE(compact::read(
        f.bytes, TypeRegistry::global(),
        [&table](std::string_view n) { return Engine::layerIndexIn(table, n); }, fromCompact, error))
        << error;
    if (name != "Loader") {
      EXPECT_FALSE(fromJson.pendingParts.empty()) << "the layouts are built late";
      for (const PendingPart& p : fromCompact.pendingParts) EXPECT_TRUE(p.deferred) << "and read late";
    }
    // Has to come before the dumps are compared: until then the deferred parts are still unread
    // and fromCompact is incomplete.
    ASSERT_TRUE(compact::readUnreadParts(fromCompact, error)) << error;
    EXPECT_EQ(testsupport::dumpScene(fromCompact), testsupport::dumpScene(fromJson));
  }
}
