#include "content/scenes/controls.h"

#include <array>
#include <string>

#include "content/ui_builder.h"
#include "controls/control_layout.h"
#include "controls/control_sizes.h"
#include "controls/look_settings.h"

namespace scopeline::content {
namespace {

// The designer's place of each control on the 1920x1080 landscape screen: movement under the
// left thumb with run above it; fire, the largest, under the right thumb with zoom, jump, reload,
// grenade and crouch around it; the weapon buttons under the minimap; the pick-up prompt in the
// middle, where the player looks at a rifle on the ground. Each is a round button of `side`.
struct ControlPlace {
  ControlId id;
  Vec2 at;
  float side;
  const char* glyph;
};
constexpr std::array<ControlPlace, kControlCount> kPlaces = {{
    {ControlId::kFire, {1690, 290}, 260, "glyph_fire"},
    {ControlId::kZoom, {1720, 560}, 150, "glyph_zoom"},
    {ControlId::kGunChange, {1855, 720}, 110, "glyph_gunchange"},
    {ControlId::kGunPickup, {960, 380}, 130, "glyph_pickup"},
    {ControlId::kGunDrop, {1740, 730}, 100, "glyph_drop"},
    {ControlId::kJump, {1530, 620}, 130, "glyph_jump"},
    {ControlId::kMovement, {300, 280}, 360, "glyph_movement"},
    {ControlId::kReload, {1450, 460}, 130, "glyph_reload"},
    {ControlId::kRun, {300, 600}, 130, "glyph_run"},
    {ControlId::kCrouch, {1450, 120}, 120, "glyph_crouch"},
    {ControlId::kGernade, {1400, 300}, 120, "glyph_grenade"},
}};

GameObject* AddControl(Scene& scene, GameObject* parent, const ControlPlace& place) {
  // The canvas and the panel both cover the screen.
  Button* button =
      MakeButton(scene, parent, std::string(KeysOf(place.id).name),
                 {.at = OnScreen(place.at), .size = {place.side, place.side}}, place.glyph);
  Fill(&button->gameObject(), style::kControl, place.side / 2, style::kControlRim, 3.0f);
  // A control of play sounds as what it does (the shot, the zoom), never as a menu's click.
  button->clicks = false;
  return &button->gameObject();
}

// The control's restore component, placing the control itself.
void AddRestore(GameObject* o, ControlId id) {
  switch (id) {
    case ControlId::kFire:
      o->AddComponent<Fire_Drop>()->Fire = o;
      return;
    case ControlId::kZoom:
      o->AddComponent<Zoom_Drop>()->Zoom = o;
      return;
    case ControlId::kGunChange:
      o->AddComponent<GunChange_Drop>()->GunChange = o;
      return;
    case ControlId::kGunPickup:
      o->AddComponent<GunPickup_Drop>()->GunPickup = o;
      return;
    case ControlId::kGunDrop:
      o->AddComponent<GunDrop_Drop>()->GunDrop = o;
      return;
    case ControlId::kJump:
      o->AddComponent<Jump_Drop>()->Jump = o;
      return;
    case ControlId::kMovement:
      o->AddComponent<Movement_Drop>()->Movement = o;
      return;
    case ControlId::kReload:
      o->AddComponent<Reload_Drop>()->Reload = o;
      return;
    case ControlId::kRun:
      o->AddComponent<Run_Drop>()->Run = o;
      return;
    case ControlId::kCrouch:
      o->AddComponent<Crouch_Drop>()->Crouch = o;
      return;
    case ControlId::kGernade:
      o->AddComponent<Gernade_Drop>()->Gernade = o;
      return;
  }
}

// The control's drag component, moving and saving the dragged copy itself.
void AddDrag(GameObject* o, ControlId id) {
  switch (id) {
    case ControlId::kFire:
      o->AddComponent<Fire_Drag>()->Fire = o;
      return;
    case ControlId::kZoom:
      o->AddComponent<Zoom_Drag>()->Zoom = o;
      return;
    case ControlId::kGunChange:
      o->AddComponent<GunChange_Drag>()->GunChange = o;
      return;
    case ControlId::kGunPickup:
      o->AddComponent<GunPickup_Drag>()->GunPickup = o;
      return;
    case ControlId::kGunDrop:
      o->AddComponent<GunDrop_Drag>()->GunDrop = o;
      return;
    case ControlId::kJump:
      o->AddComponent<Jump_Drag>()->Jump = o;
      return;
    case ControlId::kMovement:
      o->AddComponent<Movement_Drag>()->Movement = o;
      return;
    case ControlId::kReload:
      o->AddComponent<Reload_Drag>()->Reload = o;
      return;
    case ControlId::kRun:
      o->AddComponent<Run_Drag>()->Run = o;
      return;
    case ControlId::kCrouch:
      o->AddComponent<Crouch_Drag>()->Crouch = o;
      return;
    case ControlId::kGernade:
      o->AddComponent<Gernade_Drag>()->Gernade = o;
      return;
  }
}

}  // namespace

GameObject* AddControlCanvas(Scene& scene) {
  GameObject* canvas =
      Element(scene, nullptr, "ControlCanvas", {.at = kCanvasCentre, .size = kCanvasSize});
  auto* sizes = canvas->AddComponent<ControlSizes>();
  for (const ControlPlace& place : kPlaces) {
    GameObject* control = AddControl(scene, canvas, place);
    AddRestore(control, place.id);
    sizes->controls.push_back(control);
  }
  return canvas;
}

GameObject* AddCustomizationPanel(Scene& scene, GameObject* parent) {
  GameObject* panel = Panel(scene, parent, "customizationPanel", {.hidden = true});
  // The handles alone on the screen: the controls in play or the pause under them stay hidden.
  Backdrop(panel);
  auto* sizes = panel->AddComponent<ControlSizes>();
  for (const ControlPlace& place : kPlaces) {
    GameObject* control = AddControl(scene, panel, place);
    AddDrag(control, place.id);
    sizes->controls.push_back(control);
  }
  return panel;
}

void BuildControlLayout(Scene& scene) {
  AddControlCanvas(scene);
  AddCustomizationPanel(scene, nullptr);
}

void AddLookRows(Scene& scene, GameObject* card, float y) {
  auto* look = card->AddComponent<LookSettings>();
  // The chosen one of On and Off stands out in green, its white label still readable.
  look->chosen = style::kChosen;
  look->unchosen = style::kSecondary;
  const TextLook caption{.bold = true, .align = TextAlign::kLeft};
  TermLabel(scene, card, "LookSpeedCaption", "UI.LookSpeed", {.at = {-240, y}, .size = {300, 60}},
            caption);
  ActionButton(scene, card, *look, "LookSlower", {.at = {20, y}, .size = {100, 80}},
               Look::kSecondary, "UI.Less");
  look->speedLabel = Label(scene, card, "LookSpeed", "100%", {.at = {160, y}, .size = {160, 60}},
                           {.bold = true});
  ActionButton(scene, card, *look, "LookFaster", {.at = {300, y}, .size = {100, 80}},
               Look::kSecondary, "UI.More");
  const float below = y - 90.0f;
  TermLabel(scene, card, "InvertLookCaption", "UI.InvertLook",
            {.at = {-240, below}, .size = {300, 60}}, caption);
  look->invertOn = ActionButton(scene, card, *look, "InvertLookOn",
                                {.at = {50, below}, .size = {200, 80}}, Look::kSecondary, "UI.On")
                       ->gameObject()
                       .GetComponent<Image>();
  look->invertOff = ActionButton(scene, card, *look, "InvertLookOff",
                                 {.at = {270, below}, .size = {200, 80}}, Look::kSecondary, "UI.Off")
                        ->gameObject()
                        .GetComponent<Image>();
}

}  // namespace scopeline::content
