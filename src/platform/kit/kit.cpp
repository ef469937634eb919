#include "platform/kit/kit.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace scopeline {
namespace {

// Rifles look past the player's own body.
constexpr uint32_t kShotMask = layers::kDefaultRaycastMask & ~(1u << layers::kPlayer);

// Turns `object` about y to face `towards` on the ground.
void Face(GameObject& object, Vec3 towards) {
  Vec3 d = towards - object.transform.position();
  d.y = 0.0f;
  if (glm::length(d) < 1e-4f) return;
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  object.transform.SetRotation(EulerDegrees({0.0f, yaw, 0.0f}));
}

// Moves `object` towards `to` by at most `step`; true once there.
bool StepTowards(GameObject& object, Vec3 to, float step) {
  const Vec3 at = object.transform.position();
  const Vec3 d = to - at;
  const float distance = glm::length(d);
  if (distance <= step || distance < 1e-4f) {
    object.transform.SetPosition(to);
    return true;
  }
  Face(object, to);
  object.transform.SetPosition(at + d / distance * step);
  return false;
}

// The kit's ragdoll: the body drops to the ground where it stood, and is no longer an enemy
// to rifles and bullets (its parts leave the enemy layers and tags).
void FallOver(GameObject& body) {
  body.transform.Rotate({-90.0f, 0.0f, 0.0f});
  std::function<void(GameObject&)> corpse = [&](GameObject& o) {
    o.tag = "Untagged";
    o.layer = layers::kDefault;
    for (const auto& child : o.children())
      corpse(*child);
  };
  corpse(body);
}

}  // namespace

// ---- FpsPlayer ----

FpsPlayer* FpsPlayer::instance = nullptr;

void FpsPlayer::Start() {
  instance = this;
  fullHealth = hitPoints;
}

void FpsPlayer::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FpsPlayer::EndZoom() {
  zoomed_ = false;
  zoomInput_ = false;
}

void FpsPlayer::Update() {
  zoomed_ = zoomInput_;
  AfterZoomUpdate();
  if (hitPoints < 1.0f) WhileBelowOneHitPoint();
}

FpsWeapon* FpsPlayer::CurrentWeapon() const {
  for (auto it = weapons.rbegin(); it != weapons.rend(); ++it) {
    if (*it && (*it)->haveWeapon) return *it;
  }
  return nullptr;
}

// ---- FpsWeapon ----

void FpsWeapon::Fire() {
  FpsPlayer* player = FpsPlayer::instance;
  if (!player) return;
  const GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
  FireFrom(eye.transform.position(), eye.transform.forward());
}

void FpsWeapon::FireFrom(Vec3 origin, Vec3 direction) {
  ++shots_;
  if (fireSound) engine().ReportSound(fireSound.name);
  if (auto hit = engine().physics().Raycast(origin, direction, range, kShotMask)) HandleHit(*hit);
}

void FpsWeapon::HandleHit(const RaycastHit& hit) {
  ApplyOrdinaryDamage(hit);
}

void FpsWeapon::ApplyOrdinaryDamage(const RaycastHit& hit) {
  GameObject& target = hit.gameObject();
  const Vec3 from = FpsPlayer::instance ? FpsPlayer::instance->transform().position() : Vec3(0.0f);
  GameObject* attacker = FpsPlayer::instance ? &FpsPlayer::instance->gameObject() : nullptr;
  if (auto* zone = target.GetComponent<HitZone>()) {
    zone->TakeHit(damage, glm::normalize(hit.point - from), from, attacker, true);
  } else if (auto* soldier = target.GetComponentInParent<SimpleEnemy>()) {
    soldier->TakeHit(static_cast<int>(damage));
  }
}

void FpsWeapon::Update() {
  BeginFrame();
}

// ---- DamageReceiver and HitZone ----

void DamageReceiver::ApplyDamage(float amount, Vec3, Vec3, GameObject*, bool fromPlayer, bool,
                                 GameObject*, float) {
  if (dead_ || hitPoints <= 0.0f) return;  // an enemy dies once
  hitPoints -= amount;
  if (hitPoints > 0.0f) return;
  dead_ = true;
  OnKilled(fromPlayer);
  KitDeath(fromPlayer);
}

void DamageReceiver::FireDeathEvent() {
  const std::vector<OpBinding> bindings = onDeath;
  for (const OpBinding& b : bindings) {
    Component* target = b.target.Get(engine());
    if (!target || !target->typeInfo()) continue;
    if (const Operation* op = target->typeInfo()->FindOperation(b.op)) op->call(*target, b.arg);
  }
}

void DamageReceiver::KitDeath(bool fromPlayer) {
  if (auto* voice = gameObject().GetComponent<AudioSource>()) voice->Stop();
  if (fromPlayer && slowMotionOnPlayerKill) SlowMotion::Begin(engine(), slowMotionSeconds);
  if (auto* ai = gameObject().GetComponent<EnemyAI>()) ai->SetEnabled(false);
  FallOver(gameObject());
}

void HitZone::Awake() {
  if (!receiver) receiver = gameObject().GetComponentInParent<DamageReceiver>();
}

void HitZone::TakeHit(float damage, Vec3 direction, Vec3 attackerPosition, GameObject* attacker,
                      bool fromPlayer) {
  PassOn(damage, direction, attackerPosition, attacker, fromPlayer);
}

void HitZone::PassOn(float damage, Vec3 direction, Vec3 attackerPosition, GameObject* attacker,
                     bool fromPlayer) {
  if (!receiver) return;
  receiver->ApplyDamage(damage * multiplier, direction, attackerPosition, attacker, fromPlayer,
                        false, &gameObject(), 0.0f);
}

// ---- walking ----

void EnemyAI::Update() {
  if (patrol.empty() || walkSpeed <= 0.0f) return;
  next_ %= patrol.size();
  if (StepTowards(gameObject(), patrol[next_], walkSpeed * engine().deltaTime())) {
    next_ = (next_ + 1) % patrol.size();
  }
}

bool NavAgent::HasArrived() const {
  return !hasDestination_ || glm::length(destination_ - transform().position()) < 0.05f;
}

void NavAgent::Update() {
  if (isStopped || !hasDestination_) return;
  StepTowards(gameObject(), destination_, speed * engine().deltaTime());
}

// ---- SimpleEnemy ----

void SimpleEnemy::TakeHit(int amount) {
  if (!dead_) health -= static_cast<float>(amount);
}

void SimpleEnemy::Update() {
  if (dead_) return;
  if (health <= 0.0f) {
    OnHealthGone();
    return;
  }
  Behave();
}

void SimpleEnemy::DeathStep() {
  dead_ = true;
  if (auto* nav = gameObject().GetComponent<NavAgent>()) nav->SetEnabled(false);
  FallOver(gameObject());
  SetEnabled(false);
}

void SimpleEnemy::Behave() {
  const SightSensor* sight = nullptr;
  for (const auto& c : gameObject().components()) {
    if ((sight = dynamic_cast<const SightSensor*>(c.get()))) break;
  }
  NavAgent* nav = gameObject().GetComponent<NavAgent>();
  if (sight && sight->PlayerVisible()) {
    // Fire at the player; hold still while the shots get through, and move up on the player
    // when cover is in the way.
    if (engine().time() >= nextShot_) {
      nextShot_ = engine().time() + fireInterval;
      Shoot(sight->LastPlayerPosition());
    }
    if (nav)
      nav->SetDestination(lastShotBlocked_ ? sight->LastPlayerPosition() : transform().position());
    if (!lastShotBlocked_) Face(gameObject(), sight->LastPlayerPosition());
    return;
  }
  if (!nav) return;
  if (sight && sight->EverSawPlayer()) {
    nav->SetDestination(sight->LastPlayerPosition());  // chase where the player was seen
  } else if (!patrol.empty()) {
    next_ %= patrol.size();
    if (nav->HasArrived()) next_ = (next_ + 1) % patrol.size();
    nav->SetDestination(patrol[next_]);
  }
}

void SimpleEnemy::Shoot(Vec3 target) {
  const Vec3 eye = transform().position() + Vec3(0.0f, 1.6f, 0.0f);
  Vec3 aim = target + Vec3(0.0f, 1.0f, 0.0f) - eye;
  // A shot that does not fly true passes a metre or two wide of the player.
  const bool onTarget = engine().RandomValue() <= accuracy;
  if (!onTarget) {
    aim += Vec3(1.5f + engine().RandomValue(), 0.5f, 0.0f);
  }
  const Vec3 direction = glm::normalize(aim);
  // Start clear of its own body.
  const auto hit = engine().physics().Raycast(eye + direction * 0.6f, direction, 1000.0f);
  // A shot that flew true but met something else on its way was blocked by cover.
  if (onTarget) lastShotBlocked_ = !hit || hit->gameObject().tag != "Player";
  if (hit) OnShotHit(*hit);
}

// ---- minimap and slow motion ----

void Minimap::RemoveMarker(GameObject* marker) {
  if (marker) marker->SetActive(false);
}

void SlowMotion::Begin(Engine& engine, float seconds, float scale) {
  GameObject* o = engine.CreateObject("SlowMotion");
  o->AddComponent<SlowMotion>()->remaining_ = seconds;
  engine.SetTimeScale(scale);
}

void SlowMotion::Update() {
  remaining_ -= engine().unscaledDeltaTime();
  if (remaining_ > 0.0) return;
  engine().SetTimeScale(1.0f);
  engine().Destroy(gameObject());
}

}  // namespace scopeline
