/*
 * Pins down how HandlerList behaves when it is raised, changed or copied, including changes made
 * by its own handlers. Listener handlers append to one shared call log, so most tests compare that
 * log with the exact expected order. Each raise works on a snapshot of the registrations, which is
 * why additions and removals made inside a handler show up only in the next raise. Tally covers
 * the allocation test, where writing strings to a log would itself use the heap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/actions/HandlerList.h"
#include "support/AllocationCounter.h"
#include "../support/FrameworkTestSupport.h"

using platform::Engine;
using Reusable::Actions::HandlerList;

namespace {

// A subscriber that writes its name into a shared call log; some handlers change the list mid-raise.
class Listener : public platform::Component {
  SKILLET_COMPONENT(Listener)
 public:
  // Borrowed from the fixture and filled in by make(). The handlers use these pointers unchecked,
  // so a Listener added another way must have them set before a raise reaches it.
  std::vector<std::string>* calls = nullptr;
  HandlerList<>* list = nullptr;
  HandlerList<int>* intList = nullptr;
  int nestedRaises = 0;

  void Hit() { calls->push_back(object().name()); }
  void Other() { calls->push_back(object().name() + ".other"); }
  void RemoveSelfOnce() {
    calls->push_back(object().name());
    // Takes out one registration per call, so a component added twice needs two calls before it is
    // off the list.
    list->remove<&Listener::RemoveSelfOnce>(*this);
  }
  void AddHitDuringRaise() {
    calls->push_back(object().name());
    list->add<&Listener::Hit>(*this);
  }
  void Value(int v) { calls->push_back(object().name() + "=" + std::to_string(v)); }
  void RaiseAgain(int v) {
    calls->push_back(object().name() + "=" + std::to_string(v));
    // The count is tested before it is lowered. Starting from 2, values v and v + 1 raise again,
    // and v + 2 finds 0 and stops the recursion.
    if (nestedRaises-- > 0) intList->raise(v + 1);
  }
};
const platform::TypeInfo& Listener::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<Listener>("Listener").build();
  return info;
}

// Counts calls without touching the heap; one handler raises the list again, one level deep.
class Tally : public platform::Component {
  SKILLET_COMPONENT(Tally)
 public:
  HandlerList<>* list = nullptr;
  int n = 0;
  bool inside = false;
  void Add() { ++n; }
  void AddAndRaiseOnce() {
    // The nested call returns here without counting, which ends the recursion at depth two and
    // leaves n to Add alone.
    if (inside) return;
    inside = true;
    list->raise();
    inside = false;
  }
};
const platform::TypeInfo& Tally::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<Tally>("Tally").build();
  return info;
}

struct HandlerListTest : ::testing::Test {
  Engine engine;
  std::vector<std::string> calls;
  HandlerList<> list;
  HandlerList<int> intList;
  Listener& make(const std::string& name) {
    Listener& l = fwtest::addOn<Listener>(engine, name);
    l.calls = &calls;
    l.list = &list;
    l.intList = &intList;
    return l;
  }
  using Names = std::vector<std::string>;
};

}  // namespace

TEST_F(HandlerListTest, RaiseOnEmptyListDoesNothing) {
  list.raise();
  intList.raise(3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(HandlerListTest, RaiseCallsInOrderAndPassesTheArgument) {
  Listener& a = make("A");
  Listener& b = make("B");
  // B is registered first although A was created first, so the expected "B=7, A=7" shows that
  // registration order decides.
  intList.add<&Listener::Value>(b);
  intList.add<&Listener::Value>(a);
  intList.raise(7);
  EXPECT_EQ(calls, (Names{"B=7", "A=7"}));
}

TEST_F(HandlerListTest, DoubleRegistrationIsCalledTwiceAndRemovalTakesTheLastAddedOccurrence) {
  Listener& a = make("A");
  Listener& b = make("B");
  list.add<&Listener::Hit>(a);
  list.add<&Listener::Hit>(b);
  list.add<&Listener::Hit>(a);
  list.add<&Listener::Other>(a);
  list.raise();
  EXPECT_EQ(calls, (Names{"A", "B", "A", "A.other"}));
  EXPECT_EQ(list.count<&Listener::Hit>(a), 2);

  calls.clear();
  list.remove<&Listener::Hit>(a);  // the third entry goes, not the first
  list.raise();
  EXPECT_EQ(calls, (Names{"A", "B", "A.other"}));

  calls.clear();
  // The list is now A.Hit, B.Hit, A.Other, so this call takes A's one remaining Hit and the next
  // finds none.
  list.remove<&Listener::Hit>(a);
  list.remove<&Listener::Hit>(a);  // absent now: nothing happens
  // Removal matches method and object together: B is registered with Hit, and Other is registered
  // for A, but neither entry fits this pair.
  list.remove<&Listener::Other>(b);  // a pair never added
  list.raise();
  EXPECT_EQ(calls, (Names{"B", "A.other"}));
}

TEST_F(HandlerListTest, RemovalDuringARaiseTakesEffectFromTheNextRaise) {
  // A hide-on-event component added twice deactivates itself on the first call.
  Listener& a = make("A");
  Listener& b = make("B");
  list.add<&Listener::RemoveSelfOnce>(a);
  list.add<&Listener::Hit>(b);
  list.add<&Listener::RemoveSelfOnce>(a);
  // A's first call removes the third entry, yet the snapshot still calls it. That second call
  // removes the first entry, leaving only B.
  list.raise();
  EXPECT_EQ(calls, (Names{"A", "B", "A"})) << "the second registration is still called in this raise";
  EXPECT_EQ(list.size(), 1u) << "each call removed one registration";

  Listener& c = make("C");
  calls.clear();
  list.add<&Listener::RemoveSelfOnce>(c);
  list.add<&Listener::RemoveSelfOnce>(c);
  list.raise();
  list.raise();
  // The first raise gives B, C, C and the second gives B alone, because C's two calls used up both
  // of its registrations.
  EXPECT_EQ(calls, (Names{"B", "C", "C", "B"})) << "later raises call it no more";
}

TEST_F(HandlerListTest, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
  Listener& a = make("A");
  list.add<&Listener::AddHitDuringRaise>(a);
  list.raise();
  EXPECT_EQ(calls, (Names{"A"}));
  calls.clear();
  list.raise();
  // The second A comes from the Hit added in the first raise. This raise has added one more Hit,
  // which again does not run until the next.
  EXPECT_EQ(calls, (Names{"A", "A"}));
}

TEST_F(HandlerListTest, NestedRaiseWorksOnItsOwnSnapshot) {
  Listener& a = make("A");
  Listener& b = make("B");
  a.nestedRaises = 2;
  intList.add<&Listener::RaiseAgain>(a);
  intList.add<&Listener::Value>(b);
  // B logs the argument of the raise it belongs to, so its values come out as 3, 2, 1 while the
  // nested raises unwind.
  intList.raise(1);
  // Each nested raise finishes before the outer one goes on to B.
  EXPECT_EQ(calls, (Names{"A=1", "A=2", "A=3", "B=3", "B=2", "B=1"}));
}

TEST_F(HandlerListTest, DestroyedSubscriberIsSkippedAndDropped) {
  Listener& a = make("A");
  Listener& b = make("B");
  list.add<&Listener::Hit>(a);
  list.add<&Listener::Hit>(b);
  engine.destroy(a.object());
  list.raise();
  EXPECT_EQ(calls, (Names{"A", "B"})) << "still alive until the end of the frame";
  engine.step(fwtest::kDt);
  calls.clear();
  list.raise();
  EXPECT_EQ(calls, (Names{"B"}));
  // The dead entry has left the list and is not merely passed over, so destroyed subscribers do
  // not pile up.
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(HandlerListTest, CopyStartsWithoutSubscribers) {
  Listener& a = make("A");
  list.add<&Listener::Hit>(a);
  // Subscriptions stay with the original list; a copied owner has to register its own handlers.
  HandlerList<> copy(list);
  EXPECT_TRUE(copy.empty());
  copy.raise();
  EXPECT_TRUE(calls.empty());
}

TEST_F(HandlerListTest, SteadyRaisesAllocateNothing) {
  Tally& t = fwtest::addOn<Tally>(engine, "T");
  t.list = &list;
  list.add<&Tally::Add>(t);
  list.add<&Tally::AddAndRaiseOnce>(t);
  list.add<&Tally::Add>(t);
  list.raise();  // the first raise sizes the snapshot buffers of both depths
  // Read after the warm-up raise, so the buffers' first growth is not counted against the loop.
  const uint64_t before = testsupport::allocationCount();
  for (int i = 0; i < 100; ++i) list.raise();
  EXPECT_EQ(testsupport::allocationCount(), before);
  // One outer raise adds 4: two Add entries directly, and the same two again in the nested raise.
  // With the warm-up there are 101 raises, so n is 404.
  EXPECT_EQ(t.n, 101 * 4);
}
