/*
 * Reads scene JSON into a flat SceneDescription in two passes and loads records on demand,
 * reporting faults as one-line messages and carrying on past them where it can. The first pass
 * walks the object entries, expands template instances in place, registers ids per file or
 * instance, and keeps only pointers to the raw field values. The second pass converts those values
 * against the component types, when forward references can be resolved. The parsed documents must
 * therefore stay alive until the second pass ends. Templates and records are cached for the life
 * of the reader, while the tree, the id spaces and the pending values start afresh with each
 * scene.
 */
#include "platform/content/ContentReader.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

using json = nlohmann::json;

// Text from a content file as it may reach the log: control characters (NUL, terminal escapes) as \xNN,
// and no longer than `limit` bytes.
void appendCleaned(std::string& m, std::string_view text, std::size_t limit) {
  platform::log::appendPrintable(m, text, limit);
}

// Object paths and field names come from the file: a name may be long or hold anything.
constexpr std::size_t kMessagePartBytes = 200;
// Applies to the closing text of a message, which may itself be a whole message composed
// elsewhere, so it gets more room than a single path or field name.
constexpr std::size_t kMessageTextBytes = 600;

// Empty parts are left out together with their separator: file "records/A.json", no object, field
// "type" and a text give "records/A.json: type: text". An empty `what` leaves the trailing ": ",
// which lets a record load use the result as a prefix for its own text.
std::string joinMessage(std::string_view file, std::string_view object, std::string_view field,
                        std::string_view what) {
  std::string m;
  for (std::string_view part : {file, object, field}) {
    if (part.empty()) continue;
    appendCleaned(m, part, kMessagePartBytes);
    m += ": ";
  }
  appendCleaned(m, what, kMessageTextBytes);
  return m;
}

/// "got ..." part of a message: what the file holds instead.
std::string got(const json& j) {
  // Strings, arrays and objects are named by kind only, so a large value does not flood the
  // message. Numbers take the default branch and are shown as written by dump().
  switch (j.type()) {
    case json::value_t::null:
      return "got null";
    case json::value_t::boolean:
      return std::string("got ") + (j.get<bool>() ? "true" : "false") + " (a bool)";
    case json::value_t::string:
      return "got a string";
    case json::value_t::array:
      return "got an array";
    case json::value_t::object:
      return "got an object";
    default:
      return "got " + j.dump();
  }
}

bool isNumber(const json& j) {
  return j.is_number();
}  // a JSON bool is never a number here

// nlohmann stores a number as unsigned, signed or floating. The unsigned test comes first because
// is_number_integer() is true for unsigned values too, and reading a huge one as int64_t would
// wrap to a negative number. `out` is written only on success. The `return why = ..., false` form
// sets the reason and returns false.
bool toInt(const json& j, int32_t& out, std::string& why) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  constexpr const char* range = " (outside -2147483648..2147483647)";
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return why = "expected an int, got " + j.dump() + range, false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (v < lo || v > hi) return why = "expected an int, got " + j.dump() + range, false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Both int32 limits are exact as doubles, so this comparison loses nothing, and it must
    // precede the cast, which is undefined outside the range. A whole number written as a float
    // passes: 3.0 gives 3, while 2.5 is refused below as a fraction.
    if (!std::isfinite(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return why = "expected an int, got " + j.dump() + range, false;
    if (std::trunc(d) != d) return why = "expected an int, got " + j.dump() + " (a fraction)", false;
    out = static_cast<int32_t>(d);
    return true;
  }
  why = "expected an int, " + got(j);
  return false;
}

bool toFloat(const json& j, float& out, std::string& why, const char* expected = "a float") {
  if (!isNumber(j)) return why = std::string("expected ") + expected + ", " + got(j), false;
  double d = j.get<double>();
  // A double beyond FLT_MAX has no finite float, so 1e39 is refused here and not narrowed. Smaller
  // values are rounded to the nearest float without a message.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX))
    return why = std::string("expected ") + expected + ", got " + j.dump() + " (outside the float range)",
           false;
  out = static_cast<float>(d);
  return true;
}

// `n` must be 2 or 3, since it also indexes `shapes`, and `out` must hold n floats. A failure in a
// later element leaves the earlier ones already written, so callers use `out` only when this
// returns true. For [1, "a", 3] the reason begins "element 1: expected a number, got a string".
bool toVec(const json& j, int n, float* out, std::string& why) {
  static const char* shapes[] = {"", "", "[x, y] (2 numbers)", "[x, y, z] (3 numbers)"};
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    why = std::string("expected ") + shapes[n] + ", " +
          (j.is_array() ? "got " + std::to_string(j.size()) + " elements" : got(j));
    return false;
  }
  for (int k = 0; k < n; ++k) {
    std::string inner;
    if (!toFloat(j[static_cast<std::size_t>(k)], out[k], inner, "a number")) {
      why = std::string("element ") + std::to_string(k) + ": " + inner + " in " + shapes[n];
      return false;
    }
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts 3 or 4 numbers, or a '#' string of 6 or 8 hex digits; without an alpha the colour is
// opaque. `out` is written only once all channels have passed, so a refused colour leaves it
// unchanged.
bool toColor(const json& j, Vec4& out, std::string& why) {
  constexpr const char* expected = "expected a colour [r, g, b, a] with channels 0..1 or \"#RRGGBBAA\"";
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {0, 0, 0, 1};
      bool ok = true;
      // `k` is the position just before a pair of digits, so k / 2 is the channel. "#FF8000" has
      // size 7 and runs k = 0, 2, 4, giving 255/255, 128/255 and 0, with alpha left at 1. The
      // bound k + 1 < size keeps s[k + 2] inside the string for both permitted lengths.
      for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
        int hi = hexDigit(s[k + 1]), lo = hexDigit(s[k + 2]);
        if (hi < 0 || lo < 0)
          ok = false;
        else
          ch[k / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
      }
      if (ok) {
        out = Vec4(ch[0], ch[1], ch[2], ch[3]);
        return true;
      }
    }
    why = std::string(expected) + ", got \"" + s.substr(0, 16) + "\"";
    return false;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
    why = std::string(expected) + ", " +
          (j.is_array() ? "got " + std::to_string(j.size()) + " elements" : got(j));
    return false;
  }
  float ch[4] = {0, 0, 0, 1};
  for (std::size_t k = 0; k < j.size(); ++k) {
    std::string inner;
    // `inner` stays empty when the conversion worked and only the 0..1 range failed, and the
    // message below is chosen by that. [2, 0, 0] reports "got 2 in channel 0"; a string in the
    // same place reports why it is not a number.
    if (!toFloat(j[k], ch[k], inner, "a number") || ch[k] < 0.f || ch[k] > 1.f) {
      why = std::string(expected) + ", " +
            (inner.empty() ? "got " + j[k].dump() + " in channel " + std::to_string(k)
                           : "channel " + std::to_string(k) + ": " + inner);
      return false;
    }
  }
  out = Vec4(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

// True for the type itself and for types derived from it, as it follows the base chain by name. A
// field or override that names a base type therefore accepts a derived component. A null `t` gives
// false.
bool typeIs(const TypeInfo* t, std::string_view name) {
  for (; t; t = t->base)
    if (t->name == name) return true;
  return false;
}

std::string keyList(std::initializer_list<std::string_view> keys) {
  std::string s;
  for (std::string_view k : keys) {
    if (!s.empty()) s += ", ";
    s += k;
  }
  return s;
}

}  // namespace

struct ContentReader::Impl {
  /// One id space: a scene file, or one instance of a template file.
  struct IdTarget {
    // Index into the scene's object list; `component` below is an index into that object's own
    // component list.
    int node = -1;
    int component = -1;  ///< -1: the id names the object
  };
  // Each template instance gets its own Scope, so two instances of one template can both hold id 1
  // without clashing. References look only in the scope of the file that wrote them.
  struct Scope {
    std::string file;
    std::map<int32_t, IdTarget> ids;
  };
  // The tree as read and each component's raw field values are kept in flat arrays linked by index: a
  // level reads tens of thousands of them, and small vectors for each would be most of the read's work.
  struct PendingField {
    const FieldInfo* field = nullptr;
    // Points into a parsed document and is not a copy. The scene document lives in readScene and
    // the template documents in `templates`; both must outlive the second pass, which reads
    // through this pointer.
    const json* value = nullptr;
    int scope = -1;  ///< the id space the value's references resolve in
    int next = -1;   ///< the same component's next field, in the order first set (-1: none)
  };
  // Head of a singly linked chain through `pending`. `last` makes appending cheap, and `count`
  // lets the second pass reserve the exact room for the converted fields.
  struct ComponentFields {
    int first = -1, last = -1;  ///< its fields in `pending`
    int count = 0;
    int next = -1;  ///< the same object's next component
  };
  // Entry n belongs to object n of the scene description. The two arrays grow together in newNode
  // and must stay the same length.
  struct NodeInfo {
    int firstChild = -1, lastChild = -1, nextSibling = -1;  ///< children in file order
    int firstComponent = -1, lastComponent = -1;            ///< in `componentFields`
  };
  /// Where a value sits, for messages: composed only when one is written (a scene read converts tens of
  /// thousands of values and reports none).
  struct Ctx {
    const std::string* file = nullptr;
    int node = -1;                      ///< the object whose component holds the value (-1: a record)
    int scope = -1;                     ///< -1: a record (no scene references)
    const Ctx* up = nullptr;            ///< the list or struct value this one is in
    const std::string* type = nullptr;  ///< with `name`: "Type.name" at the top, ".name" further in
    std::string_view name;
    std::size_t index = kNoIndex;  ///< an element of the list `up`: "[index]"
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

    // The result points back at this Ctx through `up`, so the parent must outlive it. That holds
    // while contexts live on the stack of the recursive conversion; storing one for later would
    // leave the pointer dangling.
    Ctx element(std::size_t k) const {
      Ctx e = *this;
      e.up = this;
      e.type = nullptr;
      e.name = {};
      e.index = k;
      return e;
    }
    // Keeps a pointer to `typeName` and a view of `key`, so both must outlive the result. The
    // callers pass a registered type's name and a key of the document being read.
    Ctx member(const std::string& typeName, std::string_view key) const {
      Ctx e = *this;
      e.up = this;
      e.type = &typeName;
      e.name = key;
      e.index = kNoIndex;
      return e;
    }
    // Builds the text from the outermost context inwards. Field "waves" of type "Spawner", element
    // 2, then member "count" of the element's struct gives "Spawner.waves[2].count": the type name
    // appears only while nothing stands before it. A record's starting context has neither type
    // nor index and adds nothing.
    std::string field() const {
      std::string f = up ? up->field() : std::string();
      if (index != kNoIndex) return f + "[" + std::to_string(index) + "]";
      if (!type) return f;
      return (f.empty() ? *type + "." : f + ".") + std::string(name);
    }
  };

  ContentReader& owner;
  const ContentFolder& folder;
  const TypeRegistry& registry;
  // A layer name resolves through this engine when there is one, otherwise through `layerTable`.
  // With neither, a name resolves to slot 0, so the read still refuses an empty name but assigns
  // no real slot.
  Engine* layers;
  std::vector<std::string>* layerTable = nullptr;
  // Messages already recorded, so the same fault met again through another route adds no second
  // line.
  std::set<std::string> seen;
  bool truncated = false;

  SceneDescription* out = nullptr;
  std::vector<NodeInfo> nodes;
  std::vector<ComponentFields> componentFields;
  std::vector<PendingField> pending;
  std::deque<Scope> scopes;  ///< a deque: a file name stays where it is while instances add scopes
  // Filled on first use and not cleared between scenes. A parsed document must not be replaced or
  // dropped during a read, because pending values point into it.
  std::map<std::string, std::unique_ptr<json>> templates;  ///< nullptr: that file failed
  // Names of the templates being expanded now, outermost first. It is used to detect cycles and to
  // limit nesting.
  std::vector<std::string> templateStack;
  // Keyed by path and expected type, so fields naming the same record share one object. A null
  // entry means that the load failed.
  std::map<std::pair<std::string, const TypeInfo*>, std::shared_ptr<Reflected>> records;
  std::vector<std::string> recordStack;
  bool keepRecordFields = false;
  // Keyed by the record's address. `records` holds a shared pointer to each of these objects,
  // which keeps the address from being reused for another record while the reader lives.
  std::map<const Reflected*, std::vector<FieldAssignment>> recordFields;

  Impl(ContentReader& o, const ContentFolder& f, const TypeRegistry& r, Engine* l)
      : owner(o), folder(f), registry(r), layers(l) {}

  // ---- errors ----
  /// A message from other code (a file reader, a record reader) passes through the same filter as the parts
  /// below.
  void error(const std::string& message) { record(joinMessage({}, {}, {}, message)); }
  // Duplicates are dropped before the limit is tested, so they use up none of it. At the limit one
  // closing line is added and later messages are discarded, with `truncated` making sure that line
  // appears once.
  void record(std::string message) {
    if (!seen.insert(message).second) return;
    if (owner.errors_.size() >= kMaxErrors) {
      if (!truncated) owner.errors_.push_back("... more errors not shown");
      truncated = true;
      return;
    }
    owner.errors_.push_back(std::move(message));
  }
  void error(const std::string& file, const std::string& object, const std::string& field,
             const std::string& what) {
    record(joinMessage(file, object, field, what));
  }
  void error(const Ctx& c, const std::string& what) {
    error(*c.file, c.node >= 0 ? pathOf(c.node) : std::string(), c.field(), what);
  }

  // Climbs the parent links and puts each name in front, giving "Root/Arm/Hand". It uses the names
  // as they are at the moment of the call, so a message written before an override renames an
  // object shows the earlier name.
  std::string pathOf(int node) const {
    std::string p = out->objects[static_cast<std::size_t>(node)].name;
    for (int q = out->objects[static_cast<std::size_t>(node)].parent; q >= 0;
         q = out->objects[static_cast<std::size_t>(q)].parent)
      p = out->objects[static_cast<std::size_t>(q)].name + "/" + p;
    return p;
  }
  /// The path of something under `parent` (-1: at the top) that is not an object yet: a slot or a name.
  std::string pathUnder(int parent, std::string_view leaf) const {
    std::string p = parent >= 0 ? pathOf(parent) : std::string();
    return p.empty() ? std::string(leaf) : p + "/" + std::string(leaf);
  }

  // Messages name an object path; the path is made only when a message is written. `Where` is any
  // callable returning it.
  static auto at(const std::string& text) {
    // The callable holds the string by reference, so the argument must be a variable that outlives
    // it, not a temporary.
    return [&text] { return text; };
  }
  auto pathAt(int node) const {
    return [this, node] { return pathOf(node); };
  }
  /// A file's own keys: no object to name.
  static std::string noObject() { return {}; }

  template <class Where>
  bool checkKeys(const json& e, std::initializer_list<std::string_view> allowed, const std::string& file,
                 const Where& where, const char* what) {
    // An unknown key is reported but does not stop the read: the callers go on with the keys they
    // know, so one run shows as many faults as possible. `e` must already be known to be an
    // object, because key() throws for iterators of other JSON values.
    bool ok = true;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string_view key = it.key();
      bool known = false;
      for (std::string_view k : allowed)
        if (key == k) {
          known = true;
          break;
        }
      if (!known) {
        error(file, where(), it.key(),
              std::string("unknown ") + what + " key (expected one of " + keyList(allowed) + ")");
        ok = false;
      }
    }
    return ok;
  }

  // ---- objects (first pass: the tree, ids and raw field values) ----
  int newNode(int parent) {
    // Adding an object can move both vectors, so references into them do not survive this call;
    // the readers keep indices and look the object up again. A parent exists before its children,
    // so its index is the smaller one.
    int index = static_cast<int>(out->objects.size());
    out->objects.emplace_back();
    out->objects.back().parent = parent;
    nodes.emplace_back();
    if (parent >= 0) {
      // Appends to the end of the sibling chain: the link to set is the last child's nextSibling,
      // or the parent's firstChild when it has no children yet. This preserves file order, on
      // which path lookups depend when names repeat.
      NodeInfo& p = nodes[static_cast<std::size_t>(parent)];
      (p.lastChild >= 0 ? nodes[static_cast<std::size_t>(p.lastChild)].nextSibling : p.firstChild) = index;
      p.lastChild = index;
    }
    return index;
  }

  template <class Where>
  void registerId(const json& id, int scope, IdTarget target, const Where& where) {
    Scope& s = scopes[static_cast<std::size_t>(scope)];
    int32_t v = 0;
    std::string why;
    if (!toInt(id, v, why)) return error(s.file, where(), "id", why);
    // emplace keeps the first owner of an id, so a duplicate is reported but does not redirect
    // references to the second one. The first owner's path is composed for the message only.
    auto [it, fresh] = s.ids.emplace(v, target);
    if (!fresh) {
      std::string other = pathOf(it->second.node);
      error(s.file, where(), "id",
            "duplicate id " + std::to_string(v) + " (also used by " +
                (it->second.component >= 0 ? "a component of '" : "'") + other + "')");
    }
  }

  // Runs more than once on an object that comes from a template: for the template's own entry,
  // then for the instance that places it, and for overrides. Only keys that are present and valid
  // are written, so a key left out keeps the value set earlier, and a later call wins.
  void readProps(const json& e, int node, const std::string& file) {
    ObjectDesc& d = out->objects[static_cast<std::size_t>(node)];
    const auto where = pathAt(node);
    std::string why;
    if (auto it = e.find("tag"); it != e.end()) {
      if (it->is_string())
        d.tag = it->get<std::string>();
      else
        error(file, where(), "tag", "expected a string, " + got(*it));
    }
    if (auto it = e.find("active"); it != e.end()) {
      if (it->is_boolean())
        d.active = it->get<bool>();
      else
        error(file, where(), "active", "expected a bool (true or false), " + got(*it));
    }
    if (auto it = e.find("layer"); it != e.end()) {
      int32_t l = 0;
      if (it->is_string()) {
        const std::string& n = it->get_ref<const std::string&>();
        // Looking a name up may claim a free slot for it; a negative result means that none was
        // left.
        int index = layers ? layers->layerIndex(n) : layerTable ? Engine::layerIndexIn(*layerTable, n) : 0;
        if (n.empty())
          error(file, where(), "layer", "empty layer name");
        else if (index < 0)
          error(file, where(), "layer", "no free layer for '" + n + "' (all 32 layers are named)");
        else
          d.layer = index;
      } else if (isNumber(*it) && toInt(*it, l, why) && l >= 0 && l < 32) {
        d.layer = l;
      } else {
        error(file, where(), "layer",
              "expected a layer name or an index 0..31, " + (isNumber(*it) ? "got " + it->dump() : got(*it)));
      }
    }
    // Scratch space shared by the vectors below. toVec may fill part of it before it fails, so it
    // is copied to the object only after success.
    float v[3];
    if (auto it = e.find("position"); it != e.end()) {
      if (toVec(*it, 3, v, why))
        d.position = Vec3(v[0], v[1], v[2]);
      else
        error(file, where(), "position", why);
    }
    if (auto it = e.find("rotation"); it != e.end()) {
      if (toVec(*it, 3, v, why))
        d.euler = Vec3(v[0], v[1], v[2]);
      else
        error(file, where(), "rotation", why);
    }
    if (auto it = e.find("scale"); it != e.end()) {
      if (toVec(*it, 3, v, why))
        d.scale = Vec3(v[0], v[1], v[2]);
      else
        error(file, where(), "scale", why);
    }
    if (auto it = e.find("rect"); it != e.end()) {
      if (!it->is_object())
        return error(
            file, where(), "rect",
            "expected an object with anchoredPosition, size, anchorMin, anchorMax, pivot, " + got(*it));
      checkKeys(*it, {"anchoredPosition", "size", "anchorMin", "anchorMax", "pivot"}, file, where, "rect");
      // The mere presence of "rect" makes the object a screen-space one, even when it is an empty
      // object. Parts that are left out keep their default or the template's value.
      d.screenSpace = true;
      std::pair<const char*, Vec2*> parts[] = {{"anchoredPosition", &d.anchoredPosition},
                                               {"size", &d.size},
                                               {"anchorMin", &d.anchorMin},
                                               {"anchorMax", &d.anchorMax},
                                               {"pivot", &d.pivot}};
      for (auto& [key, dst] : parts)
        if (auto p = it->find(key); p != it->end()) {
          if (toVec(*p, 2, v, why))
            *dst = Vec2(v[0], v[1]);
          else
            error(file, where(), std::string("rect.") + key, why);
        }
    }
  }

  template <class Where>
  void readName(const json& e, int node, const std::string& file, const Where& where) {
    if (auto it = e.find("name"); it != e.end()) {
      if (it->is_string())
        out->objects[static_cast<std::size_t>(node)].name = it->get_ref<const std::string&>();
      else
        error(file, where(), "name", "expected a string, " + got(*it));
    }
  }

  void readComponents(const json& list, int node, int scope) {
    const std::string& file = scopes[static_cast<std::size_t>(scope)].file;
    const auto where = pathAt(node);
    if (!list.is_array())
      return error(file, where(), "components", "expected a list of components, " + got(list));
    // A faulty entry is skipped and not stored as a gap, so an index in the object's component
    // list can be lower than the entry's place in the file. Messages use the file's place, ids use
    // the list index.
    for (std::size_t k = 0; k < list.size(); ++k) {
      const json& c = list[k];
      const auto slot = [k] { return "components[" + std::to_string(k) + "]"; };
      if (!c.is_object()) {
        error(file, where(), slot(), "expected a component {\"type\": NAME, \"fields\": {...}}, " + got(c));
        continue;
      }
      checkKeys(c, {"type", "id", "enabled", "fields"}, file, where, "component");
      auto t = c.find("type");
      if (t == c.end() || !t->is_string()) {
        error(file, where(), slot(), "expected \"type\": a component type name");
        continue;
      }
      const std::string& typeName = t->get_ref<const std::string&>();
      const TypeInfo* type = registry.find(typeName);
      if (!type || !type->isComponent) {
        error(file, where(), slot(), "unknown component type '" + typeName + "'");
        continue;
      }
      if (!type->addTo) {
        error(file, where(), slot(), "component type '" + typeName + "' cannot be created (abstract)");
        continue;
      }
      ObjectDesc& d = out->objects[static_cast<std::size_t>(node)];
      ComponentDesc cd;
      cd.type = type;
      if (auto en = c.find("enabled"); en != c.end()) {
        if (en->is_boolean())
          cd.enabled = en->get<bool>();
        else
          error(file, where(), typeName + ".enabled", "expected a bool (true or false), " + got(*en));
      }
      // Taken from the current size and not from `k`, because an instance may add components to a
      // template root that already has some.
      int index = static_cast<int>(d.components.size());
      d.components.push_back(std::move(cd));
      // A chain entry is added for each stored component, even one without fields. setFields and
      // the second pass walk this chain in step with the component list, so skipping an entry
      // would give later components the wrong fields.
      const int fieldsAt = static_cast<int>(componentFields.size());
      componentFields.emplace_back();
      NodeInfo& info = nodes[static_cast<std::size_t>(node)];
      (info.lastComponent >= 0 ? componentFields[static_cast<std::size_t>(info.lastComponent)].next
                               : info.firstComponent) = fieldsAt;
      info.lastComponent = fieldsAt;
      // Registered in `scope`, the file that wrote the component. A component that an instance
      // adds to a template root therefore belongs to the placing file's ids, not the template's.
      if (auto id = c.find("id"); id != c.end()) registerId(*id, scope, {node, index}, where);
      if (auto f = c.find("fields"); f != c.end()) setFields(*f, node, index, scope);
    }
  }

  /// Records raw field values for a component; a later value for the same field (an override) wins.
  void setFields(const json& fields, int node, int component, int scope) {
    const std::string& file = scopes[static_cast<std::size_t>(scope)].file;
    const TypeInfo* type =
        out->objects[static_cast<std::size_t>(node)].components[static_cast<std::size_t>(component)].type;
    if (!fields.is_object())
      return error(file, pathOf(node), type->name,
                   "expected \"fields\": an object of field values, " + got(fields));
    // Chain entries of different objects can be interleaved in `componentFields`, so the
    // component's entry is found by following `component` links from the object's first one.
    int slot = nodes[static_cast<std::size_t>(node)].firstComponent;
    for (int k = 0; k < component; ++k) slot = componentFields[static_cast<std::size_t>(slot)].next;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      const FieldInfo* f = type->findField(it.key());
      if (!f) {
        error(file, pathOf(node), type->name + "." + it.key(), "unknown field of " + type->name);
        continue;
      }
      ComponentFields& cf = componentFields[static_cast<std::size_t>(slot)];
      bool replaced = false;
      // An override replaces the whole value, so lists and structs are not merged. The scope must
      // change with it: if a template sets a reference in scope 1 and the scene overrides it from
      // scope 0, the new id has to be looked up among the scene's ids. The entry keeps its place
      // in the chain, and `count` stays the same.
      for (int q = cf.first; q >= 0; q = pending[static_cast<std::size_t>(q)].next)
        if (PendingField& earlier = pending[static_cast<std::size_t>(q)]; earlier.field == f) {
          earlier.value = &*it;
          earlier.scope = scope;
          replaced = true;
        }
      if (replaced) continue;
      const int at = static_cast<int>(pending.size());
      // Only the address of the value is stored, since its references may name ids that have not
      // been read yet. Conversion waits for the second pass.
      pending.push_back(PendingField{f, &*it, scope, -1});
      (cf.last >= 0 ? pending[static_cast<std::size_t>(cf.last)].next : cf.first) = at;
      cf.last = at;
      ++cf.count;
    }
  }

  void readChildren(const json& list, int node, int scope) {
    const std::string& file = scopes[static_cast<std::size_t>(scope)].file;
    if (!list.is_array())
      return error(file, pathOf(node), "children", "expected a list of objects, " + got(list));
    for (std::size_t k = 0; k < list.size(); ++k)
      readEntry(list[k], scope, node, "children[" + std::to_string(k) + "]");
  }

  template <class Where>
  const json* loadTemplate(const std::string& rel, const std::string& file, const Where& where) {
    // Parses each template file once and keeps a null entry for one that failed. A malformed file
    // is thus reported once, while a missing file is reported at each place that names it. The
    // returned pointer stays valid for the life of the reader.
    auto it = templates.find(rel);
    if (it == templates.end()) {
      std::unique_ptr<json> doc;
      if (!folder.exists(rel)) {
        error(file, where(), "template", "missing template file " + rel);
      } else {
        doc = std::make_unique<json>();
        std::string why;
        if (!folder.readJson(rel, *doc, why)) {
          error(why);
          doc.reset();
        }
      }
      it = templates.emplace(rel, std::move(doc)).first;
    } else if (!it->second && !folder.exists(rel)) {
      error(file, where(), "template", "missing template file " + rel);
    }
    return it->second.get();
  }

  /// Reads one object entry (a plain object or a template instance) under `parent`; returns its index or -1.
  int readEntry(const json& e, int scope, int parent, const std::string& slot,
                const std::string* instanceName = nullptr) {
    // A few hundred bytes of templates that place each other many times would grow without end: the scene
    // as built, templates expanded, has a cap.
    if (out->objects.size() >= kMaxObjects) {
      // Names the scene file, whichever template the limit was reached in. The text is the same
      // for each entry refused after that, so it is recorded once.
      error(scopes.front().file, "", "",
            "more than " + std::to_string(kMaxObjects) +
                " objects once its templates are expanded; the scene is refused");
      return -1;
    }
    const std::string& file = scopes[static_cast<std::size_t>(scope)].file;
    if (!e.is_object()) {
      error(file, parent >= 0 ? pathOf(parent) : std::string(), slot,
            "expected an object entry {\"name\": ..., ...}, " + got(e));
      return -1;
    }
    // The "template" key alone decides which kind of entry this is. A template's root may itself
    // be an instance, so the name given from outside is passed on.
    if (auto t = e.find("template"); t != e.end())
      return readInstance(e, *t, scope, parent, slot, instanceName);
    int node = newNode(parent);
    readName(e, node, file, [&] { return pathUnder(parent, slot); });
    // An instance is named by the file that places it, so messages from inside it read as scene paths.
    if (instanceName) out->objects[static_cast<std::size_t>(node)].name = *instanceName;
    // Starts after the name is set, so messages from here on show the object by its path and not
    // by its slot in the list.
    const auto where = pathAt(node);
    checkKeys(e,
              {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "rect", "components",
               "children"},
              file, where, "object");
    if (auto id = e.find("id"); id != e.end()) registerId(*id, scope, {node, -1}, where);
    readProps(e, node, file);
    if (auto c = e.find("components"); c != e.end()) readComponents(*c, node, scope);
    if (auto ch = e.find("children"); ch != e.end()) readChildren(*ch, node, scope);
    return node;
  }

  int readInstance(const json& e, const json& t, int scope, int parent, const std::string& slot,
                   const std::string* instanceName) {
    const std::string& file = scopes[static_cast<std::size_t>(scope)].file;
    // Before the instance exists, messages name it by its slot, such as "children[2]", or by its
    // own name when the entry gives one.
    std::string_view leaf = slot;  // the instance's own name once it has one
    if (auto n = e.find("name"); n != e.end() && n->is_string()) leaf = n->get_ref<const std::string&>();
    const auto where = [&] { return pathUnder(parent, leaf); };
    checkKeys(e,
              {"template", "id", "name", "tag", "layer", "active", "position", "rotation", "scale", "rect",
               "overrides", "components", "children"},
              file, where, "template instance");
    if (!t.is_string()) {
      error(file, where(), "template", "expected a template name, " + got(t));
      return -1;
    }
    const std::string& name = t.get_ref<const std::string&>();
    std::string why;
    if (!ContentFolder::isBareName(name, &why)) {
      error(file, where(), "template",
            "refused template name '" + ContentFolder::printable(name) + "': " + why);
      return -1;
    }
    // Checked before the file is loaded or an object is made, so a cycle cannot recurse. If
    // template A places B and B places A, the stack holds A and B, and the message shows "A -> B
    // -> A".
    for (const std::string& open : templateStack)
      if (open == name) {
        std::string chain;
        for (const std::string& s : templateStack) chain += s + " -> ";
        error(file, where(), "template", "template cycle " + chain + name);
        return -1;
      }
    if (static_cast<int>(templateStack.size()) >= kMaxTemplateDepth) {
      error(file, where(), "template", "templates nested deeper than " + std::to_string(kMaxTemplateDepth));
      return -1;
    }
    const std::string rel = "templates/" + name + ".json";
    const json* doc = loadTemplate(rel, file, where);
    if (!doc) return -1;
    // The new scope's index is the size before the push. The scope is not removed when the
    // instance is finished, because pending field values refer to it by index in the second pass;
    // only the template stack is popped.
    int inner = static_cast<int>(scopes.size());
    scopes.push_back({rel, {}});
    templateStack.push_back(name);
    std::string rootName;
    if (auto n = e.find("name"); n != e.end() && n->is_string()) rootName = n->get<std::string>();
    if (instanceName) rootName = *instanceName;
    int root = readEntry(*doc, inner, parent, name, rootName.empty() ? nullptr : &rootName);
    templateStack.pop_back();
    if (root < 0) return -1;
    // From here the placing entry is laid over the finished template. The order matters: overrides
    // come before the instance's own components and children, so their paths and type names can
    // match only what the template supplied.
    readName(e, root, file, where);
    // The root is registered under the placing file's ids, although the template may have given it
    // an id of its own. Each file sees only the id it wrote.
    if (auto id = e.find("id"); id != e.end()) registerId(*id, scope, {root, -1}, pathAt(root));
    readProps(e, root, file);
    if (auto o = e.find("overrides"); o != e.end()) readOverrides(*o, root, inner, scope, name);
    if (auto c = e.find("components"); c != e.end()) readComponents(*c, root, scope);
    // Children added by the instance follow the template's own children of the root.
    if (auto ch = e.find("children"); ch != e.end()) readChildren(*ch, root, scope);
    return root;
  }

  // Goes down one child name per part, and the first child in order wins when siblings share a
  // name. For "Arm/Hand" it finds Arm under `node`, then Hand under Arm. An empty path returns
  // `node` itself and an unmatched part gives -1. It sees current names, so an object renamed by
  // one override must be addressed by its new name in the next.
  int findByPath(int node, std::string_view path) const {
    while (!path.empty() && node >= 0) {
      std::size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      int next = -1;
      for (int c = nodes[static_cast<std::size_t>(node)].firstChild; c >= 0;
           c = nodes[static_cast<std::size_t>(c)].nextSibling)
        if (out->objects[static_cast<std::size_t>(c)].name == part) {
          next = c;
          break;
        }
      node = next;
      if (slash == std::string_view::npos) break;
      path = path.substr(slash + 1);
    }
    return node;
  }

  // `inner` is the template instance's id space and `scope` the placing file's. Component ids are
  // looked up in the first, while new field values and messages belong to the second. Entries are
  // applied in list order, so a later one wins over an earlier one for the same property.
  void readOverrides(const json& list, int root, int inner, int scope, const std::string& templateName) {
    const std::string& file = scopes[static_cast<std::size_t>(scope)].file;
    const std::string rootPath = pathOf(root);
    if (!list.is_array())
      return error(file, rootPath, "overrides", "expected a list of overrides, " + got(list));
    for (std::size_t k = 0; k < list.size(); ++k) {
      const json& o = list[k];
      const std::string slot = "overrides[" + std::to_string(k) + "]";
      if (!o.is_object()) {
        error(file, rootPath, slot, "expected an override {\"path\": ..., ...}, " + got(o));
        continue;
      }
      checkKeys(
          o,
          {"path", "name", "tag", "layer", "active", "position", "rotation", "scale", "rect", "components"},
          file, at(rootPath), "override");
      int node = root;
      if (auto p = o.find("path"); p != o.end()) {
        if (!p->is_string()) {
          error(file, rootPath, slot + ".path", "expected a path of child names \"A/B\", " + got(*p));
          continue;
        }
        const std::string& path = p->get_ref<const std::string&>();
        // A missing or an empty path both select the instance's root.
        node = path.empty() ? root : findByPath(root, path);
        if (node < 0) {
          error(file, rootPath, slot + ".path",
                "no object at path '" + path + "' in template " + templateName);
          continue;
        }
      }
      readName(o, node, file, pathAt(node));
      readProps(o, node, file);
      auto comps = o.find("components");
      if (comps == o.end()) continue;
      const std::string where = pathOf(node);
      if (!comps->is_array()) {
        error(file, where, slot + ".components",
              "expected a list of {\"type\" or \"id\", \"fields\"}, " + got(*comps));
        continue;
      }
      for (std::size_t m = 0; m < comps->size(); ++m) {
        const json& c = (*comps)[m];
        const std::string cslot = slot + ".components[" + std::to_string(m) + "]";
        if (!c.is_object()) {
          error(file, where, cslot, "expected {\"type\" or \"id\", \"fields\"}, " + got(c));
          continue;
        }
        checkKeys(c, {"type", "id", "enabled", "fields"}, file, at(where), "override component");
        const ObjectDesc& d = out->objects[static_cast<std::size_t>(node)];
        int index = -1;
        if (auto id = c.find("id"); id != c.end()) {
          int32_t v = 0;
          std::string why;
          // The id must belong to a component, not an object, and that component must sit on the
          // object the path selected. Only ids written in the template's own file are here; a
          // component from a template nested inside it lives in another scope and is reached by
          // its type instead.
          const auto& ids = scopes[static_cast<std::size_t>(inner)].ids;
          if (!toInt(*id, v, why))
            error(file, where, cslot + ".id", why);
          else if (auto it = ids.find(v);
                   it == ids.end() || it->second.component < 0 || it->second.node != node)
            error(
                file, where, cslot + ".id",
                "no component with id " + std::to_string(v) + " on this object of template " + templateName);
          else
            index = it->second.component;
        } else if (auto t = c.find("type"); t != c.end() && t->is_string()) {
          // Takes the first component whose type is, or derives from, the named one. With two of
          // the same type on an object, only an id can select the second.
          for (std::size_t q = 0; q < d.components.size() && index < 0; ++q)
            if (typeIs(d.components[q].type, t->get_ref<const std::string&>())) index = static_cast<int>(q);
          if (index < 0)
            error(file, where, cslot + ".type",
                  "no component " + t->get<std::string>() + " on this object of template " + templateName);
        } else {
          error(file, where, cslot, "expected \"type\" or \"id\" naming a component of the template");
        }
        if (index < 0) continue;
        if (auto en = c.find("enabled"); en != c.end()) {
          if (en->is_boolean())
            out->objects[static_cast<std::size_t>(node)].components[static_cast<std::size_t>(index)].enabled =
                en->get<bool>();
          else
            error(file, where, cslot + ".enabled", "expected a bool (true or false), " + got(*en));
        }
        if (auto f = c.find("fields"); f != c.end()) setFields(*f, node, index, scope);
      }
    }
  }

  // ---- values (second pass: every id of the file is known) ----
  bool resolveRef(const json& j, const Ctx& c, bool componentField, int& node, int& component) {
    // Fills `node` and, when asked for, `component` from a reference object. Later checks can fail
    // after `node` has been set, so the outputs count only when this returns true. On success
    // `component` stays -1 if the reference named none.
    node = -1;
    component = -1;
    if (c.scope < 0) {
      error(c, "a record cannot reference scene objects");
      return false;
    }
    auto r = j.find("ref");
    if (r == j.end()) {
      error(c, std::string("expected a reference {\"ref\": ID") +
                   (componentField ? ", \"component\": ID" : "") + "} or null, " + got(j));
      return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "ref" && it.key() != "path" && !(componentField && it.key() == "component")) {
        error(c, "unknown reference key '" + it.key() + "' (expected ref, path" +
                     (componentField ? ", component)" : ")"));
        return false;
      }
    int32_t id = 0;
    std::string why;
    if (!toInt(*r, id, why)) {
      error(c, "reference id: " + why);
      return false;
    }
    // Only the ids of the file that wrote the value are searched. A scene cannot name an object
    // inside an instance by the template's id; it refers to the instance and adds a "path".
    const Scope& s = scopes[static_cast<std::size_t>(c.scope)];
    auto it = s.ids.find(id);
    if (it == s.ids.end()) {
      error(c, "dangling reference " + std::to_string(id) + " (no object with that id in the file)");
      return false;
    }
    if (it->second.component >= 0) {
      error(c, "reference " + std::to_string(id) +
                   " names a component (expected an object id; add \"component\": " + std::to_string(id) +
                   " to pick that component)");
      return false;
    }
    node = it->second.node;
    // {"ref": 5, "path": "Body/Gun"} takes object 5 and goes down by child names, which reaches
    // objects whose ids belong to a template's own scope. Names are final by now, so the path must
    // use those left by the overrides.
    if (auto p = j.find("path"); p != j.end()) {
      if (!p->is_string()) {
        error(c, "reference path: expected a path of child names \"A/B\", " + got(*p));
        return false;
      }
      if (j.contains("component")) {
        error(c, "reference " + std::to_string(id) + ": \"component\" cannot be combined with \"path\"");
        return false;
      }
      int target = findByPath(node, p->get_ref<const std::string&>());
      if (target < 0) {
        error(c, "reference " + std::to_string(id) + ": no object at path '" + p->get<std::string>() +
                     "' under '" + pathOf(node) + "'");
        return false;
      }
      node = target;
    }
    if (auto cid = j.find("component"); cid != j.end()) {
      int32_t v = 0;
      if (!toInt(*cid, v, why)) {
        error(c, "component id: " + why);
        return false;
      }
      auto ct = s.ids.find(v);
      if (ct == s.ids.end() || ct->second.component < 0) {
        error(c, "dangling component reference " + std::to_string(v) +
                     " (no component with that id in the file)");
        return false;
      }
      // Both ids exist at this point, but the component must also be on the referenced object,
      // since its index has meaning only within that object's list.
      if (ct->second.node != node) {
        error(c, "component " + std::to_string(v) + " is not on object " + std::to_string(id) + " ('" +
                     pathOf(node) + "')");
        return false;
      }
      component = ct->second.component;
    }
    return true;
  }

  // Converts one raw value to the form its type asks for, calling itself for lists and structs. A
  // false result has been reported already or comes from a record whose load failed, and the
  // caller then stores no assignment. For pictures, sounds, references and records, null is valid
  // and leaves the value otherwise as it was made.
  bool convert(const json& j, const TypeDesc& t, const Ctx& c, FieldValue& v) {
    v.kind = t.kind;
    std::string why;
    switch (t.kind) {
      case FieldKind::Int:
        if (!toInt(j, v.i, why)) return error(c, why), false;
        return true;
      case FieldKind::Float:
        if (!toFloat(j, v.f, why)) return error(c, why), false;
        return true;
      case FieldKind::Bool:
        if (!j.is_boolean()) return error(c, "expected a bool (true or false), " + got(j)), false;
        v.b = j.get<bool>();
        return true;
      case FieldKind::String:
        if (!j.is_string()) return error(c, "expected a string, " + got(j)), false;
        v.s = j.get<std::string>();
        return true;
      case FieldKind::Picture:
        if (j.is_null()) return true;
        if (!j.is_string()) return error(c, "expected a picture name, " + got(j)), false;
        v.s = j.get<std::string>();
        return true;
      case FieldKind::Sound:
        if (j.is_null()) return true;
        if (!j.is_string()) return error(c, "expected a sound name, " + got(j)), false;
        v.s = j.get<std::string>();
        return true;
      case FieldKind::Vec2:
      case FieldKind::Vec3: {
        float f[3] = {0, 0, 0};
        if (!toVec(j, t.kind == FieldKind::Vec2 ? 2 : 3, f, why)) return error(c, why), false;
        v.v = Vec4(f[0], f[1], f[2], 0);
        return true;
      }
      case FieldKind::Color:
        if (!toColor(j, v.v, why)) return error(c, why), false;
        return true;
      case FieldKind::Enum: {
        const auto names = [&t] {
          std::string list;
          for (const auto& [n, value] : t.enumDesc->values) list += (list.empty() ? "" : ", ") + n;
          return list;
        };
        if (!j.is_string())
          return error(c, "expected a name of enum " + t.enumDesc->name + " (one of " + names() + "), " +
                              got(j)),
                 false;
        int value = 0;
        // The file holds the name, but the stored value is the enum's number, placed in the same
        // member as an int.
        if (!t.enumDesc->valueOf(j.get_ref<const std::string&>(), value))
          return error(c, "unknown value '" + j.get<std::string>() + "' of enum " + t.enumDesc->name +
                              " (expected one of " + names() + ")"),
                 false;
        v.i = value;
        return true;
      }
      case FieldKind::Object: {
        if (j.is_null()) return true;
        if (!j.is_object()) return error(c, "expected a reference {\"ref\": ID} or null, " + got(j)), false;
        int comp = -1;
        return resolveRef(j, c, false, v.node, comp);
      }
      case FieldKind::Component: {
        if (j.is_null()) return true;
        if (!j.is_object())
          return error(c, "expected a reference {\"ref\": ID} or {\"ref\": ID, \"component\": ID} or null, " +
                              got(j)),
                 false;
        // An explicit component must be of the field's type or derived from it. Without one, the
        // loop below only checks that the object has a suitable component, and `v.component` stays
        // -1. Both checks need the object's full component list, which is complete only after the
        // first pass.
        if (!resolveRef(j, c, true, v.node, v.component)) return false;
        const ObjectDesc& d = out->objects[static_cast<std::size_t>(v.node)];
        if (v.component >= 0) {
          const TypeInfo* ct = d.components[static_cast<std::size_t>(v.component)].type;
          if (!typeIs(ct, t.componentType))
            return error(c, "component " + j["component"].dump() + " is a " + ct->name + " (expected " +
                                t.componentType + ")"),
                   false;
          return true;
        }
        for (const ComponentDesc& cd : d.components)
          if (typeIs(cd.type, t.componentType)) return true;
        return error(c, "object " + j["ref"].dump() + " ('" + pathOf(v.node) + "') has no " +
                            t.componentType + " component"),
               false;
      }
      case FieldKind::Record: {
        if (j.is_null()) return true;
        if (!j.is_string())
          return error(c, "expected a record path like \"records/" + t.structInfo->name +
                              ".json\" or null, " + got(j)),
                 false;
        v.s = j.get<std::string>();
        // The callable composes the "FILE: OBJECT: FIELD: " prefix only if the load reports
        // something about this reference. The path stays in `v.s` beside the loaded object.
        v.record() = loadRecord(v.s, *t.structInfo, [&c, this] {
          return joinMessage(*c.file, c.node >= 0 ? pathOf(c.node) : std::string(), c.field(), "");
        });
        return v.record() != nullptr;
      }
      case FieldKind::List: {
        if (!j.is_array())
          return error(c, "expected a list (JSON array) of " + t.element->name + ", " + got(j)), false;
        // Sized before the elements are converted, so each one is written in its final place.
        // convert stands to the left of `&& ok` so that it still runs after an earlier failure;
        // swapped round, the faults of later elements would go unreported.
        v.items().resize(j.size());
        bool ok = true;
        for (std::size_t k = 0; k < j.size(); ++k)
          ok = convert(j[k], *t.element, c.element(k), v.items()[k]) && ok;
        return ok;
      }
      case FieldKind::Struct:
        return convertFields(j, *t.structInfo, c, v.fields());
      case FieldKind::Operations: {
        // An operation's target is a scene object, and a record has no id space to find one in.
        // The context's scope is -1 there.
        if (c.scope < 0) return error(c, "a record cannot bind operations"), false;
        if (!j.is_array())
          return error(c,
                       "expected a list of {\"target\": {\"ref\": ID}, \"component\": TYPE, \"operation\": "
                       "NAME}, " +
                           got(j)),
                 false;
        bool ok = true;
        for (std::size_t k = 0; k < j.size(); ++k)
          ok = convertOperation(j[k], c.element(k), v.operations()) && ok;
        return ok;
      }
    }
    return false;
  }

  // Serves both struct values and the fields of a record. Fields that are absent from the JSON
  // produce no assignment. A bad field is left out and makes the result false, but the rest are
  // still converted so that their faults show too.
  bool convertFields(const json& j, const TypeInfo& type, const Ctx& c, std::vector<FieldAssignment>& out) {
    if (!j.is_object())
      return error(c, "expected an object with the fields of " + type.name + ", " + got(j)), false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      // Made before the field is looked up, so the message about an unknown field can name it. It
      // lives on this loop's stack while nested values point back to it.
      const Ctx e = c.member(type.name, it.key());
      const FieldInfo* f = type.findField(it.key());
      if (!f) {
        error(e, "unknown field of " + type.name);
        ok = false;
        continue;
      }
      FieldAssignment a{f, {}};
      if (convert(*it, *f->type, e, a.value))
        out.push_back(std::move(a));
      else
        ok = false;
    }
    return ok;
  }

  bool convertOperation(const json& j, const Ctx& c, std::vector<OperationDesc>& out) {
    if (!j.is_object())
      return error(c, "expected {\"target\": {\"ref\": ID}, \"component\": TYPE, \"operation\": NAME}, " +
                          got(j)),
             false;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "operation")
        return error(c, "unknown operation key '" + it.key() + "' (expected target, component, operation)"),
               false;
    auto t = j.find("target"), comp = j.find("component"), op = j.find("operation");
    if (t == j.end() || !t->is_object() || comp == j.end() || !comp->is_string() || op == j.end() ||
        !op->is_string())
      return error(c, "expected {\"target\": {\"ref\": ID}, \"component\": TYPE, \"operation\": NAME}"),
             false;
    OperationDesc d;
    // resolveRef needs somewhere to put a component, but with component references switched off it
    // leaves this at -1. An operation names its component by type instead.
    int unused = -1;
    if (!resolveRef(*t, c, false, d.node, unused)) return false;
    d.component = comp->get<std::string>();
    d.operation = op->get<std::string>();
    const TypeInfo* found = nullptr;
    // The parameter `out` hides the member of the same name, hence `this->out`. The first
    // component that is or derives from the named type is chosen, and the operation is then looked
    // for on that component's type alone. The description keeps the type name as the file wrote
    // it.
    for (const ComponentDesc& cd : this->out->objects[static_cast<std::size_t>(d.node)].components)
      if (typeIs(cd.type, d.component)) {
        found = cd.type;
        break;
      }
    if (!found)
      return error(c, "object " + (*t)["ref"].dump() + " ('" + pathOf(d.node) + "') has no " + d.component +
                          " component"),
             false;
    if (!found->findOperation(d.operation))
      return error(c, d.component + " has no operation '" + d.operation + "'"), false;
    out.push_back(std::move(d));
    return true;
  }

  // ---- records ----
  /// `context()` begins a message about the reference itself ("FILE: OBJECT: FIELD: ").
  template <class Context>
  std::shared_ptr<Reflected> loadRecord(const std::string& path, const TypeInfo& type,
                                        const Context& context) {
    std::string why;
    auto refErr = [&](const std::string& what) { error(context() + what); };
    if (!ContentFolder::isRelativePath(path, &why))
      return refErr("refused record path '" + ContentFolder::printable(path) + "': " + why), nullptr;
    auto key = std::make_pair(path, &type);
    // Comes after the path check but before any file access. A failed load is found here as null,
    // so the file is not read again for the next reference to it.
    if (auto it = records.find(key); it != records.end()) return it->second;
    // A record enters the cache only after its fields are converted, so one that leads back to
    // itself would otherwise load without end. If A names B and B names A, the inner request for A
    // is refused, B fails, and so does A. Nothing is cached for the inner request, as the outer
    // load of A still has to store its result.
    for (const std::string& open : recordStack)
      if (open == path) return refErr("record " + path + " refers back to itself"), nullptr;
    std::shared_ptr<Reflected> made;
    // Local on purpose: record values are converted at once, with nothing left pending, so the
    // document need not outlive this call.
    json doc;
    std::string full;
    if (!folder.resolve(path, full, why)) {
      refErr("refused record path '" + ContentFolder::printable(path) + "': " + why);
    } else if (!folder.exists(path)) {
      refErr("missing record file " + path);
    } else if (!folder.readJson(path, doc, why)) {
      error(why);
    } else if (!doc.is_object()) {
      error(path, "", "", "expected a record {\"type\": NAME, \"fields\": {...}}, " + got(doc));
    } else {
      checkKeys(doc, {"type", "fields"}, path, noObject, "record");
      auto t = doc.find("type");
      if (t == doc.end() || !t->is_string()) {
        error(path, "", "type", "expected the record type name");
      } else if (t->get_ref<const std::string&>() != type.name) {
        // The type must match exactly by name; a record of a derived type is not accepted for a
        // field of its base type.
        refErr(path + " is a " + t->get<std::string>() + " record (expected " + type.name + ")");
      } else if (!type.createRecord) {
        refErr("record type " + type.name + " cannot be created");
      } else {
        std::shared_ptr<Reflected> r = type.createRecord();
        std::vector<FieldAssignment> values;
        bool ok = true;
        if (auto f = doc.find("fields"); f != doc.end()) {
          recordStack.push_back(path);
          // Scope and node keep their -1 defaults, which makes scene references and operations
          // fail inside a record. Messages name the record's own file.
          Ctx c;
          c.file = &path;
          ok = convertFields(*f, type, c, values);
          recordStack.pop_back();
        }
        // Values are applied only when all of them converted, so a partly filled record is never
        // returned or cached. The field list is moved away after it has been applied, not before.
        if (ok) {
          for (const FieldAssignment& a : values) applyRecordValue(*a.field, *r, a.value);
          if (keepRecordFields) recordFields[r.get()] = std::move(values);
          made = std::move(r);
        }
      }
    }
    records.emplace(key, made);
    return made;
  }

  // Defined further down, after SceneBuilder.h has been included, because it calls
  // applyFieldValue.
  static void applyRecordValue(const FieldInfo& f, Reflected& r, const FieldValue& v);

  // ---- scene ----
  bool readScene(std::string_view name, SceneDescription& dst) {
    // Starts each scene with an empty tree and empty id spaces, but keeps the template and record
    // caches and the messages. Clearing `pending` matters, as its pointers lead into the previous
    // scene's document, which is gone by then.
    out = &dst;
    dst = SceneDescription{};
    nodes.clear();
    componentFields.clear();
    pending.clear();
    scopes.clear();
    templateStack.clear();
    dst.name = std::string(name);
    std::string why;
    if (!ContentFolder::isBareName(name, &why)) {
      error("refused scene name '" + ContentFolder::printable(name) + "': " + why);
      return false;
    }
    const std::string rel = "scenes/" + std::string(name) + ".json";
    if (!folder.exists(rel)) {
      std::string full;
      // Tells a name with no file from one whose path is refused because it resolves outside the
      // content root, such as through a link.
      error(folder.resolve(rel, full, why) ? "unknown scene '" + std::string(name) + "' (no file " + rel + ")"
                                           : rel + ": refused path: " + why);
      return false;
    }
    // Must stay in scope until the second pass below has finished, because pending fields point
    // into it.
    json doc;
    if (!folder.readJson(rel, doc, why)) {
      error(why);
      return false;
    }
    // The scene is always scope 0. The object entries below are read with that index, and the
    // message about the object limit takes the file name from it.
    scopes.push_back({rel, {}});
    if (!doc.is_object()) {
      error(rel, "", "", "expected a scene {\"objects\": [...]}, " + got(doc));
      return false;
    }
    checkKeys(doc, {"objects"}, rel, noObject, "scene");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
      error(rel, "", "objects", "expected a list of objects");
      return false;
    }
    for (std::size_t k = 0; k < objects->size(); ++k)
      readEntry((*objects)[k], 0, -1, "objects[" + std::to_string(k) + "]");
    // Field values once every id of every file is known: references may point forwards.
    for (std::size_t n = 0; n < dst.objects.size(); ++n) {
      // `slot` follows the object's component chain while `k` counts its component list; the two
      // have the same length and order.
      int slot = nodes[n].firstComponent;
      for (std::size_t k = 0; k < dst.objects[n].components.size();
           ++k, slot = componentFields[static_cast<std::size_t>(slot)].next) {
        ComponentDesc& cd = dst.objects[n].components[k];
        const ComponentFields& cf = componentFields[static_cast<std::size_t>(slot)];
        cd.fields.reserve(static_cast<std::size_t>(cf.count));
        for (int q = cf.first; q >= 0; q = pending[static_cast<std::size_t>(q)].next) {
          const PendingField& p = pending[static_cast<std::size_t>(q)];
          Ctx c;
          // File and scope come from the field, not the object. On one component, a value set by
          // the template resolves its references and reports faults in the template's file, while
          // an overridden one does so in the file that overrode it.
          c.file = &scopes[static_cast<std::size_t>(p.scope)].file;
          c.node = static_cast<int>(n);
          c.scope = p.scope;
          c.type = &cd.type->name;
          c.name = p.field->name;
          FieldAssignment a{p.field, {}};
          // A value that fails is left out of the description and its fault has been reported; the
          // loop goes on so that one read shows the remaining faults as well.
          if (convert(*p.value, *p.field->type, c, a.value)) cd.fields.push_back(std::move(a));
        }
      }
    }
    return owner.errors_.empty();
  }
};

}  // namespace platform

#include "platform/content/SceneBuilder.h"

namespace platform {

// Passes no scene objects: a value inside a record cannot hold a scene reference, since the
// conversion refuses one there.
void ContentReader::Impl::applyRecordValue(const FieldInfo& f, Reflected& r, const FieldValue& v) {
  applyFieldValue(*f.type, f.address(r), v, nullptr, nullptr);
}

ContentReader::ContentReader(const ContentFolder& folder, const TypeRegistry& registry, Engine* layers)
    : impl_(std::make_unique<Impl>(*this, folder, registry, layers)) {}

ContentReader::ContentReader(const ContentFolder& folder, const TypeRegistry& registry,
                             std::vector<std::string>* layerTable)
    : impl_(std::make_unique<Impl>(*this, folder, registry, nullptr)) {
  impl_->layerTable = layerTable;
}

// Defined here, where Impl is a complete type, as the unique_ptr needs that to delete it.
ContentReader::~ContentReader() = default;

bool ContentReader::readScene(std::string_view name, SceneDescription& out) {
  std::size_t before = errors_.size();
  impl_->readScene(name, out);
  return errors_.size() == before;
}

// Call this before reading. Records that are already cached are not loaded again, so their field
// values would stay unknown.
void ContentReader::keepRecordFields() {
  impl_->keepRecordFields = true;
}

// Returns nullptr for a record this reader did not load, or loaded while field values were not
// being kept. The pointer refers to the reader's own map and must not be used after the reader is
// destroyed.
const std::vector<FieldAssignment>* ContentReader::recordFields(const Reflected* record) const {
  auto it = impl_->recordFields.find(record);
  return it == impl_->recordFields.end() ? nullptr : &it->second;
}

// Uses the same cache as the scene read, so a record already named by a scene comes back as the
// same object. `context` opens messages about the path or the type; faults within the file are
// reported under the file's own name.
std::shared_ptr<Reflected> ContentReader::readRecord(std::string_view path, const TypeInfo& type,
                                                     const std::string& context) {
  return impl_->loadRecord(std::string(path), type,
                           [&context] { return context.empty() ? std::string() : context + ": "; });
}

bool loadRecordFile(const ContentFolder& folder, std::string_view path, const TypeDesc& recordField,
                    void* field, std::vector<std::string>* errors) {
  // A new reader has an empty cache, so each call reads the file again and picks up changes to it.
  // Sharing is limited to records named within this one load.
  ContentReader reader(folder, TypeRegistry::global());
  std::shared_ptr<Reflected> r = reader.readRecord(path, *recordField.structInfo, "");
  for (const std::string& e : reader.errors()) log::error(e);
  if (errors) errors->insert(errors->end(), reader.errors().begin(), reader.errors().end());
  // The field is assigned on failure too, with a null record and an empty path, so it does not go
  // on holding the record it had before.
  recordField.recordAssign(field, r, r ? std::string(path) : std::string());
  return r != nullptr;
}

}  // namespace platform
