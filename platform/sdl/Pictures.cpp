/*
 * Turns a picture name into a shape, a symbol and a grey flag. lookOfPicture first takes off one
 * grey ending, then baseLook searches the table and falls back to a lettered picture, so an
 * unknown name still gets a look. Names are compared without regard to case throughout.
 */
#include "platform/sdl/Pictures.h"

#include <cctype>

namespace platform::sdl {
namespace {

bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: std::tolower is undefined for a negative char, which a byte of 0x80 or above
  // can be.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

struct Entry {
  std::string_view name;
  PictureShape shape;
  uint32_t symbol;
};

constexpr Entry kTable[] = {
    {"rect", PictureShape::Rect, 0},
    {"rounded", PictureShape::Rounded, 0},
    {"roundedRect", PictureShape::Rounded, 0},
    {"button", PictureShape::Rounded, 0},
    {"panel", PictureShape::Rounded, 0},
    {"pill", PictureShape::Pill, 0},
    {"circle", PictureShape::Circle, 0},
    {"dot", PictureShape::Circle, 0},
    {"ring", PictureShape::Ring, 0},
    {"coin", PictureShape::Coin, '$'},
    {"money", PictureShape::Coin, '$'},
    {"cash", PictureShape::Coin, '$'},
    {"star", PictureShape::Symbol, 0x2605},
    {"heart", PictureShape::Symbol, 0x2665},
    {"check", PictureShape::Symbol, 0x2714},
    {"cross", PictureShape::Symbol, 0x2716},
    {"hand", PictureShape::Symbol, 0x261D},
    {"arrow", PictureShape::Symbol, 0x279C},
    {"play", PictureShape::Symbol, 0x25B6},
    {"lock", PictureShape::Lock, 0},
    {"gear", PictureShape::Symbol, 0x2699},
    {"fire", PictureShape::Symbol, 0x2668},
    {"back", PictureShape::Symbol, 0x2190},
    {"retry", PictureShape::Symbol, 0x21BB},
    {"flag", PictureShape::Symbol, 0x2691},
    {"crown", PictureShape::Symbol, 0x265B},
    {"plate", PictureShape::Circle, 0},
    {"trophy", PictureShape::Symbol, 0x2605},
};

bool endsWith(std::string_view s, std::string_view suffix) {
  // Strictly longer, so a bare "_gray" is not a suffix with an empty name before it; it falls to
  // the lettered look.
  return s.size() > suffix.size() && same(s.substr(s.size() - suffix.size()), suffix);
}

PictureLook baseLook(std::string_view name) {
  if (name.empty()) return {};
  for (const Entry& e : kTable)
    if (same(e.name, name)) return {e.shape, e.symbol, false};
  // "soup" gives 'S'; a name starting with a digit or underscore gives '?'.
  const auto c = static_cast<unsigned char>(name[0]);
  return {PictureShape::Lettered, static_cast<uint32_t>(std::isalpha(c) ? std::toupper(c) : '?'), false};
}

}  // namespace

PictureLook lookOfPicture(std::string_view name) {
  if (endsWith(name, kGraySuffix) || endsWith(name, "_grey")) {
    // Both spellings have five characters, so one length cuts either: "Coin_GREY" leaves "Coin",
    // the coin look with gray set.
    PictureLook look = baseLook(name.substr(0, name.size() - kGraySuffix.size()));
    look.gray = true;
    return look;
  }
  return baseLook(name);
}

}  // namespace platform::sdl
