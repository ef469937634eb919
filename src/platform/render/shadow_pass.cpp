/*
 * Draws the opaque meshes' depth as the sun sees them into one square map, then hands it to the
 * lit programs. Create links the depth programs and makes the shared buffers, SetMesh ties a
 * mesh's vertices to the instance buffer, and Draw drops casters outside the sun's box and draws
 * the rest, one instanced call a kind. Draw leaves the box, sun, tap count and offsets in members
 * that Receive turns into uniforms, so Receive must follow the frame's Draw.
 */
#include "platform/render/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/shadow_shaders.h"

namespace scopeline::render {
namespace {

// The texture unit the map is bound to, clear of those the world's other textures take.
constexpr GLint kShadowUnit = 7;
// Depth pushed away from the sun on each caster's slopes and by a few levels of the 16-bit
// map, so a face lit by the sun does not shadow itself; with the receivers' lean along their
// normals this is kept small, so a shadow keeps to its caster's foot.
constexpr float kSlopeBias = 1.5f, kConstantBias = 4.0f;

// One model matrix, column after column: the stride in SetMesh and the floats Draw appends for an
// instance must both match it.
constexpr int kFloatsPerCaster = 16;

// From the box's clip space to the map's texture coordinates and depth.
const glm::mat4 kToTexture = glm::translate(glm::mat4(1.0f), Vec3(0.5f)) * glm::scale(glm::mat4(1.0f), Vec3(0.5f));

}  // namespace

// Returns null when a program does not link; names not yet made are still zero then, which the
// destructor's deletes ignore.
std::unique_ptr<ShadowPass> ShadowPass::Create(std::string& error) {
  std::unique_ptr<ShadowPass> s(new ShadowPass());
  s->meshProgram_ = LinkProgram(kSunShadowMeshVertex, kSunShadowFragment, "sun shadow", error);
  if (!s->meshProgram_) return nullptr;
  s->groundProgram_ = LinkProgram(kSunShadowGroundVertex, kSunShadowFragment, "sun shadow", error);
  if (!s->groundProgram_) return nullptr;
  s->meshViewProjection_ = glGetUniformLocation(s->meshProgram_, "uSunViewProjection");
  s->groundViewProjection_ = glGetUniformLocation(s->groundProgram_, "uSunViewProjection");
  glGenBuffers(1, &s->instances_);
  glGenFramebuffers(1, &s->framebuffer_);
  // Until a map is drawn, one texel of full sun: the receivers' sampler always has a depth
  // texture behind it.
  s->MakeMap(1);
  return s;
}

void ShadowPass::MakeMap(int size) {
  glDeleteTextures(1, &map_);
  glGenTextures(1, &map_);
  glBindTexture(GL_TEXTURE_2D, map_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling compares instead of reading: 1 where the receiver's depth is at most the stored one,
  // 0 behind it, blended by the linear filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  // A clear obeys the scissor and the depth mask, so both are opened first. Depth 1.0 is the
  // farthest, so the comparison passes; a larger map is cleared by Draw.
  if (size == 1) {
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  mapSize_ = size;
}

// `kind` must be below kMeshKinds. The vertex array remembers the buffer bound at each pointer
// call, so positions come from `vertices` and matrices from instances_, even after Draw refills
// it.
void ShadowPass::SetMesh(size_t kind, GLuint vertices, GLsizei count) {
  Caster& c = meshes_[kind];
  c.count = count;
  if (!c.vao) glGenVertexArrays(1, &c.vao);
  glBindVertexArray(c.vao);
  glBindBuffer(GL_ARRAY_BUFFER, vertices);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // One attribute a column: locations 2 to 5 at byte offsets 0, 16, 32 and 48, stepping once an
  // instance.
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kFloatsPerCaster * sizeof(float),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(i) * 4 * sizeof(float)));
    glVertexAttribDivisor(2 + i, 1);
  }
  glBindVertexArray(0);
}

// Zeroed names keep the destructor from deleting a newer context's objects that reuse them.
// Receivers go too, as a reused program name could have other uniform locations.
void ShadowPass::Abandon() {
  meshProgram_ = groundProgram_ = map_ = framebuffer_ = instances_ = 0;
  mapSize_ = 0;
  for (Caster& c : meshes_) c.vao = 0;
  receivers_.clear();
}

ShadowPass::~ShadowPass() {
  for (Caster& c : meshes_) glDeleteVertexArrays(1, &c.vao);
  glDeleteBuffers(1, &instances_);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &map_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(groundProgram_);
}

void ShadowPass::Draw(const WorldFrame* world, const QualityParts& parts, int width, int height,
                      int& drawCalls) {
  // Reset before the early return, so a frame without a map reports no work and Receive passes on
  // 0 taps.
  drawCalls_ = casters_ = 0;
  taps_ = 0;
  const int size = world ? parts.shadowMapSize : 0;
  if (size <= 0) {
    // MakeMap(1) leaves a 1x1 viewport, hence the restore.
    if (mapSize_ > 1) {
      MakeMap(1);
      glViewport(0, 0, width, height);
    }
    return;
  }
  const WorldFrame& frame = *world;
  if (size != mapSize_) MakeMap(size);
  // A zero direction cannot be normalised, so it becomes straight down.
  sun_ = glm::length(frame.air.sunDirection) > 0.0f ? glm::normalize(frame.air.sunDirection)
                                                    : Vec3(0.0f, -1.0f, 0.0f);
  box_ = FitSunBox(frame.camera, sun_, size);
  // offsets_ holds nine pairs; 0 taps is kept to mean no map.
  taps_ = std::clamp(parts.shadowTaps, 1, 9);
  // The taps on a square grid a texel apart, as many rows as their square root rounded up, its
  // corners first (the shader stops after them where they agree).
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(taps_))));
  const float step = 1.0f / static_cast<float>(size);
  std::vector<std::pair<int, int>> grid;
  for (int i = 0; i < side * side; ++i) grid.emplace_back(i % side, i / side);
  std::stable_partition(grid.begin(), grid.end(), [side](const std::pair<int, int>& g) {
    return (g.first == 0 || g.first == side - 1) && (g.second == 0 || g.second == side - 1);
  });
  // Centres the grid on the pixel. With 5 taps the side is 3 and half is 1: the corners come
  // first, a texel out both ways, then cell (1, 0), giving (0, -1) texels.
  const float half = static_cast<float>(side - 1) / 2.0f;
  for (int i = 0; i < taps_; ++i) {
    offsets_[static_cast<size_t>(2 * i)] = (static_cast<float>(grid[static_cast<size_t>(i)].first) - half) * step;
    offsets_[static_cast<size_t>(2 * i + 1)] = (static_cast<float>(grid[static_cast<size_t>(i)].second) - half) * step;
  }

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size, size);
  // Blending is left as the overlay set it: with no colour to write, it changes nothing here.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClearDepthf(1.0f);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(kSlopeBias, kConstantBias);
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(meshViewProjection_, 1, GL_FALSE, glm::value_ptr(box_.viewProjection));
  for (size_t k = 0; k < kMeshKinds; ++k) {
    if (!meshes_[k].vao) continue;
    scratch_.clear();
    int n = 0;
    for (const MeshInstance& i : frame.opaque[k]) {
      // Left out when its bounding sphere lies wholly outside the box.
      const float reach = 0.5f * std::sqrt(glm::dot(Vec3(i.model[0]), Vec3(i.model[0])) +
                                           glm::dot(Vec3(i.model[1]), Vec3(i.model[1])) +
                                           glm::dot(Vec3(i.model[2]), Vec3(i.model[2])));
      // The reach is half the diagonal of the scaled axes: scales 3, 4 and 12 give 6.5. Clip space
      // runs from -1 to 1, so with a radius of 65 the margin is 0.1, and a centre at 1.05 is still
      // drawn.
      const glm::vec4 at = box_.viewProjection * i.model[3];
      const float sx = reach / box_.radius;
      if (std::abs(at.x) > 1.0f + sx || std::abs(at.y) > 1.0f + sx) continue;
      const float sz = 2.0f * reach / box_.depth;
      if (std::abs(at.z) > 1.0f + sz) continue;
      const float* m = glm::value_ptr(i.model);
      scratch_.insert(scratch_.end(), m, m + 16);
      ++n;
    }
    if (n == 0) continue;
    glBindVertexArray(meshes_[k].vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Kinds share this buffer in turn; draws already issued keep the data they were given.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, meshes_[k].count, n);
    ++drawCalls_;
    casters_ += n;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  drawCalls += drawCalls_;
}

void ShadowPass::Receive(GLuint program) {
  auto found = std::find_if(receivers_.begin(), receivers_.end(),
                            [program](const Receiver& r) { return r.program == program; });
  if (found == receivers_.end()) {
    receivers_.push_back({program, glGetUniformLocation(program, "uSunShadow"),
                          glGetUniformLocation(program, "uSunShadowLean"),
                          glGetUniformLocation(program, "uSunShadowMap"),
                          glGetUniformLocation(program, "uSunShadowTaps"),
                          glGetUniformLocation(program, "uSunShadowOffsets")});
    // push_back may move the vector's storage, so the iterator is taken afresh.
    found = receivers_.end() - 1;
  }
  const Receiver& r = *found;
  const glm::mat4 toMap = kToTexture * box_.viewProjection;
  glUniformMatrix4fv(r.matrix, 1, GL_FALSE, glm::value_ptr(toMap));
  // One vector carries both the sun's direction and, as its length, the texel's width; with no map
  // it is zero, and the shader leans nothing.
  const Vec3 lean = sun_ * (taps_ > 0 ? box_.texel : 0.0f);
  glUniform3f(r.lean, lean.x, lean.y, lean.z);
  glUniform1i(r.taps, taps_);
  glUniform2fv(r.offsets, 9, offsets_.data());
  // Set even with 0 taps: a shadow sampler left on unit 0 could clash there with a sampler of
  // another type, which fails the draw.
  glUniform1i(r.map, kShadowUnit);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, map_);
  // Back to unit 0, so a later bind that picks no unit does not replace the map.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace scopeline::render
