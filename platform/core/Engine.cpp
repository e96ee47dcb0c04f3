/*
 * Gives scene objects and components their life cycle and drives the frame. Objects live in slots
 * whose generation tells a current id from an old one. An attached component gets a creation
 * number and is enabled at once or when the open load batch closes; relist then decides which step
 * lists hold it. Destruction has phases: destroy queues an id, destroyImmediate runs the last
 * steps and releases the slots, and compactComponents frees memory once no walk can still point at
 * it. step ties these together: start steps, updates, late updates, destruction, end of frame,
 * render.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Engines in order of creation, the newest at the back being the current one. A function-local
// static exists from its first use, whatever the order of static initialisation.
std::vector<Engine*>& engineStack() {
  static std::vector<Engine*> stack;
  return stack;
}
}  // namespace

void Engine::insertSystem(std::unique_ptr<EngineSystem> s) {
  const int rank = static_cast<int>(s->order());
  // upper_bound puts a system behind those of equal rank, so equals keep their order of insertion:
  // with ranks 1, 3, 3, 5 a new 3 goes to index 3, just before the 5.
  auto at = std::upper_bound(
      systems_.begin(), systems_.end(), rank,
      [](int r, const std::unique_ptr<EngineSystem>& x) { return r < static_cast<int>(x->order()); });
  systems_.insert(at, std::move(s));
}

// The counter is shared by all engines of the process, so an id is handed out once and not once
// per engine.
std::size_t Engine::nextSystemId() {
  static std::size_t next = 0;
  return next++;
}

Engine::Engine() {
  // Each engine gets its own serial number, so that an id made by one engine never resolves in another.
  static std::atomic<uint32_t> lastSerial{0};
  // The result lies in 1 to 255 and is never 0: the first engine gets 0 % 255 + 1 = 1.
  serial_ = lastSerial++ % 255 + 1;
  slots_.resize(1);  // slot 0 means "none"
  slots_.reserve(4096);
  components_.reserve(4096);
  pendingDestroy_.reserve(256);
  scratchObjects_.reserve(256);
  // The names fill indexes 0 to 5 and the resize leaves the rest of the 32 empty. layerIndexIn
  // hands out empty entries from 8 up only, so 3, 6 and 7 stay unassigned.
  layerNames_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  layerNames_.resize(32);
  engineStack().push_back(this);
}

Engine::~Engine() {
  // Everything goes, kept objects too; components may still use systems in their destruction step.
  while (!roots_.empty()) destroyImmediate(*roots_.back());
  // Destroyed objects and components are still allocated here; they are freed while the systems
  // exist, since their destructors run in this call.
  compactComponents();
  systems_.clear();
  auto& st = engineStack();
  // Erased by value rather than popped, because engines need not be destroyed in reverse order of
  // creation.
  st.erase(std::remove(st.begin(), st.end(), this), st.end());
}

Engine& Engine::current() {
  Engine* e = currentOrNull();
  if (!e) {
    std::fprintf(stderr, "no engine is running: create a platform::Engine before using scene objects\n");
    std::abort();
  }
  return *e;
}

Engine* Engine::currentOrNull() {
  auto& st = engineStack();
  return st.empty() ? nullptr : st.back();
}

// Takes the slot released last, or grows the table. The slot holds no object until placeObject
// fills it, so a caller can keep slots now and build into them later through createObjectInSlot.
uint32_t Engine::reserveSlot() {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  assert(slot < (1u << 24) && "Engine: more than 16M object slots");
  return slot;
}

void Engine::releaseSlot(uint32_t slot) {
  Slot& s = slots_[slot];
  s.object = nullptr;
  // An id made before the release carries the older generation, so it does not match the slot even
  // after another object moves in.
  ++s.generation;
  freeSlots_.push_back(slot);
}

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  return placeObject(reserveSlot(), std::move(name), parent);
}

// The slot must come from reserveSlot and still be held by the caller. The assertion sees only
// that it is empty, which is also true of a slot on the free list.
SceneObject& Engine::createObjectInSlot(uint32_t slot, std::string name, SceneObject* parent) {
  assert(slot > 0 && slot < slots_.size() && !slots_[slot].object && "createObjectInSlot: not a kept slot");
  return placeObject(slot, std::move(name), parent);
}

// Sets aside a run of creation numbers for components built later. With nextOrder_ at 10 and a
// count of 3 it returns 10, the kept numbers are 10 to 12, and the next ordinary component gets
// 13.
uint64_t Engine::reserveOrder(std::size_t count) {
  const uint64_t first = nextOrder_;
  nextOrder_ += count;
  return first;
}

// The object owns the pending part until buildPending moves it out or destroyImmediate drops it.
// It must have no children or components yet.
void Engine::setPendingSubtree(SceneObject& obj, std::unique_ptr<PendingSubtree> pending) {
  assert(obj.children_.empty() && obj.components_.empty() && "a pending subtree replaces no built part");
  obj.pending_ = std::move(pending);
}

// Builds the kept part of an object on demand; without one it does nothing. The load batch holds
// back awake and onEnable until the whole part stands and the component list is in order again.
void Engine::buildPending(SceneObject& obj) {
  std::unique_ptr<PendingSubtree> p =
      std::move(obj.pending_);  // gone first: the build's own looks see the lists
  if (!p) return;
  assert(keptOrderEnd_ == 0 && "a pending subtree is built while another is");
  // Components attached by the build are appended from this index on, which makes it the border
  // between the two sorted runs merged below.
  const std::size_t before = components_.size();
  const bool startBeforeRender = startBeforeRender_;  // nothing of it is awake yet: it starts when it shows
  // While this range is open, onComponentAttached numbers from it instead of nextOrder_, so the
  // components sort as if built when the numbers were reserved.
  keptOrderNext_ = p->firstOrder;
  keptOrderEnd_ = p->firstOrder + p->componentCount;
  beginLoadBatch();
  p->build(*this, obj);
  // Closed before the batch ends, so components added by the awake steps get new numbers and not
  // leftovers of the kept range.
  keptOrderNext_ = keptOrderEnd_ = 0;
  startBeforeRender_ = startBeforeRender;
  // Made at their kept places in the creation order: the list of every component stays in that order.
  auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
  // Both runs are already ascending, so a merge is enough: 1, 2, 6, 7 followed by the kept 3, 4, 5
  // becomes 1 to 7.
  std::inplace_merge(components_.begin(), components_.begin() + static_cast<std::ptrdiff_t>(before),
                     components_.end(), byOrder);
  endLoadBatch();
}

// Gives the slot its object and links it last among its parent's children, or last among the
// roots. The id copies the slot's current generation. A child takes over its parent's active state
// directly; no steps are due, as it has no components yet.
SceneObject& Engine::placeObject(uint32_t slot, std::string name, SceneObject* parent) {
  ObjectId id{slot, serial_, slots_[slot].generation};
  auto* obj = new SceneObject(*this, id, std::move(name));
  slots_[slot].object = obj;
  ++liveObjects_;
  ++objectsCreated_;
  if (parent) {
    obj->parent_ = parent;
    parent->children_.push_back(obj);
    obj->activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(obj);
  }
  return *obj;
}

namespace {
// Pairs each original with its copy during one instantiate. A lookup that finds nothing returns
// nullptr, meaning the original lies outside the copied subtree.
struct CopyMap {
  std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
  std::vector<std::pair<const Component*, Component*>> components;
  SceneObject* object(const SceneObject* o) const {
    for (auto& p : objects)
      if (p.first == o) return p.second;
    return nullptr;
  }
  Component* component(const Component* c) const {
    for (auto& p : components)
      if (p.first == c) return p.second;
    return nullptr;
  }
};

// Copies an object before its children, so each child has a parent to attach to. outRoot is set by
// the outermost call only, because it is no longer null in the nested ones.
void copySubtree(Engine& e, const SceneObject& src, SceneObject* parent, CopyMap& map,
                 SceneObject*& outRoot) {
  SceneObject& dst = e.createObject(src.name(), parent);
  if (!outRoot) outRoot = &dst;
  dst.setTag(src.tag());
  dst.setLayer(src.layer());
  dst.setScreenSpace(src.isScreenSpace());
  dst.setLocalPosition(src.localPosition());
  dst.setLocalRotation(src.localRotation());
  dst.setLocalScale(src.localScale());
  dst.setSize(src.size());
  dst.setAnchors(src.anchorMin(), src.anchorMax());
  dst.setPivot(src.pivot());
  // Done before the components are added, so they are attached to an object that is already
  // inactive.
  if (!src.activeSelf()) dst.setActive(false);
  map.objects.push_back({&src, &dst});
  for (std::size_t i = 0; i < src.componentCount(); ++i) {
    const Component* c = src.componentAt(i);
    if (!c->type().cloneTo) {
      log::warning("copy of '" + src.path() + "': component " + c->type().name +
                   " cannot be copied; skipped");
      continue;
    }
    Component* copy = c->type().cloneTo(*c, dst);
    map.components.push_back({c, copy});
  }
  for (SceneObject* ch : src.children()) copySubtree(e, *ch, &dst, map, outRoot);
}

// Redirects references that point into the copied subtree to the matching copies, descending
// through lists and structs. References to outside objects, and empty ones, stay as cloned: a
// copied door still names the shared key outside it, but its own copied hinge.
void remapValue(const TypeDesc& t, void* p, const CopyMap& map) {
  switch (t.kind) {
    case FieldKind::Object: {
      auto* ref = static_cast<ObjectRef*>(p);
      if (SceneObject* to = map.object(ref->get())) *ref = ObjectRef(to);
      break;
    }
    case FieldKind::Component: {
      SceneObject* o = t.componentObject(p);
      if (!o) break;
      SceneObject* to = map.object(o);
      if (!to) break;
      // Same component of the copy: the target type found first on the copied object.
      Component* c = t.componentFind(*to);
      t.componentAssign(p, to, c);
      break;
    }
    case FieldKind::Operations: {
      auto* ops = static_cast<OperationList*>(p);
      for (auto& b : ops->bindings)
        if (SceneObject* to = map.object(b.target.get())) b.target = ObjectRef(to);
      break;
    }
    case FieldKind::List: {
      std::size_t n = t.listSize(p);
      for (std::size_t i = 0; i < n; ++i) remapValue(*t.element, t.listAt(p, i), map);
      break;
    }
    case FieldKind::Struct: {
      Reflected* r = t.structAsReflected(p);
      t.structInfo->forEachField([&](const FieldInfo& f) { remapValue(*f.type, f.address(*r), map); });
      break;
    }
    default:
      break;
  }
}
}  // namespace

// The copy runs in two passes because a field may refer to an object copied later, such as a
// following sibling; the map must be complete before remapping. The batch delays awake until then,
// so no copy wakes with references into the original.
SceneObject& Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  beginLoadBatch();
  CopyMap map;
  SceneObject* root = nullptr;
  copySubtree(*this, original, parent, map, root);
  for (auto& entry : map.components) {
    auto* dst = entry.second;  // a named variable, not a structured binding: lambdas may capture it in C++20
    dst->type().forEachField([&](const FieldInfo& f) { remapValue(*f.type, f.address(*dst), map); });
  }
  endLoadBatch();
  return *root;
}

// Only queues the object: it keeps running until flushDestroyed reaches it. The flag makes a
// second request in the meantime a no-op.
void Engine::destroy(SceneObject& obj) {
  if (obj.pendingDestroy_) return;
  obj.pendingDestroy_ = true;
  pendingDestroy_.push_back(obj.id_);
}

// Index of the first entry whose order is not below the given one, or the size if there is none.
// For orders 2, 5, 9 it gives 1 for 5, 2 for 6 and 3 for 10.
std::size_t Engine::StepList::lowerBound(uint64_t order) const {
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (items_[mid].order < order)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Adds a component at its creation-order place. Its listed_ bit tells whether it counts as listed,
// so a repeated call changes nothing.
void Engine::StepList::put(Component& c) {
  if (c.listed_ & bit_) return;
  c.listed_ = static_cast<uint8_t>(c.listed_ | bit_);
  const std::size_t at = lowerBound(c.order_);
  if (at < items_.size() && items_[at].component == &c) return;  // still there, taken off during this walk
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{c.order_, &c});
  // An insertion at or before the cursor pushes the current entry up by one. The cursor follows
  // it: at 3 with an insertion at 1, it becomes 4 and still names the same component.
  if (walking_ && at <= cursor_) ++cursor_;
}

// Clears the bit at once but leaves the entry in place during a walk. From then on the bit, not
// the entry, says whether the component is listed.
void Engine::StepList::take(Component& c) {
  if (!(c.listed_ & bit_)) return;
  c.listed_ = static_cast<uint8_t>(c.listed_ & ~bit_);
  if (walking_) {
    holes_ = true;  // swept when the walk ends, so the walk's position stays right
    return;
  }
  const std::size_t at = lowerBound(c.order_);
  if (at < items_.size() && items_[at].component == &c)
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Removes entries whose bit is clear; one taken off and put back during the walk has its bit again
// and stays. It reads the components themselves, so it has to run before their memory is freed.
void Engine::StepList::sweep() {
  const uint8_t bit = bit_;
  items_.erase(std::remove_if(items_.begin(), items_.end(),
                              [bit](const Item& i) { return !(i.component->listed_ & bit); }),
               items_.end());
  holes_ = false;
}

// Brings the three step lists in line with the component's flags, and must be called after a
// change to any of them. An awoken component is either waiting in starting_ or, once started, on
// the lists for the steps it overrides. put and take ignore calls that change nothing, so calling
// it too often does no harm.
void Engine::relist(Component& c) {
  const bool live = !c.destroyed_ && c.enabled_ && c.object_ && c.object_->activeInHierarchy_;
  const unsigned steps = c.frameSteps();
  if (live && c.awoken_ && !c.started_)
    starting_.put(c);
  else
    starting_.take(c);
  if (live && c.started_ && (steps & kStepUpdate))
    updating_.put(c);
  else
    updating_.take(c);
  if (live && c.started_ && (steps & kStepLateUpdate))
    lateUpdating_.put(c);
  else
    lateUpdating_.take(c);
}

void Engine::relistComponents(const std::vector<SceneObject*>& objects) {
  for (SceneObject* o : objects)
    for (auto& c : o->components_) relist(*c);
}

// Wakes a component once and enables it if that is due. A disabled component on an active object
// still gets awake, but not onEnable.
void Engine::runEnable(Component& c) {
  if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    relist(c);
    c.awake();
  }
  // Everything is checked again because awake may have disabled or destroyed the component or
  // hidden its object.
  if (c.enabled_ && !c.enableCalled_ && !c.destroyed_ && c.object_->activeInHierarchy()) {
    // Set before the step, so a nested activation caused by onEnable does not run it a second
    // time.
    c.enableCalled_ = true;
    c.onEnable();
  }
}

// Runs onDisable only as the counterpart of an earlier onEnable, so a component that was never
// enabled, or is already disabled, gets none.
void Engine::runDisable(Component& c) {
  if (c.enableCalled_) {
    c.enableCalled_ = false;
    c.onDisable();
  }
}

void Engine::runAwakeAndEnable(SceneObject& obj) {
  // Index loop: a step may add components to this object.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) runEnable(*obj.components_[i]);
}

// Numbers the component from the kept range while buildPending has one open, otherwise from
// nextOrder_, then runs its first steps or leaves them to the open batch.
void Engine::onComponentAttached(Component& c) {
  c.order_ = keptOrderNext_ < keptOrderEnd_ ? keptOrderNext_++ : nextOrder_++;
  components_.push_back(&c);
  // The start steps of this frame have already run; the flag makes step run them once more before
  // Render.
  if (stage_ == FrameStage::EndOfFrame) startBeforeRender_ = true;
  if (loadBatchDepth_ > 0) {
    loadBatch_.push_back(&c);
    return;
  }
  runEnable(c);
}

// Batches nest, and only the outermost close runs the collected steps. An instantiate inside a
// larger load thus goes from depth 2 to 1 and leaves its components to the outer batch.
void Engine::beginLoadBatch() {
  ++loadBatchDepth_;
}

void Engine::endLoadBatch() {
  assert(loadBatchDepth_ > 0 && "endLoadBatch without beginLoadBatch");
  if (--loadBatchDepth_ > 0) return;
  std::vector<Component*> batch;
  // Emptied by swap before any step runs, so a step that opens a batch of its own collects into a
  // fresh list.
  batch.swap(loadBatch_);
  // Components added by these steps run their own steps at once (the batch is closed).
  for (Component* c : batch)
    if (!c->destroyed_) runEnable(*c);
}

// Lends one set of lists per nesting depth and reuses it in later calls. The sets are held by
// pointer, so growing scratch_ for a deeper call does not move the lists an outer call is still
// using.
Engine::Scratch& Engine::enterScratch() {
  if (scratchDepth_ == scratch_.size()) scratch_.push_back(std::make_unique<Scratch>());
  Scratch& s = *scratch_[scratchDepth_++];
  s.objects.clear();
  s.more.clear();
  s.refs.clear();
  return s;
}

// Applies a change of active state to a subtree: step lists first, then all onDisable steps, then
// awake and onEnable.
void Engine::onActivationChanged(SceneObject& root, bool wasActive) {
  (void)wasActive;
  ++hierarchyChanges_;
  bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
  ScratchLevel level(*this);  // this call's lists stay its own while the steps below show or hide others
  std::vector<SceneObject*>& on = level.lists.objects;
  std::vector<SceneObject*>& off = level.lists.more;
  root.collectActivationChanges(parentActive, on, off);
  relistComponents(on);
  relistComponents(off);
  if (loadBatchDepth_ > 0) {
    for (SceneObject* o : off)
      for (auto& c : o->components_) runDisable(*c);
    return;  // the batch runs awake / onEnable when it closes
  }
  std::vector<ObjectRef>& refs = level.lists.refs;
  // Handles instead of pointers, because the steps below may destroy objects of this list. Each is
  // also checked for being active again, since an earlier step may have hidden it.
  refs.assign(on.begin(), on.end());
  for (SceneObject* o : off)
    for (std::size_t i = 0; i < o->components_.size(); ++i) runDisable(*o->components_[i]);
  for (ObjectRef& r : refs)
    if (SceneObject* o = r.get())
      if (o->activeInHierarchy()) runAwakeAndEnable(*o);
}

// Expects parent_ to hold the new parent already. A former root leaves the root list and a new one
// joins at its end.
void Engine::onParentChanged(SceneObject& obj, SceneObject* oldParent) {
  if (!oldParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
  if (!obj.parent_) roots_.push_back(&obj);
  bool wasActive = obj.activeInHierarchy_;
  bool parentActive = obj.parent_ ? obj.parent_->activeInHierarchy_ : true;
  // Steps run only if the effective state differs: an active object moved under a hidden parent
  // was true and becomes false, while one moved between two active parents triggers nothing.
  if ((parentActive && obj.activeSelf_) != wasActive) onActivationChanged(obj, wasActive);
}

// Finds active objects only. With a slash, the first part must be the name of a root and findChild
// gets the rest: "Menu/Panel/Title" looks for "Panel/Title" under the root "Menu". Without one,
// the whole tree is searched depth first.
SceneObject* Engine::find(std::string_view name) const {
  if (name.find('/') != std::string_view::npos) {
    std::size_t slash = name.find('/');
    for (SceneObject* r : roots_)
      if (r->activeInHierarchy() && r->name() == name.substr(0, slash))
        if (SceneObject* f = r->findChild(name.substr(slash + 1)); f && f->activeInHierarchy()) return f;
    return nullptr;
  }
  std::vector<SceneObject*>& stack = findStack_;  // kept between calls: a find allocates nothing
  stack.clear();
  // Pushed in reverse so the first root, and below the first child, is popped first; among equal
  // names the earliest in hierarchy order wins.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // Skipping an object skips everything below it too, as its children are never pushed.
    if (!o->activeInHierarchy() || o->pendingDestroy_) continue;
    if (o->name() == name) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

SceneObject* Engine::findIncludingInactive(std::string_view name) const {
  for (SceneObject* r : roots_)
    if (SceneObject* f = r->findInSubtree(name)) return f;
  return nullptr;
}

// The mark goes on the root, because unloadSceneObjects looks at roots only; the whole tree around
// the object is kept with it.
void Engine::keepAcrossScenes(SceneObject& obj) {
  SceneObject* root = &obj;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

// Roots are collected first, since destroyImmediate erases from roots_. They are then held as
// handles, because the destruction step of one root may destroy another.
void Engine::unloadSceneObjects() {
  std::vector<SceneObject*> doomed;
  for (SceneObject* r : roots_)
    if (!r->persistent_) doomed.push_back(r);
  std::vector<ObjectRef> refs(doomed.begin(), doomed.end());
  for (ObjectRef& r : refs)
    if (SceneObject* o = r.get()) destroyImmediate(*o);
}

// Runs onDestroy on a parent before its children, and only for components that have awoken.
// destroyed_ is set later by destroyImmediate, so during these steps the subtree's other
// components do not yet read as destroyed.
void Engine::runDestroyed(SceneObject& obj) {
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    if (c.awoken_) c.onDestroy();
  }
  for (std::size_t i = 0; i < obj.children_.size(); ++i) runDestroyed(*obj.children_[i]);
}

void Engine::destroyImmediate(SceneObject& obj) {
  // An object already destroyed no longer resolves, so a second call for it ends here.
  if (!resolve(obj.id())) return;
  ++hierarchyChanges_;
  // Becomes-inactive steps of the subtree, then destruction steps.
  ScratchLevel level(*this);
  std::vector<SceneObject*>& all = level.lists.objects;
  std::vector<SceneObject*>& stack = level.lists.more;
  // Flattens the subtree with each parent ahead of its children. The stack takes the last child
  // first: a root with children A and B gives root, B, A. Slots are released in this same order.
  stack.push_back(&obj);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    for (SceneObject* c : o->children_) stack.push_back(c);
  }
  for (SceneObject* o : all)
    for (std::size_t i = 0; i < o->components_.size(); ++i) runDisable(*o->components_[i]);
  runDestroyed(obj);
  // Systems hear of each component and object while the ids still resolve and the memory is
  // intact. relist then sees destroyed_ and takes the component off every step list.
  for (SceneObject* o : all) {
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      for (auto& s : systems_) s->onComponentDestroyed(*c);
      c->destroyed_ = true;
      relist(*c);
    }
    for (auto& s : systems_) s->onObjectDestroyed(*o);
  }
  // Detach and make every handle read absent now; memory goes at the next safe point.
  if (obj.parent_) {
    auto& v = obj.parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), &obj), v.end());
    obj.parent_ = nullptr;
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &obj), roots_.end());
  }
  for (SceneObject* o : all) {
    releaseSlot(o->id_.slot);
    --liveObjects_;
    // A part never built frees the slots kept for it just where its built objects would have.
    if (o->pending_) {
      for (uint32_t slot : o->pending_->releaseOrder) releaseSlot(slot);
      o->pending_.reset();
    }
  }
  // Only the top object is noted, since freeObject reaches the rest through children_, which stay
  // linked inside the subtree.
  scratchObjects_.push_back(&obj);
  componentsDirty_ = true;
}

// Frees children before their parent, and clears the list so the parent is not deleted while
// holding pointers to freed objects.
void Engine::freeObject(SceneObject* obj) {
  for (SceneObject* c : obj->children_) freeObject(c);
  obj->children_.clear();
  delete obj;
}

// Must not run while a step of a destroyed component is still on the call stack, as it frees that
// component's memory; step calls it between stages.
void Engine::compactComponents() {
  if (!componentsDirty_) return;
  // Both lists are filtered before anything is freed, because the test reads destroyed_ from the
  // components themselves.
  components_.erase(
      std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->destroyed_; }),
      components_.end());
  loadBatch_.erase(
      std::remove_if(loadBatch_.begin(), loadBatch_.end(), [](Component* c) { return c->destroyed_; }),
      loadBatch_.end());
  for (SceneObject* o : scratchObjects_) freeObject(o);
  scratchObjects_.clear();
  componentsDirty_ = false;
}

void Engine::flushDestroyed() {
  // Ids, not pointers: an object freed as part of an ancestor reads as absent. Destruction steps may
  // schedule more destruction; those are handled in the same pass.
  while (!pendingDestroy_.empty()) {
    destroyIds_.clear();
    // The swap leaves pendingDestroy_ empty for requests made during this round; the outer loop
    // takes them up in the next.
    destroyIds_.swap(pendingDestroy_);
    for (std::size_t i = 0; i < destroyIds_.size(); ++i)
      if (SceneObject* o = resolve(destroyIds_[i])) destroyImmediate(*o);
  }
}

void Engine::runStartSteps() {
  starting_.walk(nextOrder_, [this](Component& c) {
    // Marked and relisted before start runs, so the component has moved from starting_ to its
    // update lists by the time step walks them in this frame.
    c.started_ = true;
    relist(c);
    c.start();
  });
}

// Gives one stage to every system in rank order, by index because onStage may add systems.
void Engine::stageAll(FrameStage s) {
  stage_ = s;
  for (std::size_t i = 0; i < systems_.size(); ++i) {
    EngineSystem* current = systems_[i].get();
    // If a system is inserted at index 1 while the one at 2 runs, the running one moves to 3.
    // Continuing from 3 keeps it from getting the stage twice; the newcomer, being of lower rank,
    // is first called in the next stage.
    current->onStage(s);
    // A system created during its stage step is inserted at its rank; keep walking from this one.
    if (i >= systems_.size() || systems_[i].get() != current)
      for (std::size_t j = 0; j < systems_.size(); ++j)
        if (systems_[j].get() == current) i = j;
  }
}

void Engine::step(float dt) {
  // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0
  // along with negative values.
  if (!(dt >= 0.f)) dt = 0.f;
  if (dt > time_.maxDeltaTime) dt = time_.maxDeltaTime;
  time_.frameDeltaTime = dt;
  // sessionTime runs on while the game clock is stopped; time advances by deltaTime, which is 0
  // then.
  time_.sessionTime += dt;
  time_.deltaTime = time_.gameClockStopped ? 0.f : dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  stageAll(FrameStage::Input);
  stageAll(FrameStage::Triggers);

  // Set by hand because the component steps run outside stageAll, and code such as
  // onComponentAttached and setGameClockStopped reads stage_.
  stage_ = FrameStage::Update;
  runStartSteps();
  updating_.walk(nextOrder_, [](Component& c) { c.update(); });
  stageAll(FrameStage::Update);
  stageAll(FrameStage::Routines);
  stageAll(FrameStage::Tweens);

  stage_ = FrameStage::Late;
  lateUpdating_.walk(nextOrder_, [](Component& c) { c.lateUpdate(); });
  stageAll(FrameStage::Late);

  stage_ = FrameStage::Destroy;
  flushDestroyed();
  stageAll(FrameStage::Destroy);
  compactComponents();

  // A scene change here can destroy and create objects after the Destroy stage, so the flush and
  // the compaction are repeated before Render.
  stageAll(FrameStage::EndOfFrame);
  flushDestroyed();
  compactComponents();
  if (startBeforeRender_) {
    // A scene loaded at the end of this frame is drawn for the first time with its start steps done
    // (level layout, colours, wallet): never one frame of a scene that has not set itself up.
    startBeforeRender_ = false;
    runStartSteps();
    flushDestroyed();
    compactComponents();
  }

  stageAll(FrameStage::Render);
  // Between frames the stage reads as Update, so components attached there do not count as
  // end-of-frame arrivals.
  stage_ = FrameStage::Update;
}

// During Input no game step has used this frame's time yet, so the change applies to the frame at
// once: with time moved from 10.00 to 10.02, stopping puts it back to 10.00. In any other stage it
// takes effect with the next step.
void Engine::setGameClockStopped(bool stopped) {
  if (stopped == time_.gameClockStopped) return;
  time_.gameClockStopped = stopped;
  if (stage_ != FrameStage::Input) return;
  if (stopped) {
    time_.time -= time_.deltaTime;
    time_.deltaTime = 0.f;
  } else {
    time_.deltaTime = time_.frameDeltaTime;
    time_.time += time_.deltaTime;
  }
}

void Engine::applicationQuit() {
  // The count is fixed beforehand, so components added by quit steps are not called; the second
  // bound guards against the list getting shorter.
  std::size_t n = components_.size();
  for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->destroyed_ && c->awoken_) c->onApplicationQuit();
  }
  // Systems quit after the components, whose quit steps can therefore still use them.
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->onApplicationQuit();
  flushDestroyed();
  compactComponents();
}

// Tells awoken components only, including disabled ones and those on hidden objects.
void Engine::applicationPause(bool paused) {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    if (!c->destroyed_ && c->awoken_) c->onApplicationPause(paused);
  }
}

int Engine::layerIndex(std::string_view name) {
  return layerIndexIn(layerNames_, name);
}

// Returns the index of a known name or claims the first empty entry from 8 up. In the 32-entry
// table the first new name gets 8 and the 24th gets 31; after that the result is -1.
int Engine::layerIndexIn(std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  for (std::size_t i = 8; i < names.size(); ++i)
    if (names[i].empty()) {
      names[i] = std::string(name);
      return static_cast<int>(i);
    }
  return -1;
}

// An index outside the table gives an empty view, as does an entry without a name. The view points
// into the table and does not own its text.
std::string_view Engine::layerName(int index) const {
  if (index < 0 || index >= static_cast<int>(layerNames_.size())) return {};
  return layerNames_[static_cast<std::size_t>(index)];
}

}  // namespace platform
