/*
 * Turns the scene into the plain data that one frame of the world is drawn from, and measures how
 * large things come out on the screen. CollectWorld walks the active objects twice, first for the
 * camera and the environment, then to sort meshes, terrains, a sky and trails into a WorldFrame.
 * ViewThrough must have run before the second walk, since a mesh may be enlarged by its distance
 * from the eye. PixelsAcross and CoveredPixels work from their arguments alone: one estimates from
 * distance, the other cuts triangles and sums their areas.
 */
#include "platform/render/world_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scopeline::render {
namespace {

// Builds move * turn * scale, so a point is scaled first, then turned, then moved; another order
// would shear or displace children.
glm::mat4 LocalMatrix(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition);
  m *= glm::mat4_cast(t.localRotation);
  return glm::scale(m, t.localScale);
}

// World matrices of the objects seen so far in one walk: parents come before their children.
class Placements {
 public:
  // Recurses up to the root and keeps each result, so siblings share their parent's matrix.
  // Entries are never refreshed: an instance must not outlive a change of any transform. The
  // returned reference stays good as the map grows, because unordered_map does not move its
  // elements.
  const glm::mat4& Of(const GameObject& o) {
    if (auto it = known_.find(&o); it != known_.end()) return it->second;
    const glm::mat4 local = LocalMatrix(o.transform);
    const glm::mat4 world = o.parent() ? Of(*o.parent()) * local : local;
    return known_.emplace(&o, world).first->second;
  }

 private:
  std::unordered_map<const GameObject*, glm::mat4> known_;
};

// Swells `model` about its centre until it stands `share` of the view's height across.
void KeepInSight(glm::mat4& model, const WorldView& view, float share) {
  // The first three columns are the model's axes with scale included, so the longest is the
  // largest side of a unit mesh.
  const float extent =
      std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  const float distance = glm::length(Vec3(model[3]) - view.eye);
  // The view's height at that distance, times the share. With a 60 degree view, distance 100 and
  // share 0.01 that is 1.15; an extent of 0.5 then grows 2.31 times.
  const float needed = share * 2.0f * distance * std::tan(glm::radians(view.fieldOfView) / 2.0f);
  if (extent <= 0.0f || needed <= extent) return;
  const float grow = needed / extent;
  // Column 3, the position, is left alone, which keeps the centre in place.
  for (int axis = 0; axis < 3; ++axis)
    model[axis] *= grow;
}

}  // namespace

// Starts with an empty cache, so each call works through the whole chain of parents again.
glm::mat4 WorldMatrix(const GameObject& object) {
  Placements p;
  return p.Of(object);
}

WorldView ViewThrough(const Camera& camera, float aspect) {
  const Transform& t = camera.transform();
  WorldView v;
  v.eye = t.position();
  v.forward = t.forward();
  const Vec3 right = t.right(), up = t.up();
  // GL's eye space looks down -z with +x right: the game's forward becomes -z.
  v.view = glm::mat4(1.0f);
  // glm indexes by column first, so this writes right, up and -forward as the rows: the inverse of
  // the camera's rotation without a general inversion.
  for (int i = 0; i < 3; ++i) {
    v.view[i][0] = right[i];
    v.view[i][1] = up[i];
    v.view[i][2] = -v.forward[i];
  }
  // Moves the eye to the origin. The third term is positive because its row is -forward: with the
  // eye at z 5 looking along +z, a point at z 8 lands at -8 + 5 = -3, three units ahead.
  v.view[3][0] = -glm::dot(right, v.eye);
  v.view[3][1] = -glm::dot(up, v.eye);
  v.view[3][2] = glm::dot(v.forward, v.eye);
  v.fieldOfView = camera.fieldOfView;
  // The floor on the aspect keeps a window of no width from dividing by zero in the projection.
  v.projection = glm::perspective(glm::radians(camera.fieldOfView), std::max(aspect, 1e-3f),
                                  camera.nearClip, camera.farClip);
  return v;
}

std::optional<WorldFrame> CollectWorld(const Engine& engine, float aspect) {
  const Camera* camera = nullptr;
  const Environment* environment = nullptr;
  engine.ForEachActiveObject([&](GameObject& o) {
    if (!camera) {
      if (const auto* c = o.GetComponent<Camera>(); c && c->enabled()) camera = c;
    }
    if (!environment) {
      if (const auto* e = o.GetComponent<Environment>(); e && e->enabled()) environment = e;
    }
    // Ends the walk once both are found; without an environment it runs to the end and `frame.air`
    // keeps its default.
    return !(camera && environment);
  });
  if (!camera) return std::nullopt;
  WorldFrame frame;
  frame.camera = ViewThrough(*camera, aspect);
  if (environment) frame.air = environment->air;

  Placements placements;
  engine.ForEachActiveObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (const auto* look = dynamic_cast<const MeshRenderer*>(c.get())) {
        if (!look->enabled()) continue;
        MeshInstance instance;
        // The centre is applied before the size, so it is in the object's own units and is not
        // multiplied by `size`.
        glm::mat4 m = glm::translate(placements.Of(o), look->center);
        instance.model = glm::scale(m, look->size);
        if (look->minViewShare > 0.0f) KeepInSight(instance.model, frame.camera, look->minViewShare);
        instance.color = look->material.color;
        instance.emissive = look->material.emissive;
        instance.surface = look->material.surface;
        // The kind becomes an array index, so a value out of range is dropped before it is used.
        // An alpha of 0.99 goes to `clear`, 0.999 and above to `opaque`.
        const auto kind = static_cast<size_t>(look->mesh);
        if (kind >= kMeshKinds) continue;
        (instance.color.a < 0.999f ? frame.clear : frame.opaque)[kind].push_back(instance);
      } else if (const auto* ground = dynamic_cast<const TerrainLook*>(c.get())) {
        if (ground->enabled() && ground->field) frame.terrains.push_back({ground->field, ground->palette});
      } else if (const auto* sky = dynamic_cast<const SkyLook*>(c.get())) {
        if (sky->enabled() && !frame.sky) frame.sky = sky->sky;
      } else if (const auto* trail = dynamic_cast<const Trail*>(c.get())) {
        // A strip needs two points to have any length.
        if (!trail->enabled() || trail->points().size() < 2) continue;
        TrailStrip strip;
        strip.color = trail->color;
        strip.width = trail->width;
        for (const Trail::Point& p : trail->points())
          strip.points.push_back(p.at);
        frame.trails.push_back(std::move(strip));
      }
    }
    return true;
  });
  return frame;
}

// An estimate from distance alone, whatever the direction from the eye. In a window 1080 high with
// a 60 degree view, an extent of 2 at distance 100 gives about 18.7 pixels. The floor on the
// distance covers an eye at the very centre.
float PixelsAcross(const MeshInstance& instance, const WorldView& view, int windowHeight) {
  const glm::mat4& m = instance.model;
  const float extent = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  const float distance = std::max(glm::length(Vec3(m[3]) - view.eye), 1e-3f);
  const float pixelsPerUnit =
      static_cast<float>(windowHeight) / (2.0f * std::tan(glm::radians(view.fieldOfView) / 2.0f));
  return extent / distance * pixelsPerUnit;
}

}  // namespace scopeline::render

namespace scopeline::render {

// `stride` counts the floats per vertex and must be at least 3, the first three being the
// position. The box is in window pixels from the top-left corner. Triangles that overlap are each
// counted in full, as depth plays no part.
double CoveredPixels(const std::vector<float>& triangles, size_t stride, const glm::mat4& clip,
                     int width, int height, float x0, float y0, float x1, float y1, int cull) {
  double total = 0.0;
  std::vector<glm::vec4> poly, next;
  std::vector<glm::vec2> flat, cut;
  for (size_t t = 0; t + 3 * stride <= triangles.size(); t += 3 * stride) {
    poly.clear();
    for (size_t k = 0; k < 3; ++k) {
      const float* v = &triangles[t + k * stride];
      poly.push_back(clip * glm::vec4(v[0], v[1], v[2], 1.0f));
    }
    // Cut at the near plane (z > -w), where GL clips; the sides are cut in pixels below.
    next.clear();
    // Walks the edges, keeping corners in front and adding a point where an edge crosses:
    // distances 1 and -3 cross a quarter of the way along. One corner behind leaves four corners,
    // two leave three, and three leave none. The divisor cannot be zero, since the signs differ.
    for (size_t i = 0; i < poly.size(); ++i) {
      const glm::vec4& a = poly[i];
      const glm::vec4& b = poly[(i + 1) % poly.size()];
      const float da = a.z + a.w, db = b.z + b.w;
      if (da >= 0.0f) next.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) next.push_back(a + (b - a) * (da / (da - db)));
    }
    if (next.size() < 3) continue;
    flat.clear();
    for (const glm::vec4& p : next) {
      const float w = std::max(p.w, 1e-6f);
      // Window pixels from the top-left corner.
      flat.push_back({(p.x / w * 0.5f + 0.5f) * static_cast<float>(width),
                      (0.5f - p.y / w * 0.5f) * static_cast<float>(height)});
    }
    // Twice the area, signed by the winding. It is taken before the box cuts, so a face turned
    // away is dropped without that work.
    double signedArea = 0.0;
    for (size_t i = 0; i < flat.size(); ++i) {
      const glm::vec2& a = flat[i];
      const glm::vec2& b = flat[(i + 1) % flat.size()];
      signedArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // y grows downwards here, so a face clockwise in GL's terms has a positive sum.
    if ((cull > 0 && signedArea <= 0.0) || (cull < 0 && signedArea >= 0.0)) continue;
    // Cut to the box, one side at a time.
    for (int side = 0; side < 4; ++side) {
      cut.clear();
      // The signed distance to the current side, positive within the box.
      auto inside = [&](const glm::vec2& p) {
        switch (side) {
          case 0: return p.x - x0;
          case 1: return x1 - p.x;
          case 2: return p.y - y0;
          default: return y1 - p.y;
        }
      };
      for (size_t i = 0; i < flat.size(); ++i) {
        const glm::vec2& a = flat[i];
        const glm::vec2& b = flat[(i + 1) % flat.size()];
        const float da = inside(a), db = inside(b);
        if (da >= 0.0f) cut.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) cut.push_back(a + (b - a) * (da / (da - db)));
      }
      // The result of one side is the input of the next. A box whose edges are the wrong way round
      // leaves nothing and adds nothing.
      flat.swap(cut);
      if (flat.size() < 3) break;
    }
    if (flat.size() < 3) continue;
    double area = 0.0;
    for (size_t i = 0; i < flat.size(); ++i) {
      const glm::vec2& a = flat[i];
      const glm::vec2& b = flat[(i + 1) % flat.size()];
      area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // The sum is twice the area, and its sign depends on the winding. The triangle (0,0), (10,0),
    // (0,10) cut to a box from 0 to 5 both ways leaves a square whose sum is 50, so 25 pixels.
    total += std::abs(area) / 2.0;
  }
  return total;
}

}  // namespace scopeline::render
