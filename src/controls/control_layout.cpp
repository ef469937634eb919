#include "controls/control_layout.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "state/keys.h"

namespace scopeline {
namespace {

static_assert(keys::kControls.size() == kControlCount && keys::kCustomized.size() == kControlCount,
              "one ControlId per control of the key catalogue");

// The only flag value that marks a customised control; "True" or "1" do not.
constexpr std::string_view kCustomisedFlag = "true";

size_t IndexOf(ControlId control) {
  return static_cast<size_t>(control);
}

// The restore pass of both kinds of component; `logFlag` for the restore component.
void RestorePlace(Engine& engine, ControlId control, GameObject* target, ButtonPlace& place,
                  bool logFlag) {
  place = ButtonPlace{};
  const ControlKeys& keys = KeysOf(control);
  const SettingsStore& store = engine.store();
  const std::string& flag = store.GetString(keys.flag);
  if (flag != kCustomisedFlag) return;
  if (logFlag) engine.Log(flag);
  place = {store.GetFloat(keys.x), store.GetFloat(keys.y), store.GetFloat(keys.z)};
  // Stored on the reference canvas: on another, a control near an edge keeps its distance to it.
  const Vec2 at = ToLayout(engine.layout(), {place[0], place[1]});
  if (target) target->transform.SetPosition(Vec3(at.x, at.y, place[2]));
}

// The TypeInfos of one kind, one per control in flag order, named after the control and
// `ending`, each with its restore pass registered as `op`.
template <class Base>
std::vector<TypeInfo> MakeTypes(std::string_view ending, const std::string& op,
                                void (Base::*pass)()) {
  std::vector<TypeInfo> types;
  types.reserve(kControlCount);
  for (std::string_view name : keys::kControls) {
    types.emplace_back(std::string(name) + std::string(ending));
    types.back().Op(op, pass);
  }
  return types;
}

}  // namespace

const ControlKeys& KeysOf(ControlId control) {
  static const std::array<ControlKeys, kControlCount> table = [] {
    std::array<ControlKeys, kControlCount> t;
    for (size_t i = 0; i < kControlCount; ++i) {
      const std::string_view name = keys::kControls[i];
      t[i] = {name, keys::kCustomized[i], keys::ControlPositionKey(name, 'X'),
              keys::ControlPositionKey(name, 'Y'), keys::ControlPositionKey(name, 'Z')};
    }
    return t;
  }();
  return table[IndexOf(control)];
}

const TypeInfo& DragTypeOf(ControlId control) {
  static const std::vector<TypeInfo> types = MakeTypes("_Drag", "SetKey", &ControlDragBase::SetKey);
  return types[IndexOf(control)];
}

const TypeInfo& DropTypeOf(ControlId control) {
  static const std::vector<TypeInfo> types = MakeTypes("_Drop", "GetKey", &ControlDropBase::GetKey);
  return types[IndexOf(control)];
}

// ---- drag component ----

void ControlDragBase::OnDrag(const PointerEventData& /*eventData*/) {
  // The control's pivot jumps to the finger: the engine's pointer, not the event's copy of it.
  const Vec2 pointer = engine().input().mousePosition();
  transform().SetPosition(Vec3(pointer.x, pointer.y, 0.0f));
  const ControlKeys& keys = KeysOf(control_);
  SettingsStore& store = engine().store();
  store.SetString(keys.flag, kCustomisedFlag);
  GameObject* target = controlObject();
  if (!target) return;
  const Vec3 at = target->transform.position();
  // Kept as a place of the reference canvas, whatever screen it was dragged on.
  const Vec2 reference = FromLayout(engine().layout(), {at.x, at.y});
  ButtonPosition = {reference.x, reference.y, at.z};
  store.SetFloat(keys.x, ButtonPosition[0]);
  store.SetFloat(keys.y, ButtonPosition[1]);
  store.SetFloat(keys.z, ButtonPosition[2]);
}

void ControlDragBase::SetKey() {
  RestorePlace(engine(), control_, controlObject(), ButtonPosition, false);
}

void ControlDragBase::Start() {
  SetKey();
}

void ControlDragBase::Update() {
  SetKey();
}

// ---- restore component ----

void ControlDropBase::GetKey() {
  RestorePlace(engine(), control_, controlObject(), ButtonPosition, true);
}

void ControlDropBase::Start() {
  GetKey();
}

void ControlDropBase::Update() {
  GetKey();
}

}  // namespace scopeline
