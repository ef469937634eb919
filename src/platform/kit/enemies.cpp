#include "platform/kit/enemies.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/slow_motion.h"
#include "platform/kit/soldier_motion.h"
#include "platform/kit/weapons.h"

namespace scopeline {
namespace {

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
// to rifles and bullets (its parts leave the enemy layers and tags). Its look, when it has a
// motion, plays the fall out after it.
void FallOver(GameObject& body) {
  body.transform.Rotate({-90.0f, 0.0f, 0.0f});
  if (auto* motion = body.GetComponent<SoldierMotion>()) motion->Fall();
  std::function<void(GameObject&)> corpse = [&](GameObject& o) {
    o.tag = "Untagged";
    o.layer = layers::kDefault;
    for (const auto& child : o.children())
      corpse(*child);
  };
  corpse(body);
}

}  // namespace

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
  if (damage * multiplier > 0.0f && !receiver->isDead()) {
    if (auto* pose = receiver->gameObject().GetComponent<SoldierPose>()) pose->Flinch();
  }
}

namespace {

// Whether the soldier's body is still jerking back from a hit.
bool Flinching(const GameObject& soldier) {
  const auto* pose = soldier.GetComponent<SoldierPose>();
  return pose && pose->isFlinching();
}

}  // namespace

// ---- walking ----

void EnemyAI::Update() {
  if (patrol.empty() || walkSpeed <= 0.0f || Flinching(gameObject())) return;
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
  if (health <= 0.0f || amount <= 0) return;
  if (auto* pose = gameObject().GetComponent<SoldierPose>()) pose->Flinch();
  if (coverPoints.empty()) return;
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
  // Hit, it reels where it stands before anything else, cover included.
  if (Flinching(gameObject())) {
    if (nav) nav->SetDestination(transform().position());
    return;
  }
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
  if (fireSound) engine().ReportSoundAt(fireSound.name, eye);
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

// ---- SoldierPose ----

void SoldierPose::Start() {
  if (body) bodyRest_ = body->transform.localRotation;
  last_ = transform().position();
  receiver_ = gameObject().GetComponent<DamageReceiver>();
  soldier_ = gameObject().GetComponent<SimpleEnemy>();
}

void SoldierPose::HeadHit() {
  if (!headBurst) return;
  headBurst->SetActive(true);
  burstEnds_ = engine().time() + 0.25;
}

void SoldierPose::Flinch() {
  flinchEnds_ = engine().time() + flinchSeconds;
}

bool SoldierPose::isFlinching() const {
  return engine().time() < flinchEnds_;
}

// Back at once and up again more slowly: the lean is deepest a fifth into the flinch.
void SoldierPose::Lean() {
  if (!body || (!leaning_ && !isFlinching())) return;
  const double left = flinchEnds_ - engine().time();
  if (left <= 0.0 || flinchSeconds <= 0.0f) {
    body->transform.localRotation = bodyRest_;
    leaning_ = false;
    return;
  }
  const float t = 1.0f - static_cast<float>(left) / flinchSeconds;
  const float depth = t < 0.2f ? t / 0.2f : 1.0f - (t - 0.2f) / 0.8f;
  body->transform.localRotation =
      bodyRest_ * glm::angleAxis(glm::radians(-flinchDegrees * depth), Vec3(1, 0, 0));
  leaning_ = true;
}

void SoldierPose::Update() {
  if (headBurst && headBurst->activeSelf() && engine().time() >= burstEnds_) {
    headBurst->SetActive(false);
  }
  if ((receiver_ && receiver_->isDead()) || (soldier_ && soldier_->isDead())) {
    if (leaning_ && body) body->transform.localRotation = bodyRest_;  // it falls straight
    leaning_ = false;
    return;  // lies still
  }
  Lean();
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
