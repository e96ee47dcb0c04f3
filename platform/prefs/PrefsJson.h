#pragma once
// Stored keys as one JSON object, for printing a store ({"CURRENT_LEVEL":2,"money":41}).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/// One JSON object with every key in the given order; keys are escaped as JSON strings (bytes >= 0x80 pass through).
std::string prefsToJson(const std::vector<std::pair<std::string, int32_t>>& entries);

}  // namespace platform
