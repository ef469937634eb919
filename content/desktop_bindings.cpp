#include "content/content.h"
#include "mission/mission_controls.h"

namespace scopeline::content {
namespace {

using Device = InputBinding::Device;
using Control = InputBinding::Control;

constexpr InputBinding Verb(Device device, std::string_view name, MissionVerb verb) {
  return {device, name, Control::kVerb, static_cast<PlayerVerb>(verb)};
}

// A mouse and keyboard: the captured mouse fires with its left button, scopes with its right one
// and steps the zoom with its wheel. WASD move, R reloads, Shift runs while held (through the
// scope it holds the breath instead), C crouches, Space jumps, G throws a grenade, Q changes the
// rifle.
//
// A gamepad: the left stick moves, the right stick looks, the right trigger fires and the left
// one scopes; A jumps, B crouches, X reloads, Y changes the rifle, the left shoulder throws a
// grenade, the right one runs while held (through the scope it holds the breath), the pad's up
// and down step the zoom, Back is the back key.
constexpr InputBinding kDesktopBindings[] = {
    {Device::kMouse, "left", Control::kFire},
    Verb(Device::kMouse, "right", MissionVerb::kScope),
    Verb(Device::kWheel, "up", MissionVerb::kZoomIn),
    Verb(Device::kWheel, "down", MissionVerb::kZoomOut),
    {Device::kKey, "W", Control::kMoveAhead},
    {Device::kKey, "A", Control::kMoveLeft},
    {Device::kKey, "S", Control::kMoveBack},
    {Device::kKey, "D", Control::kMoveRight},
    {Device::kKey, "Left Shift", Control::kRun},
    {Device::kKey, "Right Shift", Control::kRun},
    Verb(Device::kKey, "R", MissionVerb::kReload),
    Verb(Device::kKey, "C", MissionVerb::kCrouch),
    Verb(Device::kKey, "Space", MissionVerb::kJump),
    Verb(Device::kKey, "G", MissionVerb::kGrenade),
    Verb(Device::kKey, "Q", MissionVerb::kChangeRifle),

    {Device::kPadStick, "left", Control::kMove},
    {Device::kPadStick, "right", Control::kLook},
    {Device::kPadTrigger, "righttrigger", Control::kFire},
    Verb(Device::kPadTrigger, "lefttrigger", MissionVerb::kScope),
    Verb(Device::kPadButton, "a", MissionVerb::kJump),
    Verb(Device::kPadButton, "b", MissionVerb::kCrouch),
    Verb(Device::kPadButton, "x", MissionVerb::kReload),
    Verb(Device::kPadButton, "y", MissionVerb::kChangeRifle),
    Verb(Device::kPadButton, "leftshoulder", MissionVerb::kGrenade),
    {Device::kPadButton, "rightshoulder", Control::kRun},
    Verb(Device::kPadButton, "dpup", MissionVerb::kZoomIn),
    Verb(Device::kPadButton, "dpdown", MissionVerb::kZoomOut),
    {Device::kPadButton, "back", Control::kBack},
};

}  // namespace

std::span<const InputBinding> DesktopBindings() {
  return kDesktopBindings;
}

}  // namespace scopeline::content
