#pragma once
// The project's own models: soldiers and rifles as primitives placed in content/models, built
// into objects that carry their looks (MeshRenderer). A model file that is broken is reported
// once in the log and builds nothing, so the game still runs with invisible parts.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"

namespace scopeline::content {

struct ModelPart {
  std::string name;
  std::string on;  // the limb it moves with; empty for the body itself
  MeshKind mesh = MeshKind::kBox;
  Vec3 center{0.0f};  // in the limb's (or the model's) space
  Vec3 size{1.0f};
  Vec3 turn{0.0f};    // Euler degrees: a cylinder along z is turned 90 about x
  std::string color;  // "#RRGGBB", or a role the caller's palette fills in
  Surface surface = Surface::kPlain;  // the texture over its colour
};

struct Model {
  std::string name;
  std::map<std::string, Vec3> limbs;  // pivot of each limb
  std::vector<ModelPart> parts;
  std::string muzzleOn;  // where the muzzle sits: the limb (empty for the model) and the place
  Vec3 muzzle{0.0f};
  std::string accent;  // a rifle's accent colour
};

// One model from its data; `where` names it in the error ("models/FILE, rifles.NAME"). Gives
// nothing and sets `error` when a part lacks its mesh, centre or size, names an unknown mesh or
// a limb the model does not have, or a limb's pivot is not three numbers.
std::optional<Model> ReadModel(const std::string& name, const nlohmann::json& data,
                               const std::string& where, std::string& error);

// The soldier (content/models) and every rifle of the rifle table, loaded once per run from the
// embedded files; errors are logged as "content: FILE ...". Unknown names give null.
const Model* FindModel(Engine& engine, const std::string& name);

// The objects of a built model under its "Model" object.
struct BuiltModel {
  GameObject* root = nullptr;
  std::map<std::string, GameObject*> limbs;
  GameObject* muzzle = nullptr;  // an empty object where shots leave
};

// Colours for roles ("uniform", "helmet"); a role it does not know gives grey.
using Palette = std::function<std::optional<Color>(const std::string& role)>;

// Builds `model` as a child "Model" of `parent`: one object per limb at its pivot, one object
// with a MeshRenderer per part (its `part` "MODEL/PART").
BuiltModel BuildModel(GameObject& parent, const Model& model, const Palette& palette = {});

// The model of a rifle by the name the game gives it in a mission: the rifle table's name of the
// rifle ("StartRifle" is the showroom's "awmro91"); a name the table lacks stays as it is.
std::string RifleModelName(const std::string& rifle);

// A rifle's model shown on the interface (a showroom plinth, a shop card): an element `name` at
// `at` under `parent` holding the model scaled to `pixelsPerMetre`, turning slowly when asked.
// Nothing is added when the rifle has no model.
struct ModelView {
  Vec2 at{0.0f};  // from the parent's centre
  float pixelsPerMetre = 100.0f;
  bool turning = false;
};
GameObject* AddModelView(GameObject& parent, const std::string& name, const std::string& rifle,
                         ModelView view);

// "#RRGGBB" as a colour; nothing when it is not one.
std::optional<Color> ParseColor(const std::string& text);

}  // namespace scopeline::content
