/*
 * Draws one level layout as a picture seen from above and writes it as a PNG. drawLevelMap starts
 * a real game session, steps it until the chosen layout is set up, and has the read functions copy
 * doors, areas, hands and score rows into a LayoutPlan. With autoplay on, planAutoplay adds the
 * expected lane line and meal result from that copied data. The draw functions then work from the
 * plan alone, with Layout turning world x and z into pixels. The order matters: the layout must be
 * active before it is read, and the plan's length must be known before Layout is built.
 */
#include "app/LevelMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/GameSession.h"
#include "app/autoplay/LanePlanner.h"
#include "app/autoplay/TrackView.h"
#include "app/map/MapPicture.h"
#include "framework/managers/LevelScript.h"
#include "game/final/FinalAreaScript.h"
#include "game/final/FinalScoreScript.h"
#include "game/run/CookingRules.h"
#include "game/run/DoorScript.h"
#include "game/run/GameConfig.h"
#include "game/run/GameConfigBehaviour.h"
#include "game/run/GameManager.h"
#include "game/run/RunControllerRegistry.h"
#include "platform/content/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"

using app::map::MapPicture;
using app::map::Rgba;
using platform::SceneObject;

namespace app {

namespace {

// ---- what the map shows, read from the loaded layout ----

struct MapDoor {
  autoplay::TrackBox box;
  DoorEffect effect;
  // Taken from the door's own materials, so the map shows the colours the game shows.
  Rgba glass, frame;
};

// Decided from object tags in readAreas. A new kind needs a case in both areaName and areaColour,
// or it gets an empty name and the plain text colour.
enum class AreaKind { Deposit, NewMeal, Finish, Service, Board };

struct MapArea {
  AreaKind kind;
  autoplay::TrackBox box;
};

struct MapRow {
  Rgba colour;
  std::string text;
  bool chef = false;
};

// One entry per deposit area, even when no lane could be planned; value then stays 0 and doneness
// is the word for 0.
struct MapDeposit {
  float z = 0;
  float value = 0;  ///< cooking value the autoplayer expects
  std::string doneness;
};

// Everything the drawing needs, copied out of the scene. The lanes and deposits stay empty unless
// planAutoplay runs, and it adds one of each per deposit area, so equal indices belong together.
struct LayoutPlan {
  std::string scene;
  int layout = 0;
  std::vector<MapDoor> doors;
  std::vector<MapArea> areas;
  std::vector<autoplay::TrackHand> hands;
  std::vector<MapRow> board;
  // Autoplay: the lane line as (x, z) points per stretch, and what each deposit gets.
  std::vector<std::vector<std::pair<float, float>>> lanes;
  std::vector<MapDeposit> deposits;
  float length = 0;  ///< world z of the far end of what is drawn
};

// Looks for a renderer on the object itself, then among its children, and gives light grey when
// the object or renderer is missing. The instance material wins over the shared one because a
// colour set on this object alone lives there.
Rgba colourOf(const SceneObject* o) {
  if (!o) return {200, 200, 200, 255};
  const platform::MeshRenderer* r = o->getComponent<platform::MeshRenderer>();
  if (!r) r = o->getComponentInChildren<platform::MeshRenderer>();
  if (!r) return {200, 200, 200, 255};
  auto* mr = const_cast<platform::MeshRenderer*>(r);
  const platform::Color c = mr->hasInstanceMaterial() ? mr->material().color() : mr->sharedMaterial().color();
  return map::toRgba(c.r, c.g, c.b);
}

// Labels are drawn in rows of fixed height, so a line break inside a game label becomes a space.
std::string oneLine(std::string s) {
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

/// The doneness label the game shows for a cooking value, in the map's words (without the game's "!");
/// "?" between the bands.
std::string mapDonenessOf(const GameConfig& cfg, float v) {
  std::string_view word = donenessWord(donenessOf(cfg, v));
  if (word.empty()) return "?";
  if (word.back() == '!') word.remove_suffix(1);
  return std::string(word);
}

// The scan takes the whole engine, not one layout, so drawLevelMap switches the other layouts off
// and steps the game before calling this.
void readDoors(platform::Engine& engine, LayoutPlan& plan) {
  autoplay::TrackView view;
  view.scan(engine);
  for (const autoplay::TrackDoor& d : view.doors) {
    MapDoor m;
    m.box = d.box;
    m.effect = d.effect;
    const DoorScript* door = d.door.get();
    const bool hot = d.effect.hot();
    // The effect decides which pair of objects is read, the hot or the cold one. If the door
    // script is gone both pointers are null and colourOf falls back to grey.
    const SceneObject* glass =
        door ? (hot ? door->hotDoorCenter.get() : door->coldDoorCenter.get()) : nullptr;
    const SceneObject* side = door ? (hot ? door->hotDoor.get() : door->coldDoor.get()) : nullptr;
    m.glass = colourOf(glass);
    m.frame = colourOf(side);
    plan.doors.push_back(m);
  }
  plan.hands = view.hands;
}

// Collects the tagged trigger areas under the layout, passing over disabled colliders and inactive
// objects. The result is sorted along the track, which planAutoplay and the numbering in drawAreas
// depend on.
void readAreas(SceneObject& layout, LayoutPlan& plan) {
  std::vector<platform::Collider*> colliders;
  layout.getComponentsInChildren(colliders);
  bool boardSeen = false;
  for (platform::Collider* c : colliders) {
    if (!c->enabled() || !c->object().activeInHierarchy()) continue;
    const SceneObject& o = c->object();
    AreaKind kind;
    if (o.compareTag("DepositArea"))
      kind = AreaKind::Deposit;
    else if (o.compareTag("DepositNewMeal"))
      kind = AreaKind::NewMeal;
    else if (o.compareTag("Finish"))
      kind = AreaKind::Finish;
    else if (o.compareTag("FinalDepositedService") || o.compareTag("FinalServiceArea"))
      kind = AreaKind::Service;
    else if (o.compareTag("FinalScore") && !boardSeen)
      kind = AreaKind::Board;  // the rows stand in one place
    else
      continue;
    MapArea a{kind, {}};
    // An area without a usable box is dropped. The board flag is set only after this succeeds, so
    // a score row without a box leaves the place open for the next row.
    if (!autoplay::colliderBox(o, a.box)) continue;
    if (kind == AreaKind::Board) boardSeen = true;
    plan.areas.push_back(a);
  }
  // Track order makes the deposits count up from the start line and lets planAutoplay build its
  // list of meal starts already ascending.
  std::sort(plan.areas.begin(), plan.areas.end(),
            [](const MapArea& a, const MapArea& b) { return a.box.z0 < b.box.z0; });
}

// Keeps the order of scoreListWithLevels, whose first entry drawBoard puts at the bottom. Empty
// references are skipped, and a row without a score script keeps its colour but has no text.
void readBoard(SceneObject& layout, LayoutPlan& plan) {
  const FinalAreaScript* area = layout.getComponentInChildren<FinalAreaScript>();
  if (!area) return;
  for (const platform::ObjectRef& row : area->scoreListWithLevels) {
    if (!row) continue;
    const FinalScoreScript* s = row->getComponent<FinalScoreScript>();
    MapRow r;
    r.colour = colourOf(row.get());
    r.chef = s && s->isChefLevelBoard;
    // A chef row shows its status text; if it has none, it falls through to the multiplier text
    // like an ordinary row.
    if (s && r.chef && s->statusText)
      r.text = oneLine(s->statusText->text);
    else if (s && s->xText)
      r.text = oneLine(s->xText->text);
    plan.board.push_back(r);
  }
}

/// The autoplayer's lane through each stretch of doors before a deposit, from a fresh raw meal, with the
/// cooked band as it has learnt it (the tuning record's bands).
void planAutoplay(const GameConfig& cfg, LayoutPlan& plan) {
  autoplay::DonenessBelief belief;
  // Four samples at the band edges stand in for what the autoplayer learns while playing. Upper
  // edges are sampled just inside the band: a raw range ending at 30 is observed as Raw at 29.99.
  belief.observe(cfg.rawMealHeatRange.y - 0.01f, Doneness::Raw);
  belief.observe(cfg.cookedMealHeatRange.x, Doneness::Medium);
  belief.observe(cfg.cookedMealHeatRange.y - 0.01f, Doneness::Well);
  belief.observe(cfg.burntMealHeatRange.x, Doneness::Burnt);
  const float gap = Autoplayer::minTossGap(cfg.movementSpeed);
  std::vector<float> starts{0.f};  // where a raw meal is in play: the start and every new-meal trigger
  for (const MapArea& a : plan.areas)
    if (a.kind == AreaKind::NewMeal) starts.push_back(a.box.z0);
  for (const MapArea& a : plan.areas) {
    if (a.kind != AreaKind::Deposit) continue;
    float from = 0.f;
    // The last start not beyond the deposit wins, which needs ascending starts. With starts at 0,
    // 120 and 260, a deposit at 200 is planned from 120.
    for (float s : starts)
      if (s <= a.box.z0) from = s;
    std::vector<autoplay::DoorRow> rows;
    for (const MapDoor& d : plan.doors) {
      // The stretch is half-open: a door exactly at the start counts, one exactly at the deposit
      // does not.
      if (d.box.z0 < from || d.box.z0 >= a.box.z0) continue;
      // The two flags say which sides of the centre line the door covers. A door from -4 to -1
      // gives true and false; one from -4 to 4 gives true for both.
      autoplay::addDoorToRows(rows, d.box.z0, d.box.x0<0.f, d.box.x1> 0.f, d.effect,
                              Autoplayer::doorRowMerge());
    }
    MapDeposit dep;
    dep.z = a.box.z0;
    std::vector<std::pair<float, float>> line;
    // The planner takes a limited number of rows, so a longer stretch is cut to its first
    // kMaxPlannedRows.
    if (rows.size() > static_cast<std::size_t>(autoplay::kMaxPlannedRows))
      rows.resize(autoplay::kMaxPlannedRows);
    const autoplay::LanePlan lp = autoplay::planLanes(rows, 0.f, autoplay::Lane::Right, true, gap, belief);
    // Without a valid plan the line stays empty, and drawAutoplay then draws no lane for this
    // deposit but still its label.
    if (lp.valid && lp.rows > 0) {
      // Lane numbers become world x by doubling, so lane 1 lies at x = 2, on the guide line
      // drawTrack draws there.
      float x = static_cast<float>(lp.lanes[0]) * 2.f;
      line.emplace_back(x, from);
      for (int i = 0; i < lp.rows; ++i) {
        const float lx = static_cast<float>(lp.lanes[static_cast<std::size_t>(i)]) * 2.f;
        const float z = rows[static_cast<std::size_t>(i)].z;
        // A lane change adds a point at most 4 units before the row, so the line is already
        // straight when it meets the door. With a gap of 6, going from x = 2 at z = 40 to x = -2
        // at z = 60 gives the points (2, 40), (-2, 56) and (-2, 60).
        if (lx != x) line.emplace_back(lx, z - std::min(gap, 4.f));  // the toss, just before the row
        line.emplace_back(lx, z);
        x = lx;
      }
      line.emplace_back(x, a.box.z0);
      dep.value = lp.finalValue;
    }
    dep.doneness = mapDonenessOf(cfg, dep.value);
    plan.lanes.push_back(std::move(line));
    plan.deposits.push_back(dep);
  }
}

// ---- drawing ----

constexpr int kPx = 5;                 // pixels a world unit
// At 5 pixels a unit this makes a column 750 pixels high.
constexpr float kColumnUnits = 150.f;  // world units of track in one column
constexpr float kHalfWidth = 10.f;     // world x drawn on each side of the centre line
constexpr int kGutter = 64;            // label room on both sides of a column's track
// Also the margin at the left and right edges of the picture.
constexpr int kColumnGap = 12;
constexpr int kTitle = 44;
constexpr int kLegend = 26;
// The coloured bar takes all but the last 30 pixels, which hold the row number.
constexpr int kBoardWidth = 190;
constexpr int kRowHeight = 12;

const Rgba kBackground{30, 32, 40, 255};
const Rgba kColumnBack{44, 47, 58, 255};
const Rgba kFloor{96, 100, 112, 255};
const Rgba kLaneLine{130, 134, 146, 255};
const Rgba kMark{210, 212, 220, 255};
const Rgba kText{235, 236, 240, 255};
const Rgba kDim{150, 153, 165, 255};
const Rgba kDeposit{60, 200, 90, 255};
const Rgba kNewMeal{70, 210, 230, 255};
const Rgba kFinish{250, 250, 250, 255};
const Rgba kService{255, 160, 60, 255};
const Rgba kBoardMark{230, 90, 200, 255};
const Rgba kHand{160, 100, 230, 255};
const Rgba kLane{255, 220, 40, 255};

// Maps world positions to pixels. The track is cut into stretches of kColumnUnits set side by side
// from left to right, and within a column z grows upwards while pixel y grows downwards.
class Layout {
 public:
  // Rounds up, so a length of 320 gives 3 columns; an empty layout of length 0 still gets one.
  explicit Layout(float length) : columns_(std::max(1, static_cast<int>(std::ceil(length / kColumnUnits)))) {}
  int columns() const { return columns_; }
  // Two gutters of 64 and 20 units of track at 5 pixels make 228.
  int columnWidth() const { return kGutter * 2 + static_cast<int>(2.f * kHalfWidth) * kPx; }
  int columnHeight() const { return static_cast<int>(kColumnUnits) * kPx; }
  int columnLeft(int c) const { return kColumnGap + c * (columnWidth() + kColumnGap); }
  // The left edge a further column would have, so one column gap already lies between the last
  // track and this x.
  int tracksRight() const { return columnLeft(columns_); }
  int top() const { return kTitle; }
  int bottom() const { return kTitle + columnHeight(); }
  // A z on a boundary belongs to the later column: 150 is in column 1. Positions before the start
  // or past the end are clamped to the first or last column.
  int column(float z) const {
    return std::clamp(static_cast<int>(std::floor(z / kColumnUnits)), 0, columns_ - 1);
  }
  int px(int c, float x) const {
    return columnLeft(c) + kGutter + static_cast<int>(std::lround((x + kHalfWidth) * kPx));
  }
  // z is measured from the column's own base, so z = 10 in column 0 and z = 160 in column 1 both
  // land at y = 744. The result is not clamped; span does that for its callers.
  int py(int c, float z) const {
    return bottom() - static_cast<int>(std::lround((z - static_cast<float>(c) * kColumnUnits) * kPx));
  }
  /// Calls fn(column, y0, y1) for each column the z range [z0, z1] shows in (y0 above y1, at least 2 pixels).
  template <class Fn>
  void span(float z0, float z1, Fn fn) const {
    // A range from 148 to 152 is drawn in two pieces: y 44 to 54 at the top of column 0, and y 784
    // to 794 at the bottom of column 1.
    for (int c = column(z0); c <= column(z1); ++c) {
      int y1 = std::min(bottom(), py(c, z0));
      int y0 = std::max(top(), py(c, z1));
      // Thin ranges grow upwards to 2 pixels so they stay visible; at the top edge, where there is
      // no room above, they grow downwards instead.
      if (y1 - y0 < 2) {
        y0 = std::max(top(), y1 - 2);
        y1 = y0 + 2;
      }
      fn(c, y0, y1);
    }
  }

 private:
  int columns_;
};

const char* areaName(AreaKind k) {
  switch (k) {
    case AreaKind::Deposit:
      return "DEPOSIT";
    case AreaKind::NewMeal:
      return "NEW MEAL";
    case AreaKind::Finish:
      return "FINISH";
    case AreaKind::Service:
      return "SERVE";
    case AreaKind::Board:
      return "BOARD";
  }
  return "";
}

Rgba areaColour(AreaKind k) {
  switch (k) {
    case AreaKind::Deposit:
      return kDeposit;
    case AreaKind::NewMeal:
      return kNewMeal;
    case AreaKind::Finish:
      return kFinish;
    case AreaKind::Service:
      return kService;
    case AreaKind::Board:
      return kBoardMark;
  }
  return kText;
}

/// A door's sign in the map's letters: "+10", "-15", "X0.5".
std::string valueText(const DoorEffect& e) {
  // Four significant digits keep labels short: a factor of one third reads "X0.3333". The plus
  // sign is forced for added amounts, so gains and losses can be told apart.
  char buf[32];
  std::snprintf(buf, sizeof buf, e.kind == DoorEffectKind::multiply ? "X%.4g" : "%+.4g",
                static_cast<double>(e.amount));
  return buf;
}

/// A label beside the track: in the left gutter (right-aligned) or the right one.
void label(MapPicture& pic, const Layout& L, int c, int yMid, bool left, const std::string& s, Rgba colour) {
  // The width is measured first so that a left label ends 4 pixels short of the track area,
  // whatever its length.
  const int w = MapPicture::textWidth(s);
  const int x = left ? L.columnLeft(c) + kGutter - 4 - w : L.columnLeft(c) + L.columnWidth() - kGutter + 4;
  pic.text(x, yMid - 3, s, colour);
}

void drawTrack(MapPicture& pic, const Layout& L, float length) {
  for (int c = 0; c < L.columns(); ++c) {
    pic.fill(L.columnLeft(c), L.top(), L.columnLeft(c) + L.columnWidth(), L.bottom(), kColumnBack);
    // The floor stops at the plan's end: with a length of 320 the third column is paved from 300
    // to 320 and the rest stays background.
    const float zEnd = std::min(length, static_cast<float>(c + 1) * kColumnUnits);
    const int yEnd = L.py(c, zEnd);
    pic.fill(L.px(c, -5.f), yEnd, L.px(c, 5.f), L.bottom(), kFloor);
    for (float x : {-2.f, 2.f}) pic.fill(L.px(c, x), yEnd, L.px(c, x) + 1, L.bottom(), kLaneLine);
    // Both ends are included, so the mark at 150 appears at the top of column 0 and again at the
    // bottom of column 1.
    for (float z = static_cast<float>(c) * kColumnUnits; z <= zEnd; z += 10.f) {
      const int y = L.py(c, z);
      // Exact comparison works here because z moves in whole tens, which a float holds exactly.
      // Every fifth mark is longer and carries its number.
      const bool big = std::fmod(z, 50.f) == 0.f;
      pic.fill(L.px(c, -5.f) - (big ? 8 : 4), y, L.px(c, -5.f), y + 1, kMark);
      if (big) {
        const std::string n = std::to_string(static_cast<int>(z));
        pic.text(L.columnLeft(c) + 3, y - 3, n, kMark);  // door values keep the gutter's inner side
      }
    }
  }
}

// Deposits are labelled on the right and all other areas on the left. Deposit and service areas
// are numbered in the plan's track order.
void drawAreas(MapPicture& pic, const Layout& L, const LayoutPlan& plan) {
  int deposit = 0, service = 0;
  for (const MapArea& a : plan.areas) {
    const Rgba col = areaColour(a.kind);
    L.span(a.box.z0, a.box.z1, [&](int c, int y0, int y1) {
      // Trigger boxes can be wider than the drawn strip, so x is clipped to keep the fill out of
      // the gutters.
      pic.fill(L.px(c, std::max(a.box.x0, -kHalfWidth)), y0, L.px(c, std::min(a.box.x1, kHalfWidth)), y1,
               col);
    });
    std::string name = areaName(a.kind);
    if (a.kind == AreaKind::Deposit) name += " " + std::to_string(++deposit);
    if (a.kind == AreaKind::Service) name += " " + std::to_string(++service);
    // The label goes to the column of the area's middle, so an area cut by a column edge is named
    // once.
    const int c = L.column(a.box.zMid());
    label(pic, L, c, L.py(c, a.box.zMid()), a.kind != AreaKind::Deposit, name, col);
  }
}

void drawDoorsAndHands(MapPicture& pic, const Layout& L, const LayoutPlan& plan) {
  for (const MapDoor& d : plan.doors) {
    L.span(d.box.z0, d.box.z1, [&](int c, int y0, int y1) {
      const int x0 = L.px(c, d.box.x0), x1 = L.px(c, d.box.x1);
      // The frame is painted first and 2 pixels larger above and below; the glass then covers its
      // inside, leaving a border on all four sides.
      pic.fill(x0, y0 - 2, x1, y1 + 2, d.frame);
      pic.fill(x0 + 2, y0, x1 - 2, y1, d.glass);
    });
    const int c = L.column(d.box.zMid());
    // A door counts as left even if it reaches up to half a unit past the centre. One from -4 to
    // 0.3 is labelled left; one across the whole track, -4 to 4, is labelled right.
    const bool left = d.box.x0 < 0.f && d.box.x1 <= 0.5f;
    label(pic, L, c, L.py(c, d.box.zMid()), left, valueText(d.effect), d.glass);
  }
  for (const autoplay::TrackHand& h : plan.hands) {
    L.span(h.box.z0, h.box.z1, [&](int c, int y0, int y1) {
      pic.fill(L.px(c, std::max(h.box.x0, -kHalfWidth)), y0 - 1, L.px(c, std::min(h.box.x1, kHalfWidth)),
               y1 + 1, kHand);
    });
    const int c = L.column(h.box.zMid());
    label(pic, L, c, L.py(c, h.box.zMid()), h.side < 0, h.side < 0 ? "FORK L" : "FORK R", kHand);
  }
}

void drawAutoplay(MapPicture& pic, const Layout& L, const LayoutPlan& plan) {
  for (const auto& line : plan.lanes)
    for (std::size_t i = 1; i < line.size(); ++i) {
      const float xa = line[i - 1].first, za = line[i - 1].second;
      const float xb = line[i].first, zb = line[i].second;
      // Split at column edges so each piece is drawn in its own column.
      for (int c = L.column(za); c <= L.column(zb); ++c) {
        const float lo = std::max(za, static_cast<float>(c) * kColumnUnits);
        const float hi = std::min(zb, static_cast<float>(c + 1) * kColumnUnits);
        if (hi < lo) continue;
        // Finds x where the segment meets a column edge. From (2, 140) to (-2, 160) it gives x = 0
        // at z = 150, so the piece leaving column 0 and the one entering column 1 meet. Points
        // with equal z take the end's x, which avoids a division by zero.
        auto xAt = [&](float z) { return zb > za ? xa + (xb - xa) * (z - za) / (zb - za) : xb; };
        pic.line(L.px(c, xAt(lo)), L.py(c, lo), L.px(c, xAt(hi)), L.py(c, hi), kLane, 3);
      }
    }
  for (const MapDeposit& d : plan.deposits) {
    const int c = L.column(d.z);
    char v[48];
    std::snprintf(v, sizeof v, "%s %.0f", d.doneness.c_str(), static_cast<double>(d.value));
    // Shares the right gutter with the deposit's name; the 10 pixels down keep the two texts
    // apart.
    label(pic, L, c, L.py(c, d.z) + 10, false, v, kLane);
  }
}

void drawBoard(MapPicture& pic, const Layout& L, const LayoutPlan& plan, int x0) {
  pic.text(x0, L.top(), "SCORE BOARD", kText, 2);
  pic.text(x0, L.top() + 18, std::to_string(plan.board.size()) + " ROWS, BOTTOM FIRST", kDim);
  // Rows are stacked upwards from here. With 3 rows it is 44 + 34 + 36 = 114, and the last row
  // begins at y 79, just under the two heading lines.
  const int bottom = L.top() + 34 + static_cast<int>(plan.board.size()) * kRowHeight;
  for (std::size_t i = 0; i < plan.board.size(); ++i) {
    const MapRow& r = plan.board[i];
    const int y1 = bottom - static_cast<int>(i) * kRowHeight, y0 = y1 - kRowHeight + 1;
    pic.fill(x0, y0, x0 + kBoardWidth - 30, y1, r.colour);
    // A weighted brightness picks dark or light ink. A bar of (60, 200, 90) gives (180 + 1200 +
    // 90) / 10 = 147, above 140, so its text is dark.
    const int lum = (3 * r.colour.r + 6 * r.colour.g + r.colour.b) / 10;
    const Rgba ink = lum > 140 ? Rgba{20, 20, 24, 255} : Rgba{250, 250, 250, 255};
    pic.text(x0 + 4, y0 + 2, r.text, ink);
    // Counts the rows kept in the plan, from 0 at the bottom; empty references skipped by
    // readBoard take no number.
    pic.text(x0 + kBoardWidth - 26, y0 + 2, std::to_string(i), kDim);
  }
}

void drawTitle(MapPicture& pic, const LayoutPlan& plan, bool autoplay) {
  int deposits = 0;
  for (const MapArea& a : plan.areas) deposits += a.kind == AreaKind::Deposit;
  const std::string t = plan.scene + " LAYOUT " + std::to_string(plan.layout);
  pic.text(kColumnGap, 8, t, kText, 2);
  const std::string sub = std::to_string(plan.doors.size()) + " DOORS, " + std::to_string(deposits) +
                          " DEPOSITS, " + std::to_string(plan.hands.size()) + " FORK HANDS, " +
                          std::to_string(static_cast<int>(plan.length)) + " UNITS" +
                          (autoplay ? "  (YELLOW: AUTOPLAY LANE, EXPECTED DONENESS)" : "");
  pic.text(kColumnGap, 28, sub, kDim);
}

void drawLegend(MapPicture& pic, int y) {
  int x = kColumnGap;
  const std::pair<const char*, Rgba> items[] = {{"DEPOSIT", kDeposit}, {"NEW MEAL", kNewMeal},
                                                {"FINISH", kFinish},   {"SERVE", kService},
                                                {"BOARD", kBoardMark}, {"FORK HAND", kHand}};
  for (const auto& [name, col] : items) {
    pic.fill(x, y, x + 10, y + 8, col);
    // The x returned by the text call places the next item, so entries follow one another whatever
    // the length of their names.
    x = pic.text(x + 14, y + 1, name, kText) + 14;
  }
}

}  // namespace

// Expects options.layout to be set and not negative, and options.scene to name the level scene.
// Returns 0 when the picture is written, 1 for a scene that cannot be mapped, 2 for a layout out
// of range or a picture that cannot be written, and the session's own code if it fails to start.
int drawLevelMap(const Options& options) {
  Options o = options;
  o.command = Command::Run;
  o.dataDir.clear();  // a fresh player, in memory: nothing is written
  o.traceFile.clear();
  GameSession session;
  std::string error;
  int code = 0;
  if (!session.start(o, error, code)) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return code;
  }
  platform::Engine& engine = session.engine();
  session.step(1.f / 60.f);  // the level's start-up: the layout of the chosen level comes up
  const std::string& now = platform::SceneManager::of(engine).activeSceneName();
  // Compared after the first step, because a scene that only leads on to another has switched by
  // then, and its layouts would not be the ones asked for.
  if (now != o.scene) {
    std::fprintf(stderr, "error: the scene '%s' goes on to '%s' at once; name a level scene\n",
                 o.scene.c_str(), now.c_str());
    return 1;
  }
  GameManager* gm = RunControllerRegistry::current(engine);
  if (!gm || gm->levelList.empty()) {
    std::fprintf(stderr, "error: the scene '%s' has no GameManager with layouts (levelList)\n",
                 o.scene.c_str());
    return 1;
  }
  const int count = static_cast<int>(gm->levelList.size());
  // An empty entry in the list is refused just like an index past its end, so the dereference
  // further down has an object.
  if (*o.layout >= count || !gm->levelList[static_cast<std::size_t>(*o.layout)]) {
    std::fprintf(stderr, "error: argument --layout: the scene '%s' has %d layouts (0 to %d)\n",
                 o.scene.c_str(), count, count - 1);
    return 2;
  }
  // Leaves one layout active, so the engine-wide door scan does not mix several layouts on the
  // same track.
  for (int i = 0; i < count; ++i)
    if (gm->levelList[static_cast<std::size_t>(i)])
      gm->levelList[static_cast<std::size_t>(i)]->setActive(i == *o.layout);
  session.step(1.f / 60.f);  // the doors show their values, the board is painted
  session.step(1.f / 60.f);
  SceneObject& layout = *gm->levelList[static_cast<std::size_t>(*o.layout)];

  LayoutPlan plan;
  plan.scene = o.scene;
  plan.layout = *o.layout;
  readDoors(engine, plan);
  readAreas(layout, plan);
  readBoard(layout, plan);
  // Five units of floor are left past the farthest box. An area ending at 312 gives a length of
  // 317, hence 3 columns. Hands do not extend the length.
  for (const MapArea& a : plan.areas) plan.length = std::max(plan.length, a.box.z1 + 5.f);
  for (const MapDoor& d : plan.doors) plan.length = std::max(plan.length, d.box.z1 + 5.f);
  const GameConfig* cfg = GameConfigBehaviour::currentConfig();
  if (o.autoplay) {
    // The tuning record is needed for the cooking bands alone, so a map without autoplay does
    // without it.
    if (!cfg) {
      std::fprintf(stderr,
                   "error: --autoplay: the scene '%s' has no tuning record (GameConfigBehaviour.cfg)\n",
                   o.scene.c_str());
      return 1;
    }
    planAutoplay(*cfg, plan);
  }

  const Layout L(plan.length);
  const int boardX = L.tracksRight() + 8;
  const int boardBottom = L.top() + 40 + static_cast<int>(plan.board.size()) * kRowHeight;
  // The taller of the track columns and the score board decides. With 30 rows the board ends at
  // 444 and the columns at 794, so the height is 794 + 26 + 8 = 828 and the legend starts at 802.
  const int height = std::max(L.bottom(), boardBottom) + kLegend + 8;
  MapPicture pic(boardX + kBoardWidth + kColumnGap, height, kBackground);
  drawTitle(pic, plan, o.autoplay);
  // Later calls paint over earlier ones: floor first, then areas, doors and hands, and the
  // autoplay lane on top of them.
  drawTrack(pic, L, plan.length);
  drawAreas(pic, L, plan);
  drawDoorsAndHands(pic, L, plan);
  if (o.autoplay) drawAutoplay(pic, L, plan);
  drawBoard(pic, L, plan, boardX);
  drawLegend(pic, height - kLegend);
  // The picture is complete in memory by now, so the session can end before the file is written.
  // The earlier error returns leave this to the session's destructor.
  session.quit();
  if (!platform::writePng(pic.image(), o.mapFile)) {
    std::fprintf(stderr, "error: cannot write the picture '%s'\n", o.mapFile.c_str());
    return 2;
  }
  return 0;
}

}  // namespace app
