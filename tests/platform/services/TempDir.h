/*
 * Gives a running test a folder named after its process, suite and test, and reads text files back
 * as lines.
 */
#pragma once
// A fresh folder under the system temp folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path = std::filesystem::temp_directory_path() / ("skillet-services-" + std::to_string(getpid()) + "-" +
                                                     info->test_suite_name() + "-" + info->name());
    // Clears leftovers under the same name; a second TempDir in one test shares the path and
    // empties it.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // Errors land here instead of being thrown from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

#include "support/FileSizeLimit.h"
