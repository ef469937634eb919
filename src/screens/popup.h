#pragma once
// The toast, timed texts and panel switches that other parts of the game lean on.

#include <string>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "services/toast.h"

namespace scopeline {

// The one toast of the run: a message line drawn by the game's own interface, shown and taken
// away by its animation clips. It is also its engine's Toasts::current while it lives, and tells
// that engine's Toasts::observer of every toast it shows.
class Popup : public Component, public Toast {
 public:
  SCOPELINE_COMPONENT(Popup)

  using Observer = ToastObserver;

  static Popup* instance;

  Animator* toastAnim = nullptr;
  Text* textToastContent = nullptr;
  AudioClip toastSound;  // heard as each toast appears, from the toast's own audio source

  // Shows `content` in upper case (letters without case, such as Persian, and digits stay as
  // they are), plays the clip of `length` and the toast's sound. An empty text shows nothing useful, so callers
  // pass the term key when a translation is missing.
  void ShowToastMessage(std::string content, ToastLength length) override;

  void Awake() override;
  void OnDestroy() override;
};

// Upper case for every letter that has one (Latin, Greek, Cyrillic); others pass unchanged.
std::string ToUpperCase(std::string_view utf8);

// Hides `txtimage` and then `parent` once the component has been active for `timew8` seconds of
// game time, and keeps them hidden on every frame while it stays active.
class textscript : public Component {
 public:
  SCOPELINE_COMPONENT(textscript)

  GameObject* txtimage = nullptr;
  float timew8 = 0.0f;
  GameObject* parent = nullptr;

  void OnEnable() override;
  void Update() override;

 private:
  void Hide();
  bool armed_ = false;
  bool elapsed_ = false;
};

// Hides `txt` 0.8 s of game time after its scene starts.
class textoffscript : public Component {
 public:
  SCOPELINE_COMPONENT(textoffscript)

  static textoffscript* instance;
  GameObject* txt = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

class offcanvas : public Component {
 public:
  SCOPELINE_COMPONENT(offcanvas)

  GameObject* Canvas1 = nullptr;
  GameObject* Canvas2 = nullptr;

  void CanvasSettingOff();
};

}  // namespace scopeline
