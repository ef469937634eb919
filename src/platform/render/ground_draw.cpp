/*
 * Draws the ground and the sky, with one shader program for each. Create builds the programs, the
 * sky's two triangles and the cloud noise, and needs a current GL context. DrawTerrain takes its
 * buffers from a small cache that MeshOf fills on a miss, and DrawSky keeps one horizon texture
 * until the scene's key changes. The destructor deletes the GL objects, unless Abandon has first
 * set their names to 0. Neither draw sets depth or blend state itself.
 */
#include "platform/render/ground_draw.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_program.h"
#include "platform/render/ground_shaders.h"
#include "platform/render/surface_layers.h"
#include "platform/render/surface_textures.h"
#include "platform/render/shadow_pass.h"
#include "platform/render/terrain_mesh.h"

namespace scopeline::render {
namespace {

void SetColour(GLint at, Color c) { glUniform3f(at, c.r, c.g, c.b); }

constexpr int kNoiseSide = 64;
constexpr int kProfileSamples = 512;

// A tiling value noise picture for the clouds: smooth blobs on an 8-point lattice that wraps.
std::vector<uint8_t> CloudNoise() {
  const int lattice = 8;
  std::vector<float> points(static_cast<size_t>(lattice * lattice));
  // A fixed seed gives the same clouds on each run. It must not be 0, where xorshift would stay
  // for good.
  uint32_t s = 0x2545F491u;
  for (float& p : points) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    p = static_cast<float>(s & 0xFFFF) / 65535.0f;
  }
  const auto at = [&](int x, int z) {
    return points[static_cast<size_t>(((z % lattice + lattice) % lattice) * lattice +
                                      (x % lattice + lattice) % lattice)];
  };
  std::vector<uint8_t> rgba(static_cast<size_t>(kNoiseSide * kNoiseSide * 4));
  for (int y = 0; y < kNoiseSide; ++y) {
    for (int x = 0; x < kNoiseSide; ++x) {
      float v = 0.0f;
      // The second octave crosses the lattice twice, so it too meets itself at the picture's
      // edges. The weights 0.65 and 0.35 add up to 1, which keeps v within 0 to 1.
      for (int octave = 1; octave <= 2; ++octave) {
        const float fx = static_cast<float>(x * lattice * octave) / kNoiseSide;
        const float fy = static_cast<float>(y * lattice * octave) / kNoiseSide;
        // The shift starts the octaves at different lattice columns. At x = 20 the first has fx =
        // 2.5 and column 5; the second has fx = 5 and column 11, which wraps to 3.
        const int ix = static_cast<int>(fx) + 3 * octave, iy = static_cast<int>(fy);
        float u = fx - std::floor(fx), w = fy - std::floor(fy);
        // Eases the blend so that its slope is 0 at the lattice points and no creases show: 0.25
        // becomes about 0.156.
        u = u * u * (3 - 2 * u);
        w = w * w * (3 - 2 * w);
        const float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
        v += (octave == 1 ? 0.65f : 0.35f) * ((a + (b - a) * u) * (1 - w) + (c + (d - c) * u) * w);
      }
      const auto byte = static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
      uint8_t* p = &rgba[static_cast<size_t>((y * kNoiseSide + x) * 4)];
      p[0] = p[1] = p[2] = byte;
      p[3] = 255;
    }
  }
  return rgba;
}

}  // namespace

std::unique_ptr<GroundDraw> GroundDraw::Create(std::string& error) {
  std::unique_ptr<GroundDraw> g(new GroundDraw());
  g->terrainProgram_ = LinkProgram(kTerrainVertex, kTerrainFragment, "ground", error);
  if (!g->terrainProgram_) return nullptr;
  g->skyProgram_ = LinkProgram(kHorizonSkyVertex, kHorizonSkyFragment, "sky", error);
  if (!g->skyProgram_) return nullptr;
  const GLuint t = g->terrainProgram_;
  // The locations are given by position, so their order must match the struct's fields. A uniform
  // the linker dropped gives -1, which the glUniform calls ignore without an error.
  g->terrain_ = {glGetUniformLocation(t, "uViewProjection"), glGetUniformLocation(t, "uEye"),
                 glGetUniformLocation(t, "uSunDirection"),   glGetUniformLocation(t, "uSunColor"),
                 glGetUniformLocation(t, "uAmbient"),        glGetUniformLocation(t, "uFogColor"),
                 glGetUniformLocation(t, "uFogRange"),
                 glGetUniformLocation(t, "uSteepFrom"),      glGetUniformLocation(t, "uGroundSurfaces")};
  UseSurfaceUnit(t);
  const GLuint s = g->skyProgram_;
  g->sky_ = {glGetUniformLocation(s, "uInverse"),    glGetUniformLocation(s, "uTop"),
             glGetUniformLocation(s, "uBottom"),     glGetUniformLocation(s, "uFog"),
             glGetUniformLocation(s, "uSun"),        glGetUniformLocation(s, "uSunColor"),
             glGetUniformLocation(s, "uSunSize"),    glGetUniformLocation(s, "uClouds"),
             glGetUniformLocation(s, "uCloudColor"), glGetUniformLocation(s, "uFarColor"),
             glGetUniformLocation(s, "uNearColor"),  glGetUniformLocation(s, "uPixel"),
             glGetUniformLocation(s, "uProfile"),    glGetUniformLocation(s, "uNoise")};
  glGenVertexArrays(1, &g->skyVao_);
  glBindVertexArray(g->skyVao_);
  glGenBuffers(1, &g->skyQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, g->skyQuad_);
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  const std::vector<uint8_t> noise = CloudNoise();
  g->noise_ = MakeTexture(kNoiseSide, kNoiseSide, noise.data(), GL_LINEAR, GL_REPEAT);
  return g;
}

// Forgets the GL names without deleting them, as a lost context requires. The destructor then
// deletes 0s, which GL ignores. With both programs 0 this object cannot draw again; Create has to
// make a new one.
void GroundDraw::Abandon() {
  for (Cached& c : cache_) c.vao = c.vertices = c.indices = 0, c.serial = 0;
  terrainProgram_ = skyProgram_ = skyVao_ = skyQuad_ = noise_ = profile_ = 0;
}

void GroundDraw::Release(Cached& c) {
  glDeleteBuffers(1, &c.vertices);
  glDeleteBuffers(1, &c.indices);
  glDeleteVertexArrays(1, &c.vao);
  c = Cached{};
}

GroundDraw::~GroundDraw() {
  for (Cached& c : cache_) Release(c);
  glDeleteBuffers(1, &skyQuad_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteTextures(1, &noise_);
  glDeleteTextures(1, &profile_);
  glDeleteProgram(terrainProgram_);
  glDeleteProgram(skyProgram_);
}

// Gives the buffers for this field and palette, building them on a miss. Only the three colours
// are compared; steepFrom and the surfaces are left out because DrawTerrain sends them as uniforms
// on each draw. The reference holds until a later miss reuses the slot.
GroundDraw::Cached& GroundDraw::MeshOf(const TerrainDraw& terrain) {
  for (Cached& c : cache_) {
    if (c.serial == terrain.field->serial() && c.palette.low == terrain.palette.low &&
        c.palette.high == terrain.palette.high && c.palette.steep == terrain.palette.steep)
      return c;
  }
  // Slots are refilled in turn, so the one filled longest ago goes, however recently it was drawn.
  Cached& c = cache_[next_];
  next_ = (next_ + 1) % cache_.size();
  Release(c);
  const TerrainMesh mesh = BuildTerrainMesh(*terrain.field, terrain.palette);
  c.serial = terrain.field->serial();
  c.palette = terrain.palette;
  c.count = static_cast<GLsizei>(mesh.indices.size());
  glGenVertexArrays(1, &c.vao);
  glGenBuffers(1, &c.vertices);
  glGenBuffers(1, &c.indices);
  glBindVertexArray(c.vao);
  glBindBuffer(GL_ARRAY_BUFFER, c.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  // The vertex array remembers this binding, so DrawTerrain has to bind only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  constexpr GLsizei stride = kTerrainStride * sizeof(float);
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(a * 3 * sizeof(float))));
  }
  glBindVertexArray(0);
  return c;
}

void GroundDraw::DrawTerrain(const TerrainDraw& terrain, const WorldView& view, const Atmosphere& air,
                             int& drawCalls, double* filled, int width, int height,
                             const PixelBox& clip) {
  if (!terrain.field) return;
  Cached& mesh = MeshOf(terrain);
  const glm::mat4 viewProjection = view.projection * view.view;
  if (filled) {
    // The corners are written out as x, y, z per index on the first count and kept with the cached
    // mesh. Draws that ask for no coverage skip this work, and later counts reuse the list.
    if (mesh.triangles.empty()) {
      const TerrainMesh cpu = BuildTerrainMesh(*terrain.field, terrain.palette);
      for (uint32_t i : cpu.indices) {
        const float* v = &cpu.vertices[i * kTerrainStride];
        mesh.triangles.insert(mesh.triangles.end(), {v[0], v[1], v[2]});
      }
    }
    *filled += CoveredPixels(mesh.triangles, 3, viewProjection, width, height,
                             static_cast<float>(clip.x), static_cast<float>(clip.y),
                             static_cast<float>(clip.x + clip.w), static_cast<float>(clip.y + clip.h), 0);
  }
  glDisable(GL_CULL_FACE);
  glUseProgram(terrainProgram_);
  if (shadows_) shadows_->Receive(terrainProgram_);
  glUniformMatrix4fv(terrain_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(terrain_.eye, view.eye.x, view.eye.y, view.eye.z);
  // Normalising a zero vector would give NaN, so light without a direction falls straight down.
  const Vec3 sun = glm::length(air.sunDirection) > 0.0f ? glm::normalize(air.sunDirection)
                                                        : Vec3(0.0f, -1.0f, 0.0f);
  glUniform3f(terrain_.sunDirection, sun.x, sun.y, sun.z);
  SetColour(terrain_.sunColor, air.sunColor);
  SetColour(terrain_.ambient, air.ambient);
  SetColour(terrain_.fogColor, air.fogColor);
  // Keeps the fog range at least 1 long: a start and end of 50 are sent as 50 and 51.
  glUniform2f(terrain_.fogRange, air.fogStart, std::max(air.fogEnd, air.fogStart + 1.0f));
  const TerrainPalette& p = terrain.palette;
  glUniform1f(terrain_.steepFrom, p.steepFrom);
  // Each surface goes with its tiles per metre: a 4-metre tile gives 0.25.
  glUniform4f(terrain_.surfaces, static_cast<float>(p.groundSurface),
              1.0f / SurfaceTileMetres(p.groundSurface), static_cast<float>(p.steepSurface),
              1.0f / SurfaceTileMetres(p.steepSurface));
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
  ++drawCalls;
  glBindVertexArray(0);
}

void GroundDraw::DrawSky(const SkyScene& sky, const Atmosphere& air, const WorldView& view,
                         int height, int& drawCalls) {
  // The seed fills the top 32 bits, the horizon kind starts at bit 24 and the height lies below in
  // thousandths, so 1.5 counts as 1500. Colours, clouds and sun size are uniforms and need no
  // rebuild.
  const uint64_t key = (static_cast<uint64_t>(sky.seed) << 32) ^
                       (static_cast<uint64_t>(sky.horizon) << 24) ^
                       static_cast<uint64_t>(sky.horizonHeight * 1000.0f);
  if (key != profileKey_ || !profile_) {
    const HorizonProfile p = MakeHorizon(sky, kProfileSamples);
    std::vector<uint8_t> rgba(static_cast<size_t>(kProfileSamples * 4));
    for (int i = 0; i < kProfileSamples; ++i) {
      // Round the compass from behind (-z) as the shader's atan reads it, a tenth of a degree a step.
      const size_t from = static_cast<size_t>((i + kProfileSamples / 2) % kProfileSamples);
      // A height of 12.3 degrees is stored as 123, and 25.5 or more is held at 255. The half turn
      // makes texel 0 read sample 256 and texel 256 read sample 0.
      rgba[static_cast<size_t>(i * 4)] = static_cast<uint8_t>(std::clamp(p.far[from] * 10.0f, 0.0f, 255.0f));
      rgba[static_cast<size_t>(i * 4 + 1)] = static_cast<uint8_t>(std::clamp(p.near[from] * 10.0f, 0.0f, 255.0f));
      rgba[static_cast<size_t>(i * 4 + 2)] = 0;
      rgba[static_cast<size_t>(i * 4 + 3)] = 255;
    }
    glDeleteTextures(1, &profile_);
    // A skyline's towers keep their square shoulders; hills and dunes run smooth.
    profile_ = MakeTexture(kProfileSamples, 1, rgba.data(),
                           sky.horizon == HorizonKind::kSkyline ? GL_NEAREST : GL_LINEAR, GL_REPEAT);
    profileKey_ = key;
  }
  glUseProgram(skyProgram_);
  const glm::mat4 inverse = glm::inverse(view.projection * view.view);
  glUniformMatrix4fv(sky_.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
  SetColour(sky_.top, air.skyTop);
  SetColour(sky_.bottom, air.skyBottom);
  SetColour(sky_.fog, air.fogColor);
  // The light's direction is turned round to point at the sun. With no direction the sun is put
  // overhead, matching the straight-down light in DrawTerrain.
  const Vec3 sun = glm::length(air.sunDirection) > 0.0f ? -glm::normalize(air.sunDirection)
                                                        : Vec3(0.0f, 1.0f, 0.0f);
  glUniform3f(sky_.sun, sun.x, sun.y, sun.z);
  SetColour(sky_.sunColor, air.sunColor);
  glUniform1f(sky_.sunSize, sky.sunSize);
  glUniform1f(sky_.clouds, sky.clouds);
  SetColour(sky_.cloudColor, sky.cloudColor);
  SetColour(sky_.farColor, sky.farColor);
  SetColour(sky_.nearColor, sky.nearColor);
  // The share of the field of view that one pixel row takes; a height of 0 counts as 1 to avoid
  // dividing by zero.
  glUniform1f(sky_.pixel, view.fieldOfView / static_cast<float>(std::max(height, 1)));
  // Unit 1 is bound first, which leaves unit 0 the active one afterwards.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, noise_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, profile_);
  glUniform1i(sky_.profile, 0);
  glUniform1i(sky_.noise, 1);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++drawCalls;
  glBindVertexArray(0);
}

}  // namespace scopeline::render
