#include "platform/engine/physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/engine/engine.h"

namespace scopeline {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Below this a squared length counts as zero: far below any size the game's shapes have.
constexpr float kTinySq = 1e-12f;
// Cells of the grid are at least this wide (m), and the grid has at most kMaxCells of them.
constexpr float kMinCell = 1.0f;
constexpr double kMaxCells = 1 << 18;
// A collider over more cells than this (a ground, a long fence) is kept out of the grid and met
// by every query instead.
constexpr int kLargeCells = 256;
// Colliders that joined since the grid was taken are met by every query; past this many the
// next query takes a new grid.
constexpr size_t kMaxWaiting = 32;
// Trigger tests look this far (m) past a trigger's reach in the grid: colliders that moved
// since the grid was taken in this frame are still found at a walk or a run.
constexpr float kGridSlack = 1.0f;
// Halvings that place a swept contact along the path; it only orders a trigger's contacts.
constexpr int kContactBisections = 24;

enum ShapeKind : uint8_t { kOtherShape, kSphereShape, kBoxShape, kCapsuleShape };

// A shape in world space: a box, or every point within `radius` of the segment a-b (a sphere
// when a == b, otherwise a capsule).
struct Shape {
  bool box = false;
  Vec3 centre{0.0f};
  std::array<Vec3, 3> axes{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};  // box, unit length
  Vec3 half{0.0f};                                                        // box
  Vec3 a{0.0f};
  Vec3 b{0.0f};
  float radius = 0.0f;
};

float MaxAbs(Vec3 v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The object's world place, turn and lossy scale, as Transform composes them.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  Vec3 ToWorld(Vec3 local) const { return position + rotation * (scale * local); }
};

Pose PoseOf(const Collider& c) {
  Vec3 scale(1.0f);
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    scale *= o->transform.localScale;
  Quat rotation = c.transform().rotation();
  const float len = glm::length(rotation);
  rotation = len > 0.0f ? rotation / len : Quat(1, 0, 0, 0);
  return {c.transform().position(), rotation, scale};
}

Shape SphereShape(const SphereCollider& s) {
  const Pose pose = PoseOf(s);
  Shape shape;
  shape.centre = shape.a = shape.b = pose.ToWorld(s.center);
  shape.radius = std::max(0.0f, s.radius) * MaxAbs(pose.scale);
  return shape;
}

Shape BoxShape(const BoxCollider& box) {
  const Pose pose = PoseOf(box);
  Shape shape;
  shape.box = true;
  shape.centre = pose.ToWorld(box.center);
  shape.axes = {pose.rotation * Vec3(1, 0, 0), pose.rotation * Vec3(0, 1, 0),
                pose.rotation * Vec3(0, 0, 1)};
  shape.half = glm::abs(box.size * pose.scale) * 0.5f;
  return shape;
}

Shape CapsuleShape(const CapsuleCollider& capsule) {
  const Pose pose = PoseOf(capsule);
  Shape shape;
  shape.centre = pose.ToWorld(capsule.center);
  shape.radius =
      std::max(0.0f, capsule.radius) * std::max(std::abs(pose.scale.x), std::abs(pose.scale.z));
  const float core = std::max(0.0f, 0.5f * std::abs(capsule.height * pose.scale.y) - shape.radius);
  const Vec3 up = pose.rotation * Vec3(0, 1, 0);
  shape.a = shape.centre - up * core;
  shape.b = shape.centre + up * core;
  return shape;
}

// A shape of the game's own: its bounds stand in for it in trigger tests.
Shape BoundsShape(const Collider& c) {
  const Bounds bounds = c.WorldBounds();
  Shape shape;
  shape.box = true;
  shape.centre = (bounds.min + bounds.max) * 0.5f;
  shape.half = glm::max(Vec3(0.0f), (bounds.max - bounds.min) * 0.5f);
  return shape;
}

uint8_t KindOf(const Collider& c) {
  if (dynamic_cast<const SphereCollider*>(&c)) return kSphereShape;
  if (dynamic_cast<const BoxCollider*>(&c)) return kBoxShape;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return kCapsuleShape;
  return kOtherShape;
}

Shape ShapeOf(const Collider& c, uint8_t kind) {
  switch (kind) {
    case kSphereShape:
      return SphereShape(static_cast<const SphereCollider&>(c));
    case kBoxShape:
      return BoxShape(static_cast<const BoxCollider&>(c));
    case kCapsuleShape:
      return CapsuleShape(static_cast<const CapsuleCollider&>(c));
    default:
      return BoundsShape(c);
  }
}

Bounds BoundsOf(const Shape& s) {
  if (s.box) {
    const Vec3 reach = glm::abs(s.axes[0]) * s.half.x + glm::abs(s.axes[1]) * s.half.y +
                       glm::abs(s.axes[2]) * s.half.z;
    return {s.centre - reach, s.centre + reach};
  }
  return {glm::min(s.a, s.b) - Vec3(s.radius), glm::max(s.a, s.b) + Vec3(s.radius)};
}

// The radius of the smallest sphere about the centre that holds the shape.
float OuterRadius(const Shape& s) {
  return s.box ? glm::length(s.half) : 0.5f * glm::distance(s.a, s.b) + s.radius;
}

// How thick the shape is at its thinnest, halved.
float InnerRadius(const Shape& s) {
  return s.box ? std::min({s.half.x, s.half.y, s.half.z}) : s.radius;
}

Vec3 ToBox(const Shape& box, Vec3 p) {
  const Vec3 d = p - box.centre;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

Vec3 FromBoxDirection(const Shape& box, Vec3 v) {
  return box.axes[0] * v.x + box.axes[1] * v.y + box.axes[2] * v.z;
}

// ---- distances ----

float SegmentPointT(Vec3 a, Vec3 b, Vec3 p) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  if (len2 <= kTinySq) return 0.0f;
  return std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float PointSegmentDistance(Vec3 p, Vec3 a, Vec3 b) {
  return glm::distance(p, a + (b - a) * SegmentPointT(a, b, p));
}

// The closest points of segments p1-q1 and p2-q2, as fractions s and t along them.
void ClosestOnSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float* s, float* t) {
  const Vec3 d1 = q1 - p1;
  const Vec3 d2 = q2 - p2;
  const Vec3 r = p1 - p2;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  if (a <= kTinySq && e <= kTinySq) {
    *s = *t = 0.0f;
    return;
  }
  if (a <= kTinySq) {
    *s = 0.0f;
    *t = std::clamp(f / e, 0.0f, 1.0f);
    return;
  }
  const float c = glm::dot(d1, r);
  if (e <= kTinySq) {
    *t = 0.0f;
    *s = std::clamp(-c / a, 0.0f, 1.0f);
    return;
  }
  const float b = glm::dot(d1, d2);
  const float denom = a * e - b * b;
  *s = denom > 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
  *t = (b * *s + f) / e;
  if (*t < 0.0f) {
    *t = 0.0f;
    *s = std::clamp(-c / a, 0.0f, 1.0f);
  } else if (*t > 1.0f) {
    *t = 1.0f;
    *s = std::clamp((b - c) / a, 0.0f, 1.0f);
  }
}

float PointBoxDistanceSq(Vec3 local, Vec3 half) {
  const Vec3 out = glm::max(glm::abs(local) - half, Vec3(0.0f));
  return glm::dot(out, out);
}

// The squared distance from segment p-q to the box of `half` size about the origin (both in the
// box's space), and the fraction along the segment where it is least. Along the segment the
// squared distance is a quadratic between the points where the segment crosses a face plane, so
// its least value is found exactly piece by piece.
float SegmentBoxDistanceSq(Vec3 p, Vec3 q, Vec3 half, float* at) {
  const Vec3 d = q - p;
  std::array<float, 8> cuts{};
  int n = 0;
  cuts[n++] = 0.0f;
  cuts[n++] = 1.0f;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) continue;
    for (const float plane : {-half[i], half[i]}) {
      const float t = (plane - p[i]) / d[i];
      if (t > 0.0f && t < 1.0f) cuts[n++] = t;
    }
  }
  // At most eight cuts: a plain insertion sort.
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j)
      std::swap(cuts[j], cuts[j - 1]);
  }
  float best = PointBoxDistanceSq(p, half);
  float bestT = 0.0f;
  const auto consider = [&](float t) {
    const float dist = PointBoxDistanceSq(p + d * t, half);
    if (dist < best) {
      best = dist;
      bestT = t;
    }
  };
  for (int k = 0; k + 1 < n; ++k) {
    const float t0 = cuts[k];
    const float t1 = cuts[k + 1];
    if (t1 <= t0) continue;
    const Vec3 mid = p + d * (0.5f * (t0 + t1));
    float qa = 0.0f;
    float qb = 0.0f;
    for (int i = 0; i < 3; ++i) {
      float off;
      if (mid[i] < -half[i]) {
        off = p[i] + half[i];
      } else if (mid[i] > half[i]) {
        off = p[i] - half[i];
      } else {
        continue;
      }
      qa += d[i] * d[i];
      qb += off * d[i];
    }
    consider(qa > 0.0f ? std::clamp(-qb / qa, t0, t1) : t0);
  }
  consider(1.0f);
  *at = bestT;
  return best;
}

// The distance from p to the shape's core: its segment, or for a box the box itself.
float CoreDistance(const Shape& s, Vec3 p) {
  if (s.box) return std::sqrt(PointBoxDistanceSq(ToBox(s, p), s.half));
  return PointSegmentDistance(p, s.a, s.b);
}

// Separating axes of two boxes (faces of each, then the pairs of their edges).
bool BoxesOverlap(const Shape& a, const Shape& b) {
  float r[3][3];
  float absR[3][3];
  // A small allowance keeps parallel edges from making a false zero axis.
  constexpr float kParallel = 1e-6f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::abs(r[i][j]) + kParallel;
    }
  }
  const Vec3 t = ToBox(a, b.centre);
  const Vec3& ha = a.half;
  const Vec3& hb = b.half;
  for (int i = 0; i < 3; ++i) {
    const float rb = hb.x * absR[i][0] + hb.y * absR[i][1] + hb.z * absR[i][2];
    if (std::abs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = ha.x * absR[0][j] + ha.y * absR[1][j] + ha.z * absR[2][j];
    const float tj = t.x * r[0][j] + t.y * r[1][j] + t.z * r[2][j];
    if (std::abs(tj) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      if (std::abs(tl) > ra + rb) return false;
    }
  }
  return true;
}

bool ShapesOverlap(const Shape& x, const Shape& y) {
  if (x.box && y.box) return BoxesOverlap(x, y);
  if (x.box || y.box) {
    const Shape& box = x.box ? x : y;
    const Shape& round = x.box ? y : x;
    float at;
    const float dist2 =
        SegmentBoxDistanceSq(ToBox(box, round.a), ToBox(box, round.b), box.half, &at);
    return dist2 <= round.radius * round.radius;
  }
  float s;
  float t;
  ClosestOnSegments(x.a, x.b, y.a, y.b, &s, &t);
  const float reach = x.radius + y.radius;
  return glm::distance(x.a + (x.b - x.a) * s, y.a + (y.b - y.a) * t) <= reach;
}

// Whether a sphere of `radius` moving from `from` to `to` touches the shape, and where along the
// path (0 to 1) it first does.
std::optional<float> SweepSphere(const Shape& target, Vec3 from, Vec3 to, float radius) {
  float closest;
  float dist;
  if (target.box) {
    dist = std::sqrt(
        SegmentBoxDistanceSq(ToBox(target, from), ToBox(target, to), target.half, &closest));
  } else {
    float onTarget;
    ClosestOnSegments(from, to, target.a, target.b, &closest, &onTarget);
    dist = glm::distance(from + (to - from) * closest, target.a + (target.b - target.a) * onTarget);
  }
  const float reach = radius + (target.box ? 0.0f : target.radius);
  if (!(dist <= reach)) return std::nullopt;
  if (CoreDistance(target, from) <= reach) return 0.0f;
  // The distance along the path falls until `closest`: the first touch lies before it.
  float outside = 0.0f;
  float inside = closest;
  for (int i = 0; i < kContactBisections; ++i) {
    const float mid = 0.5f * (outside + inside);
    if (CoreDistance(target, from + (to - from) * mid) <= reach) {
      inside = mid;
    } else {
      outside = mid;
    }
  }
  return inside;
}

// ---- rays (direction of length 1, maxDistance >= 0) ----

// Where a ray from outside enters the sphere, if it does.
std::optional<float> RayEntersSphere(Vec3 origin, Vec3 direction, Vec3 centre, float radius) {
  const Vec3 m = origin - centre;
  const float along = glm::dot(m, direction);
  if (along > 0.0f) return std::nullopt;  // it starts outside and points away
  // The chord is measured from the point of closest approach, which stays exact far away.
  const Vec3 across = m - direction * along;
  const float chord2 = radius * radius - glm::dot(across, across);
  if (chord2 < 0.0f) return std::nullopt;
  return std::max(0.0f, -along - std::sqrt(chord2));
}

Vec3 NormalOr(Vec3 v, Vec3 fallback) {
  const float len2 = glm::dot(v, v);
  return len2 > kTinySq ? v / std::sqrt(len2) : fallback;
}

std::optional<float> RayRound(const Shape& s, Vec3 origin, Vec3 direction, float maxDistance,
                              Vec3* normal) {
  if (PointSegmentDistance(origin, s.a, s.b) <= s.radius) {
    *normal = -direction;
    return 0.0f;
  }
  float best = kInfinity;
  const Vec3 ab = s.b - s.a;
  const float length = glm::length(ab);
  if (length * length > kTinySq) {
    const Vec3 axis = ab / length;
    const Vec3 m = origin - s.a;
    const Vec3 mAcross = m - axis * glm::dot(m, axis);
    const Vec3 dAcross = direction - axis * glm::dot(direction, axis);
    const float dd = glm::dot(dAcross, dAcross);
    if (dd > kTinySq) {
      const float closest = -glm::dot(mAcross, dAcross) / dd;
      const Vec3 gap = mAcross + dAcross * closest;
      const float chord2 = s.radius * s.radius - glm::dot(gap, gap);
      if (chord2 >= 0.0f) {
        const float t = closest - std::sqrt(chord2 / dd);
        const float along = glm::dot(m + direction * t, axis);
        if (t >= 0.0f && along >= 0.0f && along <= length) {
          best = t;
          *normal = NormalOr(mAcross + dAcross * t, -direction);
        }
      }
    }
  }
  for (const Vec3 end : {s.a, s.b}) {
    if (const auto t = RayEntersSphere(origin, direction, end, s.radius); t && *t < best) {
      best = *t;
      *normal = NormalOr(origin + direction * *t - end, -direction);
    }
    if (length * length <= kTinySq) break;
  }
  if (std::isinf(best) || !(best <= maxDistance)) return std::nullopt;
  return best;
}

std::optional<float> RayBox(const Shape& s, Vec3 origin, Vec3 direction, float maxDistance,
                            Vec3* normal) {
  const Vec3 o = ToBox(s, origin);
  const Vec3 d(glm::dot(direction, s.axes[0]), glm::dot(direction, s.axes[1]),
               glm::dot(direction, s.axes[2]));
  float enter = -kInfinity;
  float exit = kInfinity;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -s.half[i] || o[i] > s.half[i]) return std::nullopt;
      continue;
    }
    float t1 = (-s.half[i] - o[i]) / d[i];
    float t2 = (s.half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) {
      enter = t1;
      face = i;
    }
    exit = std::min(exit, t2);
  }
  if (enter > exit || exit < 0.0f) return std::nullopt;
  if (enter <= 0.0f) {
    *normal = -direction;
    return 0.0f;
  }
  if (enter > maxDistance) return std::nullopt;
  Vec3 local(0.0f);
  local[face] = d[face] > 0.0f ? -1.0f : 1.0f;
  *normal = FromBoxDirection(s, local);
  return enter;
}

std::optional<float> RayShape(const Shape& s, Vec3 origin, Vec3 direction, float maxDistance,
                              Vec3* normal) {
  Vec3 ignored;
  Vec3* out = normal ? normal : &ignored;
  return s.box ? RayBox(s, origin, direction, maxDistance, out)
               : RayRound(s, origin, direction, maxDistance, out);
}

// The checks every shape's own ray cast makes before the shape is met: a unit direction and a
// length that is not negative.
std::optional<float> RaycastChecked(const Shape& s, Vec3 origin, Vec3 direction, float maxDistance,
                                    Vec3* normal) {
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f) || !Finite(origin))
    return std::nullopt;
  return RayShape(s, origin, direction / len, maxDistance, normal);
}

bool IsRelated(const GameObject& a, const GameObject& b) {
  for (const GameObject* o = &a; o; o = o->parent()) {
    if (o == &b) return true;
  }
  for (const GameObject* o = b.parent(); o; o = o->parent()) {
    if (o == &a) return true;
  }
  return false;
}

bool OnLayer(const Collider& c, uint32_t mask) {
  const int layer = c.gameObject().layer;
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

using PairKey = std::pair<uint64_t, uint64_t>;  // the two tickets, lower first

PairKey KeyOf(uint64_t x, uint64_t y) {
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

struct PairHash {
  size_t operator()(const PairKey& k) const {
    return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
  }
};

}  // namespace

// ---- the world ----

struct Physics::World {
  struct Entry {
    Collider* collider;
    uint64_t ticket;
    Shape shape;
    bool alive;
  };
  std::vector<Entry> entries;
  std::vector<uint32_t> seen;  // per entry: the query that last met it
  uint32_t query = 0;
  std::vector<Collider*> waiting;  // joined since the grid was taken
  bool stale = true;

  // The grid over x and z: cell (ix, iz) holds items[start[k]] to items[start[k + 1]], with
  // k = iz * nx + ix.
  float x0 = 0.0f;
  float z0 = 0.0f;
  float cell = 1.0f;
  float perCell = 1.0f;  // 1 / cell
  int nx = 0;
  int nz = 0;
  std::vector<uint32_t> start;
  std::vector<uint32_t> items;
  std::vector<uint32_t> large;  // entries kept out of the grid

  // Triggers: centre at the last step by ticket, and the contacts touching then.
  std::unordered_map<uint64_t, Vec3> lastCentre;
  std::vector<PairKey> touching;  // sorted

  uint32_t NextQuery() {
    if (++query == 0) {
      std::fill(seen.begin(), seen.end(), 0u);
      query = 1;
    }
    return query;
  }

  // The cell of a coordinate, clamped to the grid (a coordinate that is not a number: the first).
  int CellOf(float v, float origin, int count) const {
    const float f = std::floor((v - origin) * perCell);
    if (!(f > 0.0f)) return 0;
    if (f >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(f);
  }
  int CellX(float x) const { return CellOf(x, x0, nx); }
  int CellZ(float z) const { return CellOf(z, z0, nz); }

  void Build(const std::vector<Collider*>& colliders) {
    stale = false;
    entries.clear();
    for (Collider* c : waiting)
      c->waiting_ = -1;
    waiting.clear();
    large.clear();
    items.clear();
    entries.reserve(colliders.size());
    for (Collider* c : colliders) {
      c->entry_ = static_cast<int>(entries.size());
      entries.push_back({c, c->ticket_, ShapeOf(*c, c->kind_), true});
    }
    seen.assign(entries.size(), 0u);
    query = 0;

    std::vector<Bounds> bounds;
    bounds.reserve(entries.size());
    float minX = kInfinity, minZ = kInfinity, maxX = -kInfinity, maxZ = -kInfinity;
    for (const Entry& e : entries) {
      const Bounds b = BoundsOf(e.shape);
      bounds.push_back(b);
      // A shape whose place is not a number is nowhere: no query can meet it.
      if (!Finite(b.min) || !Finite(b.max)) continue;
      minX = std::min(minX, b.min.x);
      minZ = std::min(minZ, b.min.z);
      maxX = std::max(maxX, b.max.x);
      maxZ = std::max(maxZ, b.max.z);
    }
    nx = nz = 0;
    if (!(minX <= maxX)) {
      start.assign(1, 0u);
      return;
    }
    // About one collider a cell over the ground they spread on.
    const double width = std::max(1.0, static_cast<double>(maxX) - minX);
    const double depth = std::max(1.0, static_cast<double>(maxZ) - minZ);
    double size =
        std::max<double>(kMinCell, std::sqrt(width * depth / static_cast<double>(entries.size())));
    while ((std::floor(width / size) + 1.0) * (std::floor(depth / size) + 1.0) > kMaxCells)
      size *= 2.0;
    cell = static_cast<float>(size);
    perCell = static_cast<float>(1.0 / size);
    x0 = minX;
    z0 = minZ;
    nx = static_cast<int>(std::floor(width / size)) + 1;
    nz = static_cast<int>(std::floor(depth / size)) + 1;

    struct Span {  // first and last cells in x and z
      int ax, az, bx, bz;
    };
    std::vector<Span> spans(entries.size(), Span{0, 0, -1, -1});
    start.assign(static_cast<size_t>(nx) * nz + 1, 0u);
    for (size_t i = 0; i < entries.size(); ++i) {
      const Bounds& b = bounds[i];
      if (!Finite(b.min) || !Finite(b.max)) continue;
      const Span s{CellX(b.min.x), CellZ(b.min.z), CellX(b.max.x), CellZ(b.max.z)};
      if ((s.bx - s.ax + 1) * (s.bz - s.az + 1) > kLargeCells) {
        large.push_back(static_cast<uint32_t>(i));
        continue;
      }
      spans[i] = s;
      for (int z = s.az; z <= s.bz; ++z) {
        for (int x = s.ax; x <= s.bx; ++x)
          ++start[static_cast<size_t>(z) * nx + x + 1];
      }
    }
    for (size_t k = 1; k < start.size(); ++k)
      start[k] += start[k - 1];
    items.resize(start.back());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < entries.size(); ++i) {
      const Span& s = spans[i];
      for (int z = s.az; z <= s.bz; ++z) {
        for (int x = s.ax; x <= s.bx; ++x)
          items[fill[static_cast<size_t>(z) * nx + x]++] = static_cast<uint32_t>(i);
      }
    }
  }

  // Every live collider whose grid cells meet the bounds, then the large and the waiting ones.
  void Gather(const Bounds& region, std::vector<Collider*>* out) {
    out->clear();
    const uint32_t q = NextQuery();
    const auto take = [&](uint32_t i) {
      if (seen[i] == q) return;
      seen[i] = q;
      if (entries[i].alive) out->push_back(entries[i].collider);
    };
    if (nx > 0 && region.max.x >= x0 && region.max.z >= z0 &&
        region.min.x <= x0 + cell * static_cast<float>(nx) &&
        region.min.z <= z0 + cell * static_cast<float>(nz)) {
      const int ix1 = CellX(region.max.x);
      const int iz1 = CellZ(region.max.z);
      for (int z = CellZ(region.min.z); z <= iz1; ++z) {
        for (int x = CellX(region.min.x); x <= ix1; ++x) {
          const size_t k = static_cast<size_t>(z) * nx + x;
          for (uint32_t j = start[k]; j < start[k + 1]; ++j)
            take(items[j]);
        }
      }
    }
    for (uint32_t i : large)
      take(i);
    out->insert(out->end(), waiting.begin(), waiting.end());
  }
};

Physics::Physics() : world_(std::make_unique<World>()) {
  NameLayer(layers::kDefault, "Default");
  NameLayer(layers::kTransparentFX, "TransparentFX");
  NameLayer(layers::kIgnoreRaycast, "Ignore Raycast");
}

Physics::~Physics() {
  // Colliders outliving the world forget their place in it.
  for (Collider* c : colliders_) {
    c->ticket_ = 0;
    c->entry_ = -1;
    c->waiting_ = -1;
  }
}

void Physics::Add(Collider* collider) {
  // A collider counts only while active and enabled, even when told to join otherwise (the
  // engine calls OnEnable after an Awake that hid the object).
  if (!collider || collider->ticket_ != 0 || !collider->isActiveAndEnabled()) return;
  collider->ticket_ = nextTicket_++;
  collider->kind_ = KindOf(*collider);
  collider->slot_ = colliders_.size();
  colliders_.push_back(collider);
  collider->entry_ = -1;
  collider->waiting_ = static_cast<int>(world_->waiting.size());
  world_->waiting.push_back(collider);
}

void Physics::Remove(Collider* collider) {
  if (!collider || collider->ticket_ == 0) return;
  Collider* last = colliders_.back();
  colliders_[collider->slot_] = last;
  last->slot_ = collider->slot_;
  colliders_.pop_back();
  World& w = *world_;
  if (collider->entry_ >= 0) w.entries[static_cast<size_t>(collider->entry_)].alive = false;
  if (collider->waiting_ >= 0) {
    Collider* moved = w.waiting.back();
    w.waiting[static_cast<size_t>(collider->waiting_)] = moved;
    moved->waiting_ = collider->waiting_;
    w.waiting.pop_back();
  }
  collider->ticket_ = 0;
  collider->entry_ = -1;
  collider->waiting_ = -1;
}

void Physics::SyncTransforms() {
  world_->stale = true;
}

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           uint32_t layerMask, bool hitTriggers) {
  ++raycasts_;
  const float len = glm::length(direction);
  if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f) || !Finite(origin))
    return std::nullopt;
  const Vec3 d = direction / len;
  World& w = *world_;
  if (w.stale || w.waiting.size() > kMaxWaiting) w.Build(colliders_);

  Collider* bestCollider = nullptr;
  uint64_t bestTicket = std::numeric_limits<uint64_t>::max();
  float best = maxDistance;
  Vec3 bestNormal(0.0f);
  const auto meet = [&](Collider* c, uint64_t ticket, const Shape* shape) {
    if ((c->isTrigger && !hitTriggers) || !OnLayer(*c, layerMask)) return;
    Vec3 normal;
    const std::optional<float> t = c->kind_ == kOtherShape
                                       ? c->RaycastShape(origin, d, best, &normal)
                                       : RayShape(*shape, origin, d, best, &normal);
    // A ray leaves the collider it starts in without a hit (an enemy's sight leaves its body).
    if (!t || *t <= 0.0f || *t > best || (*t == best && ticket > bestTicket)) return;
    best = *t;
    bestTicket = ticket;
    bestCollider = c;
    bestNormal = normal;
  };
  const uint32_t q = w.NextQuery();
  const auto meetEntry = [&](uint32_t i) {
    if (w.seen[i] == q) return;
    w.seen[i] = q;
    const World::Entry& e = w.entries[i];
    if (e.alive) meet(e.collider, e.ticket, &e.shape);
  };
  for (uint32_t i : w.large)
    meetEntry(i);
  for (Collider* c : w.waiting) {
    const Shape shape = ShapeOf(*c, c->kind_);
    meet(c, c->ticket_, &shape);
  }

  // Walk the cells under the ray, nearest first, until the best hit lies before the next cell.
  if (w.nx > 0) {
    float enter = 0.0f;
    float exit = maxDistance;
    bool crosses = true;
    for (const int axis : {0, 2}) {
      const float lo = axis == 0 ? w.x0 : w.z0;
      const float hi = lo + w.cell * static_cast<float>(axis == 0 ? w.nx : w.nz);
      if (std::abs(d[axis]) < 1e-12f) {
        if (origin[axis] < lo || origin[axis] > hi) crosses = false;
        continue;
      }
      float t1 = (lo - origin[axis]) / d[axis];
      float t2 = (hi - origin[axis]) / d[axis];
      if (t1 > t2) std::swap(t1, t2);
      enter = std::max(enter, t1);
      exit = std::min(exit, t2);
    }
    if (crosses && enter <= exit) {
      const Vec3 p = origin + d * enter;
      int ix = w.CellX(p.x);
      int iz = w.CellZ(p.z);
      const auto firstCrossing = [&](int axis, int index, int* step, float* delta) {
        const float lo = axis == 0 ? w.x0 : w.z0;
        if (d[axis] > 1e-12f) {
          *step = 1;
          *delta = w.cell / d[axis];
          return (lo + w.cell * static_cast<float>(index + 1) - origin[axis]) / d[axis];
        }
        if (d[axis] < -1e-12f) {
          *step = -1;
          *delta = -w.cell / d[axis];
          return (lo + w.cell * static_cast<float>(index) - origin[axis]) / d[axis];
        }
        *step = 0;
        *delta = kInfinity;
        return kInfinity;
      };
      int stepX;
      int stepZ;
      float deltaX;
      float deltaZ;
      float nextX = firstCrossing(0, ix, &stepX, &deltaX);
      float nextZ = firstCrossing(2, iz, &stepZ, &deltaZ);
      for (int guard = w.nx + w.nz + 2; guard > 0; --guard) {
        const size_t k = static_cast<size_t>(iz) * w.nx + ix;
        for (uint32_t j = w.start[k]; j < w.start[k + 1]; ++j)
          meetEntry(w.items[j]);
        const float leave = std::min(nextX, nextZ);
        if (best < leave || leave > exit || std::isinf(leave)) break;
        if (nextX < nextZ) {
          ix += stepX;
          nextX += deltaX;
        } else {
          iz += stepZ;
          nextZ += deltaZ;
        }
        if (ix < 0 || ix >= w.nx || iz < 0 || iz >= w.nz) break;
      }
    }
  }

  if (!bestCollider) return std::nullopt;
  RaycastHit hit;
  hit.collider = bestCollider;
  hit.distance = best;
  hit.point = origin + d * best;
  hit.normal = bestNormal;
  return hit;
}

void Physics::Step() {
  World& w = *world_;
  struct Trigger {
    Collider* collider;
    uint64_t ticket;
    Shape shape;
  };
  std::vector<Trigger> triggers;
  for (Collider* c : colliders_) {
    if (c->isTrigger) triggers.push_back({c, c->ticket_, ShapeOf(*c, c->kind_)});
  }
  if (triggers.empty()) {
    // Nothing to test: no grid is taken until a query needs one.
    w.lastCentre.clear();
    w.touching.clear();
    w.stale = true;
    return;
  }
  if (w.stale) w.Build(colliders_);
  std::sort(triggers.begin(), triggers.end(),
            [](const Trigger& x, const Trigger& y) { return x.ticket < y.ticket; });

  struct Contact {
    Collider* trigger;
    uint64_t triggerTicket;
    Collider* other;
    uint64_t otherTicket;
    float along;  // where along the trigger's path it began
  };
  std::vector<Contact> fresh;
  std::vector<PairKey> touching;
  std::unordered_set<PairKey, PairHash> triggerPairs;  // pairs of triggers found so far
  std::unordered_map<uint64_t, Vec3> centres;
  std::vector<Collider*> near;
  for (const Trigger& t : triggers) {
    const Shape& shape = t.shape;
    if (!Finite(shape.centre)) continue;
    const auto last = w.lastCentre.find(t.ticket);
    const bool known = last != w.lastCentre.end();
    const bool sphere = !shape.box && shape.a == shape.b;
    // A sphere is always swept (a path of no length is its place); another shape only when it
    // moved far enough to skip past something.
    const bool swept =
        sphere || (known && glm::distance(last->second, shape.centre) > InnerRadius(shape));
    const Vec3 from = known ? last->second : shape.centre;
    const float reach = sphere ? shape.radius : OuterRadius(shape);
    Bounds region = swept ? Bounds{glm::min(from, shape.centre) - Vec3(reach),
                                   glm::max(from, shape.centre) + Vec3(reach)}
                          : BoundsOf(shape);
    region.min -= Vec3(kGridSlack);
    region.max += Vec3(kGridSlack);
    w.Gather(region, &near);
    const size_t first = fresh.size();
    for (Collider* other : near) {
      if (other == t.collider || IsRelated(t.collider->gameObject(), other->gameObject())) continue;
      const PairKey key = KeyOf(t.ticket, other->ticket_);
      if (other->isTrigger && other->ticket_ < t.ticket && triggerPairs.contains(key)) continue;
      const Shape otherShape = ShapeOf(*other, other->kind_);
      std::optional<float> along;
      if (swept) {
        along = SweepSphere(otherShape, from, shape.centre, reach);
      } else if (ShapesOverlap(shape, otherShape)) {
        along = 0.0f;
      }
      // A shape of the game's own (the ground's relief) is met by its bounds first, then by its
      // own test where the trigger is now or was at the last step.
      if (along && other->kind_ == kOtherShape && !other->OverlapsSphere(shape.centre, reach) &&
          !other->OverlapsSphere(from, reach)) {
        along.reset();
      }
      if (!along) continue;
      if (other->isTrigger) triggerPairs.insert(key);
      touching.push_back(key);
      if (!std::binary_search(w.touching.begin(), w.touching.end(), key)) {
        fresh.push_back({t.collider, t.ticket, other, other->ticket_, *along});
      }
    }
    std::sort(fresh.begin() + static_cast<std::ptrdiff_t>(first), fresh.end(),
              [](const Contact& x, const Contact& y) {
                return x.along != y.along ? x.along < y.along : x.otherTicket < y.otherTicket;
              });
    centres[t.ticket] = shape.centre;
  }
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
  w.touching = std::move(touching);
  w.lastCentre = std::move(centres);

  // Calls may destroy objects or disable colliders: each side's components are listed before
  // their calls, and each is asked whether it still takes part just before its own call.
  const auto tell = [](GameObject& object, Collider& other) {
    std::vector<Component*> listeners;
    for (const auto& c : object.components())
      listeners.push_back(c.get());
    for (Component* c : listeners) {
      if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
    }
  };
  for (const Contact& c : fresh) {
    if (c.trigger->ticket_ != c.triggerTicket || c.other->ticket_ != c.otherTicket) continue;
    tell(c.trigger->gameObject(), *c.other);
    tell(c.other->gameObject(), *c.trigger);
  }
  // Objects move before the next query: it takes a new grid.
  w.stale = true;
}

// ---- colliders ----

void Collider::OnEnable() {
  engine().physics().Add(this);
}

void Collider::OnDisable() {
  engine().physics().Remove(this);
}

Collider::~Collider() {
  if (ticket_ != 0) engine().physics().Remove(this);
}

Bounds SphereCollider::WorldBounds() const {
  return BoundsOf(SphereShape(*this));
}

std::optional<float> SphereCollider::RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                                  Vec3* normal) const {
  return RaycastChecked(SphereShape(*this), origin, direction, maxDistance, normal);
}

bool SphereCollider::OverlapsSphere(Vec3 centre, float otherRadius) const {
  const Shape s = SphereShape(*this);
  return CoreDistance(s, centre) <= s.radius + std::max(0.0f, otherRadius);
}

Bounds BoxCollider::WorldBounds() const {
  return BoundsOf(BoxShape(*this));
}

std::optional<float> BoxCollider::RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                               Vec3* normal) const {
  return RaycastChecked(BoxShape(*this), origin, direction, maxDistance, normal);
}

bool BoxCollider::OverlapsSphere(Vec3 centre, float otherRadius) const {
  return CoreDistance(BoxShape(*this), centre) <= std::max(0.0f, otherRadius);
}

Bounds CapsuleCollider::WorldBounds() const {
  return BoundsOf(CapsuleShape(*this));
}

std::optional<float> CapsuleCollider::RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                                   Vec3* normal) const {
  return RaycastChecked(CapsuleShape(*this), origin, direction, maxDistance, normal);
}

bool CapsuleCollider::OverlapsSphere(Vec3 centre, float otherRadius) const {
  const Shape s = CapsuleShape(*this);
  return CoreDistance(s, centre) <= s.radius + std::max(0.0f, otherRadius);
}

// ---- layer names ----

bool Physics::NameLayer(int layer, std::string_view name) {
  if (layer < 0 || layer >= static_cast<int>(layerNames_.size()) || name.empty()) return false;
  for (std::string& other : layerNames_) {
    if (other == name) other.clear();
  }
  layerNames_[static_cast<size_t>(layer)] = name;
  return true;
}

std::string_view Physics::LayerName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layerNames_.size())) return {};
  return layerNames_[static_cast<size_t>(layer)];
}

int Physics::LayerNamed(std::string_view name) const {
  if (name.empty()) return -1;
  for (size_t i = 0; i < layerNames_.size(); ++i) {
    if (layerNames_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace scopeline
