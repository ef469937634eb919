#include "content/scenes/world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>
#include <optional>

#include "content/data_files.h"
#include "content/json_values.h"
#include "content/models.h"
#include "content/rifles.h"
#include "content/scenes/props.h"
#include "content/ui_builder.h"
#include "controls/control_layout.h"
#include "mission/final_shot_camera.h"
#include "mission/mission_controls.h"
#include "mission/mission_kit_components.h"
#include "mission/motion.h"
#include "platform/engine/physics.h"
#include "platform/engine/terrain.h"
#include "platform/engine/world.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/impacts.h"
#include "platform/kit/soldier_motion.h"
#include "platform/kit/terrain.h"
#include "platform/kit/weapons.h"

namespace scopeline::content {
namespace {

constexpr int kChapters = 5;
constexpr float kDeck = 3.0f;          // the tower's deck, square, centred on the spawn
constexpr float kGroundSize = 700.0f;  // the ground of a mission, square, around its spawn

struct Placed {
  std::string kind;
  Vec2 at{0.0f};  // right, ahead of the spawn
  Vec3 size{1.0f};
  float yaw = 0.0f;
  float raise = 0.0f;  // stacked this far above the ground
  MeshKind mesh = MeshKind::kBox;
  Color color;
  bool metal = false;  // a shot strikes sparks from it
  Surface surface = Surface::kPlain;  // the texture its faces are drawn with
};

struct ChapterWorld {
  Atmosphere air;
  std::map<std::string, Color, std::less<>> colors;
  // The textures of the place's own things by role (tower, wall, crate, vehicle; ground and
  // steep for the terrain), as "colors" gives their colours.
  std::map<std::string, Surface, std::less<>> surfaces;
  std::vector<Placed> buildings;
  std::vector<Placed> crates;
  std::optional<Vec2> radar;
  float radarOn = 0.0f;
  Vec2 vehicleAt{-7.0f, -9.0f};
  float vehicleYaw = 0.0f;
  Color vehicleColor = Color::Hex(0x556655);
  // Light the place throws on its soldiers besides the sun's and the sky's (the street lamps of
  // a town at dusk), as a share of their own colours: it keeps a soldier apart from a ground
  // that the low sun leaves as dark as his back.
  float soldierLight = 0.0f;
  TerrainRecipe ground;
  TerrainPalette palette;
  SkyScene sky;
  PlaceProps props;
};

GroundKind GroundKindOf(std::string_view name) {
  if (name == "dunes") return GroundKind::kDunes;
  if (name == "rubble") return GroundKind::kRubble;
  if (name == "snowfield") return GroundKind::kSnowfield;
  if (name == "streets") return GroundKind::kStreets;
  return GroundKind::kHills;
}

HorizonKind HorizonKindOf(std::string_view name) {
  if (name == "dunes") return HorizonKind::kDunes;
  if (name == "mountains") return HorizonKind::kMountains;
  if (name == "skyline") return HorizonKind::kSkyline;
  if (name == "forest") return HorizonKind::kForest;
  return HorizonKind::kHills;
}

Color ColorOr(const nlohmann::json& j, const char* key, Color fallback) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return fallback;
  return ParseColor(j[key].get<std::string>()).value_or(fallback);
}

Surface SurfaceRole(const ChapterWorld& w, std::string_view role, Surface fallback) {
  auto it = w.surfaces.find(role);
  return it == w.surfaces.end() ? fallback : it->second;
}

// One chapter's world from its entry; throws on a value of the wrong kind.
ChapterWorld ReadChapter(const nlohmann::json& c, const std::string& where, Engine& engine) {
  ChapterWorld w;
  const auto sky = c.value("sky", nlohmann::json::object());
  w.air.skyTop = ColorOr(sky, "top", w.air.skyTop);
  w.air.skyBottom = ColorOr(sky, "bottom", w.air.skyBottom);
  const auto fog = c.value("fog", nlohmann::json::object());
  w.air.fogColor = ColorOr(fog, "color", w.air.fogColor);
  w.air.fogStart = fog.value("start", w.air.fogStart);
  w.air.fogEnd = fog.value("end", w.air.fogEnd);
  w.soldierLight = std::clamp(c.value("soldierLight", 0.0f), 0.0f, 1.0f);
  const auto sun = c.value("sun", nlohmann::json::object());
  w.air.sunColor = ColorOr(sun, "color", w.air.sunColor);
  if (const auto d = sun.value("direction", nlohmann::json()); d.is_array() && d.size() == 3) {
    w.air.sunDirection = {d[0].get<float>(), d[1].get<float>(), d[2].get<float>()};
  }
  w.air.ambient = ColorOr(c, "ambient", w.air.ambient);
  w.sky.sunSize = sun.value("disc", w.sky.sunSize);
  const auto clouds = c.value("clouds", nlohmann::json::object());
  w.sky.clouds = std::clamp(clouds.value("cover", w.sky.clouds), 0.0f, 1.0f);
  w.sky.cloudColor = ColorOr(clouds, "color", w.sky.cloudColor);
  const auto horizon = c.value("horizon", nlohmann::json::object());
  w.sky.horizon = HorizonKindOf(horizon.value("kind", "hills"));
  w.sky.horizonHeight = horizon.value("height", w.sky.horizonHeight);
  w.sky.farColor = ColorOr(horizon, "far", w.sky.farColor);
  w.sky.nearColor = ColorOr(horizon, "near", w.sky.nearColor);
  const auto ground = c.value("terrain", nlohmann::json::object());
  w.ground.kind = GroundKindOf(ground.value("kind", "hills"));
  w.ground.seed = ground.value("seed", w.ground.seed);
  w.sky.seed = w.ground.seed;
  w.ground.relief = ground.value("relief", w.ground.relief);
  w.ground.fieldRelief = ground.value("field", w.ground.fieldRelief);
  w.ground.feature = ground.value("feature", w.ground.feature);
  w.ground.rim = ground.value("rim", w.ground.rim);
  w.palette.low = ColorOr(ground, "low", ColorOr(c.value("colors", nlohmann::json::object()),
                                                  "ground", w.palette.low));
  w.palette.high = ColorOr(ground, "high", w.palette.low);
  w.palette.steep = ColorOr(ground, "steep", w.palette.low);
  w.palette.rise = ground.value("rise", w.palette.rise);
  w.palette.steepFrom = ground.value("steepFrom", w.palette.steepFrom);
  const nlohmann::json colors = c.value("colors", nlohmann::json::object());
  for (const auto& [role, hex] : colors.items()) {
    if (auto color = hex.is_string() ? ParseColor(hex.get<std::string>()) : std::nullopt) {
      w.colors[role] = *color;
    } else {
      engine.Log(where + ": colour \"" + role + "\" must be written #RRGGBB");
    }
  }
  const nlohmann::json surfaces = c.value("surfaces", nlohmann::json::object());
  for (const auto& [role, name] : surfaces.items()) {
    if (auto surface = name.is_string() ? SurfaceNamed(name.get<std::string>()) : std::nullopt) {
      w.surfaces[role] = *surface;
    } else {
      engine.Log(where + ": surface \"" + role + "\" names no surface");
    }
  }
  w.palette.groundSurface = SurfaceRole(w, "ground", Surface::kPlain);
  w.palette.steepSurface = SurfaceRole(w, "steep", w.palette.groundSurface);
  bool good = true;
  for (const nlohmann::json& b : c.value("buildings", nlohmann::json::array())) {
    Placed p;
    const auto at = Vec2Of(b.value("at", nlohmann::json()));
    const auto size = b.value("size", nlohmann::json());
    if (!at || !size.is_array() || size.size() != 3) {
      good = false;
      continue;
    }
    p.kind = b.value("kind", "building");
    p.at = *at;
    p.size = {size[0].get<float>(), size[1].get<float>(), size[2].get<float>()};
    p.yaw = b.value("yaw", 0.0f);
    const std::string mesh = b.value("mesh", "box");
    p.mesh = mesh == "prism" ? MeshKind::kPrism
                             : (mesh == "cylinder" ? MeshKind::kCylinder : MeshKind::kBox);
    p.color = ColorOr(b, "color", Color::Hex(0x888888));
    // "surface" is what a shot meets (metal strikes sparks) and, unless "texture" says other,
    // what the faces are drawn with.
    const std::string matter = b.value("surface", "");
    p.metal = matter == "metal";
    const std::string texture = b.value("texture", matter);
    if (!texture.empty()) {
      const auto surface = SurfaceNamed(texture);
      if (!surface) engine.Log(where + ": building surface \"" + texture + "\" names no surface");
      p.surface = surface.value_or(Surface::kPlain);
    }
    w.buildings.push_back(p);
  }
  for (const nlohmann::json& k : c.value("crates", nlohmann::json::array())) {
    const auto at = Vec2Of(k);
    if (!at) {
      good = false;
      continue;
    }
    Placed p;
    p.kind = "crate";
    p.at = *at;
    p.size = Vec3(1.2f);
    p.raise = k.size() > 2 && k[2].is_number() ? k[2].get<float>() : 0.0f;
    p.color = Color::Hex(0x8A6A3E);
    p.surface = SurfaceRole(w, "crate", Surface::kWood);
    w.crates.push_back(p);
  }
  if (const auto radar = c.value("radar", nlohmann::json()); radar.is_object()) {
    w.radar = Vec2Of(radar.value("at", nlohmann::json()));
    w.radarOn = radar.value("on", 0.0f);
  }
  if (const auto car = c.value("vehicle", nlohmann::json()); car.is_object()) {
    w.vehicleAt = Vec2Of(car.value("at", nlohmann::json())).value_or(w.vehicleAt);
    w.vehicleYaw = car.value("yaw", 0.0f);
    w.vehicleColor = ColorOr(car, "color", w.vehicleColor);
  }
  w.props = ReadProps(c.value("props", nlohmann::json()), where, engine);
  if (!good) {
    engine.Log(where +
               ": every building needs \"at\" [right, ahead] and a \"size\" of three "
               "numbers, every crate [right, ahead]");
  }
  return w;
}

// The five chapter worlds from worlds.json. A broken file or entry is reported and that chapter
// keeps plain defaults (a grey world with no buildings), so a mission still plays.
struct LoadedWorlds {
  bool loaded = false;
  std::array<ChapterWorld, kChapters> worlds;
};

const std::array<ChapterWorld, kChapters>& Worlds(Engine& engine) {
  // Kept by the engine: each run reads the file, and says what is wrong with it, once.
  LoadedWorlds& cache = engine.State<LoadedWorlds>();
  std::array<ChapterWorld, kChapters>& worlds = cache.worlds;
  if (cache.loaded) return worlds;
  cache.loaded = true;
  std::string error;
  const auto doc = LoadJson("worlds.json", error);
  if (!doc) {
    engine.Log("content: " + error);
    return worlds;
  }
  const auto list = doc->value("chapters", nlohmann::json::array());
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& c = list[i];
    const std::string where = "content: worlds.json, chapters[" + std::to_string(i) + "]";
    const int chapter = c.is_object() ? c.value("chapter", 0) : 0;
    if (chapter < 1 || chapter > kChapters) {
      engine.Log(where + ": \"chapter\" must be a number from 1 to 5");
      continue;
    }
    try {
      worlds[static_cast<size_t>(chapter - 1)] = ReadChapter(c, where, engine);
    } catch (const nlohmann::json::exception& e) {
      // A value of the wrong kind: the chapter keeps its plain defaults.
      engine.Log(where + ": " + WrongKind(e));
    }
  }
  return worlds;
}

Color Role(const ChapterWorld& w, std::string_view role, Color fallback) {
  auto it = w.colors.find(role);
  return it == w.colors.end() ? fallback : it->second;
}

// A solid shape: a collider and, on the same object, its look of exactly that shape.
GameObject* Solid(Scene& scene, GameObject* parent, std::string name, Vec3 centre, Vec3 size,
                  float yaw, MeshKind mesh, Color color, Surface surface = Surface::kPlain) {
  GameObject* o = scene.CreateObject(std::move(name), parent);
  o->transform.SetPosition(centre);
  o->transform.SetRotation(EulerDegrees({0.0f, yaw, 0.0f}));
  if (mesh == MeshKind::kCylinder) {
    auto* shape = o->AddComponent<CapsuleCollider>();
    shape->radius = std::max(size.x, size.z) * 0.5f;
    shape->height = size.y;
    // A capsule's rounded ends stand for the cylinder's flat ones; its look is the capsule.
    mesh = MeshKind::kCapsule;
  } else {
    // A prism (a roof, a rock) blocks as its bounding box: its look fills the same box.
    o->AddComponent<BoxCollider>()->size = size;
  }
  auto* look = o->AddComponent<MeshRenderer>();
  look->mesh = mesh;
  look->size = size;
  look->material.color = color;
  look->material.surface = surface;
  return o;
}

// A look only: a part within the body it belongs to (a wheel), whose collider blocks for it,
// or a light (a flash, a burst) that is not matter.
MeshRenderer* LookOnly(Scene& scene, GameObject* parent, std::string name, Vec3 local, Vec3 size,
                       MeshKind mesh, Color color) {
  GameObject* o = scene.CreateObject(std::move(name), parent);
  o->transform.localPosition = local;
  auto* look = o->AddComponent<MeshRenderer>();
  look->mesh = mesh;
  look->size = size;
  look->material.color = color;
  return look;
}

// A rifle's model lying on its side on the ground, under `rifle`.
void LayRifleDown(GameObject& rifle, const std::string& name) {
  if (const Model* model = FindModel(rifle.engine(), RifleModelName(name))) {
    BuildModel(rifle, *model).root->transform.localRotation = EulerDegrees({0.0f, 90.0f, 90.0f});
  }
}

}  // namespace

MissionSite SiteOf(int mission, int chapter, const MissionLayout& layout) {
  MissionSite site{mission, chapter, layout.spawn, layout.yaw, layout.spawn.y - 4.0f, {}, {}};
  for (const EnemyLayout& e : layout.enemies) {
    for (const Vec3& p : e.patrol)
      site.groundY = std::min(site.groundY, p.y);
    site.routes.push_back(e.patrol);
  }
  site.cover = layout.cover;
  return site;
}

namespace {

// A footprint of `size` (x, z of it) at `centre`, turned by `yaw`.
FlatPad Pad(Vec3 centre, Vec3 size, float yaw, float height, float margin) {
  return {{centre.x, centre.z}, {size.x * 0.5f, size.z * 0.5f}, yaw, height, margin};
}

// The plan of a mission's ground: calm and level where the fight is, flat under all that
// stands, and open along every line between the player's tower and each step of a patrol.
TerrainPlan PlanOf(const MissionSite& site, const ChapterWorld& w,
                   const std::function<Vec3(Vec2, float)>& place) {
  TerrainPlan plan;
  plan.centre = {site.spawn.x, site.spawn.z};
  plan.size = kGroundSize;
  plan.floor = site.groundY;
  plan.pads.push_back(Pad(site.spawn, {kDeck, 0.0f, kDeck}, site.yaw, site.groundY, 6.0f));
  for (const Placed& b : w.buildings)
    plan.pads.push_back(Pad(place(b.at, 0.0f), b.size, site.yaw + b.yaw, site.groundY, 10.0f));
  for (const Placed& c : w.crates)
    plan.pads.push_back(Pad(place(c.at, 0.0f), c.size, site.yaw + 10.0f, site.groundY, 3.0f));
  plan.pads.push_back(Pad(place(w.vehicleAt, 0.0f), {2.0f, 0.0f, 4.2f}, site.yaw + w.vehicleYaw,
                          site.groundY, 4.0f));
  for (const CoverLayout& c : site.cover) {
    plan.pads.push_back(Pad(c.center, c.size, c.yaw, site.groundY, 6.0f));
    plan.field.push_back({c.center.x, c.center.z});
  }
  // The eye a little over the deck, lying or standing; the target a little over the feet.
  const Vec3 eye = site.spawn + Vec3(0.0f, 0.5f, 0.0f);
  constexpr float kStep = 3.0f;
  for (const std::vector<Vec3>& route : site.routes) {
    for (size_t i = 0; i < route.size(); ++i) {
      const Vec3 a = route[i], b = route[(i + 1) % route.size()];
      const Vec3 along = b - a;
      const float length = glm::length(Vec2(along.x, along.z));
      const float yaw = length > 1e-3f ? glm::degrees(std::atan2(along.x, along.z)) : 0.0f;
      plan.pads.push_back(
          Pad((a + b) * 0.5f, {3.0f, 0.0f, length + 3.0f}, yaw, site.groundY, 6.0f));
      const int steps = std::max(1, static_cast<int>(std::ceil(length / kStep)));
      for (int k = 0; k <= steps; ++k) {
        const Vec3 p = a + along * (static_cast<float>(k) / static_cast<float>(steps));
        plan.field.push_back({p.x, p.z});
        plan.sights.push_back({eye, p + Vec3(0.0f, 0.3f, 0.0f)});
      }
    }
  }
  return plan;
}

// A mission's ground, generated once a run for each recipe and plan: every load of the gameplay
// scene builds all forty missions, and the same numbers give the same ground.
std::shared_ptr<const Heightfield> GroundFor(const TerrainRecipe& recipe, const TerrainPlan& plan) {
  uint64_t key = 1469598103934665603ull;
  const auto mix = [&key](const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) key = (key ^ bytes[i]) * 1099511628211ull;
  };
  const float numbers[] = {static_cast<float>(recipe.kind), static_cast<float>(recipe.seed),
                           recipe.relief, recipe.fieldRelief, recipe.feature, recipe.rim,
                           plan.centre.x, plan.centre.y, plan.size, plan.cell,
                           static_cast<float>(plan.block), plan.floor, plan.clearance,
                           plan.coarseFrom, plan.coarserFrom};
  mix(numbers, sizeof numbers);
  mix(plan.field.data(), plan.field.size() * sizeof(Vec2));
  for (const FlatPad& p : plan.pads) {
    const float pad[] = {p.centre.x, p.centre.y, p.half.x, p.half.y, p.yaw, p.height, p.margin};
    mix(pad, sizeof pad);
  }
  for (const SightLine& l : plan.sights) {
    const float line[] = {l.from.x, l.from.y, l.from.z, l.to.x, l.to.y, l.to.z};
    mix(line, sizeof line);
  }
  static std::mutex guard;
  static std::unordered_map<uint64_t, std::shared_ptr<const Heightfield>> made;
  const std::lock_guard<std::mutex> lock(guard);
  auto& field = made[key];
  if (!field) field = GenerateTerrain(recipe, plan);
  return field;
}

}  // namespace

std::vector<Vec3> OnGround(const Heightfield& ground, std::vector<Vec3> route) {
  for (Vec3& p : route)
    p.y = ground.HeightAt(p.x, p.z);
  return route;
}

std::shared_ptr<const Heightfield> AddMissionWorld(Scene& scene, GameObject* mission,
                                                   const MissionSite& site) {
  Engine& engine = scene.engine();
  const ChapterWorld& w = Worlds(engine)[static_cast<size_t>(site.chapter - 1)];
  GameObject* world = scene.CreateObject("World", mission);
  world->AddComponent<Environment>()->air = w.air;

  const float yaw = glm::radians(site.yaw);
  const Vec3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
  const Vec3 right(ahead.z, 0.0f, -ahead.x);
  auto place = [&](Vec2 at, float height) {
    Vec3 p = site.spawn + right * at.x + ahead * at.y;
    p.y = site.groundY + height;
    return p;
  };

  // The ground: one field, both the matter rays and feet meet and the surface drawn.
  const TerrainPlan plan = PlanOf(site, w, place);
  std::shared_ptr<const Heightfield> field = GroundFor(w.ground, plan);
  GameObject* ground = scene.CreateObject("Ground", world);
  ground->AddComponent<TerrainCollider>()->field = field;
  auto* surface = ground->AddComponent<TerrainLook>();
  surface->field = field;
  surface->palette = w.palette;
  surface->palette.floor = site.groundY;
  world->AddComponent<SkyLook>()->sky = w.sky;
  // The deck lies the kit's ground clearance under the player's feet, so the player stands on it.
  const float deckTop = site.spawn.y - 0.25f;
  const float towerHeight = deckTop - site.groundY;
  Solid(scene, world, "PlayerTower",
        {site.spawn.x, site.groundY + towerHeight * 0.5f, site.spawn.z},
        {kDeck, towerHeight, kDeck}, site.yaw, MeshKind::kBox,
        Role(w, "tower", Color::Hex(0x665544)), SurfaceRole(w, "tower", Surface::kWood));

  for (const Placed& b : w.buildings) {
    GameObject* building = Solid(scene, world, b.kind, place(b.at, b.size.y * 0.5f), b.size,
                                 site.yaw + b.yaw, b.mesh, b.color, b.surface);
    if (b.metal) building->AddComponent<MetalSurface>();
  }
  for (const Placed& c : w.crates) {
    Solid(scene, world, "Crate", place(c.at, c.raise + c.size.y * 0.5f), c.size, site.yaw + 10.0f,
          MeshKind::kBox, c.color, c.surface);
  }

  AddProps(scene, world, w.props, {site.spawn, site.yaw, &plan.pads, &plan.sights}, *field);

  // A radar dish turning on its mast.
  if (w.radar) {
    GameObject* dish = scene.CreateObject("RadarDish", world);
    dish->transform.SetPosition(place(*w.radar, w.radarOn + 0.6f));
    dish->AddComponent<CameraRotator>()->speedRotatory = 30.0f;
    // The dish turns with its collider, so it blocks where it is seen.
    MeshRenderer* look = LookOnly(scene, dish, "DishLook", {0.0f, 0.6f, 0.0f}, {3.0f, 1.0f, 0.3f},
                                  MeshKind::kBox, Color::Hex(0xD8DCE0));
    look->material.surface = Surface::kMetal;
    look->gameObject().AddComponent<BoxCollider>()->size = look->size;
    look->gameObject().AddComponent<MetalSurface>();
  }

  // A parked vehicle behind the tower, its wheels turning as if idling on a stand. The wheels
  // sit inside the body's box but for their outer faces, so the body's collider stands for them.
  const Vec3 carAt = place(w.vehicleAt, 0.8f);
  GameObject* car = Solid(scene, world, "Vehicle", carAt, {2.0f, 1.6f, 4.2f},
                          site.yaw + w.vehicleYaw, MeshKind::kBox, w.vehicleColor,
                          SurfaceRole(w, "vehicle", Surface::kMetal));
  car->AddComponent<MetalSurface>();
  for (int i = 0; i < 4; ++i) {
    const float x = i % 2 == 0 ? -0.95f : 0.95f;
    const float z = i < 2 ? 1.4f : -1.4f;
    MeshRenderer* wheel = LookOnly(scene, car, "Wheel" + std::to_string(i + 1), {x, -0.4f, z},
                                   {0.8f, 0.3f, 0.8f}, MeshKind::kCylinder, Color::Hex(0x1E1E1E));
    wheel->gameObject().transform.localRotation = EulerDegrees({0.0f, 0.0f, 90.0f});
    auto* spin = wheel->gameObject().AddComponent<WheelMover>();
    spin->turnSpeed = 6.0f;
    spin->Y = true;  // the wheel's own axis, laid across the car
  }

  // A rifle lying in a corner of the deck, a step from the spawn, for the player to pick up.
  // The rifles the shop sells lie there in turn, in the rifle table's order.
  std::vector<std::string> found;
  for (const Rifle& r : ShippedRifles().rifles)
    if (r.sale) found.push_back(r.inMission);
  if (found.empty()) return field;
  GameObject* lying = scene.CreateObject("RifleOnGround", world);
  lying->transform.SetPosition(site.spawn + (right - ahead) * (kDeck * 0.4f) -
                               Vec3(0.0f, 0.25f, 0.0f));
  const std::string& name = found[static_cast<size_t>(site.mission - 1) % found.size()];
  lying->AddComponent<WeaponPickup>()->weaponName = name;
  LayRifleDown(*lying, name);
  return field;
}

std::vector<Vec3> CoverBehind(const std::vector<Wall>& walls, const std::vector<Vec3>& route,
                              Vec3 spawn) {
  constexpr float kBeside = 8.0f;  // a wall this near a point of the route is beside it
  std::vector<Vec3> places;
  for (const Wall& w : walls) {
    const bool beside = std::any_of(route.begin(), route.end(), [&](Vec3 p) {
      return glm::length(Vec2(p.x - w.center.x, p.z - w.center.z)) <= kBeside;
    });
    if (!beside || route.empty()) continue;
    Vec3 away(w.center.x - spawn.x, 0.0f, w.center.z - spawn.z);
    if (glm::length(away) < 1e-3f) continue;
    away = glm::normalize(away);
    Vec3 at = w.center + away * (std::min(w.size.x, w.size.z) * 0.5f + 0.8f);
    at.y = route.front().y;
    places.push_back(at);
  }
  return places;
}

void AddCover(Scene& scene, GameObject* mission, const CoverLayout& c, int chapter) {
  GameObject* wall = scene.CreateObject("Cover", mission);
  wall->transform.SetPosition(c.center);
  wall->transform.SetRotation(EulerDegrees({0.0f, c.yaw, 0.0f}));
  wall->AddComponent<BoxCollider>()->size = c.size;
  DressCover(*wall, chapter);
}

void DressCover(GameObject& wall, int chapter) {
  const ChapterWorld& w = Worlds(wall.engine())[static_cast<size_t>(chapter - 1)];
  const auto* shape = wall.GetComponent<BoxCollider>();
  auto* look = wall.AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kBox;
  look->center = shape ? shape->center : Vec3(0.0f);
  look->size = shape ? shape->size : Vec3(1.0f);
  look->material.color = Role(w, "wall", Color::Hex(0x8A8070));
  look->material.surface = SurfaceRole(w, "wall", Surface::kConcrete);
}

GameObject* DressSoldier(GameObject& root, int chapter) {
  Engine& engine = root.engine();
  const ChapterWorld& w = Worlds(engine)[static_cast<size_t>(chapter - 1)];
  const Model* model = FindModel(engine, "soldier");
  if (!model) return nullptr;
  // The chapter's camouflage; a chapter that names no colour for a part of the kit gives it
  // the colour of the part it is worn with, and skin, gear and boots are the same everywhere
  // unless a chapter says otherwise.
  const Palette palette = [&w](const std::string& role) -> std::optional<Color> {
    static const std::map<std::string, std::string, std::less<>> wornWith = {
        {"camo", "uniform"}, {"vest", "helmet"}, {"pack", "helmet"}};
    static const std::map<std::string, uint32_t, std::less<>> everywhere = {
        {"skin", 0xC89B7B}, {"gear", 0x3A3428}, {"boots", 0x2A2620}};
    for (std::string_view name = role;;) {
      if (auto it = w.colors.find(name); it != w.colors.end()) return it->second;
      if (auto it = everywhere.find(name); it != everywhere.end()) return Color::Hex(it->second);
      auto with = wornWith.find(name);
      if (with == wornWith.end()) return std::nullopt;
      name = with->second;
    }
  };
  BuiltModel body = BuildModel(root, *model, palette);
  if (w.soldierLight > 0.0f) {
    std::function<void(GameObject&)> light = [&](GameObject& o) {
      if (auto* look = o.GetComponent<MeshRenderer>()) {
        const Color c = look->material.color;
        look->material.emissive = Color{c.r, c.g, c.b, w.soldierLight};
      }
      for (const auto& child : o.children())
        light(*child);
    };
    light(*body.root);
  }
  Scene& scene = *root.scene();
  auto* pose = root.AddComponent<SoldierPose>();
  pose->leftArm = body.limbs["leftArm"];
  pose->rightArm = body.limbs["rightArm"];
  pose->leftLeg = body.limbs["leftLeg"];
  pose->rightLeg = body.limbs["rightLeg"];
  MeshRenderer* burst = LookOnly(scene, body.root, "HeadBurst", {0.0f, 1.75f, 0.0f}, Vec3(0.45f),
                                 MeshKind::kSphere, Color::Hex(0xC0202A, 0.7f));
  burst->material.emissive = Color::Hex(0x801018);
  burst->gameObject().SetActive(false);
  pose->headBurst = &burst->gameObject();
  pose->body = body.root;
  // After the pose, so that its breath and its fall have the last word on the frame.
  auto* motion = root.AddComponent<SoldierMotion>();
  motion->body = body.root;
  motion->chest = body.limbs["chest"];
  motion->leftArm = pose->leftArm;
  motion->rightArm = pose->rightArm;
  motion->leftLeg = pose->leftLeg;
  motion->rightLeg = pose->rightLeg;
  // The flash is nearly all its own light, a hot yellow that reads on pale sky and dark stone
  // alike, and at the missions' longest range (about 145 m) it keeps five pixels of a 720-pixel
  // view unzoomed, where its size alone would give one.
  MeshRenderer* flash = LookOnly(scene, body.muzzle, "MuzzleFlash", Vec3(0.0f), Vec3(0.25f),
                                 MeshKind::kSphere, Color::Hex(0x5A3A10, 0.95f));
  flash->material.emissive = Color::Hex(0xFFC040);
  flash->minViewShare = kMuzzleFlashShare;
  flash->gameObject().SetActive(false);
  return &flash->gameObject();
}

namespace {

// Beside Fire, shown while scoped: the breath held while a finger is on it, and the gauge above
// it of the breath left.
void AddBreathControl(Scene& scene, GameObject* hud, MissionControls& controls) {
  constexpr Vec2 kAt{1860, 150};
  constexpr float kSide = 110.0f;
  Button* hold = MakeButton(scene, hud, "HoldBreath", {.at = OnScreen(kAt), .size = {kSide, kSide}},
                            "glyph_breath");
  Fill(&hold->gameObject(), style::kControl, kSide / 2, style::kControlRim, 3.0f)->sprite =
      "glyph_breath";
  hold->clicks = false;  // a control of play, held like Fire: no menu click
  hold->gameObject().SetActive(false);
  controls.breathButton = &hold->gameObject();
  GameObject* gauge = Element(scene, hud, "breathGauge",
                              {.at = OnScreen({kAt.x, kAt.y + kSide / 2 + 16}), .size = {kSide, 12}});
  gauge->AddComponent<Image>()->color = style::kText;
  gauge->GetComponent<Image>()->raycastTarget = false;
  gauge->SetActive(false);
  controls.breathGauge = gauge;
  controls.breathGaugeWidth = kSide;
  controls.breathColor = style::kText;
  controls.spentColor = style::kWarning;
}

}  // namespace

FinalShotCamera& AddPlayerView(Scene& scene, FpsPlayer& player, const std::vector<MissionWeapon*>& rifles,
                   GameObject* controlCanvas, GameObject* hud, GameObject* wonPanel) {
  Engine& engine = scene.engine();
  GameObject* eye = player.cameraObject;
  GameObject* view = scene.CreateObject("ViewCamera");
  auto* camera = view->AddComponent<Camera>();
  auto* follow = view->AddComponent<FinalShotCamera>();
  follow->eye = eye;
  follow->player = &player;
  follow->wonPanel = wonPanel;

  for (MissionWeapon* rifle : rifles) {
    follow->weapons.push_back(rifle);
    if (const Model* model = FindModel(engine, RifleModelName(rifle->weaponName))) {
      // Held low at the right and a little smaller than life, so it frames the view without
      // covering the controls at the bottom right.
      GameObject* held = BuildModel(rifle->gameObject(), *model).root;
      held->transform.localPosition = {0.06f, -0.1f, 0.2f};
      held->transform.localScale = Vec3(0.55f);
    }
    // The final shot's bullet starts a fixed flight before the hit along the line of fire, so
    // its slow-motion flight lasts the same few seconds at any range.
    GameObject* muzzle = rifle->BulletSpawnPoint;
    const Vec3 atMuzzle = muzzle ? muzzle->transform.localPosition : Vec3(0.0f);
    rifle->onAim = [muzzle, atMuzzle](FpsWeapon&, const RaycastHit& hit) {
      if (!muzzle) return;
      muzzle->transform.localPosition = atMuzzle;
      const Vec3 from = muzzle->transform.position();
      const Vec3 line = hit.point - from;
      const float length = glm::length(line);
      if (length > kFinalShotFlight + 1.0f) {
        muzzle->transform.SetPosition(hit.point - line / length * kFinalShotFlight);
      }
    };
  }

  GameObject* controller = scene.CreateObject("MissionControls");
  auto* controls = controller->AddComponent<MissionControls>();
  controls->player = &player;
  controls->camera = camera;
  controls->hud = hud;
  for (size_t c = 0; c < kControlCount; ++c) {
    controls->controls[c] = controlCanvas->FindChild(KeysOf(static_cast<ControlId>(c)).name);
  }
  if (GameObject* pickup = controls->controls[static_cast<size_t>(ControlId::kGunPickup)]) {
    pickup->SetActive(false);  // shown while the player stands at a rifle on the ground
  }
  // Above the fire button, on the HUD's panel: the rounds on a dark pill with the cartridge
  // picture, and the reload's progress along the pill's foot.
  constexpr Vec2 kPill{170, 56};
  GameObject* pill = Element(scene, hud, "AmmoPill", {.at = OnScreen({1690, 450}), .size = kPill});
  Fill(pill, style::kPanel, kPill.y / 2, style::kPanelBorder, style::kBorder)->raycastTarget =
      false;
  Picture(scene, pill, "AmmoIcon", "hud_ammo",
          {.at = {-kPill.x / 2 + kPill.y / 2, 0.0f}, .size = {40, 40}});
  controls->ammoLabel =
      Label(scene, pill, "ammoLabel", "", {.at = {18, 0}, .size = {110, 48}},
            {.size = 34.0f, .bold = true});
  controls->reloadBarWidth = kPill.x - kPill.y;
  controls->reloadBar = Element(scene, pill, "reloadBar",
                                {.at = {0, -kPill.y / 2 + 5}, .size = {controls->reloadBarWidth, 6}});
  Fill(controls->reloadBar, style::kPrimary, 3.0f)->raycastTarget = false;
  controls->reloadBar->SetActive(false);
  controls->dressDroppedRifle = LayRifleDown;
  AddBreathControl(scene, hud, *controls);
  return *follow;
}

}  // namespace scopeline::content
