#pragma once
// The customisable touch-control layout. The player drags each of the eleven on-screen controls
// to a place of their own in the customisation panel; the place is stored on every drag step and
// applied again when a scene starts and on every frame, so it survives scene changes and
// restarts. A control that was never dragged stays where the scene put it.
//
// Every control has a pair of components that differ only in their names: a drag component
// (`Fire_Drag` ...) that saves and applies the place, and a restore component (`Fire_Drop` ...)
// that only applies it. ControlDragBase and ControlDropBase hold the one implementation; each
// named class only adds the field named after its control, which the scene sets to the object
// whose place is saved and applied (normally the object that carries the component).
//
// The controls sit on a screen-space overlay canvas, where world positions are screen pixels
// from the bottom-left corner. The stored numbers are pixels of the reference canvas: on a canvas
// of another shape (screen_layout.h) a control near an edge keeps its distance to that edge,
// one in the middle its share of the middle (ToLayout), and a drag there is stored back on the
// reference canvas (FromLayout).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

// The eleven controls, in the order of their flag numbers ("Customized1" is the fire control's):
// the order of keys::kControls and keys::kCustomized.
enum class ControlId : size_t {
  kFire,
  kZoom,
  kGunChange,
  kGunPickup,
  kGunDrop,
  kJump,
  kMovement,
  kReload,
  kRun,
  kCrouch,
  kGernade,
};
inline constexpr size_t kControlCount = 11;

// Where one control's place lives in the store.
struct ControlKeys {
  std::string_view name;  // "Fire": the control, and the start of its class and field names
  std::string_view flag;  // "Customized1": the string "true" once the control was dragged
  std::string x;          // "FireX", "FireY", "FireZ": the stored place, floats
  std::string y;
  std::string z;
};
// The keys of `control`, built once from the key catalogue.
const ControlKeys& KeysOf(ControlId control);

// The working copy of a control's place: x, y, z.
using ButtonPlace = std::array<float, 3>;

// The drag component of every control.
class ControlDragBase : public Component, public DragHandler {
 public:
  // The place last read from the store or from the control; zeroed by every restore pass.
  ButtonPlace ButtonPosition{};

  ControlId control() const { return control_; }
  // The object whose place is saved and applied: the named class's control field.
  GameObject* controlObject() const { return *field_; }

  // One drag step; `eventData` is not read. Moves the object carrying this component to the
  // engine's pointer (x, y, 0), stores "true" under the flag key, reads the control object's
  // world position into ButtonPosition and stores its x, y and z, in that order. Without a
  // control object only the carrier moves and the flag is stored.
  void OnDrag(const PointerEventData& eventData) override;
  // One restore pass: ButtonPosition is zeroed; when the flag reads exactly "true" the stored
  // x, y, z (0 when missing) go into ButtonPosition and the control object (when set) is moved
  // there in world space. Otherwise the control stays where it is.
  void SetKey();
  void Start() override;   // one restore pass
  void Update() override;  // one restore pass

 protected:
  // `field` is the named class's control field; it must outlive this base, as a member does.
  ControlDragBase(ControlId control, GameObject* const& field)
      : control_(control), field_(&field) {}

 private:
  ControlId control_;
  GameObject* const* field_;
};

// The restore component of every control: it places the control and never stores anything.
class ControlDropBase : public Component {
 public:
  ButtonPlace ButtonPosition{};

  ControlId control() const { return control_; }
  GameObject* controlObject() const { return *field_; }

  // One restore pass, as ControlDragBase::SetKey, that also writes the flag it read ("true") to
  // the log as a line of its own when the control is customised.
  void GetKey();
  void Start() override;   // GetKey
  void Update() override;  // GetKey

 protected:
  ControlDropBase(ControlId control, GameObject* const& field)
      : control_(control), field_(&field) {}

 private:
  ControlId control_;
  GameObject* const* field_;
};

// The operations of every named class, by control: "Fire_Drag" with SetKey, "Fire_Drop" with
// GetKey, and so on. All twenty-two are in the console's registry.
const TypeInfo& DragTypeOf(ControlId control);
const TypeInfo& DropTypeOf(ControlId control);

// One TypeInfo per control: the base of each named drag class.
template <ControlId kId>
class ControlDrag : public ControlDragBase {
 public:
  SCOPELINE_COMPONENT(ControlDrag)

 protected:
  explicit ControlDrag(GameObject* const& field) : ControlDragBase(kId, field) {}
};

template <ControlId kId>
class ControlDrop : public ControlDropBase {
 public:
  SCOPELINE_COMPONENT(ControlDrop)

 protected:
  explicit ControlDrop(GameObject* const& field) : ControlDropBase(kId, field) {}
};

template <ControlId kId>
const TypeInfo& ControlDrag<kId>::Type() {
  return DragTypeOf(kId);
}

template <ControlId kId>
const TypeInfo& ControlDrop<kId>::Type() {
  return DropTypeOf(kId);
}

// ---- the named classes: the field named after the control is all they add ----

class Fire_Drag final : public ControlDrag<ControlId::kFire> {
 public:
  Fire_Drag() : ControlDrag(Fire) {}
  GameObject* Fire = nullptr;
};
class Zoom_Drag final : public ControlDrag<ControlId::kZoom> {
 public:
  Zoom_Drag() : ControlDrag(Zoom) {}
  GameObject* Zoom = nullptr;
};
class GunChange_Drag final : public ControlDrag<ControlId::kGunChange> {
 public:
  GunChange_Drag() : ControlDrag(GunChange) {}
  GameObject* GunChange = nullptr;
};
class GunPickup_Drag final : public ControlDrag<ControlId::kGunPickup> {
 public:
  GunPickup_Drag() : ControlDrag(GunPickup) {}
  GameObject* GunPickup = nullptr;
};
class GunDrop_Drag final : public ControlDrag<ControlId::kGunDrop> {
 public:
  GunDrop_Drag() : ControlDrag(GunDrop) {}
  GameObject* GunDrop = nullptr;
};
class Jump_Drag final : public ControlDrag<ControlId::kJump> {
 public:
  Jump_Drag() : ControlDrag(Jump) {}
  GameObject* Jump = nullptr;
};
class Movement_Drag final : public ControlDrag<ControlId::kMovement> {
 public:
  Movement_Drag() : ControlDrag(Movement) {}
  GameObject* Movement = nullptr;
};
class Reload_Drag final : public ControlDrag<ControlId::kReload> {
 public:
  Reload_Drag() : ControlDrag(Reload) {}
  GameObject* Reload = nullptr;
};
class Run_Drag final : public ControlDrag<ControlId::kRun> {
 public:
  Run_Drag() : ControlDrag(Run) {}
  GameObject* Run = nullptr;
};
class Crouch_Drag final : public ControlDrag<ControlId::kCrouch> {
 public:
  Crouch_Drag() : ControlDrag(Crouch) {}
  GameObject* Crouch = nullptr;
};
class Gernade_Drag final : public ControlDrag<ControlId::kGernade> {
 public:
  Gernade_Drag() : ControlDrag(Gernade) {}
  GameObject* Gernade = nullptr;
};

class Fire_Drop final : public ControlDrop<ControlId::kFire> {
 public:
  Fire_Drop() : ControlDrop(Fire) {}
  GameObject* Fire = nullptr;
};
class Zoom_Drop final : public ControlDrop<ControlId::kZoom> {
 public:
  Zoom_Drop() : ControlDrop(Zoom) {}
  GameObject* Zoom = nullptr;
};
class GunChange_Drop final : public ControlDrop<ControlId::kGunChange> {
 public:
  GunChange_Drop() : ControlDrop(GunChange) {}
  GameObject* GunChange = nullptr;
};
class GunPickup_Drop final : public ControlDrop<ControlId::kGunPickup> {
 public:
  GunPickup_Drop() : ControlDrop(GunPickup) {}
  GameObject* GunPickup = nullptr;
};
class GunDrop_Drop final : public ControlDrop<ControlId::kGunDrop> {
 public:
  GunDrop_Drop() : ControlDrop(GunDrop) {}
  GameObject* GunDrop = nullptr;
};
class Jump_Drop final : public ControlDrop<ControlId::kJump> {
 public:
  Jump_Drop() : ControlDrop(Jump) {}
  GameObject* Jump = nullptr;
};
class Movement_Drop final : public ControlDrop<ControlId::kMovement> {
 public:
  Movement_Drop() : ControlDrop(Movement) {}
  GameObject* Movement = nullptr;
};
class Reload_Drop final : public ControlDrop<ControlId::kReload> {
 public:
  Reload_Drop() : ControlDrop(Reload) {}
  GameObject* Reload = nullptr;
};
class Run_Drop final : public ControlDrop<ControlId::kRun> {
 public:
  Run_Drop() : ControlDrop(Run) {}
  GameObject* Run = nullptr;
};
class Crouch_Drop final : public ControlDrop<ControlId::kCrouch> {
 public:
  Crouch_Drop() : ControlDrop(Crouch) {}
  GameObject* Crouch = nullptr;
};
class Gernade_Drop final : public ControlDrop<ControlId::kGernade> {
 public:
  Gernade_Drop() : ControlDrop(Gernade) {}
  GameObject* Gernade = nullptr;
};

}  // namespace scopeline
