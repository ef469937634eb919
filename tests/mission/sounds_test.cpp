// What the player hears of the game's own events, in the real scenes: the scope going on and
// off, a chest opened, a toast shown, a hit on an enemy, and the footsteps' rhythm.

#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "menus/daily_reward.h"
#include "mission/mission_controls.h"
#include "support/mission_fixture.h"
#include "screens/popup.h"

namespace scopeline {
namespace {

using ::testing::ElementsAreArray;
using testing::MissionTest;

class SoundsTest : public MissionTest {
 public:
  void OnSound(std::string_view clip) override {
    sounds.emplace_back(clip);
    soundFrames.push_back(frame);
  }
  void OnSoundAt(std::string_view clip, Vec3 from) override {
    heardAt.push_back({std::string(clip), from});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i, ++frame)
      engine.Frame();
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  void Listen() {
    sounds.clear();
    soundFrames.clear();
  }

  FpsPlayer& player() const { return *FpsPlayer::instance; }
  MissionControls& controls() const { return *engine.FindObjectOfType<MissionControls>(); }
  void ToggleZoom() {
    controls().ToggleZoom();
    Frames(2);  // the player's next frame takes the zoom up
  }
  void Hold(std::string_view rifle) {
    for (FpsWeapon* w : player().weapons) {
      if (w->weaponName == rifle) {
        w->haveWeapon = true;
        player().Hold(w);
      }
    }
  }
  GameObject& Enemy(std::string_view name) const {
    for (GameObject* e : Enemies())
      if (e->name == name) return *e;
    ADD_FAILURE() << "no enemy " << name;
    return *Enemies().front();
  }
  // One shot of the held rifle at the enemy's head zone or the middle of its body.
  void Shoot(std::string_view name, bool head) {
    GameObject& e = Enemy(name);
    Vec3 at = BodyOf(e);
    if (head) {
      const GameObject* zone = e.FindChild("Head");
      at = zone->transform.position() + zone->GetComponent<Collider>()->center;
    }
    GameObject& eye = *player().cameraObject;
    player().CurrentWeapon()->FireFrom(eye.transform.position(),
                                       glm::normalize(at - eye.transform.position()));
  }
  void Press(std::string_view button) {
    GameObject* o = Find(button);
    ASSERT_TRUE(o && o->GetComponent<Button>()) << button;
    EXPECT_TRUE(o->GetComponent<Button>()->Press()) << button << " refused";
  }
  // The main menu with one of its chest panels open.
  void OpenChests(std::string_view panel) {
    engine.LoadScene("MainMenu");
    engine.ApplyPendingLoad();
    Frames(1);
    Find(panel)->SetActive(true);
    Frames(2);
  }
  // Mission 1, its soldiers out from behind their walls (as in the golden whole mission), the
  // player holding `rifle`.
  void InMission(std::string_view rifle = "StartRifle") {
    Play(1);
    Seconds(6);
    Hold(rifle);
  }

  struct Placed {
    std::string clip;
    Vec3 from;
  };
  std::vector<std::string> sounds;
  std::vector<Placed> heardAt;
  std::vector<int> soundFrames;
  int frame = 0;
};

struct SoundCase {
  const char* event;
  std::function<void(SoundsTest&)> arrange;  // unheard
  std::function<void(SoundsTest&)> act;
  std::vector<std::string> heard;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.event; }

class EverySound : public SoundsTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EverySound, IsHeardWhenItHappens) {
  const SoundCase& c = GetParam();
  c.arrange(*this);
  Listen();
  c.act(*this);
  EXPECT_THAT(sounds, ElementsAreArray(c.heard));
}

void Nothing(SoundsTest&) {}

const SoundCase kSoundCases[] = {
    {"ScopeOn", [](SoundsTest& t) { t.Play(1); }, [](SoundsTest& t) { t.ToggleZoom(); }, {"Zoom"}},
    {"ScopeKeptOnIsHeardOnce",
     [](SoundsTest& t) {
       t.Play(1);
       t.ToggleZoom();
     },
     [](SoundsTest& t) { t.Seconds(1.0); },
     {}},
    {"ScopeOff",
     [](SoundsTest& t) {
       t.Play(1);
       t.ToggleZoom();
     },
     [](SoundsTest& t) { t.ToggleZoom(); },
     {"Zoom"}},
    {"CrawlingEndsTheScope",
     [](SoundsTest& t) {
       t.Play(1);
       t.ToggleZoom();
     },
     [](SoundsTest& t) {
       t.player().SetProne(true);
       t.player().SetMoving(true);
       t.Frames(2);
     },
     {"Zoom"}},
    {"ScopeAskedForWhileCrawling",
     [](SoundsTest& t) {
       t.Play(1);
       t.player().SetProne(true);
       t.player().SetMoving(true);
     },
     [](SoundsTest& t) { t.ToggleZoom(); },
     {}},
    {"DailyChestOpened", [](SoundsTest& t) { t.OpenChests("DaiyBonusPanel"); },
     [](SoundsTest& t) { t.Press("DailyReward"); }, {"ChestOpen"}},
    {"FirstSevenDayChestOpened", [](SoundsTest& t) { t.OpenChests("DaiyBonusMultiplePanel"); },
     [](SoundsTest& t) { t.Press("DailyRewardPanelsDay1"); }, {"ChestOpen"}},
    // Days 2 to 7 open quietly as they are first shown, to start their first wait.
    {"LaterSevenDayChestsFirstShown", Nothing,
     [](SoundsTest& t) { t.OpenChests("DaiyBonusMultiplePanel"); }, {}},
    {"ReadySevenDayChestOpened",
     [](SoundsTest& t) {
       t.OpenChests("DaiyBonusMultiplePanel");
       t.engine.clock().Advance(3 * 24 * 3600.0);
       t.Frames(2);
     },
     [](SoundsTest& t) { t.Press("DailyRewardPanelsDay2"); }, {"ChestOpen"}},
    {"ToastShown", [](SoundsTest& t) { t.Play(1); },
     [](SoundsTest&) { Popup::instance->ShowToastMessage("hello", Toast::ToastLength::Long); },
     {"Toast"}},
    {"BodyHitLeavesTheSoldierStanding", [](SoundsTest& t) { t.InMission(); },
     [](SoundsTest& t) { t.Shoot("Enemy2", false); }, {"Shot_starter", "Hit"}},
    {"BodyHitKills", [](SoundsTest& t) { t.InMission("vss199"); },
     [](SoundsTest& t) { t.Shoot("Enemy2", false); }, {"Shot_vss199"}},
    {"HeadHit", [](SoundsTest& t) { t.InMission(); },
     [](SoundsTest& t) { t.Shoot("Enemy1", true); }, {"Shot_starter", "HeadShotSound"}},
    {"SimpleSoldierWounded", [](SoundsTest& t) { t.InMission(); },
     [](SoundsTest& t) { t.Shoot("Enemy3", false); }, {"Shot_starter", "Hit"}},
    {"SimpleSoldierKilled", [](SoundsTest& t) { t.InMission("vss199"); },
     [](SoundsTest& t) {
       t.Shoot("Enemy3", false);
       t.Frames(1);
     },
     {"Shot_vss199"}},
    {"ShotAtTheDead",
     [](SoundsTest& t) {
       t.InMission("vss199");
       t.Shoot("Enemy2", false);
       t.Frames(1);
       t.Hold("StartRifle");
     },
     [](SoundsTest& t) { t.Shoot("Enemy2", false); }, {"Shot_starter"}},
};

INSTANTIATE_TEST_SUITE_P(Events, EverySound, ::testing::ValuesIn(kSoundCases),
                         [](const auto& p) { return std::string(p.param.event); });

// Every shot a soldier fires is heard, once, from where it stands: as many reports of its rifle
// from its own place as times its muzzle flash came on.
TEST_F(SoundsTest, EveryEnemyShotIsHeardFromItsRifle) {
  Play(1);
  std::map<const GameObject*, int> flashes, heard;
  std::map<const GameObject*, bool> lit;
  int shots = 0;
  for (int tick = 0; tick < 60 * 90 && shots < 6; ++tick) {
    heardAt.clear();
    Frames(1);
    for (GameObject* e : Enemies()) {
      const auto* soldier = e->GetComponent<SimpleEnemy>();
      if (!soldier || !soldier->muzzleFlash) continue;
      const bool on = soldier->muzzleFlash->activeSelf();
      if (on && !lit[e]) ++flashes[e];
      lit[e] = on;
    }
    for (const Placed& p : heardAt) {
      EXPECT_EQ(p.clip, "EnemyShot");
      const GameObject* from = nullptr;
      for (GameObject* e : Enemies()) {
        if (glm::length(e->transform.position() + Vec3(0, 1.6f, 0) - p.from) < 1e-3f) from = e;
      }
      ASSERT_NE(from, nullptr) << "a shot heard from where no soldier stands";
      ++heard[from];
      ++shots;
    }
  }
  ASSERT_GE(shots, 6) << "the soldiers of mission 1 never fired";
  for (const auto& [soldier, n] : heard) EXPECT_EQ(n, flashes[soldier]) << soldier->name;
  // The player's own sounds stay where they were: centred, as the console prints them.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "EnemyShot"), 0);
}

// ---- footsteps ----

struct StepCase {
  const char* how;
  std::function<void(SoundsTest&)> set;  // every frame of the second
  bool running;
  bool heard;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.how; }

class Footsteps : public SoundsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Footsteps, KeepTheRhythmOfTheGait) {
  const StepCase& c = GetParam();
  Play(1);
  Listen();
  constexpr int kFrames = 120;
  for (int i = 0; i < kFrames; ++i) {
    c.set(*this);
    Frames(1);
  }
  for (const std::string& s : sounds) EXPECT_EQ(s, "Footstep");
  if (!c.heard) {
    EXPECT_TRUE(sounds.empty()) << sounds.size() << " footsteps";
    return;
  }
  const float step = c.running ? player().runStepSeconds : player().stepSeconds;
  // The first foot half a step after setting off, then one every step.
  const int expected = static_cast<int>((2.0f - step * 0.5f) / step) + 1;
  ASSERT_EQ(static_cast<int>(sounds.size()), expected);
  EXPECT_NEAR(soundFrames.front(), step * 0.5f * 60.0f, 1.0f);
  for (size_t i = 1; i < soundFrames.size(); ++i)
    EXPECT_NEAR(soundFrames[i] - soundFrames[i - 1], step * 60.0f, 1.0f) << "step " << i;
}

const StepCase kStepCases[] = {
    // The console's `walk on`: moving, with no stick.
    {"Walking", [](SoundsTest& t) { t.player().SetMoving(true); }, false, true},
    // A light push of the stick, so the body stays on its deck.
    {"WalkingOnTheStick", [](SoundsTest& t) { t.controls().SetStick({0.0f, 0.1f}); }, false, true},
    {"Running",
     [](SoundsTest& t) {
       if (!t.controls().isRunning()) t.controls().ToggleRun();
       t.controls().SetStick({0.0f, 0.1f});
     },
     true, true},
    {"StandingStill", [](SoundsTest& t) { t.controls().SetStick({0.0f, 0.0f}); }, false, false},
    {"CrawlingProne",
     [](SoundsTest& t) {
       t.player().SetProne(true);
       t.controls().SetStick({0.0f, 0.1f});
     },
     false, false},
    // Jumping again as soon as the feet land: always in the air while walking.
    {"Airborne",
     [](SoundsTest& t) {
       t.controls().SetStick({0.0f, 0.1f});
       t.player().Jump();
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Gaits, Footsteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& p) { return std::string(p.param.how); });

}  // namespace
}  // namespace scopeline
