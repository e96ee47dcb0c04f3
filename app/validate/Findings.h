#pragma once
// The findings of `skillet-sprint validate`, one line each in the content system's error form:
//   FILE: OBJECT/PATH: FIELD: what is wrong (expected ...)
// Parts that do not apply are left out (a record file has no object path). A record shared by several
// scenes is checked once per scene that names it, so the same line is kept only once.
#include <set>
#include <string>
#include <vector>

namespace app::validate {

class Findings {
 public:
  /// Adds one finding; `objectPath`, `field` and `expected` may be empty.
  void add(const std::string& file, const std::string& objectPath, const std::string& field, const std::string& what,
           const std::string& expected);
  /// Adds a line already in the finding form (the content system's own load errors).
  void addLine(const std::string& line);

  const std::vector<std::string>& lines() const { return lines_; }
  bool empty() const { return lines_.empty(); }

 private:
  std::vector<std::string> lines_;
  std::set<std::string> seen_;
};

}  // namespace app::validate
