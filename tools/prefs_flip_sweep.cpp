// Byte-flip sweep over a store: a store as the game leaves it after some play, every byte flipped in turn, and
// each damaged copy opened the way the game opens it at launch. Every flip ends in one of:
//   moved aside      the file went aside, the game starts from defaults (the damage was seen)
//   carried over     the file went aside, its checked values are in a fresh store (seen, nothing lost)
//   left untouched   read as a newer game's store or unreadable: defaults in memory, the file is not written
//   harmless         opened with every value as it was
//   silently changed opened with some value changed and no word said (must be 0)
//   cannot save      opened, but the next save fails or is not there at the next launch (must be 0)
//
//   prefs_flip_sweep [--masks 0xff,0x01] [--dir /dev/shm]
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

using Rows = std::vector<std::pair<std::string, int32_t>>;

// What a player's store holds after a few levels.
const Rows kStore{{"CURRENT_LEVEL", 5},     {"GAME_TYPE_0", 5},        {"allMealsUnlocked", 0},
                  {"bonusUpgradeLevel", 2}, {"currentMealIndex", 1},   {"displayStartCanvas", -1},
                  {"highScore", 4},         {"incomeUpgradeLevel", 3}, {"money", 207},
                  {"progressionImageIndex", 1}, {"progressionValue", 40}};

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void clearFolder(const std::string& dir) {
  const std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::exit(3);
}

// Quiet: the sweep opens thousands of damaged stores.
struct Silence : platform::LogSink {
  Silence() { platform::log::addSink(this); }
  ~Silence() override { platform::log::removeSink(this); }
  void write(platform::LogLevel, std::string_view) override {}
};

std::string classify(const std::string& path) {
  platform::PrefsOpenResult result;
  Rows values;
  {
    platform::PrefsStore prefs(path);
    result = prefs.openResult();
    values = prefs.all();
    if (result == platform::PrefsOpenResult::MovedAside) return "moved aside";
    if (result == platform::PrefsOpenResult::NewerVersion || result == platform::PrefsOpenResult::Unreadable)
      return "left untouched";
    prefs.setInt("sweep-save", 1);
    if (!prefs.flush()) return "cannot save";
  }
  platform::PrefsStore next(path);
  if (next.getInt("sweep-save") != 1) return "cannot save";
#ifndef SWEEP_OLD_STORE
  if (result == platform::PrefsOpenResult::CarriedOver) return values == kStore ? "carried over" : "silently changed";
#endif
  return values == kStore ? "harmless" : "silently changed";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned> masks{0xff};
  std::string base = "/dev/shm";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--masks") == 0) {
      masks.clear();
      for (char* t = std::strtok(argv[i + 1], ","); t; t = std::strtok(nullptr, ","))
        masks.push_back(static_cast<unsigned>(std::strtoul(t, nullptr, 0)));
    } else if (std::strcmp(argv[i], "--dir") == 0) {
      base = argv[i + 1];
    }
  }
  platform::log::setEchoToStderr(false);
  Silence quiet;
  const std::string dir = base + "/prefs-flip-sweep-" + std::to_string(::getpid());
  const std::string path = dir + "/prefs.sqlite3";
  clearFolder(dir);
  {
    platform::PrefsStore prefs(path);
    for (const auto& [key, value] : kStore) prefs.setInt(key, value);
    if (!prefs.flush()) return 3;
  }
  const std::string original = readBytes(path);
  std::printf("store: %zu bytes, %zu keys\n", original.size(), kStore.size());
  int status = 0;
  for (unsigned mask : masks) {
    std::map<std::string, int> counts;
    std::vector<size_t> silent;
    for (size_t at = 0; at < original.size(); ++at) {
      clearFolder(dir);
      std::string bytes = original;
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ mask);
      writeBytes(path, bytes);
      const std::string verdict = classify(path);
      ++counts[verdict];
      if (verdict == "silently changed" || verdict == "cannot save") silent.push_back(at);
    }
    std::printf("mask 0x%02x, %zu flips:", mask, original.size());
    for (const char* k : {"moved aside", "carried over", "left untouched", "harmless", "silently changed", "cannot save"})
      std::printf("  %s %d", k, counts[k]);
    std::printf("\n");
    if (!silent.empty()) {
      status = 1;
      std::printf("  silently changed or unsaved at offsets:");
      for (size_t i = 0; i < silent.size() && i < 20; ++i) std::printf(" %zu", silent[i]);
      std::printf("%s\n", silent.size() > 20 ? " ..." : "");
    }
  }
  clearFolder(dir);
  rmdir(dir.c_str());
  return status;
}
