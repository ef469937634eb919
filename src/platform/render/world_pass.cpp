#include "platform/render/world_pass.h"

#include "platform/render/gl_program.h"
#include "platform/render/shaders.h"
#include "platform/render/surface_shaders.h"
#include "platform/render/surface_textures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace scopeline::render {
namespace {

// ---- the unit meshes: each fills the cube from -0.5 to 0.5 ----

struct Builder {
  std::vector<float> v;  // position, normal
  void Triangle(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (length < 1e-9f) return;
    n /= length;
    for (const Vec3& p : {a, b, c})
      v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  // Faces are given with their corners in either order; the normal is turned to face away from
  // the mesh's centre, so every face lights from the outside.
  void Face(Vec3 a, Vec3 b, Vec3 c, Vec3 inside = Vec3(0.0f)) {
    if (glm::dot(glm::cross(b - a, c - a), a - inside) < 0.0f) std::swap(b, c);
    Triangle(a, b, c);
  }
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside = Vec3(0.0f)) {
    Face(a, b, c, inside);
    Face(a, c, d, inside);
  }
};

std::vector<float> BoxMesh() {
  Builder b;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-h, h}) {
      Vec3 corner[4];
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      const float su[4] = {-h, h, h, -h}, sw[4] = {-h, -h, h, h};
      for (int i = 0; i < 4; ++i) {
        corner[i][axis] = side;
        corner[i][u] = su[i];
        corner[i][w] = sw[i];
      }
      b.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
  }
  return b.v;
}

// A wedge: the ridge runs along x at the top, over the middle of the base.
std::vector<float> PrismMesh() {
  Builder b;
  const float h = 0.5f;
  const Vec3 inside(0.0f, -0.2f, 0.0f);
  const Vec3 l0(-h, -h, -h), l1(-h, -h, h), lr(-h, h, 0.0f);
  const Vec3 r0(h, -h, -h), r1(h, -h, h), rr(h, h, 0.0f);
  b.Face(l0, l1, lr, inside);
  b.Face(r0, r1, rr, inside);
  b.Quad(l0, r0, r1, l1, inside);
  b.Quad(l0, r0, rr, lr, inside);
  b.Quad(l1, r1, rr, lr, inside);
  return b.v;
}

// How finely the round meshes are cut: the points around each ring, and the rings of a sphere
// (a capsule's caps take a third of them each).
struct Detail {
  int around;
  int rings;
};
constexpr Detail kFine{12, 8};
// For round parts a few pixels across: a far soldier's limbs and head need no more.
constexpr Detail kCoarse{6, 4};

Vec3 Ring(int i, int around, float radius, float y) {
  const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(around);
  return {radius * std::cos(a), y, radius * std::sin(a)};
}

std::vector<float> CylinderMesh(Detail d) {
  Builder b;
  for (int i = 0; i < d.around; ++i) {
    const Vec3 a0 = Ring(i, d.around, 0.5f, -0.5f), a1 = Ring(i + 1, d.around, 0.5f, -0.5f);
    const Vec3 b0 = Ring(i, d.around, 0.5f, 0.5f), b1 = Ring(i + 1, d.around, 0.5f, 0.5f);
    b.Quad(a0, a1, b1, b0);
    b.Face(Vec3(0.0f, 0.5f, 0.0f), b0, b1, Vec3(0.0f, -0.5f, 0.0f));
    b.Face(Vec3(0.0f, -0.5f, 0.0f), a0, a1, Vec3(0.0f, 0.5f, 0.0f));
  }
  return b.v;
}

// Rings of latitude from `bottom` to `top` (radians, -pi/2 the south pole), each at the height
// `y(latitude)` with the radius `r(latitude)`.
template <typename Y, typename R>
void Lathe(Builder& b, int around, int rings, float bottom, float top, Y y, R r, Vec3 inside) {
  for (int j = 0; j < rings; ++j) {
    const float la = bottom + (top - bottom) * static_cast<float>(j) / static_cast<float>(rings);
    const float lb = bottom + (top - bottom) * static_cast<float>(j + 1) / static_cast<float>(rings);
    for (int i = 0; i < around; ++i) {
      const Vec3 a0 = Ring(i, around, r(la), y(la)), a1 = Ring(i + 1, around, r(la), y(la));
      const Vec3 b0 = Ring(i, around, r(lb), y(lb)), b1 = Ring(i + 1, around, r(lb), y(lb));
      if (r(la) < 1e-4f) {
        b.Face(a0, b0, b1, inside);
      } else if (r(lb) < 1e-4f) {
        b.Face(a0, a1, b0, inside);
      } else {
        b.Quad(a0, a1, b1, b0, inside);
      }
    }
  }
}

std::vector<float> SphereMesh(Detail d) {
  Builder b;
  const float pi = std::numbers::pi_v<float>;
  Lathe(
      b, d.around, d.rings, -pi / 2.0f, pi / 2.0f, [](float l) { return 0.5f * std::sin(l); },
      [](float l) { return 0.5f * std::cos(l); }, Vec3(0.0f));
  return b.v;
}

// A cylinder with rounded ends: the caps take the top and bottom quarter of its height.
std::vector<float> CapsuleMesh(Detail d) {
  Builder b;
  const float pi = std::numbers::pi_v<float>;
  const auto r = [](float l) { return 0.5f * std::cos(l); };
  const int caps = std::max(1, (d.rings + 1) / 3);
  Lathe(
      b, d.around, caps, -pi / 2.0f, 0.0f, [](float l) { return -0.25f + 0.25f * std::sin(l); }, r,
      Vec3(0.0f, -0.25f, 0.0f));
  for (int i = 0; i < d.around; ++i) {
    b.Quad(Ring(i, d.around, 0.5f, -0.25f), Ring(i + 1, d.around, 0.5f, -0.25f),
           Ring(i + 1, d.around, 0.5f, 0.25f), Ring(i, d.around, 0.5f, 0.25f));
  }
  Lathe(
      b, d.around, caps, 0.0f, pi / 2.0f, [](float l) { return 0.25f + 0.25f * std::sin(l); }, r,
      Vec3(0.0f, 0.25f, 0.0f));
  return b.v;
}

std::vector<float> UnitMesh(MeshKind kind, Detail d) {
  switch (kind) {
    case MeshKind::kBox: return BoxMesh();
    case MeshKind::kPrism: return PrismMesh();
    case MeshKind::kCapsule: return CapsuleMesh(d);
    case MeshKind::kSphere: return SphereMesh(d);
    case MeshKind::kCylinder: return CylinderMesh(d);
  }
  return BoxMesh();
}

bool Round(MeshKind kind) {
  return kind == MeshKind::kCapsule || kind == MeshKind::kSphere || kind == MeshKind::kCylinder;
}

// Round parts smaller than this on the screen are drawn from the coarse meshes.
constexpr float kCoarseBelowPixels = 24.0f;

constexpr int kFloatsPerInstance = 35;

void Set(GLint at, Color c) {
  glUniform3f(at, c.r, c.g, c.b);
}

// The mesh kinds in the order their opaque instances are drawn: the kind with the instance
// nearest the eye first, so that the near soldiers and walls are in the depth buffer before
// the far ones behind them are shaded.
std::array<size_t, kMeshKinds> KindsNearestFirst(
    const std::array<std::vector<MeshInstance>, kMeshKinds>& opaque, const Vec3& eye) {
  std::array<float, kMeshKinds> nearest;
  std::array<size_t, kMeshKinds> order;
  for (size_t k = 0; k < kMeshKinds; ++k) {
    order[k] = k;
    nearest[k] = std::numeric_limits<float>::infinity();
    for (const MeshInstance& i : opaque[k]) {
      const Vec3 d = Vec3(i.model[3]) - eye;
      nearest[k] = std::min(nearest[k], glm::dot(d, d));
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
  return order;
}

}  // namespace

std::unique_ptr<WorldPass> WorldPass::Create(std::string& error) {
  std::unique_ptr<WorldPass> w(new WorldPass());
  w->meshProgram_ = LinkProgram(kMeshVertex, kMeshFragment, "world", error);
  if (!w->meshProgram_) return nullptr;
  w->skyProgram_ = LinkProgram(kSkyVertex, kSkyFragment, "world", error);
  if (!w->skyProgram_) return nullptr;
  w->trailProgram_ = LinkProgram(kTrailVertex, kTrailFragment, "world", error);
  if (!w->trailProgram_) return nullptr;
  w->ground_ = GroundDraw::Create(error);
  if (!w->ground_) return nullptr;
  w->shadows_ = ShadowPass::Create(error);
  if (!w->shadows_) return nullptr;
  w->ground_->ReceiveSunShadows(w->shadows_.get());
  const GLuint m = w->meshProgram_;
  w->mesh_ = {glGetUniformLocation(m, "uViewProjection"), glGetUniformLocation(m, "uEye"),
              glGetUniformLocation(m, "uSunDirection"),   glGetUniformLocation(m, "uSunColor"),
              glGetUniformLocation(m, "uAmbient"),        glGetUniformLocation(m, "uFogColor"),
              glGetUniformLocation(m, "uFogRange")};
  const GLuint s = w->skyProgram_;
  w->sky_ = {glGetUniformLocation(s, "uTop"), glGetUniformLocation(s, "uBottom"),
             glGetUniformLocation(s, "uFog"), glGetUniformLocation(s, "uPitch"),
             glGetUniformLocation(s, "uTanHalf")};
  const GLuint t = w->trailProgram_;
  w->trail_ = {glGetUniformLocation(t, "uViewProjection"), glGetUniformLocation(t, "uEye"),
               glGetUniformLocation(t, "uFogColor"), glGetUniformLocation(t, "uFogRange")};

  UseSurfaceUnit(m);
  glGenBuffers(1, &w->instances_);
  for (size_t slot = 0; slot < 2 * kMeshKinds; ++slot) {
    const size_t k = slot % kMeshKinds;
    const bool coarse = slot >= kMeshKinds;
    Mesh& mesh = coarse ? w->coarse_[k] : w->meshes_[k];
    mesh.triangles = UnitMesh(static_cast<MeshKind>(k), coarse ? kCoarse : kFine);
    const std::vector<float>& v = mesh.triangles;
    mesh.count = static_cast<GLsizei>(v.size() / 6);
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vertices);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, w->instances_);
    for (GLuint i = 0; i < 6; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kFloatsPerInstance * sizeof(float),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(i) * 4 * sizeof(float)));
      glVertexAttribDivisor(2 + i, 1);
    }
    for (GLuint i = 0; i < 3; ++i) {
      glEnableVertexAttribArray(8 + i);
      glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, kFloatsPerInstance * sizeof(float),
                            reinterpret_cast<const void*>(static_cast<uintptr_t>(24 + 3 * i) * sizeof(float)));
      glVertexAttribDivisor(8 + i, 1);
    }
    EnableSurfaceAttribute(kFloatsPerInstance, 33);
  }
  // A shadow needs no fine curves: the round kinds cast from their coarse meshes.
  for (size_t k = 0; k < kMeshKinds; ++k) {
    const Mesh& caster = Round(static_cast<MeshKind>(k)) ? w->coarse_[k] : w->meshes_[k];
    w->shadows_->SetMesh(k, caster.vertices, caster.count);
  }
  // The sky's quad has no buffer of its own to speak of: two triangles over the whole view.
  glGenVertexArrays(1, &w->skyVao_);
  glBindVertexArray(w->skyVao_);
  GLuint skyBuffer = 0;
  glGenBuffers(1, &skyBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, skyBuffer);
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  w->skyQuad_ = skyBuffer;

  glGenVertexArrays(1, &w->trailVao_);
  glGenBuffers(1, &w->trailBuffer_);
  glBindVertexArray(w->trailVao_);
  glBindBuffer(GL_ARRAY_BUFFER, w->trailBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return w;
}

void WorldPass::Abandon() {
  for (auto* meshes : {&meshes_, &coarse_}) {
    for (Mesh& m : *meshes) m.vertices = m.vao = 0;
  }
  instances_ = trailBuffer_ = skyQuad_ = skyVao_ = trailVao_ = 0;
  meshProgram_ = skyProgram_ = trailProgram_ = 0;
  if (ground_) ground_->Abandon();
  surfaces_.Abandon();
  if (shadows_) shadows_->Abandon();
}

WorldPass::~WorldPass() {
  for (auto* meshes : {&meshes_, &coarse_}) {
    for (Mesh& m : *meshes) {
      glDeleteBuffers(1, &m.vertices);
      glDeleteVertexArrays(1, &m.vao);
    }
  }
  glDeleteBuffers(1, &instances_);
  glDeleteBuffers(1, &trailBuffer_);
  glDeleteBuffers(1, &skyQuad_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteVertexArrays(1, &trailVao_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(trailProgram_);
}

size_t WorldPass::textureBytes() const {
  return surfaces_.bytes();
}

void WorldPass::DrawInstances(const Mesh& mesh, const std::vector<MeshInstance>& instances,
                              int& drawCalls, int cull) {
  if (instances.empty()) return;
  if (filled_) {
    for (const MeshInstance& i : instances) {
      *filled_ += CoveredPixels(mesh.triangles, 6, viewProjection_ * i.model, width_, height_,
                                static_cast<float>(clip_.x), static_cast<float>(clip_.y),
                                static_cast<float>(clip_.x + clip_.w),
                                static_cast<float>(clip_.y + clip_.h), cull);
    }
  }
  scratch_.clear();
  scratch_.reserve(instances.size() * kFloatsPerInstance);
  for (const MeshInstance& i : instances) {
    const float* m = glm::value_ptr(i.model);
    scratch_.insert(scratch_.end(), m, m + 16);
    scratch_.insert(scratch_.end(), {i.color.r, i.color.g, i.color.b, i.color.a, i.emissive.r,
                                     i.emissive.g, i.emissive.b, i.emissive.a});
    // Normals turn with the object and lean against its stretch: the inverse transpose, here
    // once for the object rather than for each of its vertices. A part squashed flat keeps
    // its plain turn.
    const glm::mat3 turn(i.model);
    const glm::mat3 normals =
        std::abs(glm::determinant(turn)) > 1e-12f ? glm::inverseTranspose(turn) : turn;
    const float* n = glm::value_ptr(normals);
    scratch_.insert(scratch_.end(), n, n + 9);
    scratch_.insert(scratch_.end(), {static_cast<float>(i.surface), SurfaceTileMetres(i.surface)});
  }
  if (cull == 0) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world's +z runs ahead and +x right: the view mirrors it, and a face counter-clockwise
    // from outside in the world is clockwise on the screen.
    glFrontFace(cull > 0 ? GL_CW : GL_CCW);
  }
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
               scratch_.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, static_cast<GLsizei>(instances.size()));
  ++drawCalls;
}

bool WorldPass::InSight(const MeshInstance& instance) const {
  // A sphere round the unit cube's turned and stretched corners, whatever the stretch or lean.
  const glm::mat4& m = instance.model;
  const float reach = 0.5f * (glm::length(Vec3(m[0])) + glm::length(Vec3(m[1])) +
                              glm::length(Vec3(m[2])));
  const glm::vec4 centre(Vec3(m[3]), 1.0f);
  // A margin beyond the sphere, for the rounding of the planes and of the clipping.
  const float margin = reach * 1.01f + 0.01f;
  for (const glm::vec4& plane : sight_) {
    if (glm::dot(plane, centre) < -margin) return false;
  }
  return true;
}

void WorldPass::DrawSolid(const Mesh& mesh, const std::vector<MeshInstance>& instances,
                          const Vec3& eye, int& drawCalls) {
  // The unit meshes are closed and convex, their faces wound counter-clockwise seen from
  // outside in the world: from outside, a face turned away always lies behind one turned to the eye. A
  // mirrored instance turns its winding round; one squashed flat has no outside to speak of and
  // keeps both sides.
  turned_.clear();
  mirrored_.clear();
  flat_.clear();
  for (const MeshInstance& i : instances) {
    if (!InSight(i)) continue;
    const float det = glm::determinant(glm::mat3(i.model));
    (det > 1e-12f ? turned_ : det < -1e-12f ? mirrored_ : flat_).push_back(i);
  }
  // Nearest first: what they hide behind them then fails the depth test before it is shaded.
  const auto nearer = [&eye](const MeshInstance& a, const MeshInstance& b) {
    return glm::dot(Vec3(a.model[3]) - eye, Vec3(a.model[3]) - eye) <
           glm::dot(Vec3(b.model[3]) - eye, Vec3(b.model[3]) - eye);
  };
  for (auto* list : {&turned_, &mirrored_, &flat_})
    std::stable_sort(list->begin(), list->end(), nearer);
  DrawInstances(mesh, turned_, drawCalls, 1);
  DrawInstances(mesh, mirrored_, drawCalls, -1);
  DrawInstances(mesh, flat_, drawCalls, 0);
}

void WorldPass::Draw(const WorldFrame& world, int width, int height, const PixelBox& clip,
                     int& drawCalls, double* filled) {
  const WorldFrame* frame = &world;
  if (clip.w <= 0 || clip.h <= 0) return;  // all of it hidden under the interface
  // Only where the interface leaves it to be seen (GL counts rows from the bottom).
  glEnable(GL_SCISSOR_TEST);
  glScissor(clip.x, height - clip.y - clip.h, clip.w, clip.h);
  const Atmosphere& air = frame->air;
  const WorldView& cam = frame->camera;
  const glm::mat4 viewProjection = cam.projection * cam.view;
  filled_ = filled;
  viewProjection_ = viewProjection;
  width_ = width;
  height_ = height;
  clip_ = clip;
  {
    // The planes of the view cut to the clip, from the rows of the view's matrix: x between
    // the clip's left and right in normalised device units, y between its bottom and top, z
    // between the near and far planes; each scaled to metres, so that a distance is a length.
    const glm::mat4 t = glm::transpose(viewProjection);
    const float left = 2.0f * static_cast<float>(clip.x) / static_cast<float>(width) - 1.0f;
    const float right = 2.0f * static_cast<float>(clip.x + clip.w) / static_cast<float>(width) - 1.0f;
    const float top = 1.0f - 2.0f * static_cast<float>(clip.y) / static_cast<float>(height);
    const float bottom = 1.0f - 2.0f * static_cast<float>(clip.y + clip.h) / static_cast<float>(height);
    sight_ = {t[0] - left * t[3], right * t[3] - t[0], t[1] - bottom * t[3],
              top * t[3] - t[1], t[2] + t[3],          t[3] - t[2]};
    for (glm::vec4& plane : sight_) {
      const float length = glm::length(Vec3(plane));
      plane = length > 0.0f ? plane / length : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
  }

  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glUseProgram(meshProgram_);
  surfaces_.Bind(textureSize_);
  shadows_->Receive(meshProgram_);
  glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(mesh_.eye, cam.eye.x, cam.eye.y, cam.eye.z);
  const Vec3 sun = glm::length(air.sunDirection) > 0.0f ? glm::normalize(air.sunDirection)
                                                        : Vec3(0.0f, -1.0f, 0.0f);
  glUniform3f(mesh_.sunDirection, sun.x, sun.y, sun.z);
  Set(mesh_.sunColor, air.sunColor);
  Set(mesh_.ambient, air.ambient);
  Set(mesh_.fogColor, air.fogColor);
  glUniform2f(mesh_.fogRange, air.fogStart, std::max(air.fogEnd, air.fogStart + 1.0f));
  // A round part only a few pixels across is drawn from the coarse mesh: the far soldiers'
  // limbs are most of the world's vertices, and their facets are smaller than a pixel.
  for (const size_t k : KindsNearestFirst(frame->opaque, cam.eye)) {
    const std::vector<MeshInstance>& all = frame->opaque[k];
    if (!Round(static_cast<MeshKind>(k))) {
      DrawSolid(meshes_[k], all, cam.eye, drawCalls);
      continue;
    }
    near_.clear();
    far_.clear();
    for (const MeshInstance& i : all)
      (PixelsAcross(i, cam, height) < kCoarseBelowPixels ? far_ : near_).push_back(i);
    DrawSolid(meshes_[k], near_, cam.eye, drawCalls);
    DrawSolid(coarse_[k], far_, cam.eye, drawCalls);
  }
  glDisable(GL_CULL_FACE);
  // The ground after what stands on it: what they hide fails the depth test unshaded.
  for (const TerrainDraw& t : frame->terrains)
    ground_->DrawTerrain(t, cam, air, drawCalls, filled_, width, height, clip);

  // The sky after the solid world, at the far plane: only what nothing covers is filled, which
  // on a software renderer is most of a frame's cost saved below the horizon.
  glDepthMask(GL_FALSE);
  if (frame->sky) {
    ground_->DrawSky(*frame->sky, air, cam, height, drawCalls);
  } else {
  glUseProgram(skyProgram_);
  Set(sky_.top, air.skyTop);
  Set(sky_.bottom, air.skyBottom);
  Set(sky_.fog, air.fogColor);
  glUniform1f(sky_.pitch, std::asin(std::clamp(cam.forward.y, -1.0f, 1.0f)));
  glUniform1f(sky_.tanHalf, std::tan(glm::radians(cam.fieldOfView) / 2.0f));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++drawCalls;
  }
  if (filled_) *filled_ += static_cast<double>(clip.w) * clip.h;

  // See-through things and trails over the solid world, never hiding what lies behind them.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // With the meshes' own program again: the sky's was the last one bound.
  glUseProgram(meshProgram_);
  for (size_t k = 0; k < kMeshKinds; ++k) {
    seen_.clear();
    for (const MeshInstance& i : frame->clear[k]) {
      if (InSight(i)) seen_.push_back(i);
    }
    DrawInstances(meshes_[k], seen_, drawCalls);
  }

  if (!frame->trails.empty()) {
    scratch_.clear();
    // One ribbon per trail, facing the eye, fading toward its oldest end; the ribbons are
    // joined by degenerate triangles so they all go in one call.
    std::vector<float> ribbon;
    for (const TrailStrip& t : frame->trails) {
      ribbon.clear();
      const size_t n = t.points.size();
      for (size_t i = 0; i < n; ++i) {
        const Vec3 p = t.points[i];
        const Vec3 along = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(along, p - cam.eye);
        const float length = glm::length(side);
        side = length > 1e-6f ? side / length * (t.width * 0.5f) : Vec3(0.0f);
        const float alpha = t.color.a * static_cast<float>(i + 1) / static_cast<float>(n);
        for (const Vec3& q : {p - side, p + side})
          ribbon.insert(ribbon.end(), {q.x, q.y, q.z, t.color.r, t.color.g, t.color.b, alpha});
      }
      if (!scratch_.empty()) {
        const std::vector<float> last(scratch_.end() - 7, scratch_.end());
        scratch_.insert(scratch_.end(), last.begin(), last.end());
        scratch_.insert(scratch_.end(), ribbon.begin(), ribbon.begin() + 7);
      }
      scratch_.insert(scratch_.end(), ribbon.begin(), ribbon.end());
    }
    glUseProgram(trailProgram_);
    glUniformMatrix4fv(trail_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(trail_.eye, cam.eye.x, cam.eye.y, cam.eye.z);
    Set(trail_.fogColor, air.fogColor);
    glUniform2f(trail_.fogRange, air.fogStart, std::max(air.fogEnd, air.fogStart + 1.0f));
    glBindVertexArray(trailVao_);
    glBindBuffer(GL_ARRAY_BUFFER, trailBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(scratch_.size() / 7));
    ++drawCalls;
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  filled_ = nullptr;
}

}  // namespace scopeline::render
