#pragma once
// Money as the screens show it. Up to 9999 every digit; from 10,000 on three significant digits and a
// suffix, the way store games abbreviate ("12.3K", "1.25M", "2B"), cut rather than rounded so that a
// figure never shows more than there is: 99,999 reads "99.9K", not "100K". The longest figure, "99.9K"
// or "1.25M", is five characters, so a label sized for it holds every amount up to the largest wallet.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace MoneyText {

/// A formatted amount in a buffer of its own (no allocation, for labels refreshed every frame).
struct Figure {
  char chars[24] = {};
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(chars, size); }
  std::string str() const { return std::string(chars, size); }
};

/// `amount` as the screens show it; a negative amount gets a leading '-'.
Figure format(int64_t amount);

}  // namespace MoneyText
