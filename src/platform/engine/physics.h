#pragma once
// Physics enough for a sniper game: colliders on objects (sphere, box, capsule), layers, ray
// casts that return the first hit within a length, and trigger volumes that report enters,
// swept along their path so a fast bullet cannot pass through a thin volume between frames.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/object.h"

namespace scopeline {

// Layers by number, 0 to 31; an object's `layer` holds one. The engine knows only its own first
// three; the game numbers and names the rest (Physics::NameLayer).
namespace layers {
inline constexpr int kDefault = 0;
inline constexpr int kTransparentFX = 1;
inline constexpr int kIgnoreRaycast = 2;
// Every layer but "Ignore Raycast": what a ray cast hits unless told otherwise.
inline constexpr uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);
}  // namespace layers

// Axis-aligned bounds in world space.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
};

class Collider : public Component {
 public:
  // A trigger reports enters and is not hit by ray casts (unless asked) nor blocks anything.
  bool isTrigger = false;
  // The shape's centre in the object's own space.
  Vec3 center{0.0f};

  // The shape in world space, following the object's position, rotation and scale.
  virtual Bounds WorldBounds() const = 0;
  // Distance along the ray (direction of length 1) to the shape's surface, if it is hit within
  // maxDistance; a ray starting inside the shape hits at distance 0 (its normal then faces the
  // ray). `normal` may be null.
  virtual std::optional<float> RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                            Vec3* normal) const = 0;
  // Whether a sphere at `centre` with `radius` (world space) touches the shape.
  virtual bool OverlapsSphere(Vec3 centre, float radius) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  // A collider freed while still in the world (which the engine's OnDisable before a destroy
  // prevents) leaves it first, so the world never holds a freed collider.
  ~Collider() override;

 private:
  friend class Physics;
  uint64_t ticket_ = 0;  // this stay in the world, numbered in joining order; 0 while out of it
  size_t slot_ = 0;      // place in Physics::colliders()
  int entry_ = -1;       // place in the world's grid; -1 when not in it
  int waiting_ = -1;     // place among those that joined since the grid was taken; -1 if none
  uint8_t kind_ = 0;     // which shape, set on joining
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Bounds WorldBounds() const override;
  std::optional<float> RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                    Vec3* normal) const override;
  bool OverlapsSphere(Vec3 centre, float radius) const override;
};

// A box of `size` around `center`, turned with the object; each axis of the size follows the
// lossy scale of that axis.
class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  Bounds WorldBounds() const override;
  std::optional<float> RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                    Vec3* normal) const override;
  bool OverlapsSphere(Vec3 centre, float radius) const override;
};

// A capsule along the object's own y axis: `height` from end to end, `radius` round. The height
// follows the lossy scale of y, the radius the larger of x and z; a capsule shorter than its
// width is a sphere.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  Bounds WorldBounds() const override;
  std::optional<float> RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                    Vec3* normal) const override;
  bool OverlapsSphere(Vec3 centre, float radius) const override;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  GameObject& gameObject() const { return collider->gameObject(); }
};

// The engine's physics world: every enabled collider active in the hierarchy.
//
// Queries find colliders through a grid over the ground (x and z) taken from the colliders'
// places at the first query after each Step(); a collider that joins later is seen where it is
// at each query until the next grid. Between two steps a ray therefore sees colliders where
// they stood at that first query; SyncTransforms() takes a new grid at the next query. Trigger
// tests in Step() meet the colliders the grid places near each trigger (within a metre more, for
// moves made since the grid was taken) where they are at the step.
class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The first collider the ray meets within maxDistance on a layer of `layerMask`; triggers
  // only when `hitTriggers`. `direction` need not be of length 1 (a zero one hits nothing).
  // A hit exactly at maxDistance counts; a negative or NaN length, or an origin that is not
  // finite, hits nothing; an infinite length reaches every collider. Of two hits at the same
  // distance the collider that joined first wins. A ray starting inside a collider (or on its
  // surface) passes out of it without a hit, as an enemy's sight leaves its own body, while the
  // collider's own RaycastShape reports it at 0. Layers and trigger flags count as they are now.
  std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                    uint32_t layerMask = layers::kDefaultRaycastMask,
                                    bool hitTriggers = false);
  // Ray casts made so far (for tests that count them).
  uint64_t raycastCount() const { return raycasts_; }

  // The engine's frame step for triggers: every trigger that began to touch a collider since
  // the last step (along the path it moved, not only where it ended) calls OnTriggerEnter on
  // the components of both objects, the trigger's first, each with the other's collider.
  //
  // Each enabled trigger is tested against every other collider, triggers included, except
  // those of its own object, its parents and its children. A contact reports when it was not
  // there at the last step: it reports again after it ends, and when either collider leaves the
  // world and joins again. Two triggers make one contact, reported by the one whose test found
  // it (the one that joined first when both did). A sphere trigger is swept from its centre at
  // the last step to its centre now; another shape is tested where it is, and when it moved more
  // than its own thickness (its smallest half size; a capsule's radius) its bounding sphere is
  // swept too, so it cannot skip a thin volume. A trigger new to the world is tested where it is.
  // Only the trigger's own move is swept. Triggers report in the order they joined, each one's
  // new contacts in the order its path met them. Components destroyed or disabled by an earlier
  // call get no more calls, and contacts of colliders that left before their turn are dropped;
  // once a contact's calls begin both sides hear it, even when the trigger's side destroys its
  // own object (a bullet that removes itself on a hit). A call must not load a scene at once
  // (Engine::LoadScene waits for the flush point, as it should).
  void Step();
  // Makes the next query take a new grid from where the colliders are now (after moving
  // objects outside the frame loop, or teleporting them, when a query must see it at once).
  void SyncTransforms();

  // Colliders join when enabled in an active object and leave when disabled or destroyed.
  // Joining twice, joining while not active and enabled, or leaving when not in the world, does
  // nothing.
  void Add(Collider* collider);
  void Remove(Collider* collider);
  const std::vector<Collider*>& colliders() const { return colliders_; }  // in no set order

  // Names `layer` (0 to 31) for logs, scripts and tests; a name given again moves to the new
  // layer, and a layer named again takes the new name. The engine's own three ("Default",
  // "TransparentFX", "Ignore Raycast") are named from the start. False, changing nothing, for a
  // layer out of range or an empty name.
  bool NameLayer(int layer, std::string_view name);
  // The layer's name, or "" for an unnamed one.
  std::string_view LayerName(int layer) const;
  // The layer of that name, or -1.
  int LayerNamed(std::string_view name) const;

 private:
  struct World;
  std::array<std::string, 32> layerNames_;
  std::vector<Collider*> colliders_;
  uint64_t raycasts_ = 0;
  uint64_t nextTicket_ = 1;
  std::unique_ptr<World> world_;
};

}  // namespace scopeline
