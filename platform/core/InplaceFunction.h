#pragma once
// A callable stored inside the object itself: completion actions and per-step actions of tweens and
// other per-frame callbacks. It never allocates; a callable that does not fit in N bytes is refused at
// compile time (capture less, or capture a pointer to the state instead of the state).
#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform {

template <class Sig, std::size_t N = 48>
class InplaceFunction;

template <class R, class... Args, std::size_t N>
class InplaceFunction<R(Args...), N> {
 public:
  static constexpr std::size_t kCapacity = N;

  InplaceFunction() noexcept = default;
  InplaceFunction(std::nullptr_t) noexcept {}  // NOLINT: "no action" reads naturally as nullptr

  /// Stores a copy of `f` inline. Fails to compile when `f` is larger than N bytes or over-aligned.
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>>>
  InplaceFunction(F&& f) {  // NOLINT: implicit, so lambdas pass straight into onComplete(...)
    static_assert(sizeof(D) <= N, "callable too large for InplaceFunction: capture less or raise N");
    static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callable");
    static_assert(std::is_copy_constructible_v<D>, "InplaceFunction holds copyable callables only");
    ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
    ops_ = &opsFor<D>;
  }

  InplaceFunction(const InplaceFunction& o) : ops_(o.ops_) {
    if (ops_) ops_->copy(buf_, o.buf_);
  }
  InplaceFunction(InplaceFunction&& o) noexcept : ops_(o.ops_) {
    if (ops_) {
      ops_->move(buf_, o.buf_);
      o.reset();
    }
  }
  InplaceFunction& operator=(const InplaceFunction& o) {
    if (this != &o) {
      reset();
      if (o.ops_) {
        o.ops_->copy(buf_, o.buf_);
        ops_ = o.ops_;
      }
    }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& o) noexcept {
    if (this != &o) {
      reset();
      if (o.ops_) {
        o.ops_->move(buf_, o.buf_);
        ops_ = o.ops_;
        o.reset();
      }
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~InplaceFunction() { reset(); }

  /// Calls the stored callable; calling an empty function is a programmer error.
  R operator()(Args... args) const {
    assert(ops_ && "calling an empty InplaceFunction");
    return ops_->invoke(const_cast<unsigned char*>(buf_), std::forward<Args>(args)...);
  }
  explicit operator bool() const noexcept { return ops_ != nullptr; }
  bool operator==(std::nullptr_t) const noexcept { return ops_ == nullptr; }

  /// Drops the stored callable (its destructor runs).
  void reset() noexcept {
    if (ops_) {
      ops_->destroy(buf_);
      ops_ = nullptr;
    }
  }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*copy)(void*, const void*);
    void (*move)(void*, void*) noexcept;
    void (*destroy)(void*) noexcept;
  };
  template <class D>
  static R invokeImpl(void* p, Args&&... args) {
    return (*static_cast<D*>(p))(std::forward<Args>(args)...);
  }
  template <class D>
  static void copyImpl(void* dst, const void* src) {
    ::new (dst) D(*static_cast<const D*>(src));
  }
  template <class D>
  static void moveImpl(void* dst, void* src) noexcept {
    ::new (dst) D(std::move(*static_cast<D*>(src)));
  }
  template <class D>
  static void destroyImpl(void* p) noexcept {
    static_cast<D*>(p)->~D();
  }
  template <class D>
  static constexpr Ops opsFor{&invokeImpl<D>, &copyImpl<D>, &moveImpl<D>, &destroyImpl<D>};

  alignas(std::max_align_t) unsigned char buf_[N];
  const Ops* ops_ = nullptr;
};

/// A no-argument action (tween completion, a delayed step).
using Action = InplaceFunction<void()>;

}  // namespace platform
