/*
 * Sets up the full game without a window and lets a test play a mission by script. The constructor
 * installs the services, scenes and run objects; Play then selects a mission and loads the
 * gameplay scene, and Run advances it. The aiming helpers find an enemy's body, test the line to
 * it and fire along it. They rely on the player and managers of a loaded mission, so Play comes
 * first. Callbacks from the engine and services fill the vectors that tests count in.
 */
#pragma once
// The game's real gameplay scene with the run's objects and the sandbox services, and a record
// of the log, the achievements and the adverts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/content.h"
#include "mission/enemy_left.h"
#include "mission/game_layers.h"
#include "mission/game_manager.h"
#include "mission/mission_kit_components.h"
#include "platform/ads/sandbox_ads.h"
#include "platform/engine/engine.h"
#include "platform/games/sandbox_game_services.h"
#include "state/keys.h"
#include "state/preferences.h"

namespace scopeline::testing {

class MissionTest : public ::testing::Test,
                    public EngineObserver,
                    public GameServicesObserver,
                    public AdObserver {
 public:
  MissionTest() {
    engine.AddObserver(this);
    auto network = std::make_unique<SandboxAdNetwork>(engine);
    // The engine takes ownership below, so a plain pointer is kept for tests to reach the network.
    ads = network.get();
    ads->SetObserver(this);
    engine.Provide<AdNetwork>(std::move(network));
    // The mediator is built on the network's own policy, so the network has to exist first.
    engine.Provide<AdMediator>(std::make_unique<SandboxAdMediator>(engine, ads->policy()));
    auto games = std::make_unique<SandboxGameServices>(engine, std::filesystem::path());
    games->SetObserver(this);
    engine.Provide<GameServicesClient>(std::move(games));
    content::ConfigureServices(engine);
    content::RegisterScenes(engine);
    content::CreateRunObjects(engine);
  }
  ~MissionTest() override { engine.RemoveObserver(this); }

  void OnLog(std::string_view line) override { log.emplace_back(line); }
  void OnAchievementReported(std::string_view id, double) override {
    achievements.emplace_back(id);
  }
  void OnScoreReported(std::string_view, int64_t) override {}
  void OnAdEvent(AdKind kind, AdEventKind event) override {
    adEvents.push_back(std::string(AdKindName(kind)) + " " + std::string(AdEventName(event)));
  }

  // Plays mission `m` from a fresh start of the gameplay scene.
  void Play(int m, int levelUnlock = 40) {
    // The mission is chosen through the store, and Load then brings the living record into line
    // with it before the scene is built.
    engine.store().SetInt(keys::kLevel, m);
    engine.store().SetInt(keys::kLevelUnlock, levelUnlock);
    Preferences::Instance->Load();
    engine.LoadScene("GamePlay");
    engine.ApplyPendingLoad();
    engine.Frame();
    // Drops the lines logged while loading, so counts cover only play. Achievements and advert
    // events are kept.
    log.clear();
  }
  void Run(double seconds) {
    // Frames are counted at 60 a second, and the added half rounds to the nearest: 0.6 seconds
    // gives 36.5, cut to 36.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i)
      engine.Frame();
  }
  GameObject* Find(std::string_view name) const {
    GameObject* found = nullptr;
    engine.ForEachObject([&](GameObject& o) {
      // The first match in the walk wins when names repeat.
      if (o.name == name && !found) found = &o;
      return true;
    });
    return found;
  }
  bool Shown(std::string_view name) const {
    GameObject* o = Find(name);
    return o && o->activeInHierarchy();
  }
  int Count(const std::vector<std::string>& list, std::string_view what) const {
    return static_cast<int>(std::count(list.begin(), list.end(), what));
  }
  GameManager& gm() const { return *GameManager::instance; }
  std::string FindText(std::string_view name) const {
    GameObject* o = Find(name);
    const Text* t = o ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "(no text " + std::string(name) + ")";
  }

  // The enemies of the mission being played, alive or dead.
  std::vector<GameObject*> Enemies() const {
    std::vector<GameObject*> enemies;
    const auto* levels = engine.FindObjectOfType<LevelManager>();
    // Missions are numbered from 1 and the list from 0, so mission 1 is Levels[0].
    GameObject* mission = levels->Levels[static_cast<size_t>(levels->curLevel - 1)];
    // Only direct children of the mission count, and either of the two enemy components qualifies.
    for (const auto& c : mission->children()) {
      if (c->GetComponent<DamageReceiver>() || c->GetComponent<SimpleEnemy>())
        enemies.push_back(c.get());
    }
    return enemies;
  }
  static bool Dead(const GameObject& e) {
    if (const auto* r = e.GetComponent<DamageReceiver>()) return r->isDead();
    // An enemy without a DamageReceiver must have a SimpleEnemy, which holds for everything
    // Enemies returns.
    return e.GetComponent<SimpleEnemy>()->isDead();
  }
  // The collider's centre is an offset in the object's own axes, so it is turned by the rotation
  // before being added to the position. A child named "Body" is preferred; otherwise the enemy's
  // own collider is used.
  static Vec3 BodyOf(const GameObject& e) {
    for (const auto& part : e.children()) {
      if (part->name == "Body") {
        return part->transform.position() +
               part->transform.rotation() * part->GetComponent<Collider>()->center;
      }
    }
    return e.transform.position() + e.transform.rotation() * e.GetComponent<Collider>()->center;
  }
  // Whether a shot from the player's eye at the enemy's body would reach it now.
  bool InLineOfFire(const GameObject& e) {
    const Vec3 eye = FpsPlayer::instance->cameraObject->transform.position();
    // The ray starts at the player's eye, so the player's layer is taken out of the mask to keep
    // the player from being the hit.
    const auto hit = engine.physics().Raycast(
        eye, BodyOf(e) - eye, 1000.0f, layers::kDefaultRaycastMask & ~(1u << layers::kPlayer));
    if (!hit) return false;
    // The collider hit may belong to a child part, so the walk goes up the parents until it meets
    // the enemy.
    for (const GameObject* o = &hit->gameObject(); o; o = o->parent()) {
      if (o == &e) return true;
    }
    return false;
  }
  void FireAt(const GameObject& e) {
    GameObject& eye = *FpsPlayer::instance->cameraObject;
    const Vec3 d = glm::normalize(BodyOf(e) - eye.transform.position());
    // Pitch is negated because looking up is a negative angle: d.y = 0.5 gives -30 degrees. Yaw is
    // measured from +z towards +x, so a target along +x gives 90. The rotation must be set before
    // the shot, which reads forward from it.
    eye.transform.SetRotation(
        EulerDegrees({-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f}));
    // A scripted shot, exactly where it is aimed, as the console's: the hands' sway and kick are
    // a player's.
    FpsPlayer::instance->CurrentWeapon()->FireFrom(eye.transform.position(), eye.transform.forward());
  }
  bool BulletInFlight() const {
    for (FpsWeapon* w : FpsPlayer::instance->weapons) {
      // The cast is unchecked and relies on the player's weapons all being MissionWeapon.
      if (static_cast<MissionWeapon*>(w)->isbulletmove) return true;
    }
    return false;
  }

  SandboxAdNetwork* ads = nullptr;
  std::vector<std::string> log;
  std::vector<std::string> achievements;
  std::vector<std::string> adEvents;
  // Declared last and so destroyed first, while the vectors its services report into still exist.
  Engine engine;
};

}  // namespace scopeline::testing
