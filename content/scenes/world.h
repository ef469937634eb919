#pragma once
// The world a mission is played in, built from content/data/worlds.json and the project's
// models: each chapter's air and light, the ground, the player's tower, buildings and cover
// whose looks are their colliders, the soldiers' bodies, the rifles in first person, the
// final shot's camera and the acting controls. The gameplay builder calls these.

#include <array>
#include <string>
#include <vector>

#include "content/scenes/mission_layouts.h"
#include "platform/engine/engine.h"
#include "platform/engine/terrain.h"

namespace scopeline {
class FinalShotCamera;
class FpsPlayer;
class MissionWeapon;
}  // namespace scopeline

namespace scopeline::content {

// Where a mission stands: its spawn and facing, and the level its enemies walk on.
struct MissionSite {
  int mission = 1;
  int chapter = 1;
  Vec3 spawn{0.0f};
  float yaw = 0.0f;
  float groundY = 0.0f;
  std::vector<std::vector<Vec3>> routes;  // the enemies' patrols
  std::vector<CoverLayout> cover;
};

// Where mission `mission` of `chapter` stands by its layout: the ground lies under its lowest
// patrol point, and at least 4 below the spawn (the tower's height).
MissionSite SiteOf(int mission, int chapter, const MissionLayout& layout);

// The world of one mission under its object: the chapter's Environment, the ground, the tower
// the player stands on (its deck just under the player's feet), the chapter's buildings behind
// the enemies, a parked vehicle with turning wheels, a radar dish that turns, crates, and a
// rifle lying on the deck for the player to pick up.
// The ground is the chapter's terrain, generated for the mission from worlds.json; the sky
// shows the chapter's sun, clouds and horizon. Gives the ground's field.
std::shared_ptr<const Heightfield> AddMissionWorld(Scene& scene, GameObject* mission,
                                                   const MissionSite& site);

// A route with each point set on the ground (its height at the point's x, z).
std::vector<Vec3> OnGround(const Heightfield& ground, std::vector<Vec3> route);

// A wall of the mission's cover under its object, as the layout places it, with its look.
void AddCover(Scene& scene, GameObject* mission, const CoverLayout& c, int chapter);

// The look of a wall that already blocks: a box exactly its collider.
void DressCover(GameObject& wall, int chapter);

// A soldier's body in the chapter's colours under its root, with its pose (limb swing, raised
// rifle, head burst, flinch) and, for the soldiers who shoot, the muzzle flash. Returns the flash.
GameObject* DressSoldier(GameObject& root, int chapter);

// The player's view and hands: the camera the world is seen through (it follows the final shot's
// bullet), each rifle's model in first person, where the final shot's bullet starts, and the
// acting controls of `controlCanvas` with their HUD under `hud` (the ammo pill beside Fire).
// Gives the camera's final-shot follower.
FinalShotCamera& AddPlayerView(Scene& scene, FpsPlayer& player, const std::vector<MissionWeapon*>& rifles,
                   GameObject* controlCanvas, GameObject* hud, GameObject* wonPanel);

// The places behind walls (centres and sizes, yawed about y) near a route, on the side away
// from the player's spawn, on the route's ground: where a soldier of that route takes cover.
struct Wall {
  Vec3 center{0.0f};
  Vec3 size{1.0f};
};
std::vector<Vec3> CoverBehind(const std::vector<Wall>& walls, const std::vector<Vec3>& route,
                              Vec3 spawn);

// How far before the hit the final shot's bullet starts along the line of fire (world units).
// Its flight of this distance at 20 units a second of game time, at the final shot's time scale
// of 0.2, lasts about three seconds of real time.
inline constexpr float kFinalShotFlight = 12.0f;

// The least share of the view's height an enemy's muzzle flash is drawn across, however far it
// stands: five pixels of a 720-pixel view.
inline constexpr float kMuzzleFlashShare = 5.0f / 720.0f;

}  // namespace scopeline::content
