/*
 * Turns a SceneDescription into one compact byte string and back. The string is a fixed header,
 * then tables of strings, component types, fields and layer names, then the objects, which refer
 * to the tables by index. Writer fills the tables while it writes the objects and puts them in
 * front at the end; Reader loads them first. A pending part may be stored as a deflated run, which
 * the read keeps as an UnreadPart and decodes later with the same shared Tables. Writer and Reader
 * must go through the values in the same order, so a change to one needs the matching change to
 * the other.
 */
#include "platform/content/CompactScene.h"

#include <bit>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/assets/PackFormat.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentReader.h"
#include "platform/content/SceneBuilder.h"
#include "platform/core/Engine.h"

namespace platform::compact {
namespace {

constexpr char kMagic[8] = {'S', 'K', 'S', 'C', 'E', 'N', 'E', '\0'};

// Object flags: the state, and which parts of the transform are written (the rest are the defaults).
constexpr unsigned kActive = 1, kScreenSpace = 2, kRect = 4, kPosition = 8, kEuler = 16, kScale = 32;

/// Exactly (bit for bit: -0 is written) the value `v` has in every component.
bool allBits(const Vec3& v, float value) {
  for (int i = 0; i < 3; ++i)
    if (std::memcmp(&v[i], &value, sizeof value) != 0) return false;
  return true;
}

/// Floats a vector field's value carries (the rest of FieldValue::v is 0).
int widthOf(FieldKind kind) {
  // Everything but Vec2 and Vec3 gets 4, which suits Color, the only other kind the two value
  // switches pass in.
  return kind == FieldKind::Vec2 ? 2 : kind == FieldKind::Vec3 ? 3 : 4;
}
// A record value: none, a record written here for the first time, or one written before.
constexpr unsigned kNoRecord = 0, kNewRecord = 1, kSeenRecord = 2;

// Compares with a freshly made ObjectDesc. The reader leaves a rect that was not written at its
// own ObjectDesc defaults, so changing those defaults changes what scenes already packed mean.
bool isDefaultRect(const ObjectDesc& d) {
  const ObjectDesc plain;
  return d.anchoredPosition == plain.anchoredPosition && d.size == plain.size &&
         d.anchorMin == plain.anchorMin && d.anchorMax == plain.anchorMax && d.pivot == plain.pivot;
}

// ---- writing --------------------------------------------------------------------------------------------

class Writer {
 public:
  Writer(const RecordFields& records) : records_(records) {}

  // The u, s, f, vec and str helpers append here and nowhere else. Code that needs a separate run
  // of bytes moves this string aside and puts it back afterwards.
  std::string body;
  // The first failure stays here while writing goes on; write() looks at it once, after the last
  // object.
  std::string error;

  // Seven bits a byte, lowest first, with the high bit set on all but the last byte: 300 becomes
  // 0xAC 0x02. Values below 128 take one byte.
  void u(std::uint64_t v) {
    while (v >= 0x80) {
      body.push_back(static_cast<char>((v & 0x7F) | 0x80));
      v >>= 7;
    }
    body.push_back(static_cast<char>(v));
  }
  // Folds the sign into the lowest bit, so that small negative numbers stay short: 0, -1, 1, -2
  // become 0, 1, 2, 3. A plain cast would make -1 a ten-byte number.
  void s(std::int64_t v) { u((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
  // Stores the bit pattern, so that -0 and NaN come back unchanged.
  void f(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    pack::putU32(body, bits);
  }
  void vec(const float* p, int n) {
    for (int i = 0; i < n; ++i) f(p[i]);
  }
  void str(const std::string& text) { u(stringIndex(text)); }

  // An index is the order of first use. The map owns the text and stringList_ points at its keys,
  // which stay in place when an unordered_map grows; erasing from strings_ would leave those
  // pointers dangling.
  std::uint32_t stringIndex(const std::string& text) {
    auto [it, added] = strings_.try_emplace(text, static_cast<std::uint32_t>(stringList_.size()));
    if (added) stringList_.push_back(&it->first);
    return it->second;
  }
  // Types are told apart by address, and the table stores only the index of the type's name, by
  // which the reader looks it up in its registry.
  std::uint32_t typeIndex(const TypeInfo& t) {
    auto [it, added] = types_.try_emplace(&t, static_cast<std::uint32_t>(typeList_.size()));
    if (added) typeList_.push_back(stringIndex(t.name));
    return it->second;
  }
  // The owner is part of the key because two types can share a base's field, and the reader
  // refuses a field entry used on a type whose name is not the entry's owner.
  std::uint32_t fieldIndex(const TypeInfo& owner, const FieldInfo& field) {
    auto [it, added] = fields_.try_emplace({&owner, &field}, static_cast<std::uint32_t>(fieldList_.size()));
    if (added) fieldList_.push_back({stringIndex(owner.name), stringIndex(field.name)});
    return it->second;
  }

  void assignments(const TypeInfo& owner, const std::vector<FieldAssignment>& list) {
    u(list.size());
    for (const FieldAssignment& a : list) {
      u(fieldIndex(owner, *a.field));
      value(*a.field->type, a.value);
    }
  }

  void value(const TypeDesc& t, const FieldValue& v) {
    // The kind goes before each value, list items included, so that the reader can refuse a value
    // whose field has another kind in the running game instead of misreading the bytes after it.
    body.push_back(static_cast<char>(t.kind));
    switch (t.kind) {
      case FieldKind::Int:
      case FieldKind::Enum:
        s(v.i);
        break;
      case FieldKind::Float:
        f(v.f);
        break;
      case FieldKind::Bool:
        body.push_back(v.b ? 1 : 0);
        break;
      case FieldKind::String:
      case FieldKind::Picture:
      case FieldKind::Sound:
        str(v.s);
        break;
      case FieldKind::Vec2:
      case FieldKind::Vec3:
      case FieldKind::Color:
        // Reads on from x through the following floats, so the vector's components must lie next
        // to each other in memory.
        vec(&v.v.x, widthOf(t.kind));
        break;
      case FieldKind::Object:
        // Shifted by one so that -1, meaning none, is written as 0 and object 4 as 5; Reader::ref
        // takes the one off again.
        u(static_cast<std::uint64_t>(v.node + 1));
        break;
      case FieldKind::Component:
        u(static_cast<std::uint64_t>(v.node + 1));
        u(static_cast<std::uint64_t>(v.component + 1));
        break;
      case FieldKind::Record:
        str(v.s);
        if (!v.record()) {
          u(kNoRecord);
        } else if (auto it = recordsSeen_.find(v.record().get()); it != recordsSeen_.end()) {
          u(kSeenRecord);
          u(it->second);
        } else {
          // A record's values are not in the FieldValue, which holds only the live record, so they
          // are asked for through the caller's function.
          const std::vector<FieldAssignment>* fields = records_ ? records_(v.record().get()) : nullptr;
          if (!fields) {
            if (error.empty()) error = "the values of record " + v.s + " are not known";
            // Keeps the value complete so that writing can go on; the error set above makes
            // write() fail in the end.
            u(kNoRecord);
            break;
          }
          const auto index = static_cast<std::uint32_t>(recordsSeen_.size());
          // The record gets its number before its own fields are written. A field that leads back
          // to it then finds it as seen instead of recursing without end, and records nested in it
          // get later numbers. The reader adds records to its list at the same point.
          recordsSeen_.emplace(v.record().get(), index);
          u(kNewRecord);
          assignments(*t.structInfo, *fields);
        }
        break;
      case FieldKind::List:
        u(v.items().size());
        for (const FieldValue& item : v.items()) value(*t.element, item);
        break;
      case FieldKind::Struct:
        assignments(*t.structInfo, v.fields());
        break;
      case FieldKind::Operations:
        u(v.operations().size());
        for (const OperationDesc& d : v.operations()) {
          u(static_cast<std::uint64_t>(d.node + 1));
          str(d.component);
          str(d.operation);
        }
        break;
    }
  }

  // The parent is shifted by one as other references are. The layer is written as the slot number
  // used while packing; the layer table lets the reader move it to another slot.
  void header(const ObjectDesc& d) {
    u(static_cast<std::uint64_t>(d.parent + 1));
    str(d.name);
    str(d.tag);
    u(static_cast<std::uint64_t>(d.layer));
    const bool rect = d.screenSpace || !isDefaultRect(d);
    const bool position = !allBits(d.position, 0.f), euler = !allBits(d.euler, 0.f),
               scale = !allBits(d.scale, 1.f);
    // An active object with only its position set gets 1 + 8 = 9, followed by 12 bytes of floats.
    // The parts left out are the ones that equal 0 for position and euler and 1 for scale, so
    // ObjectDesc must start with those values.
    body.push_back(static_cast<char>((d.active ? kActive : 0) | (d.screenSpace ? kScreenSpace : 0) |
                                     (rect ? kRect : 0) | (position ? kPosition : 0) | (euler ? kEuler : 0) |
                                     (scale ? kScale : 0)));
    if (position) vec(&d.position.x, 3);
    if (euler) vec(&d.euler.x, 3);
    if (scale) vec(&d.scale.x, 3);
    // The rect comes last although its flag is lower than those of position, euler and scale;
    // Reader::header keeps the same order.
    if (rect)
      for (const Vec2* v : {&d.anchoredPosition, &d.size, &d.anchorMin, &d.anchorMax, &d.pivot})
        vec(&v->x, 2);
  }

  void components(const ObjectDesc& d) {
    u(d.components.size());
    for (const ComponentDesc& c : d.components) {
      u(typeIndex(*c.type));
      body.push_back(c.enabled ? 1 : 0);
      assignments(*c.type, c.fields);
    }
  }

  // A copy, so that a caller can compare it with the map after more objects have been written.
  std::unordered_map<const Reflected*, std::uint32_t> recordsSeen() const { return recordsSeen_; }
  void restoreRecordsSeen(std::unordered_map<const Reflected*, std::uint32_t> seen) {
    recordsSeen_ = std::move(seen);
  }

  /// The tables, then the body written so far.
  std::string tablesAndBody(const std::vector<std::pair<int, std::string>>& layers) {
    // The number writer appends only to body, so the objects are taken out, the tables are written
    // into the emptied string, and the two are joined at the end. The call uses up the body and
    // belongs after the last object.
    std::string scene = std::move(body);
    body.clear();
    // Layer names go into the string table before it is written.
    std::vector<std::pair<int, std::uint32_t>> layerRefs;
    for (const auto& [slot, name] : layers) layerRefs.emplace_back(slot, stringIndex(name));
    // Strings come first because the types, fields and layers below are indexes into them, which
    // the reader resolves as it goes.
    u(stringList_.size());
    for (const std::string* text : stringList_) {
      u(text->size());
      body += *text;
    }
    u(typeList_.size());
    for (std::uint32_t name : typeList_) u(name);
    u(fieldList_.size());
    for (const auto& [owner, name] : fieldList_) {
      u(owner);
      u(name);
    }
    u(layerRefs.size());
    for (const auto& [slot, name] : layerRefs) {
      u(static_cast<std::uint64_t>(slot));
      u(name);
    }
    return body + scene;
  }

 private:
  // Refers to the caller's function, which must outlive the Writer. It may be empty; a record then
  // counts as one with unknown values.
  const RecordFields& records_;
  std::unordered_map<std::string, std::uint32_t> strings_;
  std::vector<const std::string*> stringList_;
  std::unordered_map<const TypeInfo*, std::uint32_t> types_;
  std::vector<std::uint32_t> typeList_;
  std::map<std::pair<const TypeInfo*, const FieldInfo*>, std::uint32_t>
      fields_;  // a base's field once per type
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fieldList_;
  // The number each record got at its first writing, counted from 0. Reader::records_ must grow in
  // step with it.
  std::unordered_map<const Reflected*, std::uint32_t> recordsSeen_;
};

// ---- reading --------------------------------------------------------------------------------------------

struct Fault {};  // thrown inside the reader only, caught in read(): the first fault ends the read

// The two strings point into Tables::strings, which must not change once the tables are read. As
// the field is looked up at its first use, an entry that only an unread part uses is not checked
// against the game until that part is read.
struct FieldRef {
  const std::string* owner = nullptr;
  const std::string* name = nullptr;
  const FieldInfo* field = nullptr;  // resolved at its first use
};

/// A scene's tables, shared by the read of the scene and the later reads of its unread parts.
struct Tables {
  std::vector<std::string> strings;
  std::vector<const TypeInfo*> types;
  std::vector<FieldRef> fields;
  std::vector<std::shared_ptr<Reflected>> records;  ///< the records of the scene outside its unread parts
  // From the slot used while packing to the slot in the running game; -1 means the scene gave that
  // slot no name of its own, and the number is kept.
  int layerMap[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::size_t objectCount = 0;
};

class UnreadPart;

// Goes once over a range of bytes that it does not own, so they must outlive it. One Reader reads
// the scene, and each unread part gets another over its own inflated bytes; they share the Tables.
// Every fault goes through fail(), which leaves the reason in error and unwinds to the function
// that made the Reader.
class Reader {
 public:
  Reader(std::string_view body, const TypeRegistry& registry, std::shared_ptr<Tables> tables)
      : p_(body.data()), end_(body.data() + body.size()), registry_(registry), t_(std::move(tables)) {}

  std::string error;

  [[noreturn]] void fail(std::string what) {
    error = std::move(what);
    throw Fault{};
  }

  // Takes at most ten bytes, at shifts 0 to 63, so a run of bytes with the high bit set ends in a
  // fault instead of an endless loop.
  std::uint64_t u() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (p_ == end_) fail("the compact scene ends early");
      const auto byte = static_cast<unsigned char>(*p_++);
      v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return v;
    }
    fail("a number is too long");
  }
  // Undoes the sign folding: 3 gives 1 ^ -1 = -2.
  std::int64_t s() {
    const std::uint64_t z = u();
    return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
  }
  // The limit is checked before the caller resizes anything, so a damaged count cannot ask for a
  // huge allocation. Callers often pass the number of bytes left, as each element takes at least
  // one byte.
  std::size_t count(std::size_t limit) {
    const std::uint64_t n = u();
    if (n > limit) fail("a count of " + std::to_string(n) + " is more than the compact scene can hold");
    return static_cast<std::size_t>(n);
  }
  std::size_t index(std::size_t size, const char* what) {
    const std::uint64_t i = u();
    if (i >= size) fail(std::string("a ") + what + " index is out of range");
    return static_cast<std::size_t>(i);
  }
  // The shifted form has one value more than there are indexes: with size 10, 0 gives -1, 10 gives
  // 9, and 11 is a fault.
  int ref(std::size_t size) {  // -1 (none) or an index below size
    const std::uint64_t i = u();
    if (i > size) fail("a reference is out of range");
    return static_cast<int>(i) - 1;
  }
  unsigned char byte() {
    if (p_ == end_) fail("the compact scene ends early");
    return static_cast<unsigned char>(*p_++);
  }
  // Puts the bits together from little-endian bytes, so the result is the same on any host and
  // needs no alignment.
  float f() {
    if (end_ - p_ < 4) fail("the compact scene ends early");
    const auto* b = reinterpret_cast<const unsigned char*>(p_);
    const std::uint32_t bits = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                               static_cast<std::uint32_t>(b[2]) << 16 |
                               static_cast<std::uint32_t>(b[3]) << 24;
    p_ += 4;
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  const std::string& str() { return t_->strings[index(t_->strings.size(), "string")]; }

  // Reads the tables in the order tablesAndBody wrote them and must run before scene(), whose
  // objects index into them.
  void tables(const std::function<int(std::string_view)>& layerIndex) {
    const std::size_t n = count(static_cast<std::size_t>(end_ - p_));
    t_->strings.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t len = count(static_cast<std::size_t>(end_ - p_));
      t_->strings.emplace_back(p_, len);
      p_ += len;
    }
    t_->types.resize(count(t_->strings.size() + 1));
    for (const TypeInfo*& t : t_->types) {
      const std::string& name = str();
      // Types are resolved at once, unlike fields. A scene that uses a component this game lacks
      // fails here, even when only an unread part uses it.
      t = registry_.find(name);
      if (!t || !t->isComponent || !t->addTo)
        fail("component type " + name + " is not a component of this game");
    }
    t_->fields.resize(count(static_cast<std::size_t>(end_ - p_)));
    for (FieldRef& field : t_->fields) {
      field.owner = &str();
      field.name = &str();
    }
    const std::size_t layers = count(32);
    for (std::size_t i = 0; i < layers; ++i) {
      const std::size_t slot = index(32, "layer");
      const std::string& name = str();
      // The game may give the name another slot: a name packed in slot 8 that the game keeps in
      // slot 10 sets layerMap[8] to 10, and objects of layer 8 then get layer 10.
      const int now = layerIndex(name);
      if (now < 0) fail("no free layer for '" + name + "' (all 32 layers are named)");
      t_->layerMap[slot] = now;
    }
  }

  void scene(SceneDescription& out) {
    out.name = str();
    const std::size_t objects = count(kMaxObjects);
    // Set before the first value is read, so references are checked against the real count,
    // including those to objects further on.
    objectCount_ = objects;
    t_->objectCount = objects;
    out.objects.resize(objects);
    // The pending parts first, so that the objects of each are passed over unread.
    out.pendingParts.resize(count(objects));
    std::size_t after = 0;  // parts come in file order, one after the other
    for (PendingPart& part : out.pendingParts) {
      part.root = static_cast<int>(index(objects, "object"));
      // One past the part's last object, so it may equal the object count; hence the limit of
      // objects + 1.
      part.end = static_cast<int>(index(objects + 1, "object"));
      if (part.end <= part.root) fail("a pending part is empty");
      if (static_cast<std::size_t>(part.root) < after) fail("a pending part is not one subtree");
      after = static_cast<std::size_t>(part.end);
      part.components = count(kMaxObjects * 64);
      part.releaseOrder.resize(count(objects));
      for (int& o : part.releaseOrder) o = static_cast<int>(index(objects, "object"));
    }
    std::size_t nextPart = 0;
    for (std::size_t n = 0; n < objects; ++n) {
      ObjectDesc& d = out.objects[n];
      // The top object of a part has its header outside the run, so its name, parent and transform
      // are known even while the part is unread.
      header(d, n);
      if (nextPart < out.pendingParts.size() && out.pendingParts[nextPart].root == static_cast<int>(n)) {
        PendingPart& part = out.pendingParts[nextPart++];
        // An in-line run has the same layout as ordinary objects, so only the top object's
        // components are read here and the loop takes the rest as usual.
        if (byte() == 0) {  // in line: read as the other objects are
          components(d);
          continue;
        }
        const std::size_t inflated = count(kMaxObjects * 1024);
        const std::size_t bytes = count(static_cast<std::size_t>(end_ - p_));
        // The count of records read so far goes along, because the part's record indexes were
        // given out when the writer knew just those.
        part.deferred = unreadPart(std::string(p_, bytes), inflated, records_.size(), part);
        p_ += bytes;
        // The loop's own step then lands on the first object after the part: root 5 and end 9 set
        // n to 8, and object 9 is next. The objects passed over stay at their defaults until the
        // part is read.
        n = static_cast<std::size_t>(part.end) - 1;
        continue;
      }
      components(d);
    }
    if (p_ != end_) fail("the compact scene has bytes after its end");
    // Runs after the last object, since a reference may name an object that comes later in the
    // scene.
    check(out);
    // Handed over last, for the later reads of the unread parts, which start from a leading piece
    // of this list.
    t_->records = std::move(records_);
  }

  /// A part's objects from its bytes: the top object's components, then the others whole.
  void part(const SceneDescription& scene, const PendingPart& part, std::vector<ObjectDesc>& out) {
    // Object numbers inside a part count over the whole scene, so references are checked against
    // the scene's count and not the part's.
    objectCount_ = t_->objectCount;
    out.assign(static_cast<std::size_t>(part.end - part.root), ObjectDesc{});
    // The scene read already has the top object's header, so out[0] carries components only and
    // its other fields stay at their defaults.
    components(out[0]);
    for (std::size_t k = 1; k < out.size(); ++k) {
      header(out[k], static_cast<std::size_t>(part.root) + k);
      components(out[k]);
    }
    if (p_ != end_) fail("a pending part has bytes after its end");
    std::size_t count = 0;
    for (std::size_t k = 0; k < out.size(); ++k) {
      if (k > 0 && (out[k].parent < part.root || out[k].parent >= part.root + static_cast<int>(k)))
        fail("a pending part is not one subtree");
      count += out[k].components.size();
    }
    if (count != part.components) fail("a pending part's component count is wrong");
    for (const auto& [node, k] : componentRefs_) {
      // A scene-wide number is turned into a place in the part: with root 10, object 12 is out[2].
      // Objects outside the part are looked up in the scene.
      const bool inside = node >= part.root && node < part.end;
      const std::size_t has = inside ? out[static_cast<std::size_t>(node - part.root)].components.size()
                                     : scene.objects[static_cast<std::size_t>(node)].components.size();
      if (static_cast<std::size_t>(k) >= has)
        fail("a component reference names a component its object does not have");
    }
  }

  /// Starts a part read on its bytes with the records the scene had read before it.
  void startPart(std::size_t recordsBefore) {
    // Gives record numbers the meaning they had for the writer at this place. Records the scene
    // read after the part are left out, so an index to one of them is a fault.
    records_.assign(t_->records.begin(), t_->records.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                   recordsBefore, t_->records.size())));
  }

 private:
  // A fixed limit, because the bytes left cannot bound the object count: objects in unread parts
  // take up only deflated bytes.
  static constexpr std::size_t kMaxObjects = 1000000;

  std::shared_ptr<const DeferredPart> unreadPart(std::string deflated, std::size_t inflated,
                                                 std::size_t recordsBefore, const PendingPart& part);

  void header(ObjectDesc& d, std::size_t n) {
    // The limit is the object's own number, so a parent always comes before its children and no
    // cycle can form.
    d.parent = ref(n);
    d.name = str();
    d.tag = str();
    const std::size_t layer = index(32, "layer");
    d.layer = t_->layerMap[layer] >= 0 ? t_->layerMap[layer] : static_cast<int>(layer);
    const unsigned flags = byte();
    d.active = flags & kActive;
    d.screenSpace = flags & kScreenSpace;
    // What the flags leave out is not touched, so d must come in freshly made.
    if (flags & kPosition)
      for (int i = 0; i < 3; ++i) d.position[i] = f();
    if (flags & kEuler)
      for (int i = 0; i < 3; ++i) d.euler[i] = f();
    if (flags & kScale)
      for (int i = 0; i < 3; ++i) d.scale[i] = f();
    if (flags & kRect)
      for (float* v : {&d.anchoredPosition.x, &d.size.x, &d.anchorMin.x, &d.anchorMax.x, &d.pivot.x})
        for (int i = 0; i < 2; ++i) v[i] = f();
  }

  void components(ObjectDesc& d) {
    d.components.resize(count(static_cast<std::size_t>(end_ - p_)));
    for (ComponentDesc& c : d.components) {
      c.type = t_->types[index(t_->types.size(), "type")];
      c.enabled = byte() != 0;
      assignments(*c.type, c.fields);
    }
  }

  void assignments(const TypeInfo& owner, std::vector<FieldAssignment>& list) {
    list.resize(count(static_cast<std::size_t>(end_ - p_)));
    for (FieldAssignment& a : list) {
      // A reference into the shared table, so the field found below is kept for later uses, in
      // this read and in those of the parts.
      FieldRef& r = t_->fields[index(t_->fields.size(), "field")];
      if (!r.field) {
        if (*r.owner != owner.name) fail("field " + *r.owner + "." + *r.name + " is used on a " + owner.name);
        r.field = owner.findField(*r.name);
        if (!r.field) fail(owner.name + " has no field '" + *r.name + "' in this game");
      } else if (*r.owner != owner.name) {
        fail("field " + *r.owner + "." + *r.name + " is used on a " + owner.name);
      }
      a.field = r.field;
      value(*a.field->type, a.value, *r.name);
    }
  }

  void value(const TypeDesc& t, FieldValue& v, const std::string& name) {
    const unsigned kind = byte();
    if (kind != static_cast<unsigned>(t.kind))
      fail("field '" + name + "' is not a " + t.name + " in this game");
    v.kind = t.kind;
    switch (t.kind) {
      case FieldKind::Int:
      case FieldKind::Enum:
        v.i = static_cast<std::int32_t>(s());
        break;
      case FieldKind::Float:
        v.f = f();
        break;
      case FieldKind::Bool:
        v.b = byte() != 0;
        break;
      case FieldKind::String:
      case FieldKind::Picture:
      case FieldKind::Sound:
        v.s = str();
        break;
      case FieldKind::Vec2:
      case FieldKind::Vec3:
      case FieldKind::Color:
        for (int i = 0, n = widthOf(t.kind); i < n; ++i) v.v[i] = f();
        break;
      case FieldKind::Object:
        v.node = ref(objectCount_);
        break;
      case FieldKind::Component:
        v.node = ref(objectCount_);
        // Only a rough limit: the object named may not have been read yet, so the real component
        // count is compared later through componentRefs_.
        v.component = ref(1u << 20);
        if (v.node >= 0 && v.component >= 0) componentRefs_.emplace_back(v.node, v.component);
        break;
      case FieldKind::Record: {
        v.s = str();
        const std::uint64_t form = u();
        if (form == kSeenRecord) {
          // Shares the pointer, so two fields that named one record while packing name one record
          // again.
          v.record() = records_[index(records_.size(), "record")];
        } else if (form == kNewRecord) {
          if (!t.structInfo->createRecord) fail("record type " + t.structInfo->name + " cannot be created");
          std::shared_ptr<Reflected> r = t.structInfo->createRecord();
          // Added before its fields are read, as the writer numbered it before writing them;
          // otherwise nested records would shift the numbers.
          records_.push_back(r);
          std::vector<FieldAssignment> values;
          assignments(*t.structInfo, values);
          for (const FieldAssignment& a : values)
            applyFieldValue(*a.field->type, a.field->address(*r), a.value, nullptr, nullptr);
          v.record() = std::move(r);
        } else if (form != kNoRecord) {
          fail("a record value is damaged");
        }
        break;
      }
      case FieldKind::List:
        v.items().resize(count(static_cast<std::size_t>(end_ - p_)));
        for (FieldValue& item : v.items()) value(*t.element, item, name);
        break;
      case FieldKind::Struct:
        assignments(*t.structInfo, v.fields());
        break;
      case FieldKind::Operations:
        v.operations().resize(count(static_cast<std::size_t>(end_ - p_)));
        for (OperationDesc& d : v.operations()) {
          d.node = ref(objectCount_);
          d.component = str();
          d.operation = str();
        }
        break;
    }
  }

 public:
  std::size_t objectCount_ = kMaxObjects;  // references are checked against the object count once known

 private:
  const char* p_;
  const char* end_;
  const TypeRegistry& registry_;
  std::shared_ptr<Tables> t_;
  // In order of first appearance, so that a place in it equals the writer's number for the record.
  std::vector<std::shared_ptr<Reflected>> records_;
  std::vector<std::pair<int, int>> componentRefs_;  ///< (object, component) of every component value

  // What the builder takes on trust: a component reference names a component the object has; a pending
  // part is one whole subtree, with its component count and an order that frees each of its objects once.
  void check(const SceneDescription& out) {
    for (const auto& [node, k] : componentRefs_)
      if (static_cast<std::size_t>(k) >= out.objects[static_cast<std::size_t>(node)].components.size())
        fail("a component reference names a component its object does not have");
    std::vector<char> freed;
    for (const PendingPart& part : out.pendingParts) {
      const auto root = static_cast<std::size_t>(part.root), end = static_cast<std::size_t>(part.end);
      if (root >= end) fail("a pending part is empty");
      // An unread part's own objects are checked when it is read.
      if (!part.deferred) {
        std::size_t components = out.objects[root].components.size();
        for (std::size_t o = root + 1; o < end; ++o) {
          const int parent = out.objects[o].parent;
          if (parent < part.root || static_cast<std::size_t>(parent) >= o)
            fail("a pending part is not one subtree");
          components += out.objects[o].components.size();
        }
        if (components != part.components) fail("a pending part's component count is wrong");
      }
      // Only later objects need a look, as a parent always precedes its child. One that hangs
      // below the part from outside its range would mean the range is not the whole subtree.
      for (std::size_t o = end; o < out.objects.size(); ++o)
        if (out.objects[o].parent >= part.root && out.objects[o].parent < part.end)
          fail("a pending part is not one subtree");
      // The order numbers the objects below the top one from 0. With root 10 and end 14 it must
      // hold 0, 1 and 2, each once and in any order; the right size together with the duplicate
      // test below ensures that.
      if (part.releaseOrder.size() != end - root - 1) fail("a pending part's release order is wrong");
      freed.assign(part.releaseOrder.size(), 0);
      for (int o : part.releaseOrder) {
        if (static_cast<std::size_t>(o) >= freed.size() || freed[static_cast<std::size_t>(o)])
          fail("a pending part's release order is wrong");
        freed[static_cast<std::size_t>(o)] = 1;
      }
    }
  }
};

/// A pending part's bytes, read when the part is built.
class UnreadPart : public DeferredPart {
 public:
  UnreadPart(std::string deflated, std::size_t inflated, std::shared_ptr<Tables> tables,
             const TypeRegistry& registry, std::size_t recordsBefore, int root)
      : deflated_(std::move(deflated)),
        inflated_(inflated),
        tables_(std::move(tables)),
        registry_(registry),
        recordsBefore_(recordsBefore),
        root_(root) {}

  bool read(const SceneDescription& scene, std::vector<ObjectDesc>& objects,
            std::string& error) const override {
    const PendingPart* part = nullptr;
    // Finds the part by its top object's number in the scene given, so that scene must still list
    // the part with the same root.
    for (const PendingPart& p : scene.pendingParts)
      if (p.root == root_) part = &p;
    std::string bytes;
    if (!part) {
      error = "the part is not one of the scene's";
      return false;
    }
    if (!pack::inflateExact(deflated_, inflated_, bytes)) {
      error = "compact scene is damaged: a pending part does not inflate";
      return false;
    }
    Reader r(bytes, registry_, tables_);
    try {
      // Must come before part(), which may meet indexes to records the scene read earlier.
      r.startPart(recordsBefore_);
      r.part(scene, *part, objects);
    } catch (const Fault&) {
      error = "compact scene does not match this game: " + r.error;
      // The caller gets no half-read objects.
      objects.clear();
      return false;
    }
    return true;
  }

 private:
  std::string deflated_;
  std::size_t inflated_;
  std::shared_ptr<Tables> tables_;
  // Not a copy: the registry passed to read() must outlive each scene that still has unread parts.
  const TypeRegistry& registry_;
  std::size_t recordsBefore_;
  int root_;
};

// Defined down here because it needs the whole of UnreadPart, whose read() in turn needs the whole
// of Reader.
std::shared_ptr<const DeferredPart> Reader::unreadPart(std::string deflated, std::size_t inflated,
                                                       std::size_t recordsBefore, const PendingPart& part) {
  return std::make_shared<UnreadPart>(std::move(deflated), inflated, t_, registry_, recordsBefore, part.root);
}

}  // namespace

std::uint32_t checksum(std::string_view body) {
  // 64-bit multiply-rotate over little-endian words, folded to 32 bits: every bit of the body reaches the
  // result, a few instructions per 8 bytes (the archive's own CRC-32 already guards the stored bytes).
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ body.size();
  const auto* p = reinterpret_cast<const unsigned char*>(body.data());
  std::size_t n = body.size();
  // Builds a little-endian word from up to 8 bytes. It serves the tail and, on big-endian hosts,
  // the full words too, so that a scene packed on one machine passes on another.
  auto word = [](const unsigned char* q, std::size_t len) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < len; ++i) w |= static_cast<std::uint64_t>(q[i]) << (8 * i);
    return w;
  };
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = word(p, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  // The 0 to 7 bytes left make a last word with zeros on top; a 20-byte body gives two full words
  // and a tail of 4. The size mixed in at the start tells a body from the same body with zero
  // bytes added.
  h = (h ^ word(p, n)) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

std::string entryName(std::string_view scene) {
  return "scenes/" + std::string(scene) + ".scene";
}

bool write(const SceneDescription& scene, const std::vector<std::string>& layers,
           const std::vector<std::string>& defaultLayers, const RecordFields& records, std::string& out,
           std::string& error) {
  Writer w(records);
  // From here on the order is the one Reader::scene expects. The part ranges precede the objects
  // because the reader must know where a part starts before it gets there.
  w.str(scene.name);
  w.u(scene.objects.size());
  w.u(scene.pendingParts.size());
  for (const PendingPart& part : scene.pendingParts) {
    w.u(static_cast<std::uint64_t>(part.root));
    w.u(static_cast<std::uint64_t>(part.end));
    w.u(part.components);
    w.u(part.releaseOrder.size());
    for (int o : part.releaseOrder) w.u(static_cast<std::uint64_t>(o));
  }
  // Moves forward only, so the pending parts must be sorted by root and must not overlap.
  std::size_t nextPart = 0;
  for (std::size_t n = 0; n < scene.objects.size(); ++n) {
    const ObjectDesc& d = scene.objects[n];
    w.header(d);
    if (nextPart < scene.pendingParts.size() && scene.pendingParts[nextPart].root == static_cast<int>(n)) {
      // A pending part's objects as one run of bytes (its length first), so a read passes over them until
      // the part is built: the top object's components, then the others whole. The records it writes first
      // are its own: a read of the scene that passes over it does not know them.
      const PendingPart& part = scene.pendingParts[nextPart++];
      // At least one past the top object, so that the loop still moves forward if a part's range
      // is empty.
      const auto end = static_cast<std::size_t>(std::max(part.end, part.root + 1));
      // The run is written into an emptied body, as the writer appends nowhere else, and what came
      // before is put back afterwards.
      std::string outside = std::move(w.body);
      w.body.clear();
      const auto seen = w.recordsSeen();
      w.components(d);
      for (std::size_t k = n + 1; k < end && k < scene.objects.size(); ++k) {
        w.header(scene.objects[k]);
        w.components(scene.objects[k]);
      }
      std::string run = std::move(w.body);
      w.body = std::move(outside);
      // A part that writes a record first stays in line (a record read later, and named elsewhere too,
      // would be a second record where the scene has one).
      const bool inLine = w.recordsSeen().size() != seen.size();
      // The byte the reader looks at after the top object's header: 0 for a run in line, 1 for a
      // deflated one.
      w.body.push_back(inLine ? 0 : 1);
      if (inLine) {
        w.body += run;
      } else {
        // Deflated on its own: a read inflates the scene without the parts it passes over.
        w.restoreRecordsSeen(seen);
        std::string deflated;
        if (!pack::deflateRaw(run, deflated) && w.error.empty()) w.error = "a pending part does not deflate";
        // Two lengths: the first tells the reader how much must come out when inflating, the
        // second how many bytes to pass over.
        w.u(run.size());
        w.u(deflated.size());
        w.body += deflated;
      }
      n = end - 1;
      continue;
    }
    w.components(d);
  }
  // Checked before out is touched, so a failed write leaves the caller's string as it was.
  if (!w.error.empty()) {
    error = scene.name + ": " + w.error;
    return false;
  }
  // The layer names this scene gave beyond the engine's own, by the slot the read put them in.
  std::vector<std::pair<int, std::string>> named;
  // Slots that still have the engine's own name are left out, and the reader keeps their numbers
  // unchanged.
  for (std::size_t i = 0; i < layers.size() && i < 32; ++i)
    if (!layers[i].empty() && (i >= defaultLayers.size() || defaultLayers[i] != layers[i]))
      named.emplace_back(static_cast<int>(i), layers[i]);
  // Only now are the tables complete, since each object may add strings, types and fields.
  const std::string body = w.tablesAndBody(named);
  // The header puts the version at byte 8, the checksum at 12 and the body's length at 16;
  // checkHeader and read() fetch them from those places. The checksum covers the body alone.
  out.assign(kMagic, sizeof kMagic);
  pack::putU32(out, kVersion);
  pack::putU32(out, checksum(body));
  pack::putU64(out, body.size());
  out += body;
  return true;
}

// Looks at the size, the magic and the version only. The length and checksum are left to read(),
// so passing here does not mean the body is intact.
bool checkHeader(std::string_view bytes, std::string& error) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a compact scene";
    return false;
  }
  const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint32_t version = pack::getU32(h + 8);
  if (version != kVersion) {
    error = "compact scene format version " + std::to_string(version) + " (this game reads " +
            std::to_string(kVersion) + "); pack the content again";
    return false;
  }
  return true;
}

// Nothing in the body is decoded until its length and checksum match. Up to that point a failure
// leaves out as it was; a fault found later empties it.
bool read(std::string_view bytes, const TypeRegistry& registry,
          const std::function<int(std::string_view)>& layerIndex, SceneDescription& out, std::string& error) {
  if (!checkHeader(bytes, error)) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::uint64_t length = pack::getU64(h + 16);
  const std::string_view body = bytes.substr(kHeaderBytes);
  if (body.size() != length || checksum(body) != pack::getU32(h + 12)) {
    error =
        "compact scene is damaged: " + std::string(body.size() != length ? "its length" : "its checksum") +
        " does not match";
    return false;
  }
  out = SceneDescription{};
  Reader r(body, registry, std::make_shared<Tables>());
  try {
    r.tables(layerIndex);
    r.scene(out);
  } catch (const Fault&) {
    error = "compact scene does not match this game: " + r.error;
    out = SceneDescription{};
    return false;
  }
  return true;
}

// Fills in, in place, the parts the read passed over. It stops at the first failure: parts before
// that one are then complete and the rest are still unread.
bool readUnreadParts(SceneDescription& scene, std::string& error) {
  for (PendingPart& part : scene.pendingParts) {
    if (!part.deferred) continue;
    std::vector<ObjectDesc> objects;
    if (!part.deferred->read(scene, objects, error)) return false;
    const auto root = static_cast<std::size_t>(part.root);
    // Only the components are taken from the top object. Its header came with the scene, and
    // objects[0] has mere defaults there, which would wipe the name, parent and transform.
    scene.objects[root].components = std::move(objects[0].components);
    for (std::size_t k = 1; k < objects.size(); ++k) scene.objects[root + k] = std::move(objects[k]);
    // Marks the part as read, so a second call passes over it, and lets go of its bytes and its
    // share of the tables.
    part.deferred.reset();
  }
  return true;
}

bool addCompactScenes(const std::string& folderPath, const TypeRegistry& registry,
                      std::vector<pack::PackFile>& files, std::vector<std::string>& errors) {
  const ContentFolder folder(folderPath);
  // A folder without a scene list is not an error; it just adds no files.
  if (!folder.exists("scenes.json")) return true;
  nlohmann::json list;
  std::string why;
  if (!folder.readJson("scenes.json", list, why)) {
    errors.push_back(why);
    return false;
  }
  if (!list.is_array()) {
    errors.push_back("scenes.json: expected a list of scene names [\"Loader\", \"Level1\", ...]");
    return false;
  }
  // A scene's layer table starts as the engine's own, as in the game.
  const std::vector<std::string> defaultLayers = Engine().layerNames();
  // A bad scene does not end the loop, so one run reports the faults of all scenes. The good ones
  // are still added to files, so a caller must go by the result and not by what files holds.
  bool ok = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string() || !ContentFolder::isBareName(list[i].get_ref<const std::string&>())) {
      errors.push_back("scenes.json: [" + std::to_string(i) + "]: expected a scene name");
      ok = false;
      continue;
    }
    const std::string& name = list[i].get_ref<const std::string&>();
    // A fresh copy for each scene, so that layer names given by one scene do not reach the next.
    std::vector<std::string> layers = defaultLayers;
    ContentReader reader(folder, registry, &layers);
    // Asked for before the scene is read, because write() below gets the values of records from
    // this reader.
    reader.keepRecordFields();
    SceneDescription scene;
    if (!reader.readScene(name, scene)) {
      errors.insert(errors.end(), reader.errors().begin(), reader.errors().end());
      ok = false;
      continue;
    }
    // Must come before write(), which stores the pending parts as it finds them in the scene.
    planPendingParts(scene);
    pack::PackFile f;
    f.name = entryName(name);
    if (!write(
            scene, layers, defaultLayers, [&reader](const Reflected* r) { return reader.recordFields(r); },
            f.bytes, why)) {
      errors.push_back(why);
      ok = false;
      continue;
    }
    files.push_back(std::move(f));
  }
  return ok;
}

}  // namespace platform::compact
