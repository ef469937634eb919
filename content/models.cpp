/*
 * Reads jointed models from JSON and builds them as scene objects. The soldier comes from its own
 * content file and the rifles' models from the rifle table; both land in one map kept by the
 * engine, which FindModel fills on its first call. BuildModel then makes a root, the limbs under
 * it and the parts on either. A part's colour stays text until that moment, so one model can be
 * built with different palettes.
 */
#include "content/models.h"

#include <memory>

#include "content/data_files.h"
#include "content/json_values.h"
#include "content/rifles.h"
#include "content/ui_builder.h"
#include "mission/motion.h"

namespace scopeline::content {
namespace {

// Stops at the first fault with an error that starts with `where`, so no half-read model gets out.
// JSON values of the wrong kind throw from here, and ReadModel turns them into the same sort of
// error.
std::optional<Model> ReadModelOrThrow(const std::string& name, const nlohmann::json& j,
                                      const std::string& where, std::string& error) {
  Model m;
  m.name = name;
  if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) {
    error = where + ": needs a list \"parts\"";
    return std::nullopt;
  }
  // The limbs are read before the parts because each part's "on" is checked against them. A model
  // without limbs gets an empty object and hangs wholly on its root.
  const nlohmann::json limbs = j.value("limbs", nlohmann::json::object());
  for (const auto& [limb, pivot] : limbs.items()) {
    const auto at = Vec3Of(pivot);
    if (!at) {
      error = where + ": limb \"" + limb + "\" needs a pivot of three numbers";
      return std::nullopt;
    }
    m.limbs[limb] = *at;
  }
  const auto& parts = j["parts"];
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& p = parts[i];
    const std::string at = where + ", parts[" + std::to_string(i) + "]";
    ModelPart part;
    // value() throws on anything but an object, hence the is_object tests. A missing "center" or
    // "size" becomes a null, which Vec3Of refuses just like a malformed one, so one message serves
    // both.
    const auto mesh = p.is_object() ? MeshNamed(p.value("mesh", "")) : std::nullopt;
    const auto center = p.is_object() ? Vec3Of(p.value("center", nlohmann::json())) : std::nullopt;
    const auto size = p.is_object() ? Vec3Of(p.value("size", nlohmann::json())) : std::nullopt;
    if (!mesh || !center || !size) {
      error = at +
              ": needs a \"mesh\" (box, prism, capsule, sphere, cylinder), a \"center\" and "
              "a \"size\"";
      return std::nullopt;
    }
    // An unnamed part is called after its index: the third in the list becomes "part2".
    part.name = p.value("name", "part" + std::to_string(i));
    part.on = p.value("on", "");
    if (!part.on.empty() && !m.limbs.contains(part.on)) {
      error = at + ": \"on\" names no limb: " + part.on;
      return std::nullopt;
    }
    part.mesh = *mesh;
    part.center = *center;
    part.size = *size;
    // A turn that isn't three numbers counts as no turn, without an error.
    if (p.contains("turn")) part.turn = Vec3Of(p["turn"]).value_or(Vec3(0.0f));
    part.color = p.value("color", "#808080");
    if (p.contains("surface")) {
      const auto surface = p["surface"].is_string() ? SurfaceNamed(p["surface"].get<std::string>())
                                                    : std::nullopt;
      if (!surface) {
        error = at + ": \"surface\" names no surface (sand, rock, concrete, brick, metal, wood, "
                     "snow, grass, canvas, camouflage, foliage, asphalt, plain)";
        return std::nullopt;
      }
      part.surface = *surface;
    }
    m.parts.push_back(std::move(part));
  }
  if (j.contains("muzzle")) {
    const auto& muzzle = j["muzzle"];
    // The muzzle is written either as a bare point or as an object with "at" and the limb it moves
    // with, "on".
    if (muzzle.is_object()) {
      m.muzzleOn = muzzle.value("on", "");
      m.muzzle = Vec3Of(muzzle.value("at", nlohmann::json())).value_or(Vec3(0.0f));
    } else {
      m.muzzle = Vec3Of(muzzle).value_or(Vec3(0.0f));
    }
  }
  m.accent = j.value("accent", "");
  return m;
}

}  // namespace

std::optional<Model> ReadModel(const std::string& name, const nlohmann::json& j,
                               const std::string& where, std::string& error) {
  try {
    return ReadModelOrThrow(name, j, where, error);
  } catch (const nlohmann::json::exception& e) {
    // A value of the wrong kind ("mesh": 5): say so rather than stop the game.
    error = where + ": " + WrongKind(e);
    return std::nullopt;
  }
}

namespace {

std::map<std::string, Model> LoadModels(Engine& engine) {
  std::map<std::string, Model> models;
  std::string error;
  if (auto soldier = LoadJson("models/soldier.json", error)) {
    if (auto m = ReadModel("soldier", *soldier, "models/soldier.json", error)) {
      models["soldier"] = std::move(*m);
    }
  }
  // A broken soldier file is only logged: the map then has no "soldier", and FindModel gives null
  // for it.
  if (!error.empty()) engine.Log("content: " + error);
  // The rifles' models are rows of the rifle table, which reports its own faults.
  for (const Rifle& rifle : ShippedRifles().rifles)
    models[rifle.name] = rifle.model;
  return models;
}

}  // namespace

// Takes exactly "#" and six hex digits in either case; other text, such as a palette's word, gives
// nothing.
std::optional<Color> ParseColor(const std::string& text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // Each digit moves the earlier ones up four bits: "#1aF000" goes 1, 26, 431 and ends at
    // 0x1AF000. Six digits fill 24 bits, so nothing overflows.
    rgb = rgb * 16 + digit;
  }
  return Color::Hex(rgb);
}

namespace {

// The models of one run, kept by its engine.
struct LoadedModels {
  bool loaded = false;
  std::map<std::string, Model> models;
};

}  // namespace

// The pointer leads into the engine's own map, which isn't changed after loading, so callers may
// keep it while that state lives.
const Model* FindModel(Engine& engine, const std::string& name) {
  // Loaded once per engine: its log is where a designer looks for a broken file.
  LoadedModels& cache = engine.State<LoadedModels>();
  if (!cache.loaded) {
    cache.models = LoadModels(engine);
    // Set even when a file failed, so the fault is logged once and not at every lookup.
    cache.loaded = true;
  }
  auto it = cache.models.find(name);
  return it == cache.models.end() ? nullptr : &it->second;
}

// A name the rifle table doesn't know passes through unchanged, leaving FindModel to decide.
std::string RifleModelName(const std::string& rifle) {
  const Rifle* r = ShippedRifles().FindInMission(rifle);
  return r ? r->name : rifle;
}

GameObject* AddModelView(GameObject& parent, const std::string& name, const std::string& rifle,
                         ModelView view) {
  const Model* model = FindModel(parent.engine(), RifleModelName(rifle));
  // Checked before anything is created, so an unknown rifle leaves no empty element under the
  // parent.
  if (!model) return nullptr;
  const float scale = view.pixelsPerMetre;
  GameObject* o = Element(*parent.scene(), &parent, name, {.at = view.at, .size = {scale, scale}});
  // Side on, barrel to the right, as a rifle lies on a card.
  o->transform.localRotation = EulerDegrees({0.0f, 90.0f, 0.0f});
  if (view.turning) o->AddComponent<CameraRotator>()->speedRotatory = 20.0f;
  // The scale goes on the model's root, turning metres into pixels: at 200 pixels per metre, a 1.2
  // m rifle is 240 wide. The turns stay on the element above it.
  BuildModel(*o, *model).root->transform.localScale = Vec3(scale);
  return o;
}

BuiltModel BuildModel(GameObject& parent, const Model& model, const Palette& palette) {
  Scene& scene = *parent.scene();
  BuiltModel built;
  built.root = scene.CreateObject("Model", &parent);
  // Limbs come first, since parts and the muzzle look up their holders in built.limbs.
  for (const auto& [limb, pivot] : model.limbs) {
    GameObject* o = scene.CreateObject(limb, built.root);
    o->transform.localPosition = pivot;
    built.limbs[limb] = o;
  }
  for (const ModelPart& part : model.parts) {
    // A part's center is measured from its limb's pivot, or from the root when it names no limb,
    // so moving a limb carries its parts along.
    GameObject* holder = part.on.empty() ? built.root : built.limbs[part.on];
    GameObject* o = scene.CreateObject(part.name + "Look", holder);
    o->transform.localPosition = part.center;
    o->transform.localRotation = EulerDegrees(part.turn);
    auto* look = o->AddComponent<MeshRenderer>();
    look->mesh = part.mesh;
    look->size = part.size;
    look->part = model.name + "/" + part.name;
    // Hex text wins, then the palette's answer for the word if a palette was given, then mid grey.
    std::optional<Color> color = ParseColor(part.color);
    if (!color && palette) color = palette(part.color);
    look->material.color = color.value_or(Color::Hex(0x808080));
    look->material.surface = part.surface;
  }
  GameObject* muzzleHolder = model.muzzleOn.empty() ? built.root : built.limbs[model.muzzleOn];
  built.muzzle = scene.CreateObject("Muzzle", muzzleHolder);
  built.muzzle->transform.localPosition = model.muzzle;
  return built;
}

}  // namespace scopeline::content
