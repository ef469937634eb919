#pragma once
// Delayed tasks: "wait a number of seconds of game time, then act", written as coroutines.
//
//   Task GameManager::waitGameOver() {
//     ShowInterstitial();
//     co_await Wait(0.02f);
//     pnGameOver->SetActive(true);
//   }
//
// A task belongs to the component that started it (Component::StartCoroutine). It runs at once
// up to its first Wait, and is resumed by the engine in the frame step for delayed tasks once its
// wait has passed on the scaled clock. It ends with its owner: when the owner's object is
// deactivated or destroyed, and so when the owner's scene ends.

#include <coroutine>
#include <exception>
#include <utility>

namespace scopeline {

class Task {
 public:
  struct promise_type {
    float waitSeconds = 0.0f;  // set by the Wait the coroutine is suspended on
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the engine's scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// Suspends the task for `seconds` of scaled game time.
struct Wait {
  // Spelled out rather than left to aggregate initialisation from parentheses, which not every
  // compiler the game is built with accepts.
  constexpr explicit Wait(float waitFor) noexcept : seconds(waitFor) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
  void await_resume() const noexcept {}
};

}  // namespace scopeline
