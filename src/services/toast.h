#pragma once
// The toast as the services see it. The screens draw the run's one toast (screens/Popup); it is
// declared here, beneath the screens, so that the ads manager can show one while the front
// screens, above the services, ask the ads manager for adverts.

#include <string>

namespace scopeline {

class Toast {
 public:
  enum class ToastLength { Normal = 0, Long = 1 };

  // The toast of the run while one lives: its owner sets this as it wakes and clears it as it
  // goes, so a dead toast is never reached.
  static inline Toast* current = nullptr;

  virtual ~Toast() = default;
  // Shows `content` for a short or a long while.
  virtual void ShowToastMessage(std::string content, ToastLength length) = 0;
};

}  // namespace scopeline
