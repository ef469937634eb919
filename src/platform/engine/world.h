#pragma once
// The looks of the 3D world, as data on objects: a mesh and a material on each drawn object, the
// camera the world is seen through, the scene's light and air, and the trail behind a moving
// object. Nothing here draws: a renderer reads these after each frame (one light, ambient light
// and fog, repeated meshes instanced by kind) and never changes them.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

// The primitive shapes the world is built from; a model is a named set of placed primitives.
enum class MeshKind { kBox, kPrism, kCapsule, kSphere, kCylinder };

// What a face is made of: the texture laid over its colour. Plain is the colour alone.
enum class Surface : uint8_t {
  kPlain,
  kSand,
  kRock,
  kConcrete,
  kBrick,
  kMetal,
  kWood,
  kSnow,
  kGrass,
  kCanvas,
  kCamouflage,
  kFoliage,
  kAsphalt,
};
inline constexpr size_t kSurfaceKinds = 13;

// The name a content file gives a surface ("sand", "brick", ...), and back; nothing for a name
// that is none.
std::optional<Surface> SurfaceNamed(std::string_view name);
std::string_view NameOf(Surface surface);

struct Material {
  Color color = Color::Hex(0xB0B0B0);
  Surface surface = Surface::kPlain;
  // Light of its own (a muzzle flash, a lamp): added after lighting and fog; alpha 0 is none.
  Color emissive = Color::Hex(0x000000, 0.0f);
};

// One drawn primitive in its object's space: `size` is the full extent on each axis around
// `center` (a capsule's and a cylinder's height along y, their diameter the larger of x and z; a
// prism is a wedge whose ridge runs along x at the top). Sized as the object's collider where it
// has one, so what is seen is what blocks.
class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::kBox;
  Vec3 center{0.0f};
  Vec3 size{1.0f};
  Material material;
  // A light or a puff that must read from afar (a muzzle flash): drawn at least this share of
  // the view's height across, however far it is; 0 draws it at its size alone.
  float minViewShare = 0.0f;
  // The model part this draws ("soldier/torso", "m24/barrel"), for the renderer's batches and for
  // tests; empty for the world's own shapes.
  std::string part;
};

// The view into the world. The scope's zoom narrows the field of view.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 1000.0f;
};

// The scene's light and air: one sun, ambient light, distance fog and a sky gradient.
struct Atmosphere {
  Vec3 sunDirection{-0.4f, -1.0f, 0.3f};  // the way the light travels
  Color sunColor = Color::Hex(0xFFFFFF);
  Color ambient = Color::Hex(0x404850);
  Color fogColor = Color::Hex(0xC8D0D8);
  float fogStart = 60.0f;  // world units from the camera
  float fogEnd = 400.0f;
  Color skyTop = Color::Hex(0x5A8CC8);
  Color skyBottom = Color::Hex(0xC8D8E8);
};

// A flat sky for a place with no world of its own: cleared to behind everything while its object
// is active. When several are active, the last in hierarchy order wins. A world's Environment
// draws its own sky gradient over it.
class Sky : public Component {
 public:
  Color color = Color::Hex(0x87A9C4);
};

// The light and air of the world around it; the renderer takes the first active one.
class Environment : public Component {
 public:
  Atmosphere air;
};

// The trail a fast object leaves: its last places, newest last, kept for `seconds` of real time.
class Trail : public Component {
 public:
  Color color = Color::Hex(0xFFF2C0, 0.8f);
  float width = 0.03f;
  float seconds = 0.6f;
  struct Point {
    Vec3 at;
    double time;
  };
  const std::deque<Point>& points() const { return points_; }
  void Start() override;
  void Update() override;

 private:
  std::deque<Point> points_;
};

}  // namespace scopeline
