#include "platform/window/desktop_input.h"

#include <cmath>

namespace scopeline {
namespace {

constexpr float kAxisMax = 32767.0f;
constexpr float kDeadZone = 0.2f;       // of a stick's throw: resting sticks drift
constexpr float kTriggerOn = 0.5f;      // of a trigger's travel
constexpr float kPadLookPixels = 900.0f;  // a stick held full over turns this many canvas pixels a second

float Axis(Sint16 v) {
  return static_cast<float>(v) / kAxisMax;
}

}  // namespace

DesktopInput::~DesktopInput() {
  for (auto& [id, pad] : pads_)
    SDL_GameControllerClose(pad);
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

PlayerActions* DesktopInput::Receiver(const Engine& engine) {
  PlayerActions* found = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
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

// Everything held is let go: the player stops moving and firing.
void DesktopInput::Release(PlayerActions* to) {
  Capture(false);
  for (bool& k : keys_)
    k = false;
  shift_ = false;
  if (to) {
    to->SetFiring(false);
    to->SetMove(Vec2(0.0f));
    to->SetRunning(false);
  }
}

void DesktopInput::UpdateMove(PlayerActions& to) {
  Vec2 keys(static_cast<float>(keys_[3]) - static_cast<float>(keys_[1]),
            static_cast<float>(keys_[0]) - static_cast<float>(keys_[2]));
  if (glm::length(keys) > 1.0f) keys = glm::normalize(keys);
  to.SetMove(glm::length(keys) > 0.0f ? keys : padMove_);
  to.SetRunning(shift_ || padRun_);
}

bool DesktopInput::Handle(const SDL_Event& e, Engine& engine,
                          const std::function<bool(int x, int y)>& onElement) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // A pulled-out pad lets go of everything it held.
        padMove_ = padLook_ = Vec2(0.0f);
        padFire_ = padScope_ = padRun_ = false;
        if (PlayerActions* to = Receiver(engine)) {
          to->SetFiring(false);
          UpdateMove(*to);
        }
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Release(Receiver(engine));
      return false;
    default:
      break;
  }

  PlayerActions* to = Receiver(engine);
  if (!to) {
    if (captured_) Release(nullptr);
    // The pad's Back is the back key everywhere.
    if ((e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP) &&
        e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
      if (e.type == SDL_CONTROLLERBUTTONDOWN) engine.input().KeyDown(keycode::kEscape);
      else engine.input().KeyUp(keycode::kEscape);
      return true;
    }
    return e.type == SDL_CONTROLLERAXISMOTION || e.type == SDL_CONTROLLERBUTTONDOWN ||
           e.type == SDL_CONTROLLERBUTTONUP;
  }

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      if (!captured_) {
        // A click on the free view takes the mouse; on a control it is a touch as before.
        if (e.button.button != SDL_BUTTON_LEFT || onElement(e.button.x, e.button.y)) return false;
        Capture(true);
        return true;
      }
      if (e.button.button == SDL_BUTTON_LEFT) to->SetFiring(true);
      if (e.button.button == SDL_BUTTON_RIGHT) to->Act(PlayerAction::kScope);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (!captured_ || e.button.which == SDL_TOUCH_MOUSEID) return false;
      if (e.button.button == SDL_BUTTON_LEFT) to->SetFiring(false);
      return true;
    case SDL_MOUSEMOTION:
      if (!captured_ || e.motion.which == SDL_TOUCH_MOUSEID) return false;
      to->LookBy(Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)) *
                 canvasPerPixel_());
      return true;
    case SDL_MOUSEWHEEL:
      if (!captured_ || e.wheel.y == 0) return captured_;
      to->Act(e.wheel.y > 0 ? PlayerAction::kZoomIn : PlayerAction::kZoomOut);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode key = e.key.keysym.sym;
      if (key == SDLK_ESCAPE && captured_) {
        if (down) Release(to);
        return true;  // only the free mouse's Escape is the back key
      }
      const SDL_Keycode moves[4] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d};
      for (int i = 0; i < 4; ++i) {
        if (key == moves[i]) {
          keys_[i] = down;
          UpdateMove(*to);
          return true;
        }
      }
      if (key == SDLK_LSHIFT || key == SDLK_RSHIFT) {
        shift_ = down;
        UpdateMove(*to);
        return true;
      }
      PlayerAction action;
      switch (key) {
        case SDLK_r: action = PlayerAction::kReload; break;
        case SDLK_c: action = PlayerAction::kCrouch; break;
        case SDLK_SPACE: action = PlayerAction::kJump; break;
        case SDLK_g: action = PlayerAction::kGrenade; break;
        case SDLK_q: action = PlayerAction::kChangeRifle; break;
        default: return false;
      }
      if (down && !e.key.repeat) to->Act(action);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto found = pads_.find(e.caxis.which);
      if (found == pads_.end()) return true;
      SDL_GameController* p = found->second;
      const auto axis = [p](SDL_GameControllerAxis a) {
        return Axis(SDL_GameControllerGetAxis(p, a));
      };
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:
          // SDL's stick y grows downward; ahead is up.
          padMove_ = Stick(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY));
          UpdateMove(*to);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
          padLook_ = Stick(axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          const bool fire = Axis(e.caxis.value) >= kTriggerOn;
          if (fire != padFire_) to->SetFiring(fire);
          padFire_ = fire;
          break;
        }
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: {
          const bool scope = Axis(e.caxis.value) >= kTriggerOn;
          if (scope && !padScope_) to->Act(PlayerAction::kScope);
          padScope_ = scope;
          break;
        }
        default:
          break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_BACK:
          if (down) engine.input().KeyDown(keycode::kEscape);
          else engine.input().KeyUp(keycode::kEscape);
          return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
          padRun_ = down;
          UpdateMove(*to);
          return true;
        default:
          break;
      }
      if (!down) return true;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: to->Act(PlayerAction::kJump); break;
        case SDL_CONTROLLER_BUTTON_B: to->Act(PlayerAction::kCrouch); break;
        case SDL_CONTROLLER_BUTTON_X: to->Act(PlayerAction::kReload); break;
        case SDL_CONTROLLER_BUTTON_Y: to->Act(PlayerAction::kChangeRifle); break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: to->Act(PlayerAction::kGrenade); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: to->Act(PlayerAction::kZoomIn); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: to->Act(PlayerAction::kZoomOut); break;
        default: break;
      }
      return true;
    }
    default:
      return false;
  }
}

void DesktopInput::Frame(Engine& engine, double seconds) {
  PlayerActions* to = Receiver(engine);
  if (!to) {
    if (captured_) Release(nullptr);
    return;
  }
  if (glm::length(padLook_) > 0.0f) {
    to->LookBy(padLook_ * (kPadLookPixels * static_cast<float>(seconds)));
  }
}

}  // namespace scopeline
