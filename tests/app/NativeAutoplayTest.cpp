// End-to-end: the real program plays the bundled content with --autoplay on a fresh data folder. From its
// level lines, its trace (the upgrade purchases among the analytics events) and the stored keys:
//   - every completed level reached a real row of the score board, and the best score row among them is
//     the stored high score;
//   - the wallet after each level is the money collected so far less the upgrades bought, priced by the
//     content's own GameConfig record (no fixed numbers);
//   - the first meal kind is unlocked before level 8.
// Seven levels in one run, then the eighth in a second run on the same data folder (a new launch).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

bool forkAllowed() {
  return std::getenv("SKILLET_NO_FORK") == nullptr;
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() /
           ("skillet-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

struct Output {
  int code = -1;
  std::string out;  // standard output only
  std::string err;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Output runProgram(const std::string& args, const fs::path& errFile) {
  Output r;
  const std::string cmd = std::string(SKILLET_BINARY) + " " + args + " 2>" + errFile.string();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = readFile(errFile);
  return r;
}

std::vector<json> jsonLines(const std::string& text) {
  std::vector<json> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

/// The GameConfig record the bundled level scenes use (through their GameConfigBehaviour).
json gameConfigOfContent(const fs::path& content, std::string& why) {
  std::string cfgPath;
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      if (j.value("type", "") == "GameConfigBehaviour" && j.contains("fields") &&
          j["fields"].contains("cfg")) {
        const std::string p = j["fields"]["cfg"].get<std::string>();
        if (!cfgPath.empty() && cfgPath != p) why = "two GameConfig records in use: " + cfgPath + ", " + p;
        cfgPath = p;
      }
      for (const auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const json& v : j) walk(v);
    }
  };
  for (const char* dir : {"scenes", "templates"}) {
    if (!fs::exists(content / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(content / dir))
      if (e.path().extension() == ".json") walk(json::parse(readFile(e.path())));
  }
  if (cfgPath.empty()) {
    why = "no GameConfigBehaviour with a cfg record in the content";
    return json();
  }
  json record = json::parse(readFile(content / cfgPath));
  return record.contains("fields") ? record["fields"] : record;
}

/// The object with this id in a JSON document; nullptr when there is none.
const json* objectWithId(const json& j, int id) {
  if (j.is_object() && j.contains("id") && j["id"] == id && (j.contains("name") || j.contains("template")))
    return &j;
  if (j.is_object() || j.is_array())
    for (const auto& [k, v] : j.items())
      if (const json* found = objectWithId(v, id)) return found;
  return nullptr;
}

/// Whether an authored board row (its own components, or those of the template it is an instance of) is
/// a chef-level row.
bool isChefRow(const fs::path& content, const json& row) {
  const json* at = &row;
  json tmpl;
  if (row.contains("template")) {
    tmpl = json::parse(readFile(content / "templates" / (row["template"].get<std::string>() + ".json")));
    at = &tmpl;
  }
  for (const json& c : at->value("components", json::array()))
    if (c.value("type", "") == "FinalScoreScript") return c["fields"].value("isChefLevelBoard", false);
  return false;
}

/// The score board of the content's finish area: for each board row (bottom first, chef-level rows
/// included) its index in the score list, or -1 for a chef-level row. Empty when the content has no
/// finish area or finish areas with different boards. A board given as runs of copies of authored rows
/// (boardRows) follows the authored lists.
std::vector<int> boardOfContent(const fs::path& content) {
  std::vector<int> board;
  bool differ = false;
  const json* doc = nullptr;
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      if (j.value("type", "") == "FinalAreaScript" && j.contains("fields")) {
        const json& f = j["fields"];
        std::vector<int> rows;
        const json scores = f.value("scoreList", json::array());
        for (const json& row : f.value("scoreListWithLevels", json::array())) {
          int index = -1;
          for (std::size_t k = 0; k < scores.size(); ++k)
            if (scores[k] == row) index = static_cast<int>(k);
          rows.push_back(index);
        }
        int next = static_cast<int>(scores.size());
        for (const json& run : f.value("boardRows", json::array())) {
          const json* row = objectWithId(*doc, run["row"]["ref"].get<int>());
          const bool chef = row && isChefRow(content, *row);
          for (int k = 0; k < run.value("count", 1); ++k) rows.push_back(chef ? -1 : next++);
        }
        if (!board.empty() && board != rows) differ = true;
        board = rows;
      }
      for (const auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (const json& v : j) walk(v);
    }
  };
  for (const char* dir : {"scenes", "templates"}) {
    if (!fs::exists(content / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(content / dir))
      if (e.path().extension() == ".json") {
        const json file = json::parse(readFile(e.path()));
        doc = &file;
        walk(file);
      }
  }
  return differ ? std::vector<int>() : board;
}

int intField(const json& cfg, const char* name) {
  return cfg.contains(name) ? cfg[name].get<int>() : 0;
}

}  // namespace

TEST(NativeAutoplay, EightLevelsOnAFreshDataFolderKeepTheWalletAndUnlockTheFirstMeal) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  TempDir dir;
  const fs::path data = dir.path / "data";
  const fs::path content = SKILLET_CONTENT_DIR;

  std::vector<json> levels;
  std::vector<json> events;
  std::map<std::string, int> prefsAfterSeven;
  const int runs[2] = {7, 1};
  for (int i = 0; i < 2; ++i) {
    const fs::path trace = dir.path / ("trace" + std::to_string(i) + ".jsonl");
    const Output run = runProgram("run --data-dir " + data.string() + " --content " + content.string() +
                                      " --autoplay --levels " + std::to_string(runs[i]) +
                                      " --seed 1 --trace " + trace.string(),
                                  dir.path / "stderr.txt");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
    for (const json& l : jsonLines(run.out)) levels.push_back(l);
    for (const json& t : jsonLines(readFile(trace)))
      if (t.value("kind", "") == "analytics") events.push_back(t);
    if (i == 0) {
      const Output prefs = runProgram("prefs --data-dir " + data.string(), dir.path / "stderr.txt");
      ASSERT_EQ(prefs.code, 0) << prefs.err;
      prefsAfterSeven = json::parse(prefs.out).get<std::map<std::string, int>>();
    }
  }
  ASSERT_EQ(levels.size(), 8u);

  // Upgrade prices from the content's record and the purchases the trace saw, by the level they were
  // bought on (on that level's start screen, before its money came in).
  std::string why;
  const json cfg = gameConfigOfContent(content, why);
  ASSERT_TRUE(why.empty()) << why;
  std::map<int, int> spentOnLevel;
  int incomeBought = 0, bonusBought = 0;
  for (const json& e : events) {
    if (e.value("event", "") != "custom") continue;
    const std::string name = e.value("name", "");
    int cost = 0;
    if (name == "user_clicked_income_upgrade")
      cost =
          intField(cfg, "incomeFirstUpgradeCost") + intField(cfg, "incomeUpgradeCostChange") * incomeBought++;
    else if (name == "user_clicked_bonus_upgrade")
      cost = intField(cfg, "bonusFirstUpgradeCost") + intField(cfg, "bonusUpgradeCostChange") * bonusBought++;
    else
      continue;
    spentOnLevel[e["level"].get<int>()] += cost;
  }

  const std::vector<int> board = boardOfContent(content);
  ASSERT_FALSE(board.empty()) << "one score board in the content";
  int wallet = 0;
  int bestScoreRow = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const json& l = levels[i];
    SCOPED_TRACE(l.dump());
    const int level = static_cast<int>(i) + 1;
    EXPECT_EQ(l["level"].get<int>(), level);
    ASSERT_TRUE(l["row"].is_number_integer()) << "the money stack reached a score row";
    const int row = l["row"].get<int>();
    ASSERT_GE(row, 0);
    ASSERT_LT(row, static_cast<int>(board.size())) << "a row of the board";
    bestScoreRow = std::max(bestScoreRow, board[static_cast<std::size_t>(row)]);
    EXPECT_GT(l["collected"].get<int>(), 0);
    wallet += l["collected"].get<int>() - spentOnLevel[level];
    EXPECT_EQ(l["wallet"].get<int>(), wallet) << "collected so far less the upgrades bought";
  }
  EXPECT_GT(incomeBought + bonusBought, 0) << "an upgrade became affordable and was bought";

  const Output prefs = runProgram("prefs --data-dir " + data.string(), dir.path / "stderr.txt");
  ASSERT_EQ(prefs.code, 0) << prefs.err;
  const auto stored = json::parse(prefs.out).get<std::map<std::string, int>>();
  EXPECT_EQ(stored.at("money"), wallet);
  EXPECT_EQ(stored.at("CURRENT_LEVEL"), 9);
  EXPECT_EQ(stored.at("incomeUpgradeLevel"), 1 + incomeBought);
  EXPECT_EQ(stored.at("bonusUpgradeLevel"), 1 + bonusBought);
  EXPECT_EQ(stored.count("highScore") ? stored.at("highScore") : 0, bestScoreRow)
      << "the best score row reached is the stored high score";
  // Unlocked by the end of level 7: the next meal kind is the one of level 8 on.
  EXPECT_GE(prefsAfterSeven["currentMealIndex"], 1) << "the first meal kind was not unlocked before level 8";
}

// Every stored key at an int limit (damage, tampering, years of play): a whole level plays to its end (under
// the sanitizers, with no undefined behaviour), and what is stored afterwards is within the game's ranges.
TEST(NativeAutoplay, StoredValuesAtTheIntLimitsPlayAWholeLevelAndStayInRange) {
  if (!forkAllowed()) GTEST_SKIP() << "SKILLET_NO_FORK is set";
  const char* keys[] = {"CURRENT_LEVEL",
                        "GAME_TYPE_0",
                        "GAME_TYPE_1",
                        "GAME_TYPE_2",
                        "money",
                        "incomeUpgradeLevel",
                        "bonusUpgradeLevel",
                        "currentMealIndex",
                        "progressionImageIndex",
                        "progressionValue",
                        "allMealsUnlocked",
                        "highScore",
                        "displayStartCanvas",
                        "ssCount"};
  for (long long limit : {2147483647LL, -2147483648LL}) {
    SCOPED_TRACE(limit);
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    {
      // An older store (no seal) holding the values, as an earlier game would have left them.
      std::string sql =
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
          "PRAGMA user_version=1;";
      for (const char* k : keys)
        sql += std::string("INSERT INTO prefs VALUES('") + k + "', " + std::to_string(limit) + ");";
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((data / "prefs.sqlite3").string().c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    const Output run =
        runProgram("run --data-dir " + data.string() + " --autoplay --levels 1", dir.path / "err.txt");
    ASSERT_EQ(run.code, 0) << run.out << readFile(dir.path / "err.txt");
    const json level = json::parse(run.out.substr(0, run.out.find('\n')));
    EXPECT_GE(level["wallet"].get<long long>(), 0);
    EXPECT_LE(level["wallet"].get<long long>(), 2000000000LL);
    const Output look = runProgram("prefs --data-dir " + data.string(), dir.path / "err2.txt");
    ASSERT_EQ(look.code, 0) << readFile(dir.path / "err2.txt");
    const json stored = json::parse(look.out);
    EXPECT_GE(stored["money"].get<long long>(), 0);
    EXPECT_LE(stored["money"].get<long long>(), 2000000000LL);
    EXPECT_GE(stored["CURRENT_LEVEL"].get<long long>(), 2);
    EXPECT_LE(stored["CURRENT_LEVEL"].get<long long>(), 100000000LL);
    EXPECT_GE(stored["progressionValue"].get<long long>(), 0);
    EXPECT_LE(stored["progressionValue"].get<long long>(), 100);
  }
}
