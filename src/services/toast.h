#pragma once
// The toast as the services see it. The screens draw the run's one toast (screens/Popup); it is
// declared here, beneath the screens, so that the ads manager can show one while the front
// screens, above the services, ask the ads manager for adverts.

#include <string>

namespace scopeline {

class Toast {
 public:
  enum class ToastLength { Normal = 0, Long = 1 };

  virtual ~Toast() = default;
  // Shows `content` for a short or a long while.
  virtual void ShowToastMessage(std::string content, ToastLength length) = 0;
};

// Told of every toast as it is shown (the console prints it).
class ToastObserver {
 public:
  virtual ~ToastObserver() = default;
  virtual void OnToast(Toast::ToastLength length, const std::string& shown) = 0;
};

// The run's toast and who hears it, kept by the engine (Engine::State<Toasts>()), so that
// nothing of one run's toast reaches another's.
struct Toasts {
  // The toast of the run while one lives: its owner sets this as it wakes and clears it as it
  // goes, so a dead toast is never reached.
  Toast* current = nullptr;
  // Set by the host for its front end; null for nobody. It must outlive the run or be replaced.
  ToastObserver* observer = nullptr;
};

}  // namespace scopeline
