#include "game/serving/MoneyText.h"

#include <charconv>

namespace MoneyText {

namespace {

constexpr int64_t kPlainBelow = 10'000;  // four digits fit where five characters do

struct Scale {
  int64_t unit;
  char suffix;
};
// Largest first.
constexpr Scale kScales[] = {{1'000'000'000'000, 'T'}, {1'000'000'000, 'B'}, {1'000'000, 'M'}, {1'000, 'K'}};

void put(Figure& f, char c) {
  if (f.size < sizeof f.chars) f.chars[f.size++] = c;
}

void putNumber(Figure& f, int64_t v) {
  const auto res = std::to_chars(f.chars + f.size, f.chars + sizeof f.chars, v);
  f.size = static_cast<std::size_t>(res.ptr - f.chars);
}

}  // namespace

Figure format(int64_t amount) {
  Figure f;
  // The magnitude as unsigned: the most negative amount has no positive counterpart in 64 bits.
  uint64_t v = amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  if (amount < 0) put(f, '-');
  if (v < static_cast<uint64_t>(kPlainBelow)) {
    putNumber(f, static_cast<int64_t>(v));
    return f;
  }
  const Scale* scale = &kScales[std::size(kScales) - 1];
  for (const Scale& s : kScales)
    if (v >= static_cast<uint64_t>(s.unit)) {
      scale = &s;
      break;
    }
  const uint64_t unit = static_cast<uint64_t>(scale->unit);
  const uint64_t whole = v / unit;
  if (whole >= 1000) {  // past the largest suffix: whole units, every digit
    putNumber(f, static_cast<int64_t>(whole > uint64_t{INT64_MAX} ? uint64_t{INT64_MAX} : whole));
    put(f, scale->suffix);
    return f;
  }
  // Three significant digits: as many decimals as the whole part leaves room for, cut, trailing zeros
  // dropped.
  const int decimals = whole >= 100 ? 0 : (whole >= 10 ? 1 : 2);
  uint64_t step = unit;
  for (int i = 0; i < decimals; ++i) step /= 10;
  uint64_t fraction = (v % unit) / step;  // the decimals as an integer, cut
  int shown = decimals;
  while (shown > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --shown;
  }
  putNumber(f, static_cast<int64_t>(whole));
  if (shown > 0) {
    put(f, '.');
    char digits[4] = {'0', '0', '0', '0'};
    for (int i = shown - 1; i >= 0; --i) {
      digits[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    for (int i = 0; i < shown; ++i) put(f, digits[i]);
  }
  put(f, scale->suffix);
  return f;
}

}  // namespace MoneyText
