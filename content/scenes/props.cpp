/*
 * Dresses a mission's surroundings with props and lit windows, repeatably from a seed. ReadProps
 * turns a place's JSON block into a PlaceProps, checking model names against the list that
 * PropModels reads once per engine. AddProps seeds one Dice from that block and the player's
 * spawn, lights the windows, then tries random or fixed spots: Scatter refuses those that crowd
 * other props, pads or lines of sight, and Build makes the objects where a spot passes. The draws
 * share that one Dice, so an extra draw shifts the later ones. Moving parts get a PropMotion
 * driven by the engine's clock.
 */
#include "content/scenes/props.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "content/data_files.h"
#include "content/json_values.h"
#include "content/models.h"
#include "platform/engine/graphics_quality.h"
#include "platform/engine/physics.h"
#include "platform/engine/terrain.h"
#include "platform/engine/world.h"

namespace scopeline::content {

void PropMotion::Start() {
  rest_ = transform().localRotation;
  restAt_ = transform().localPosition;
  restScale_ = transform().localScale;
}

void PropMotion::Update() {
  // Each pose is worked out from the clock and the rest pose that Start recorded, not from the
  // last frame, so rounding errors do not add up and a skipped frame does no harm.
  const float t = static_cast<float>(engine().time());
  const Vec3 around = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0.0f, 1.0f, 0.0f);
  switch (kind) {
    case Kind::kSway: {
      // The floor on period keeps a 0 from dividing. Phase is a share of a cycle: 0.25 starts a
      // quarter of the way in.
      const float cycle = (t / std::max(period, 0.1f) + phase) * 2.0f * std::numbers::pi_v<float>;
      // Two waves, so a flag or a jib does not swing like a clock's pendulum.
      const float angle = degrees * (0.75f * std::sin(cycle) + 0.25f * std::sin(cycle * 2.3f));
      transform().localRotation = rest_ * glm::angleAxis(glm::radians(angle), around);
      break;
    }
    case Kind::kSpin:
      transform().localRotation =
          rest_ * glm::angleAxis(glm::radians(degrees * t + phase * 360.0f), around);
      break;
    case Kind::kRise: {
      // Share runs from 0 to 1 and starts again. With period 3, phase 0 and height 4, at 4 seconds
      // it is a third: the part is 1.33 above its rest and at its rest size, on its way from half
      // to double size.
      const float share = std::fmod(t / std::max(period, 0.1f) + phase, 1.0f);
      transform().localPosition = restAt_ + Vec3(0.0f, height * share, 0.0f);
      transform().localScale = restScale_ * (0.5f + 1.5f * share);
      break;
    }
  }
}

namespace {

// The same numbers on every standard library: the places must not differ between builds.
class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // Steps the state by a fixed amount and scrambles a copy of it, as SplitMix64 does. Unsigned
  // overflow wraps by definition, so a seed gives one sequence on every compiler.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Takes the top 24 bits, as many as a float holds exactly, so the result can be 0 but never 1.
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Between(float a, float b) { return a + (b - a) * Unit(); }
  size_t Pick(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

 private:
  uint64_t state_;
};

struct PropPart {
  std::string name;
  MeshKind mesh = MeshKind::kBox;
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  Vec3 turn{0.0f};
  std::string color;  // "#RRGGBB" or a role the chapter's entry fills in
  std::optional<Surface> surface;
  bool solid = true;  // of a model that blocks: whether this part blocks too
  bool glow = false;  // a lamp: its colour is its own light
  float alpha = 1.0f;
  std::optional<Vec3> pivot;  // a moving part turns or rises about this point
  std::optional<PropMotion::Kind> motion;
  Vec3 axis{0.0f, 1.0f, 0.0f};
  // Degrees is the widest swing for a sway but the turn per second for a spin; period is the
  // seconds of one sway or rise, height the climb of a rise.
  float degrees = 10.0f, period = 3.0f, height = 4.0f;
  float phase = 0.0f;  // added to the prop's own, so the puffs of one smoke follow each other
};

// How far a prop's parts reach from its foot, across and up, at scale 1.
struct PropReach {
  float radius = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
};

struct PropModel {
  bool blocks = false;
  std::vector<PropPart> parts;
  PropReach reach;
  float foot = 0.0f;  // how far its parts near the ground reach from its foot
};

// Works out how far the model reaches; the parts' turns are taken at their widest.
void Measure(PropModel& m) {
  PropReach r;
  r.bottom = 1e9f;
  r.top = -1e9f;
  for (const PropPart& p : m.parts) {
    // Half the diagonal is the farthest a box reaches from its centre, whichever way it is turned.
    // A still part centred at (3, 1, 4) and sized 2 each way has half = 1.73, so it reaches from
    // -0.73 to 2.73 in height and 5 + 1.41 = 6.41 across.
    const float half = 0.5f * glm::length(p.size);
    const Vec3 pivot = p.pivot.value_or(p.center);
    const float across = glm::length(Vec2(pivot.x, pivot.z)) +
                         glm::length(Vec2(p.center.x - pivot.x, p.center.z - pivot.z)) +
                         (p.motion ? half : 0.5f * glm::length(Vec2(p.size.x, p.size.z)));
    const float up = glm::length(p.center - pivot) + half;
    const float low = p.motion ? pivot.y - up : p.center.y - half;
    const float high =
        p.motion ? pivot.y + up + (*p.motion == PropMotion::Kind::kRise ? p.height * 2.0f : 0.0f)
                 : p.center.y + half;
    r.radius = std::max(r.radius, across);
    r.bottom = std::min(r.bottom, low);
    r.top = std::max(r.top, high);
    // Only parts that come lower than 3 metres widen the foot, so a wide crown high up does not
    // push neighbours away. The test is made at scale 1.
    if (low < 3.0f) m.foot = std::max(m.foot, across);
  }
  // Without parts the starting extremes of 1e9 would be left in the reach.
  if (m.parts.empty()) r.bottom = r.top = 0.0f;
  m.reach = r;
}

// Gives none, with the reason in error, at the first fault, so a model is taken whole or not at
// all. A value of the wrong kind can throw instead; the catch in PropModels then ends the reading
// and keeps the models read before it.
std::optional<PropModel> ReadPropModel(const nlohmann::json& j, const std::string& where,
                                       std::string& error) {
  PropModel m;
  if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) {
    error = where + ": needs a list \"parts\"";
    return std::nullopt;
  }
  m.blocks = j.value("blocks", false);
  const auto& parts = j["parts"];
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& p = parts[i];
    const std::string at = where + ", parts[" + std::to_string(i) + "]";
    const auto mesh = p.is_object() ? MeshNamed(p.value("mesh", "")) : std::nullopt;
    const auto center = p.is_object() ? Vec3Of(p.value("center", nlohmann::json())) : std::nullopt;
    const auto size = p.is_object() ? Vec3Of(p.value("size", nlohmann::json())) : std::nullopt;
    if (!mesh || !center || !size) {
      error =
          at +
          ": needs a \"mesh\" (box, prism, capsule, sphere, cylinder), a \"center\" and a \"size\"";
      return std::nullopt;
    }
    PropPart part;
    part.name = p.value("name", "part" + std::to_string(i + 1));
    part.mesh = *mesh;
    part.center = *center;
    part.size = *size;
    if (p.contains("turn")) part.turn = Vec3Of(p["turn"]).value_or(Vec3(0.0f));
    part.color = p.value("color", "#808080");
    if (p.contains("surface")) {
      part.surface = SurfaceNamed(p.value("surface", ""));
      if (!part.surface) {
        error = at + ": \"surface\" names no surface: " + p.value("surface", "");
        return std::nullopt;
      }
    }
    part.solid = p.value("solid", true);
    part.glow = p.value("glow", false);
    part.alpha = std::clamp(p.value("alpha", 1.0f), 0.05f, 1.0f);
    if (p.contains("pivot")) part.pivot = Vec3Of(p["pivot"]);
    if (const auto move = p.value("moves", nlohmann::json()); move.is_object()) {
      const std::string kind = move.value("kind", "");
      if (kind == "sway") {
        part.motion = PropMotion::Kind::kSway;
      } else if (kind == "spin") {
        part.motion = PropMotion::Kind::kSpin;
      } else if (kind == "rise") {
        part.motion = PropMotion::Kind::kRise;
      } else {
        error = at + ": \"moves\" needs a \"kind\" (sway, spin, rise)";
        return std::nullopt;
      }
      part.axis = Vec3Of(move.value("axis", nlohmann::json())).value_or(part.axis);
      part.degrees = move.value("degrees", part.degrees);
      part.period = move.value("period", part.period);
      part.height = move.value("height", part.height);
      part.phase = move.value("phase", part.phase);
    }
    // A round part blocks as the capsule the physics knows: only an upright capsule as wide as
    // it is deep matches its look, so another round part of a blocking model must say
    // "solid": false to be drawn only.
    if (part.mesh == MeshKind::kCylinder && m.blocks && part.solid) part.mesh = MeshKind::kCapsule;
    // The change from cylinder to capsule has to come before this test: a 1 by 3 by 1 cylinder
    // passes as a capsule, a 1 by 3 by 2 one is refused. Build relies on the test when it gives
    // every blocking part but a capsule a box collider.
    if (m.blocks && part.solid &&
        (part.mesh == MeshKind::kSphere ||
         (part.mesh == MeshKind::kCapsule && part.size.x != part.size.z))) {
      error = at + ": a part that blocks is a box, a prism or a capsule as wide as it is deep";
      return std::nullopt;
    }
    m.parts.push_back(std::move(part));
  }
  Measure(m);
  return m;
}

struct LoadedPropModels {
  bool loaded = false;
  std::map<std::string, PropModel, std::less<>> models;
};

const std::map<std::string, PropModel, std::less<>>& PropModels(Engine& engine) {
  LoadedPropModels& cache = engine.State<LoadedPropModels>();
  if (cache.loaded) return cache.models;
  // Set before the reading, so a missing or broken file is logged once and not tried again; later
  // calls get whatever was read.
  cache.loaded = true;
  std::string error;
  const auto doc = LoadJson("models/props.json", error);
  if (!doc) {
    engine.Log("content: " + error);
    return cache.models;
  }
  try {
    const nlohmann::json list = doc->value("props", nlohmann::json::object());
    for (const auto& [name, model] : list.items()) {
      error.clear();
      if (auto m = ReadPropModel(model, "models/props.json, props." + name, error)) {
        cache.models[name] = std::move(*m);
      } else {
        engine.Log("content: " + error);
      }
    }
  } catch (const nlohmann::json::exception& e) {
    engine.Log("content: models/props.json: " + WrongKind(e));
  }
  return cache.models;
}

// Skips a bad area, model name or colour with a log line and reads on. A value of the wrong kind
// can throw, and ReadProps then drops the whole block.
PlaceProps ReadPropsOrThrow(const nlohmann::json& block, const std::string& where, Engine& engine) {
  PlaceProps props;
  if (!block.is_object()) return props;
  props.seed = block.value("seed", props.seed);
  for (const nlohmann::json& a : block.value("areas", nlohmann::json::array())) {
    const auto from = Vec2Of(a.value("from", nlohmann::json()));
    const auto to = Vec2Of(a.value("to", nlohmann::json()));
    if (!from || !to) {
      engine.Log(where + ": every area needs \"from\" and \"to\" [right, ahead]");
      continue;
    }
    // Corners may come in any order: from [5, -2] to [-5, 8] is stored as (-5, -2) and (5, 8), low
    // before high, as AddProps draws between them.
    props.areas.push_back({glm::min(*from, *to), glm::max(*from, *to)});
  }
  const auto& models = PropModels(engine);
  for (const nlohmann::json& s : block.value("scatter", nlohmann::json::array())) {
    PropScatter entry;
    entry.model = s.value("model", "");
    // Dropping unknown names here is what lets AddProps use the result of its find without a test.
    if (!models.contains(entry.model)) {
      engine.Log(where + ": \"model\" names no model of models/props.json: " + entry.model);
      continue;
    }
    // AddProps casts the count to an unsigned size, where a negative one would turn into a huge
    // number.
    entry.count = std::max(0, s.value("count", 0));
    for (const nlohmann::json& at : s.value("at", nlohmann::json::array()))
      if (auto p = Vec2Of(at)) entry.at.push_back(*p);
    if (auto scale = Vec2Of(s.value("scale", nlohmann::json()))) entry.scale = *scale;
    // Counts from 0 through the areas kept above; -1, or a number past the end, has AddProps draw
    // an area at each attempt.
    entry.area = s.value("area", -1);
    const nlohmann::json colors = s.value("colors", nlohmann::json::object());
    for (const auto& [role, list] : colors.items()) {
      std::vector<Color> choices;
      for (const nlohmann::json& hex : list.is_array() ? list : nlohmann::json::array({list})) {
        if (auto c = hex.is_string() ? ParseColor(hex.get<std::string>()) : std::nullopt) {
          choices.push_back(*c);
        } else {
          engine.Log(where + ": colour \"" + role + "\" of " + entry.model +
                     " must be written #RRGGBB");
        }
      }
      // A role without a usable colour is left out, because Pick indexes the choices without
      // checking for none.
      if (!choices.empty()) entry.colors.push_back({role, std::move(choices)});
    }
    const nlohmann::json surfaces = s.value("surfaces", nlohmann::json::object());
    for (const auto& [role, name] : surfaces.items()) {
      if (auto surface = name.is_string() ? SurfaceNamed(name.get<std::string>()) : std::nullopt) {
        entry.surfaces.push_back({role, *surface});
      } else {
        engine.Log(where + ": surface \"" + role + "\" of " + entry.model + " names no surface");
      }
    }
    props.scatter.push_back(std::move(entry));
  }
  if (const auto w = block.value("windows", nlohmann::json()); w.is_object()) {
    for (const nlohmann::json& kind : w.value("on", nlohmann::json::array()))
      if (kind.is_string()) props.windows.on.push_back(kind.get<std::string>());
    props.windows.lit = std::clamp(w.value("lit", 0.0f), 0.0f, 1.0f);
    if (auto c = ParseColor(w.value("color", ""))) props.windows.color = *c;
    // At least 2.5 metres, so AddWindows never divides by 0 and its windows, 1.6 high, do not
    // overlap from storey to storey.
    props.windows.floor = std::max(2.5f, w.value("floor", props.windows.floor));
  }
  return props;
}

// The distance from `p` to the segment a-b, and how far along it the nearest point lies (0..1).
std::pair<float, float> ToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  // For p (3, 4), a (0, 0) and b (10, 0) this gives t = 0.3 and a distance of 4. A segment with no
  // length keeps t at 0, which measures to a.
  const float t = length2 > 1e-9f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return {glm::length(p - (a + ab * t)), t};
}

// Metres kept between a prop and each line of sight, an enemy's walk, the tower, a building.
constexpr float kSightClear = 1.2f;
constexpr float kPadClear = 2.0f;
constexpr float kEdgeClear = 40.0f;  // off the rim of the ground, where it climbs

struct Standing {
  Vec2 at;
  float foot;
};

class Scatter {
 public:
  // Keeps references to the site and the ground, so both must outlive it. At yaw 0 ahead is +z and
  // right is +x; at yaw 90 they are +x and -z, so the local place (2, 10) lies at spawn + (10,
  // -2).
  Scatter(const PropSite& site, const Heightfield& ground) : site_(site), ground_(ground) {
    const float yaw = glm::radians(site.yaw);
    ahead_ = {std::sin(yaw), std::cos(yaw)};
    right_ = {ahead_.y, -ahead_.x};
  }
  Vec2 World(Vec2 local) const {
    return Vec2(site_.spawn.x, site_.spawn.z) + right_ * local.x + ahead_ * local.y;
  }
  // The height the prop stands at (its foot on the lowest ground under it), or none where it
  // may not stand.
  std::optional<float> Fits(Vec2 at, float yaw, const PropModel& m, float scale) const {
    const float radius = m.reach.radius * scale, foot = m.foot * scale;
    const Vec2 lo = ground_.origin() + Vec2(kEdgeClear),
               hi = ground_.origin() + Vec2(ground_.size() - kEdgeClear);
    if (at.x < lo.x || at.y < lo.y || at.x > hi.x || at.y > hi.y) return std::nullopt;
    for (const Standing& s : placed_)
      if (glm::length(s.at - at) < s.foot + foot + 0.6f) return std::nullopt;
    if (site_.keepOff) {
      for (const FlatPad& pad : *site_.keepOff)
        if (DistanceToPad(pad, at) < foot + kPadClear) return std::nullopt;
    }
    // Footing: the lowest and highest ground under it; too steep a slope and it would sink.
    float low = ground_.HeightAt(at.x, at.y), high = low;
    // Six points a sixth of a turn apart, at 0.8 of the foot's radius, join the centre already
    // taken. The yaw is in radians here, unlike in Build.
    for (int k = 0; k < 6; ++k) {
      const float a = yaw + static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f;
      const Vec2 p = at + Vec2(std::cos(a), std::sin(a)) * (foot * 0.8f);
      const float h = ground_.HeightAt(p.x, p.y);
      low = std::min(low, h);
      high = std::max(high, h);
    }
    // A wider prop may stand on more of a slope: a foot of 2 allows 1.2 metres between the lowest
    // and the highest point.
    if (high - low > 0.6f + 0.3f * foot) return std::nullopt;
    const float base = low - 0.05f;
    if (site_.sights) {
      const float bottom = base + m.reach.bottom * scale, top = base + m.reach.top * scale;
      for (const SightLine& line : *site_.sights) {
        const auto [d, t] = ToSegment(at, {line.from.x, line.from.z}, {line.to.x, line.to.z});
        if (d >= radius + kSightClear) continue;
        // The line's height beside the prop. From 30 down to 2 at t = 0.5 it is 16, so this line
        // lets the prop pass if its top is at most 14.8 or its bottom at least 19.2.
        const float y = line.from.y + (line.to.y - line.from.y) * t;
        // The line runs from the player's eye to an enemy's feet; his head and a standing
        // player's eye are up to two metres above it.
        if (top > y - kSightClear && bottom < y + 2.0f + kSightClear) return std::nullopt;
      }
    }
    return base;
  }
  // Needed after each prop placed, with its foot already scaled, or later calls of Fits would
  // allow another one on the same ground.
  void Keep(Vec2 at, float foot) { placed_.push_back({at, foot}); }

 private:
  const PropSite& site_;
  const Heightfield& ground_;
  Vec2 ahead_, right_;
  std::vector<Standing> placed_;
};

// A literal colour is returned as it is, without a draw. A role is drawn once per prop and kept in
// chosen, so all parts with that role match; one the entry does not fill in becomes grey.
Color Pick(const PropScatter& s, const std::string& role, Dice& dice,
           std::map<std::string, Color, std::less<>>& chosen) {
  if (auto hex = ParseColor(role)) return *hex;
  if (auto it = chosen.find(role); it != chosen.end()) return it->second;
  Color c = Color::Hex(0x808080);
  for (const auto& [name, choices] : s.colors)
    if (name == role) c = choices[dice.Pick(choices.size())];
  chosen[role] = c;
  return c;
}

void Build(Scene& scene, GameObject* parent, const std::string& name, const PropModel& m,
           const PropScatter& s, Vec3 foot, float yaw, float scale, Dice& dice) {
  GameObject* root = scene.CreateObject(name, parent);
  root->transform.SetPosition(foot);
  root->transform.SetRotation(EulerDegrees({0.0f, yaw, 0.0f}));
  std::map<std::string, Color, std::less<>> chosen;
  // One beat for all the moving parts of a prop (a bird's wings and body), each prop its own.
  const float phase = dice.Unit(), pace = dice.Between(0.85f, 1.15f);
  for (const PropPart& p : m.parts) {
    GameObject* holder = root;
    Vec3 at = p.center * scale;
    // The holder sits at the pivot and the mesh hangs off it, so turning the holder swings the
    // part about the pivot. With pivot height 6, centre height 8 and scale 0.5 the holder is at 3
    // and the mesh 1 above it.
    if (p.motion) {
      const Vec3 pivot = p.pivot.value_or(p.center) * scale;
      holder = scene.CreateObject(p.name + "Pivot", root);
      holder->transform.localPosition = pivot;
      auto* motion = holder->AddComponent<PropMotion>();
      motion->kind = *p.motion;
      motion->axis = p.axis;
      motion->degrees = p.degrees;
      motion->period = p.period * pace;
      motion->height = p.height * scale;
      motion->phase = std::fmod(phase + p.phase, 1.0f);
      at -= pivot;
    }
    GameObject* o = scene.CreateObject(p.name, holder);
    o->transform.localPosition = at;
    o->transform.localRotation = EulerDegrees(p.turn);
    auto* look = o->AddComponent<MeshRenderer>();
    look->mesh = p.mesh;
    look->size = p.size * scale;
    look->part = "prop/" + s.model + "/" + p.name;
    Color c = Pick(s, p.color, dice, chosen);
    c.a = p.alpha;
    look->material.color = c;
    if (p.glow) look->material.emissive = Color{c.r, c.g, c.b, 1.0f};
    // The part's own surface comes first and the entry's choice for the same colour role replaces
    // it, so this order matters.
    look->material.surface = p.surface.value_or(Surface::kPlain);
    for (const auto& [role, surface] : s.surfaces)
      if (role == p.color) look->material.surface = surface;
    if (!m.blocks || !p.solid) continue;
    if (p.mesh == MeshKind::kCapsule) {
      auto* shape = o->AddComponent<CapsuleCollider>();
      shape->radius = look->size.x * 0.5f;
      shape->height = look->size.y;
    } else {
      o->AddComponent<BoxCollider>()->size = look->size;
    }
  }
}

// Lit windows on the faces of the named buildings that the player sees: the front, and the side
// turned toward the tower.
void AddWindows(Scene& scene, GameObject* world, const PropWindows& windows, const PropSite& site,
                Dice& dice) {
  if (windows.on.empty() || windows.lit <= 0.0f) return;
  std::vector<GameObject*> buildings;
  for (const auto& child : world->children()) {
    if (std::find(windows.on.begin(), windows.on.end(), child->name) == windows.on.end()) continue;
    if (child->GetComponent<BoxCollider>() && child->GetComponent<MeshRenderer>())
      buildings.push_back(child.get());
  }
  const Color glass{windows.color.r * 0.45f, windows.color.g * 0.45f, windows.color.b * 0.45f,
                    1.0f};
  for (GameObject* b : buildings) {
    const Vec3 size = b->GetComponent<MeshRenderer>()->size;
    // The tower in the building's own frame, so the sign of x tells which side face looks toward
    // it, however the building is turned.
    const Vec3 toTower =
        glm::inverse(b->transform.rotation()) * (site.spawn - b->transform.position());
    const float side = toTower.x >= 0.0f ? 1.0f : -1.0f;
    // A building 30 high with a floor of 3 gets 9 rows, from 3 above its base to 3 below its roof;
    // one lower than two floors gets none.
    const int storeys = static_cast<int>(size.y / windows.floor) - 1;
    for (int face = 0; face < 2; ++face) {
      const float width = face == 0 ? size.x : size.z;
      // A width of 10 gives 3 slots, centred at -3.33, 0 and 3.33. A face under 3.2 has none, so
      // the division by slots below is not reached.
      const int slots = static_cast<int>(width / 3.2f);
      for (int storey = 0; storey < storeys; ++storey) {
        for (int slot = 0; slot < slots; ++slot) {
          if (dice.Unit() >= windows.lit) continue;
          const float across =
              (static_cast<float>(slot) + 0.5f) * width / static_cast<float>(slots) - width * 0.5f;
          const float up = (static_cast<float>(storey) + 1.0f) * windows.floor - size.y * 0.5f;
          const float wide = dice.Between(1.2f, 2.0f);
          GameObject* o = scene.CreateObject("Window", b);
          auto* look = o->AddComponent<MeshRenderer>();
          look->mesh = MeshKind::kBox;
          if (face == 0) {
            // The pane is 0.1 thick and centred 0.04 outside the wall: its back is sunk 0.01 into
            // it and its face stands 0.09 out, so the two surfaces do not flicker against each
            // other.
            o->transform.localPosition = {across, up, -size.z * 0.5f - 0.04f};
            look->size = {wide, 1.6f, 0.1f};
          } else {
            o->transform.localPosition = {side * (size.x * 0.5f + 0.04f), up, across};
            look->size = {0.1f, 1.6f, wide};
          }
          look->part = "prop/window";
          look->material.color = glass;
          const float warmth = dice.Between(0.7f, 1.0f);
          look->material.emissive = {windows.color.r * warmth, windows.color.g * warmth,
                                     windows.color.b * warmth, 1.0f};
        }
      }
    }
  }
}

}  // namespace

PlaceProps ReadProps(const nlohmann::json& block, const std::string& where, Engine& engine) {
  try {
    return ReadPropsOrThrow(block, where, engine);
  } catch (const nlohmann::json::exception& e) {
    engine.Log(where + ": props: " + WrongKind(e));
    return {};
  }
}

void AddProps(Scene& scene, GameObject* world, const PlaceProps& props, const PropSite& site,
              const Heightfield& ground) {
  Engine& engine = scene.engine();
  const auto& models = PropModels(engine);
  // The same place in each mission of the chapter, laid its own way round each tower.
  const uint64_t where = static_cast<uint64_t>(std::llround(site.spawn.x * 16.0f)) * 73856093u ^
                         static_cast<uint64_t>(std::llround(site.spawn.z * 16.0f)) * 19349663u ^
                         static_cast<uint64_t>(std::llround(site.yaw * 16.0f)) * 83492791u;
  // Spawn and yaw count in sixteenths: an x of 10.02 rounds to 160 just like 10, while 10.1 gives
  // 162 and so another seed.
  Dice dice(props.seed * 0x100000001B3ull ^ where);
  AddWindows(scene, world, props.windows, site, dice);
  if (props.scatter.empty()) return;
  GameObject* holder = scene.CreateObject("Props", world);
  Scatter scatter(site, ground);
  const float density = PartsOf(engine.graphicsQuality()).propDensity;
  std::map<std::string, int> numbered;
  // What blocks first, and at every quality: play never depends on what the device draws.
  for (const bool blocking : {true, false}) {
    for (const PropScatter& s : props.scatter) {
      const PropModel& m = models.find(s.model)->second;
      if (m.blocks != blocking) continue;
      // Only the random places of props that do not block are thinned: 10 at a density of 0.25 is
      // 2.5, which rounds to 3. Fixed places are all tried.
      const int count =
          blocking ? s.count : static_cast<int>(std::lround(static_cast<float>(s.count) * density));
      const size_t wanted = s.at.size() + static_cast<size_t>(count);
      for (size_t n = 0; n < wanted; ++n) {
        const bool fixed = n < s.at.size();
        // After 24 refusals the prop is left out without a word, so a crowded place can hold fewer
        // than were asked for.
        for (int attempt = 0; attempt < 24; ++attempt) {
          Vec2 local;
          if (fixed) {
            // A fixed place, or as near it as is clear.
            const float reach = static_cast<float>(attempt) * 1.5f;
            // The first attempt has a reach of 0 and so takes the exact place; the fifth may move
            // up to 6 metres each way, the last up to 34.5.
            local = s.at[n] + Vec2(dice.Between(-reach, reach), dice.Between(-reach, reach));
          } else {
            if (props.areas.empty()) break;
            const size_t a = s.area >= 0 && static_cast<size_t>(s.area) < props.areas.size()
                                 ? static_cast<size_t>(s.area)
                                 : dice.Pick(props.areas.size());
            const auto& [lo, hi] = props.areas[a];
            local = {dice.Between(lo.x, hi.x), dice.Between(lo.y, hi.y)};
          }
          const float yaw = dice.Between(0.0f, 360.0f);
          const float scale = dice.Between(s.scale.x, s.scale.y);
          const Vec2 at = scatter.World(local);
          const auto base = scatter.Fits(at, glm::radians(yaw), m, scale);
          if (!base) continue;
          scatter.Keep(at, m.foot * scale);
          const int number = ++numbered[s.model];
          Build(scene, holder, s.model + std::to_string(number), m, s, {at.x, *base, at.y},
                site.yaw + yaw, scale, dice);
          break;
        }
      }
    }
  }
}

}  // namespace scopeline::content
