#pragma once
// The props that make a chapter's place: rocks and palms in the desert, containers and cranes in
// the harbour, pines in the snow, lamps and lit windows in the city at dusk, tents and smoke in
// the forest. Each chapter's "props" block in worlds.json says which of the models in
// content/models/props.json stand where and how many; a seeded scatter stands each on the
// ground, turned and sized its own way, clear of the tower, the enemies' walks and every line
// the player and the enemies see each other along.
//
// A model that blocks (a rock, a wall of sandbags, a container, a tent) has a collider on each
// part, exactly the shape drawn, and is placed at every quality. A decoration (a tuft, a lamp
// post, a bird, a puff of smoke) is drawn only, and its count follows the quality's prop density.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/kit/terrain.h"

namespace scopeline::content {

// How a moving part moves: swaying about an axis (a flag, a crane's jib), turning steadily about
// its pivot (birds circling, a radar), or rising and swelling and starting again (smoke).
class PropMotion : public Component {
 public:
  enum class Kind { kSway, kSpin, kRise };
  Kind kind = Kind::kSway;
  Vec3 axis{0.0f, 1.0f, 0.0f};
  float degrees = 10.0f;  // sway: to either side; spin: a second
  float period = 3.0f;    // sway, rise: seconds a cycle
  float height = 4.0f;    // rise: metres a puff climbs in a cycle
  float phase = 0.0f;     // 0..1 of a cycle, so no two move as one
  void Start() override;
  void Update() override;

 private:
  Quat rest_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 restAt_{0.0f};
  Vec3 restScale_{1.0f};
};

struct PropScatter {
  std::string model;
  int count = 0;           // placed at random within the areas
  std::vector<Vec2> at;    // and at these places [right, ahead] (or as near as is clear)
  Vec2 scale{1.0f, 1.0f};  // least and most
  std::vector<std::pair<std::string, std::vector<Color>>> colors;  // role, choices
  std::vector<std::pair<std::string, Surface>> surfaces;           // role, surface
  int area = -1;                                                   // which area; -1 any
};

// Lit windows laid on the faces of a chapter's buildings that look toward the player.
struct PropWindows {
  std::vector<std::string> on;  // the kinds of building
  float lit = 0.0f;             // the share of window places lit
  Color color = Color::Hex(0xFFD27A);
  float floor = 3.5f;  // metres a storey
};

struct PlaceProps {
  uint32_t seed = 1;
  std::vector<std::pair<Vec2, Vec2>> areas;  // [right, ahead] corners of each
  std::vector<PropScatter> scatter;
  PropWindows windows;
};

// A chapter's "props" block; what is wrong with it is logged under `where` and left out.
PlaceProps ReadProps(const nlohmann::json& block, const std::string& where, Engine& engine);

// What the props keep clear of in one mission.
struct PropSite {
  Vec3 spawn{0.0f};
  float yaw = 0.0f;
  const std::vector<FlatPad>* keepOff = nullptr;   // the tower, the buildings, the walks
  const std::vector<SightLine>* sights = nullptr;  // from the tower to every step of a walk
};

// The place's props under `world` (one object "Props"), and the lit windows on its buildings.
void AddProps(Scene& scene, GameObject* world, const PlaceProps& props, const PropSite& site,
              const Heightfield& ground);

}  // namespace scopeline::content
