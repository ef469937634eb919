#include "platform/kit/kit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/kit/kit_layers.h"

namespace scopeline {
namespace {

// Rifles look past the player's own body.
uint32_t ShotMask(Engine& engine) {
  return layers::kDefaultRaycastMask & ~engine.Service<KitLayers>().shotsPass;
}
// The player's body stands on and is stopped by the world, not by soldiers.
uint32_t GroundMask(Engine& engine) {
  return ShotMask(engine) & ~engine.Service<KitLayers>().bodyPasses;
}
// How far up a step the body climbs without jumping.
constexpr float kStepHeight = 0.5f;
constexpr float kGravity = 9.81f;
// A fall is stepped in slices of at most this much game time, each moving the body at most a
// step's height: the ground probe starts that far above the feet, so no frame, however long,
// carries the body through the ground it would land on.
constexpr float kFallSlice = 0.1f;
constexpr float kFallSliceDrop = kStepHeight;
// The fastest the body falls; it also bounds the slices a long frame takes.
constexpr float kTerminalSpeed = 55.0f;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Yaw and pitch (degrees; pitch positive looking down) of a forward direction.
Vec2 YawPitch(Vec3 forward) {
  return {glm::degrees(std::atan2(forward.x, forward.z)),
          -glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)))};
}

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
  if (airborne_) Fall();
  if (cameraObject) cameraObject->transform.localPosition.y = prone_ ? proneEyeHeight : eyeHeight;
  PlaySounds();
  if (hitPoints < 1.0f) WhileBelowOneHitPoint();
}

void FpsPlayer::PlaySounds() {
  // Whatever ended or started the zoom (the button, a crawl, the final shot), it is heard once.
  if (zoomed_ != zoomHeard_) {
    zoomHeard_ = zoomed_;
    PlayOneShotOn(gameObject(), zoomSound);
  }
  const bool stepping = moving_ && !airborne_ && !prone_;
  const float interval = running_ ? runStepSeconds : stepSeconds;
  if (!stepping || interval <= 0.0f) {
    stepping_ = false;
    return;
  }
  // The first foot lands half a step after setting off, then one every step; the rhythm runs on
  // game time, so slow motion slows it and a pause stops it.
  if (!stepping_) untilStep_ = interval * 0.5f;
  stepping_ = true;
  untilStep_ -= engine().deltaTime();
  if (untilStep_ > 0.0f) return;
  PlayOneShotOn(gameObject(), footstepSound);
  untilStep_ = std::max(untilStep_ + interval, 0.0f);
}

FpsWeapon* FpsPlayer::CurrentWeapon() const {
  if (held_ && held_->haveWeapon) return held_;
  for (auto it = weapons.rbegin(); it != weapons.rend(); ++it) {
    if (*it && (*it)->haveWeapon) return *it;
  }
  return nullptr;
}

void FpsPlayer::Hold(FpsWeapon* weapon) {
  if (weapon && weapon->haveWeapon) held_ = weapon;
}

void FpsPlayer::CycleWeapon() {
  FpsWeapon* current = CurrentWeapon();
  const auto at = std::find(weapons.begin(), weapons.end(), current);
  const size_t start = at == weapons.end() ? 0 : static_cast<size_t>(at - weapons.begin());
  for (size_t i = 1; i <= weapons.size(); ++i) {
    FpsWeapon* next = weapons[(start + i) % weapons.size()];
    if (next && next->haveWeapon) {
      held_ = next;
      return;
    }
  }
}

void FpsPlayer::Turn(float yawDegrees, float pitchDegrees) {
  // A turn is a turn however far it goes: whole turns of yaw change nothing, and pitch is held
  // within its range. A step that is no number leaves the view where it is.
  if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees)) return;
  GameObject& eye = cameraObject ? *cameraObject : gameObject();
  const Vec2 now = YawPitch(eye.transform.forward());
  const float pitch = std::clamp(now.y - pitchDegrees, -80.0f, 80.0f);
  const Quat turned = EulerDegrees({pitch, now.x + std::fmod(yawDegrees, 360.0f), 0.0f});
  if (!std::isfinite(turned.w) || !std::isfinite(turned.x) || !std::isfinite(turned.y) ||
      !std::isfinite(turned.z)) {
    return;
  }
  eye.transform.SetRotation(turned);
}

std::optional<float> FpsPlayer::GroundBelow(Vec3 at) const {
  const Vec3 from = at + Vec3(0.0f, kStepHeight + groundClearance, 0.0f);
  Physics& physics = engine().physics();
  if (auto hit = physics.Raycast(from, {0.0f, -1.0f, 0.0f}, 1000.0f, GroundMask(engine()))) {
    return hit->point.y + groundClearance;
  }
  return std::nullopt;
}

void FpsPlayer::Move(Vec2 stick, bool running) {
  if (glm::length(stick) > 1.0f) stick = glm::normalize(stick);
  moving_ = glm::length(stick) > 0.05f;
  running_ = running;
  if (!moving_) return;
  const GameObject& eye = cameraObject ? *cameraObject : gameObject();
  const float yaw = glm::radians(YawPitch(eye.transform.forward()).x);
  const Vec3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
  const Vec3 right(ahead.z, 0.0f, -ahead.x);
  const float speed = prone_ ? crawlSpeed : (running ? runSpeed : walkSpeed);
  const Vec3 step = (right * stick.x + ahead * stick.y) * speed * engine().deltaTime();
  const float length = glm::length(step);
  if (length < 1e-6f) return;
  const Vec3 at = transform().position();
  // A wall in the way stops the body short of it.
  const Vec3 knee = at + Vec3(0.0f, kStepHeight, 0.0f);
  if (engine().physics().Raycast(knee, step, length + bodyRadius, GroundMask(engine()))) return;
  Vec3 to = at + step;
  const auto ground = GroundBelow(to);
  if (ground && *ground > at.y + kStepHeight) return;  // too high to step onto
  if (!ground || *ground < to.y - 0.05f) {
    airborne_ = true;  // walked off an edge
  } else if (!airborne_) {
    to.y = *ground;
  }
  if (Finite(to)) transform().SetPosition(to);
}

void FpsPlayer::Jump() {
  if (airborne_ || prone_) return;
  airborne_ = true;
  verticalSpeed_ = jumpSpeed;
}

void FpsPlayer::Fall() {
  float left = engine().deltaTime();
  while (airborne_ && left > 0.0f) {
    float slice = std::min(left, kFallSlice);
    const float fastest = std::abs(verticalSpeed_) + kGravity * slice;
    if (fastest * slice > kFallSliceDrop) slice = kFallSliceDrop / fastest;
    FallFor(slice);
    left -= slice;
  }
}

void FpsPlayer::FallFor(float dt) {
  verticalSpeed_ = std::max(verticalSpeed_ - kGravity * dt, -kTerminalSpeed);
  Vec3 at = transform().position();
  at.y += verticalSpeed_ * dt;
  const auto ground = GroundBelow(at);
  if (verticalSpeed_ <= 0.0f && ground && at.y <= *ground) {
    at.y = *ground;
    airborne_ = false;
    verticalSpeed_ = 0.0f;
  }
  if (Finite(at)) transform().SetPosition(at);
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
  if (auto hit = engine().physics().Raycast(origin, direction, range, ShotMask(engine()))) {
    if (onAim) onAim(*this, *hit);
    HandleHit(*hit);
  }
}

void FpsWeapon::Awake() {
  rounds_ = magazineSize;
}

bool FpsWeapon::PullTrigger() {
  if (isReloading()) return false;
  if (rounds_ < 1) {
    Reload();
    return false;
  }
  if (engine().time() < nextShot_) return false;
  --rounds_;
  nextShot_ = engine().time() + fireInterval;
  Fire();
  if (rounds_ < 1) Reload();
  return true;
}

void FpsWeapon::Reload() {
  if (isReloading() || rounds_ >= magazineSize) return;
  reloadDone_ = engine().time() + reloadTime;
  if (reloadDone_ <= 0.0) reloadDone_ = 1e-9;  // a reload is always under way once started
  if (reloadSound) engine().ReportSound(reloadSound.name);
}

float FpsWeapon::reloadProgress() const {
  if (!isReloading()) return 0.0f;
  const double left = reloadDone_ - engine().time();
  return std::clamp(1.0f - static_cast<float>(left / reloadTime), 0.0f, 1.0f);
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
  if (isReloading() && engine().time() >= reloadDone_) {
    rounds_ = magazineSize;
    reloadDone_ = 0.0;
  }
}

// ---- Grenade and WeaponPickup ----

Grenade* Grenade::Throw(Engine& engine, Vec3 from, Vec3 velocity, GameObject* thrower) {
  GameObject* o = engine.CreateObject("Grenade");
  o->transform.SetPosition(from);
  auto* look = o->AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kSphere;
  look->size = Vec3(0.12f);
  look->material.color = Color::Hex(0x3C4A32);
  auto* grenade = o->AddComponent<Grenade>();
  grenade->velocity = velocity;
  grenade->thrower = thrower;
  return grenade;
}

void Grenade::Update() {
  if (burst_) return;
  const float dt = engine().deltaTime();
  const Vec3 at = transform().position();
  const Vec3 step = velocity * dt;
  const float length = glm::length(step);
  if (length > 0.0f) {
    if (auto hit = engine().physics().Raycast(at, step, length, ShotMask(engine()))) {
      Burst(hit->point);
      return;
    }
  }
  transform().SetPosition(at + step);
  velocity.y -= gravity * dt;
  age_ += dt;
  if (age_ >= fuse) Burst(transform().position());
}

void Grenade::Burst(Vec3 at) {
  burst_ = true;
  const bool fromPlayer = thrower && thrower->GetComponent<FpsPlayer>();
  // Each enemy takes the blast once, by its part nearest the centre.
  std::map<Component*, float> nearest;
  const std::vector<Collider*> colliders = engine().physics().colliders();
  for (Collider* c : colliders) {
    if (c->isTrigger || !c->OverlapsSphere(at, radius)) continue;
    const Bounds b = c->WorldBounds();
    const float d = glm::length((b.min + b.max) * 0.5f - at);
    Component* target = nullptr;
    if (auto* zone = c->gameObject().GetComponent<HitZone>()) {
      target = zone->receiver;
    } else if (auto* soldier = c->gameObject().GetComponentInParent<SimpleEnemy>()) {
      target = soldier;
    }
    if (!target) continue;
    auto [it, added] = nearest.emplace(target, d);
    if (!added) it->second = std::min(it->second, d);
  }
  for (const auto& [target, d] : nearest) {
    const float amount = damage * (1.0f - 0.75f * std::min(d / radius, 1.0f));
    if (auto* receiver = dynamic_cast<DamageReceiver*>(target)) {
      const Vec3 towards = receiver->transform().position() - at;
      receiver->ApplyDamage(amount, glm::length(towards) > 0.0f ? glm::normalize(towards) : Vec3(0),
                            at, thrower, fromPlayer, true, nullptr, 0.0f);
    } else if (auto* soldier = dynamic_cast<SimpleEnemy*>(target)) {
      soldier->TakeHit(static_cast<int>(amount));
    }
  }
  GameObject* flash = engine().CreateObject("GrenadeBlast");
  flash->transform.SetPosition(at);
  auto* look = flash->AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kSphere;
  look->size = Vec3(radius);
  look->material.color = Color::Hex(0xFFB040, 0.6f);
  look->material.emissive = Color::Hex(0xFF8A20);
  engine().Destroy(*flash, 0.4f);
  engine().Destroy(gameObject());
}

bool WeaponPickup::InReach(const FpsPlayer& player) const {
  const Vec3 d = player.transform().position() - transform().position();
  return std::abs(d.y) < 2.0f && glm::length(Vec2(d.x, d.z)) <= reach;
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
  if (head) {
    if (auto* pose = gameObject().GetComponentInParent<SoldierPose>()) pose->HeadHit();
  }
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
  const float step = speed * engine().deltaTime();
  if (avoidWalls) {
    const Vec3 at = transform().position();
    const Vec3 d = destination_ - at;
    if (glm::length(d) > 1e-4f && engine().physics().Raycast(at + Vec3(0.0f, 0.5f, 0.0f), d,
                                                             step + 0.4f, 1u << layers::kDefault)) {
      return;  // a wall in the way: it stops short of it
    }
  }
  StepTowards(gameObject(), destination_, step);
}

// ---- SimpleEnemy ----

Vec3 SimpleEnemy::OnOwnGround(Vec3 place) const {
  place.y = transform().position().y;
  return place;
}

void SimpleEnemy::TakeHit(int amount) {
  if (dead_) return;
  health -= static_cast<float>(amount);
  if (health <= 0.0f || coverPoints.empty() || amount <= 0) return;
  const Vec3 at = transform().position();
  hideAt_ = *std::min_element(coverPoints.begin(), coverPoints.end(), [&](Vec3 a, Vec3 b) {
    return glm::length(a - at) < glm::length(b - at);
  });
  runningToCover_ = true;
  returnTo_ = at;
  returning_ = true;
}

bool SimpleEnemy::isTakingCover() const {
  return !dead_ && (runningToCover_ || engine().time() < hideUntil_);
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
  if (muzzleFlash && muzzleFlash->activeSelf() && engine().time() >= flashEnds_) {
    muzzleFlash->SetActive(false);
  }
  const SightSensor* sight = nullptr;
  for (const auto& c : gameObject().components()) {
    if ((sight = dynamic_cast<const SightSensor*>(c.get()))) break;
  }
  NavAgent* nav = gameObject().GetComponent<NavAgent>();
  if (isTakingCover()) {
    aiming_ = false;
    if (nav) {
      nav->avoidWalls = false;  // behind the wall, even if the way leads past its end
      nav->SetDestination(hideAt_);
    }
    // Once there, it keeps down for its while.
    if (runningToCover_ && (!nav || glm::length(hideAt_ - transform().position()) < 0.1f)) {
      runningToCover_ = false;
      hideUntil_ = engine().time() + coverSeconds;
    }
    return;
  }
  // Out of cover again, it steps back to where it was wounded before anything else.
  if (returning_ && !(sight && sight->PlayerVisible())) {
    if (!nav || glm::length(returnTo_ - transform().position()) < 0.1f) {
      returning_ = false;
    } else {
      nav->avoidWalls = false;
      nav->SetDestination(returnTo_);
      return;
    }
  }
  returning_ = false;
  if (sight && sight->PlayerVisible()) {
    lastSeen_ = engine().time();
    // A player just seen gets a moment's warning: the soldier turns and raises its rifle, and
    // its first shot goes wide with a flash the player can see.
    const bool firstSight = !aiming_;
    if (firstSight) {
      aiming_ = true;
      nextShot_ = std::max(nextShot_, engine().time() + warning);
    }
    // Fire at the player; hold still while the shots get through, and move up on the player
    // when cover is in the way.
    if (engine().time() >= nextShot_) {
      const bool warningShot = shotsAtPlayer_ == 0;
      nextShot_ = engine().time() + fireInterval;
      Shoot(sight->LastPlayerPosition(), warningShot);
      ++shotsAtPlayer_;
    }
    if (nav) {
      nav->avoidWalls = lastShotBlocked_;
      nav->SetDestination(lastShotBlocked_ ? OnOwnGround(sight->LastPlayerPosition())
                                           : transform().position());
    }
    if (!lastShotBlocked_) Face(gameObject(), sight->LastPlayerPosition());
    return;
  }
  aiming_ = false;
  if (!nav) return;
  if (sight && sight->EverSawPlayer() && engine().time() - lastSeen_ < searchSeconds) {
    // Chase where the player was seen, on its own ground and never into a wall.
    nav->avoidWalls = true;
    nav->SetDestination(OnOwnGround(sight->LastPlayerPosition()));
  } else if (!patrol.empty()) {
    next_ %= patrol.size();
    if (nav->HasArrived()) next_ = (next_ + 1) % patrol.size();
    nav->avoidWalls = false;  // a route is laid clear of walls
    nav->SetDestination(patrol[next_]);
  }
}

void SimpleEnemy::Shoot(Vec3 target, bool warningShot) {
  if (muzzleFlash) {
    muzzleFlash->SetActive(true);
    flashEnds_ = engine().time() + 0.08;
  }
  const Vec3 eye = transform().position() + Vec3(0.0f, 1.6f, 0.0f);
  Vec3 aim = target + Vec3(0.0f, 1.0f, 0.0f) - eye;
  // A shot that does not fly true passes a metre or two wide of the player.
  const bool flewTrue = engine().RandomValue() <= accuracy;
  const bool onTarget = flewTrue && !warningShot;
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

// ---- slow motion ----

void SlowMotion::Begin(Engine& engine, float seconds, float scale) {
  GameObject* o = engine.CreateObject("SlowMotion");
  auto* slow = o->AddComponent<SlowMotion>();
  slow->remaining_ = seconds;
  slow->scale_ = scale;
  engine.SetTimeScale(scale);
}

void SlowMotion::Update() {
  remaining_ -= engine().unscaledDeltaTime();
  if (remaining_ > 0.0) return;
  // Back to normal speed, unless someone else set another speed meanwhile (a pause, the final
  // shot), which is theirs to end.
  if (engine().timeScale() == scale_) engine().SetTimeScale(1.0f);
  engine().Destroy(gameObject());
}

// ---- SoldierPose ----

void SoldierPose::Start() {
  last_ = transform().position();
  receiver_ = gameObject().GetComponent<DamageReceiver>();
  soldier_ = gameObject().GetComponent<SimpleEnemy>();
}

void SoldierPose::HeadHit() {
  if (!headBurst) return;
  headBurst->SetActive(true);
  burstEnds_ = engine().time() + 0.25;
}

void SoldierPose::Update() {
  if (headBurst && headBurst->activeSelf() && engine().time() >= burstEnds_) {
    headBurst->SetActive(false);
  }
  if ((receiver_ && receiver_->isDead()) || (soldier_ && soldier_->isDead())) return;  // lies still
  const Vec3 at = transform().position();
  const float walked = glm::length(Vec2(at.x - last_.x, at.z - last_.z));
  last_ = at;
  const bool aiming = soldier_ && soldier_->isAiming();
  if (walked > 1e-4f) {
    phase_ = std::fmod(phase_ + walked / stride * 6.2831853f, 6.2831853f);
  } else if (std::abs(swing_) < 0.01f && aiming == aimed_) {
    return;  // standing at rest: nothing moves
  } else {
    phase_ *= 0.8f;  // standing, the limbs come to rest
  }
  aimed_ = aiming;
  swing_ = swingDegrees * std::sin(phase_);
  auto turn = [](GameObject* limb, float degrees) {
    if (limb) limb->transform.localRotation = glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
  };
  turn(leftLeg, swing_);
  turn(rightLeg, -swing_);
  // Aiming, both arms hold the rifle up at the shoulder; walking, they swing against the legs.
  turn(leftArm, aiming ? -80.0f : -swing_);
  turn(rightArm, aiming ? -80.0f : swing_);
}

}  // namespace scopeline
