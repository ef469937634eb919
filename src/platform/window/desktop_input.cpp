/*
 * Turns SDL mouse, keyboard and gamepad events into calls on the scene's active PlayerActions.
 * Bind fills the tables that lead from an input to a control; Handle deals with devices and focus
 * first, then passes other events to the mouse, key or pad handler, and these send most bound
 * inputs through Press. Movement inputs held down are kept in held_, from which UpdateMove works
 * out the move again after a change. A look stick's events only record its position, and Frame
 * turns the view by it, so Frame has to run once per drawn frame.
 */
#include "platform/window/desktop_input.h"

#include <cmath>

namespace scopeline {
namespace {

constexpr float kAxisMax = 32767.0f;
constexpr float kDeadZone = 0.2f;   // of a stick's throw: resting sticks drift
constexpr float kTriggerOn = 0.5f;  // of a trigger's travel
constexpr float kPadLookPixels =
    900.0f;  // a stick held full over turns this many canvas pixels a second

float Axis(Sint16 v) {
  // The lowest Sint16, -32768, comes out a hair past -1; Stick caps the length of what it returns.
  return static_cast<float>(v) / kAxisMax;
}

// Held pad buttons are told apart from held keys by a negative number.
int PadInput(int button) {
  // Button 0 becomes -1 and button 3 becomes -4, so a pad input never meets a key code or the
  // mouse's 0. Release and the removal of a pad tell the two groups apart by this sign.
  return -1 - button;
}

std::optional<int> MouseButton(std::string_view name) {
  if (name == "left") return SDL_BUTTON_LEFT;
  if (name == "middle") return SDL_BUTTON_MIDDLE;
  if (name == "right") return SDL_BUTTON_RIGHT;
  return std::nullopt;
}

}  // namespace

DesktopInput::~DesktopInput() {
  for (auto& [id, pad] : pads_)
    SDL_GameControllerClose(pad);
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

std::vector<std::string> DesktopInput::Bind(std::span<const InputBinding> bindings) {
  keys_.clear();
  mouseButtons_.clear();
  wheelUp_.reset();
  wheelDown_.reset();
  padButtons_.clear();
  padTriggers_.clear();
  padSticks_.clear();
  // An input held across a rebind would keep its old control here, and if it is no longer bound,
  // letting it go would not clear it.
  held_.clear();
  std::vector<std::string> problems;
  for (const InputBinding& b : bindings) {
    const Bound bound{b.control, b.verb};
    const std::string name(b.name);
    bool known = true;
    switch (b.device) {
      case InputBinding::Device::kKey: {
        const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        known = key != SDLK_UNKNOWN;
        if (known) keys_.insert_or_assign(key, bound);
        break;
      }
      case InputBinding::Device::kMouse:
        if (const auto button = MouseButton(b.name))
          mouseButtons_.insert_or_assign(*button, bound);
        else
          known = false;
        break;
      case InputBinding::Device::kWheel:
        known = b.name == "up" || b.name == "down";
        if (known) (b.name == "up" ? wheelUp_ : wheelDown_) = bound;
        break;
      case InputBinding::Device::kPadButton: {
        const auto button = SDL_GameControllerGetButtonFromString(name.c_str());
        known = button != SDL_CONTROLLER_BUTTON_INVALID;
        if (known) padButtons_.insert_or_assign(button, bound);
        break;
      }
      case InputBinding::Device::kPadTrigger: {
        const auto axis = SDL_GameControllerGetAxisFromString(name.c_str());
        known = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        if (known) padTriggers_.insert_or_assign(axis, bound);
        break;
      }
      case InputBinding::Device::kPadStick:
        known = b.name == "left" || b.name == "right";
        if (known) {
          padSticks_.insert_or_assign(
              b.name == "left" ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX, b.control);
        }
        break;
    }
    if (!known) problems.push_back("input: no such input as \"" + name + "\" to bind; left it out");
  }
  return problems;
}

// Looked up again for each event and frame rather than stored, so no pointer is left over when the
// scene changes.
PlayerActions* DesktopInput::Receiver(const Engine& engine) {
  PlayerActions* found = nullptr;
  engine.ForEachActiveObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (auto* a = dynamic_cast<PlayerActions*>(c.get()); a && a->TakesActions()) {
        found = a;
        return false;
      }
    }
    return true;
  });
  return found;
}

// The dead zone is measured on the length of both axes together, and the direction is kept. A
// length of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and a corner position longer than 1 is capped at 1.
// The early return also keeps a centred stick from dividing by zero.
Vec2 DesktopInput::Stick(float x, float y) {
  Vec2 v(x, y);
  const float length = glm::length(v);
  if (length < kDeadZone) return Vec2(0.0f);
  // Past the dead zone the stick's travel starts again from nothing.
  return v / length * std::min(1.0f, (length - kDeadZone) / (1.0f - kDeadZone));
}

void DesktopInput::Capture(bool on) {
  if (on == captured_) return;
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

// Everything held on the keyboard is let go: the player stops moving and firing.
void DesktopInput::Release(PlayerActions* to) {
  Capture(false);
  // Keys are zero or above; the pad's inputs are negative and stay held. With no receiver only the
  // state kept here is cleared.
  std::erase_if(held_, [](const auto& input) { return input.first >= 0; });
  if (to) {
    to->SetFiring(false);
    to->SetMove(Vec2(0.0f));
    to->SetRunning(false);
  }
}

// Looks through the controls rather than the inputs, because two inputs may be bound to the same
// control: letting one go leaves it held by the other.
bool DesktopInput::Held(Control control) const {
  for (const auto& [input, held] : held_) {
    if (held == control) return true;
  }
  return false;
}

// Opposite keys cancel to zero. Ahead and right together give (1, 1), which is scaled back to
// about (0.71, 0.71) so that diagonals are no faster. Keys win over the stick, which counts only
// when they add up to nothing.
void DesktopInput::UpdateMove(PlayerActions& to) {
  Vec2 keys(
      static_cast<float>(Held(Control::kMoveRight)) - static_cast<float>(Held(Control::kMoveLeft)),
      static_cast<float>(Held(Control::kMoveAhead)) - static_cast<float>(Held(Control::kMoveBack)));
  if (glm::length(keys) > 1.0f) keys = glm::normalize(keys);
  to.SetMove(glm::length(keys) > 0.0f ? keys : padMove_);
  to.SetRunning(Held(Control::kRun));
}

void DesktopInput::BackKey(Engine& engine, bool down) {
  if (down)
    engine.input().KeyDown(keycode::kEscape);
  else
    engine.input().KeyUp(keycode::kEscape);
}

void DesktopInput::Press(const Bound& bound, bool down, int from, PlayerActions& to) {
  switch (bound.control) {
    case Control::kVerb:
      if (down) to.Act(bound.verb);
      return;
    case Control::kFire:
      to.SetFiring(down);
      return;
    case Control::kMoveAhead:
    case Control::kMoveBack:
    case Control::kMoveLeft:
    case Control::kMoveRight:
    case Control::kRun:
      // A repeated key press writes the same entry again, so one release is enough to clear it.
      if (down)
        held_[from] = bound.control;
      else
        held_.erase(from);
      UpdateMove(to);
      return;
    // Sticks are handled in HandlePadAxis and the pad's back button in HandlePadButton, before
    // either would call Press. Any other input bound to these does nothing.
    case Control::kMove:
    case Control::kLook:
    case Control::kBack:
      return;
  }
}

bool DesktopInput::Handle(const SDL_Event& e, Engine& engine,
                          const std::function<bool(int x, int y)>& onElement) {
  // These come before the search for a receiver, since pads come and go and focus is lost also
  // while no scene takes actions.
  if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED ||
      e.type == SDL_WINDOWEVENT) {
    return HandleDevice(e, engine);
  }
  PlayerActions* to = Receiver(engine);
  if (!to) return HandleWithoutReceiver(e, engine);
  // What the player acts with, for the hints that name it: the mouse once it acts for the
  // player (captured, or the click that captures it), a gamepad whenever it is used.
  InputKind& inUse = engine.State<InputInUse>().kind;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: {
      const bool taken = HandleMouse(e, *to, onElement);
      if (taken) inUse = InputKind::kMouse;
      return taken;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Keys leave the kind in use as it was.
      return HandleKey(e, *to);
    case SDL_CONTROLLERAXISMOTION:
      if (pads_.contains(e.caxis.which)) inUse = InputKind::kGamepad;
      return HandlePadAxis(e, *to);
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (pads_.contains(e.cbutton.which)) inUse = InputKind::kGamepad;
      return HandlePadButton(e, engine, *to);
    default:
      return false;
  }
}

// Pads plugged in and pulled out, and the window losing focus.
bool DesktopInput::HandleDevice(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // For an added device `which` is a device index, but for a removed one, and in the pad's
        // own events, it is an instance id. The map is keyed by the instance id so that those
        // later lookups find the pad.
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        // A pad plugged in is most likely what the player means to play with.
        InputKind& inUse = engine.State<InputInUse>().kind;
        if (inUse == InputKind::kUnknown) inUse = InputKind::kGamepad;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // A pulled-out pad lets go of everything it held.
        padMove_ = padLook_ = Vec2(0.0f);
        padFire_ = false;
        triggersDown_.clear();
        // Only the negative inputs go; keys still held stay, and UpdateMove below carries on with
        // them.
        std::erase_if(held_, [](const auto& input) { return input.first < 0; });
        if (PlayerActions* to = Receiver(engine)) {
          to->SetFiring(false);
          UpdateMove(*to);
        }
        // With the last pad gone the kind is unknown again, so the next pad plugged in can claim
        // it.
        if (InputKind& inUse = engine.State<InputInUse>().kind;
            pads_.empty() && inUse == InputKind::kGamepad) {
          inUse = InputKind::kUnknown;
        }
      }
      return true;
    case SDL_WINDOWEVENT:
      // The event is still reported as not taken, so the window can act on it too.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Release(Receiver(engine));
      return false;
    default:
      return false;
  }
}

// No scene takes actions: the mouse goes free, and only the pad's back key still counts.
bool DesktopInput::HandleWithoutReceiver(const SDL_Event& e, Engine& engine) {
  if (captured_) Release(nullptr);
  if (e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) {
    const auto bound = padButtons_.find(e.cbutton.button);
    if (bound != padButtons_.end() && bound->second.control == Control::kBack) {
      BackKey(engine, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
  }
  // Pad events are taken even with nobody to act on them; mouse and key events are left to the
  // window.
  return e.type == SDL_CONTROLLERAXISMOTION || e.type == SDL_CONTROLLERBUTTONDOWN ||
         e.type == SDL_CONTROLLERBUTTONUP;
}

bool DesktopInput::HandleMouse(const SDL_Event& e, PlayerActions& to,
                               const std::function<bool(int x, int y)>& onElement) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also makes mouse events out of touches; these are left alone so that a finger is not
      // handled as a mouse.
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!captured_) {
        // A click on the free view takes the mouse; on a control it is a touch as before.
        if (!down || e.button.button != SDL_BUTTON_LEFT || onElement(e.button.x, e.button.y)) {
          return false;
        }
        // The click that captures the mouse is not passed on to its binding, so it does not fire
        // as well. Its release is passed on, which for a fire binding only sends SetFiring(false).
        Capture(true);
        return true;
      }
      if (const auto bound = mouseButtons_.find(e.button.button); bound != mouseButtons_.end()) {
        Press(bound->second, down, 0, to);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (!captured_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
      // SDL's yrel grows downward, so it is negated to make up positive. At 2 canvas pixels per
      // window pixel, a move of xrel 10 and yrel -4 turns the view by (20, 8).
      to.LookBy(Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) *
                canvasPerPixel_());
      return true;
    case SDL_MOUSEWHEEL:
      // A purely sideways scroll has y at 0: it does nothing, but is still taken while the mouse
      // is captured.
      if (!captured_ || e.wheel.y == 0) return captured_;
      if (const auto& bound = e.wheel.y > 0 ? wheelUp_ : wheelDown_) Press(*bound, true, 0, to);
      return true;
    default:
      return false;
  }
}

bool DesktopInput::HandleKey(const SDL_Event& e, PlayerActions& to) {
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Keycode key = e.key.keysym.sym;
  // Tested before the bindings, so Escape frees a captured mouse even when it is bound to
  // something else.
  if (key == SDLK_ESCAPE && captured_) {
    if (down) Release(&to);
    return true;  // only the free mouse's Escape is the back key
  }
  const auto bound = keys_.find(key);
  if (bound == keys_.end()) return false;
  // A key held down repeats its press; a verb is acted once.
  if (!(down && e.key.repeat && bound->second.control == Control::kVerb)) {
    Press(bound->second, down, static_cast<int>(key), to);
  }
  // A repeat skipped above still counts as taken.
  return true;
}

bool DesktopInput::HandlePadAxis(const SDL_Event& e, PlayerActions& to) {
  const auto found = pads_.find(e.caxis.which);
  if (found == pads_.end()) return true;
  SDL_GameController* p = found->second;
  // The event carries one axis only, while Stick needs both, so they are read from the pad itself.
  const auto axis = [p](int a) {
    return Axis(SDL_GameControllerGetAxis(p, static_cast<SDL_GameControllerAxis>(a)));
  };
  // SDL numbers the axes left x 0, left y 1, right x 2, right y 3, then the triggers 4 and 5. A
  // moved 3 gives stickX 2 and so the pair 2 and 3; a trigger keeps its own number, is not found
  // among the sticks and goes on to the trigger code below.
  const int moved = e.caxis.axis;
  // A stick's x and y axes: its place in padSticks_ is its x axis.
  const int stickX =
      moved == SDL_CONTROLLER_AXIS_LEFTY || moved == SDL_CONTROLLER_AXIS_RIGHTY ? moved - 1 : moved;
  if (const auto stick = padSticks_.find(stickX); stick != padSticks_.end()) {
    // SDL's stick y grows downward; ahead is up.
    const Vec2 at = Stick(axis(stickX), -axis(stickX + 1));
    if (stick->second == Control::kMove) {
      padMove_ = at;
      UpdateMove(to);
    } else if (stick->second == Control::kLook) {
      padLook_ = at;
    }
    return true;
  }
  const auto trigger = padTriggers_.find(moved);
  if (trigger == padTriggers_.end()) return true;
  // A single pull sends many values, so the code below acts only when this answer changes. A raw
  // 16384 is just past half and counts as pressed; 16383 does not.
  const bool pressed = Axis(e.caxis.value) >= kTriggerOn;
  bool& was = triggersDown_[moved];
  if (trigger->second.control == Control::kFire) {
    if (pressed != padFire_) to.SetFiring(pressed);
    padFire_ = pressed;
  } else if (pressed != was) {
    // Adding the axis to SDL_CONTROLLER_BUTTON_MAX puts triggers past the last button, so a
    // trigger and a button never share a place in held_.
    Press(trigger->second, pressed, PadInput(SDL_CONTROLLER_BUTTON_MAX + moved), to);
  }
  was = pressed;
  return true;
}

bool DesktopInput::HandlePadButton(const SDL_Event& e, Engine& engine, PlayerActions& to) {
  const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
  const auto bound = padButtons_.find(e.cbutton.button);
  if (bound == padButtons_.end()) return true;
  // Back is sent as Escape to the engine's input, which Press is not given.
  if (bound->second.control == Control::kBack) {
    BackKey(engine, down);
  } else {
    Press(bound->second, down, PadInput(e.cbutton.button), to);
  }
  return true;
}

void DesktopInput::Frame(Engine& engine, double seconds) {
  PlayerActions* to = Receiver(engine);
  if (!to) {
    if (captured_) Release(nullptr);
    return;
  }
  // A stick held still sends no events, so its turn is applied here for the time passed, which
  // keeps the speed the same at any frame rate. Full over for 0.016 seconds turns the view by 900
  // * 0.016 = 14.4 canvas pixels.
  if (glm::length(padLook_) > 0.0f) {
    to->LookBy(padLook_ * (kPadLookPixels * static_cast<float>(seconds)));
  }
}

}  // namespace scopeline
