#pragma once
// Routines: C++20 coroutines that wait and go on later, resumed by the engine once per
// frame after Update. A routine belongs to the component that started it and ends with
// that component's object (destroyed or deactivated). Waits:
//   co_await engine::NextFrame();                 // the next frame
//   co_await engine::WaitForSeconds(s);           // s seconds of game time (held while paused)
//   co_await engine::WaitForSecondsRealtime(s);   // s seconds of real time
//   co_await engine::WaitUntil([&]{ return ...; });
//   co_await SomeOtherRoutine();                  // runs it and waits for its end
// After every co_await the world has moved on: reach other objects through Ref<T>.
//
// Routine frames come from free lists kept per size (see RoutineFrames), so a routine
// started on every frame of a level costs no heap allocation once one of its size has
// ended before; waiting allocates nothing either, except a WaitUntil/WaitWhile whose
// condition is too big for std::function's own room.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// emcc's libc++ still keeps the coroutine support types under std::experimental; the
// compiler finds them through these names.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

using RoutineId = uint64_t;

enum class WaitKind { Start, Frame, GameTime, RealTime, Condition, Child };

struct RoutineStatus {
  bool done = false;
};

struct RoutineWait {
  WaitKind kind = WaitKind::Start;
  double until = 0.0;
  uint64_t frame = 0;  // frame in which the wait began; resumption is never in that frame
  // Condition: `condition()`, or `test(subject)` when a test is set (no std::function made).
  std::function<bool()> condition;
  bool (*test)(const void*) = nullptr;
  std::shared_ptr<const void> subject;
  std::shared_ptr<RoutineStatus> child;
};

/// The memory of routine frames: blocks in steps of 64 bytes up to 2 KiB, each size with a
/// free list that keeps what ended routines gave back (bigger frames use the heap).
/// Safe from any thread; the lists never give their blocks back to the heap.
namespace RoutineFrames {
void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;
}  // namespace RoutineFrames

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    // Made when another routine awaits this one; stopping or ending marks it done.
    std::shared_ptr<RoutineStatus> status;
    std::exception_ptr error;
    void* owner = nullptr;  // the component that runs it (set when started)

    static void* operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { RoutineFrames::Free(p, size); }
    void MarkDone() {
      if (status) status->done = true;
    }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : m_Handle(h) {}
  Routine(Routine&& o) noexcept : m_Handle(o.m_Handle) { o.m_Handle = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = o.m_Handle;
      o.m_Handle = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_Handle) m_Handle.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(m_Handle); }
  Handle Release() {
    Handle h = m_Handle;
    m_Handle = nullptr;
    return h;
  }

  /// Awaiting a routine from inside another runs it as a child on the same owner.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  Handle m_Handle;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  /// Waits until `t(s.get())` holds, keeping `s` alive meanwhile; allocates nothing.
  WaitUntil(bool (*t)(const void*), std::shared_ptr<const void> s) : test(t), subject(std::move(s)) {}
  std::function<bool()> condition;
  bool (*test)(const void*) = nullptr;
  std::shared_ptr<const void> subject;
  bool await_ready() const { return test ? test(subject.get()) : condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

struct WaitWhile {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return !condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

}  // namespace engine
