#include "platform/kit/impacts.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"

namespace scopeline {
namespace {

// Seen from afar a puff is kept about four pixels across on a 720-pixel view (a spark five), so
// a miss at the missions' longest range still shows where it went.
constexpr float kPuffMinShare = 0.006f;
constexpr float kSparkMinShare = 0.007f;

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Dust of the struck thing's own colour, but told apart from it: a little darker over bright
// sand or snow, lighter over dark stone and earth.
Color DustOf(Color surface) {
  const float light = 0.3f * surface.r + 0.59f * surface.g + 0.11f * surface.b;
  if (light > 0.6f) return Mix(surface, Color::Hex(0x5A4E40), 0.38f);
  return Mix(surface, Color::Hex(0xE8DFD0), 0.6f);
}

}  // namespace

ImpactKind Impact::KindOf(const RaycastHit& hit) {
  return hit.gameObject().GetComponentInParent<MetalSurface>() ? ImpactKind::kSpark
                                                               : ImpactKind::kDust;
}

GameObject* Impact::Spawn(Engine& engine, ImpactKind kind, Vec3 at, Vec3 normal, Color surface) {
  GameObject* o = engine.CreateObject("Impact");
  auto* look = o->AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kSphere;
  auto* puff = o->AddComponent<Impact>();
  puff->kind = kind;
  switch (kind) {
    case ImpactKind::kBody:
      puff->life = 0.3f;
      puff->startSize = 0.3f;
      puff->endSize = 0.7f;
      puff->startAlpha = 0.85f;
      look->material.color = Color::Hex(0xA8382C);
      look->minViewShare = kPuffMinShare;
      break;
    case ImpactKind::kDust:
      puff->life = 0.6f;
      puff->startSize = 0.3f;
      puff->endSize = 1.1f;
      puff->drift = {0.0f, 0.6f, 0.0f};
      puff->startAlpha = 0.8f;
      look->material.color = DustOf(surface);
      look->minViewShare = kPuffMinShare;
      break;
    case ImpactKind::kSpark:
      puff->life = 0.15f;
      puff->startSize = 0.3f;
      puff->endSize = 0.08f;
      puff->startAlpha = 0.95f;
      // Nearly all its own light: hot orange-white whatever the sun does to the metal.
      look->material.color = Color::Hex(0x503010);
      look->material.emissive = Color::Hex(0xFFC850);
      look->minViewShare = kSparkMinShare;
      break;
  }
  look->material.color.a = puff->startAlpha;
  look->size = Vec3(puff->startSize);
  // Out from the surface by half its size, so the wall it struck hides none of it.
  const Vec3 out = glm::length(normal) > 1e-6f ? glm::normalize(normal) : Vec3(0.0f);
  o->transform.SetPosition(at + out * (puff->startSize * 0.5f));
  return o;
}

void Impact::Update() {
  age_ += engine().deltaTime();
  if (age_ >= life) {
    engine().Destroy(gameObject());
    return;
  }
  const float t = std::clamp(age_ / life, 0.0f, 1.0f);
  if (auto* look = gameObject().GetComponent<MeshRenderer>()) {
    look->size = Vec3(startSize + (endSize - startSize) * t);
    // Fades late, so it reads at its fullest for most of its short life.
    look->material.color.a = startAlpha * (1.0f - t * t);
  }
  transform().SetPosition(transform().position() + drift * engine().deltaTime());
}

void ShotMarker::Show() {
  gameObject().SetActive(true);
  hideAt_ = engine().unscaledTime() + seconds;
}

bool ShotMarker::isShown() const {
  return gameObject().activeInHierarchy();
}

void ShotMarker::Update() {
  if (engine().unscaledTime() >= hideAt_) gameObject().SetActive(false);
}

}  // namespace scopeline
