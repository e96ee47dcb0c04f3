/*
 * Builds one finding line from its parts and keeps each distinct line once, in the order of first
 * arrival: the set decides whether a line is new, the vector holds the order.
 */
#include "app/validate/Findings.h"

namespace app::validate {

void Findings::add(const std::string& file, const std::string& objectPath, const std::string& field,
                   const std::string& what, const std::string& expected) {
  std::string line = file;
  if (!objectPath.empty()) line += ": " + objectPath;
  if (!field.empty()) line += ": " + field;
  line += ": " + what;
  if (!expected.empty()) line += " (expected " + expected + ")";
  addLine(line);
}

void Findings::addLine(const std::string& line) {
  if (seen_.insert(line).second) lines_.push_back(line);
}

}  // namespace app::validate
