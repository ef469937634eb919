// Every screen of the game as a window would draw it: each scene in its main states, checked for
// buttons off the canvas, buttons that lie over each other, texts too small to read or sticking
// out of their frames, and labels the translations lack.

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "support/mission_fixture.h"
#include "content/data_files.h"
#include "content/style.h"
#include "menus/main_menu_ui.h"
#include "platform/engine/world.h"
#include "platform/i18n/localizer.h"
#include "screens/localized_text.h"
#include "services/google_ads.h"
#include "state/chapters.h"
#include "support/layout_scan.h"

namespace scopeline {
namespace {

using testing::Box;
using testing::Drawn;

std::set<std::string> Terms(std::string_view file) {
  std::string error;
  const auto doc = content::LoadJson(file, error);
  EXPECT_TRUE(doc) << error;
  std::set<std::string> terms;
  if (doc)
    for (const auto& [key, value] : (*doc)["terms"].items())
      terms.insert(key);
  return terms;
}

class LayoutTest : public testing::MissionTest {
 public:
  // A scene as the console's `load` starts it, one frame on.
  void Open(const std::string& scene) {
    engine.LoadScene(scene);
    engine.ApplyPendingLoad();
    engine.Frame();
  }
  MainMenuUI& Menu() { return *MainMenuUI::instance; }
  GameManager& Game() { return *GameManager::instance; }
  void Reveal(std::string_view name) {
    GameObject* o = nullptr;
    engine.ForEachObject([&](GameObject& g) {
      if (g.name == name) o = &g;
      return o == nullptr;
    });
    ASSERT_NE(o, nullptr) << name;
    for (GameObject* p = o; p; p = p->parent())
      p->SetActive(true);
    engine.Frame();
  }

  // Every rule a screen keeps, for the screen as it stands; `state` names it in failures.
  void CheckScreen(const std::string& state) {
    const std::vector<Drawn> list = testing::DrawList(engine);
    const Box canvas{0, 0, content::style::kCanvasWidth, content::style::kCanvasHeight};
    std::vector<const Drawn*> pressable;
    for (const Drawn& d : list) {
      const std::string path = d.object->Path();
      if (d.button) {
        EXPECT_TRUE(canvas.Contains(d.box, 0.0f)) << state << ": " << path << " off the canvas";
        if (d.button->interactable && !testing::Covered(list, d)) pressable.push_back(&d);
      }
      if (d.text) {
        EXPECT_GE(d.text->fontSize * d.scale, 28.0f) << state << ": " << path;
      }
      // What a filled frame holds and draws stays inside it: pills' digits, cards' texts and
      // buttons.
      const GameObject* parent = d.object->parent();
      for (const Drawn& frame : list) {
        if (frame.object != parent || !frame.Filled() || !(d.Paints() || d.text)) continue;
        EXPECT_TRUE(frame.box.Contains(d.box))
            << state << ": " << path << " sticks out of its frame " << frame.object->Path();
      }
    }
    for (size_t i = 0; i < pressable.size(); ++i) {
      for (size_t j = i + 1; j < pressable.size(); ++j) {
        const Drawn& a = *pressable[i];
        const Drawn& b = *pressable[j];
        if (testing::IsAncestor(a.object, b.object) || testing::IsAncestor(b.object, a.object))
          continue;
        EXPECT_FALSE(a.box.Overlaps(b.box))
            << state << ": " << a.object->Path() << " overlaps " << b.object->Path();
      }
    }
    CheckDialogsOnTop(state, list);
    CheckTerms(state);
  }

  // A dialog's ground (the scrim that dims its screen, or the opaque ground of a panel over
  // another screen) covering the canvas.
  static bool IsDialogGround(const Drawn& d) {
    const Box canvas{0, 0, content::style::kCanvasWidth, content::style::kCanvasHeight};
    return d.image && d.image->raycastTarget &&
           (d.image->color == content::style::kScrim ||
            d.image->color == content::style::kBackdrop) &&
           d.box.Contains(canvas, 0.5f);
  }

  // Every pop-up and dialog is drawn over everything of its screen, and so takes the fingers
  // first: after its ground come only its own content and what outlives the scene (the toast).
  void CheckDialogsOnTop(const std::string& state, const std::vector<Drawn>& list) {
    for (const Drawn& ground : list) {
      if (!IsDialogGround(ground)) continue;
      for (size_t i = ground.order + 1; i < list.size(); ++i) {
        const Drawn& over = list[i];
        if (testing::IsAncestor(ground.object, over.object)) continue;
        if (engine.IsPersistent(*over.object)) continue;
        if (!over.Paints() && !over.text && !over.button) continue;
        ADD_FAILURE() << state << ": " << over.object->Path() << " is drawn over the dialog "
                      << ground.object->Path();
      }
    }
  }

  // The terms of every object of the scene, shown or not. (The pictures are checked against
  // the atlas with the other media.)
  void CheckTerms(const std::string& state) {
    static const std::set<std::string> english = Terms("lang_english.json");
    static const std::set<std::string> persian = Terms("lang_persian.json");
    engine.ForEachObject([&](GameObject& o) {
      if (const auto* localized = o.GetComponent<LocalizedText>()) {
        EXPECT_TRUE(english.count(localized->term)) << state << ": " << localized->term;
        EXPECT_TRUE(persian.count(localized->term)) << state << ": " << localized->term;
      }
      return true;
    });
  }
};

struct State {
  const char* name;
  const char* scene;
  std::function<void(LayoutTest&)> setUp;
};

TEST_F(LayoutTest, EveryScreenInEveryStateKeepsItsButtonsAndTextsInOrder) {
  auto menu = [](std::vector<void (MainMenuUI::*)()> ops) {
    return [ops](LayoutTest& t) {
      for (auto op : ops)
        (t.Menu().*op)();
      t.engine.Frame();
    };
  };
  auto game = [](std::vector<void (GameManager::*)()> ops) {
    return [ops](LayoutTest& t) {
      for (auto op : ops)
        (t.Game().*op)();
      t.engine.Frame();
    };
  };
  auto reveal = [](const char* name) { return [name](LayoutTest& t) { t.Reveal(name); }; };
  const std::vector<State> states = {
      {"the studio splash", "StudioSplash", [](LayoutTest& t) { t.Run(1.0); }},
      {"the title with the privacy consent", "GameTitle", nullptr},
      {"the title", "GameTitle",
       [](LayoutTest& t) {
         t.engine.ForEachObject([](GameObject& o) {
           if (o.name == "PrivacyPolicyPan") o.SetActive(false);
           return true;
         });
         t.engine.Frame();
       }},
      {"the hold screen", "splashScene", nullptr},
      {"the main menu", "MainMenu", nullptr},
      {"the shop's rifles", "MainMenu", menu({&MainMenuUI::ShopPan})},
      {"another rifle in the showroom", "MainMenu",
       menu({&MainMenuUI::ShopPan, &MainMenuUI::SksPan})},
      {"the shop's coin packs", "MainMenu", menu({&MainMenuUI::CoinPan})},
      {"the shop's health packs", "MainMenu", menu({&MainMenuUI::ShopPan, &MainMenuUI::HealthPan})},
      {"the shop's grenades", "MainMenu", reveal("GrenadesPanel")},
      {"the points panel", "MainMenu", menu({&MainMenuUI::RewardedVideoPointPan})},
      {"the inventory", "MainMenu", menu({&MainMenuUI::InventoryPan})},
      {"the daily chest", "MainMenu", menu({&MainMenuUI::DailyBonusPan})},
      {"the seven-day chests", "MainMenu", reveal("DaiyBonusMultiplePanel")},
      {"a seven-day chest's reward", "MainMenu", reveal("DailyBonusPopupDay3")},
      {"the about panel", "MainMenu", menu({&MainMenuUI::iInfoPanOn})},
      {"chapter 1's panel", "MainMenu", menu({&MainMenuUI::EliteMissionPan})},
      {"chapter 2's panel", "MainMenu", menu({&MainMenuUI::EliteMissionPan1})},
      {"chapter 3's panel", "MainMenu", menu({&MainMenuUI::EliteMissionPan2})},
      {"chapter 4's panel", "MainMenu", menu({&MainMenuUI::RoyaleBattlePan})},
      {"no video", "MainMenu", reveal("ADSNotAvailable")},
      {"no connection", "MainMenu", reveal("InternetNotConnected")},
      {"a thousand coins", "MainMenu", reveal("ThousandCoinsGets")},
      {"a health pack", "MainMenu", reveal("OneHealthGets")},
      {"a grenade", "MainMenu", reveal("OneGrenadeGets")},
      {"the settings", "MainMenu", menu({&MainMenuUI::SettingOn})},
      {"the menu's control layout", "MainMenu",
       [](LayoutTest& t) {
         t.Menu().SettingOn();
         t.Reveal("customizationPanel");
       }},
      {"the achievements", "MainMenu", menu({&MainMenuUI::ShowAchievementUI})},
      {"the leaderboard", "MainMenu", menu({&MainMenuUI::ShowLeaderboardUI})},
      {"the test advert", "MainMenu",
       [](LayoutTest& t) {
         t.Run(2.0);  // the sandbox network fills after a short delay
         GoogleAds::instance->RequestInterstitial();
         t.Run(2.0);
         GoogleAds::instance->ShowInterstitial();
         t.engine.Frame();
         ASSERT_NE(t.engine.Find("TestAdvert"), nullptr);
       }},
      {"the level selection", "LevelSelection", nullptr},
      {"a mission chosen", "LevelSelection", reveal("startmission")},
      {"the loading screen", "LoadingScene", nullptr},
      {"the control layout", "ControlLayout", reveal("customizationPanel")},
      {"a mission's HUD", "GamePlay", nullptr},
      {"the scope", "GamePlay", reveal("ZoomScope")},
      {"the pause", "GamePlay", game({&GameManager::btn_pause})},
      {"the mission's settings", "GamePlay",
       game({&GameManager::btn_pause, &GameManager::SettingOn})},
      {"the mission's control layout", "GamePlay",
       game({&GameManager::btn_pause, &GameManager::CustomizationOn})},
      {"no video in a mission", "GamePlay", reveal("AdsNotAvailable")},
      {"a mission won", "GamePlay", reveal("pnLevelComplete")},
      {"the last mission won", "GamePlay",
       [](LayoutTest& t) {
         t.Reveal("pnLevelComplete");
         t.Game().levelComp->SetActive(false);
         t.Game().GameComp->SetActive(true);
         t.Game().nextButton->SetActive(false);
         t.engine.Frame();
       }},
      {"a mission lost", "GamePlay", reveal("pnGameOver")},
  };
  for (const State& s : states) {
    for (const char* language : {"English", "Persian"}) {
      engine.Service<Localizer>().SetCurrentLanguage(language);
      // The greeting's seven-day panel stays closed unless a state opens it.
      engine.store().SetInt(keys::kDailyBonusMultiplePanel, 0);
      if (std::string_view(s.scene) == "GamePlay") {
        Play(1);
      } else {
        Open(s.scene);
      }
      if (s.setUp) s.setUp(*this);
      CheckScreen(std::string(s.name) + " (" + language + ")");
      // Platform screens outlive the scene: closed, so the next state starts without them.
      engine.ForEachObject([&](GameObject& o) {
        if (o.name == "TestAdvert" || o.name.rfind("GameServices", 0) == 0) engine.Destroy(o);
        return true;
      });
      engine.Frame();
    }
  }
}

// The counters' digits sit inside their pills, right of the icon.
TEST_F(LayoutTest, TheMenuCountersSitInTheirPills) {
  Open("MainMenu");
  const std::vector<Drawn> list = testing::DrawList(engine);
  auto boxOf = [&](const GameObject* o) {
    for (const Drawn& d : list)
      if (d.object == o) return d.box;
    ADD_FAILURE() << o->Path() << " is not drawn";
    return Box{};
  };
  for (const Text* counter : {Menu().TotalCoins, Menu().TotalHealth, Menu().TotalRWP}) {
    const GameObject* frame = counter->gameObject().parent();
    const Box pill = boxOf(frame);
    const Box digits = boxOf(&counter->gameObject());
    EXPECT_TRUE(pill.Contains(digits)) << frame->Path();
    EXPECT_GE(digits.left, boxOf(frame->FindChild("Icon")).right) << frame->Path();
    EXPECT_GE(digits.height(), counter->fontSize) << frame->Path();
  }
}

// Locked missions show their padlock over their dimmed button; open ones show none, and a
// mission that opens loses its dimming at once.
TEST_F(LayoutTest, LockedMissionsShowAPadlockAndOpenOnesDoNot) {
  engine.store().SetInt(keys::kLevelUnlock, 3);
  Preferences::Instance->Load();
  Open("LevelSelection");
  const std::vector<Drawn> list = testing::DrawList(engine);
  for (int m = 1; m <= 40; ++m) {
    GameObject* button = Find("Level" + std::to_string(m));
    ASSERT_NE(button, nullptr);
    const GameObject* lock = button->FindChild("lock");
    const Drawn* drawn = nullptr;
    for (const Drawn& d : list)
      if (d.object == lock) drawn = &d;
    const Image* face = button->GetComponent<Image>();
    const Text* number = button->FindChild("Number")->GetComponent<Text>();
    if (m <= 3) {
      EXPECT_EQ(drawn, nullptr) << m;
      EXPECT_EQ(face->color, content::style::kSecondary) << m;
      EXPECT_EQ(number->color, content::style::kText) << m;
      continue;
    }
    ASSERT_NE(drawn, nullptr) << m;
    EXPECT_EQ(drawn->image->sprite, "lock") << m;
    EXPECT_FALSE(testing::Covered(list, *drawn)) << m;
    EXPECT_FALSE(button->GetComponent<Button>()->interactable) << m;
    EXPECT_EQ(face->color, content::style::kDisabled) << m;
    EXPECT_EQ(number->color, content::style::kDisabledText) << m;
  }
  GameObject* fourth = Find("Level4");
  fourth->GetComponent<Button>()->interactable = true;
  engine.Frame();
  EXPECT_EQ(fourth->GetComponent<Image>()->color, content::style::kSecondary);
}

// The seven-day chain: the claimable card glows, the ones still waiting are dimmed.
TEST_F(LayoutTest, TheClaimableChestGlowsAndTheWaitingOnesAreDimmed) {
  Open("MainMenu");
  Reveal("DaiyBonusMultiplePanel");
  for (int day = 1; day <= 7; ++day) {
    const std::string n = std::to_string(day);
    const bool ready = Find("DailyRewardPanelsDay" + n)->GetComponent<Button>()->interactable;
    EXPECT_EQ(ready, day == 1) << "a first run opens day 1 only";
    const Image* card = Find("DayCard" + n)->GetComponent<Image>();
    EXPECT_EQ(card->borderColor, ready ? content::style::kSuccess : content::style::kPanelBorder)
        << day;
    EXPECT_EQ(card->color, ready ? content::style::kPanel : content::style::kDisabled) << day;
  }
}

// A label follows the language as soon as it changes, and a line laid out from the left reads
// from the right in Persian.
TEST_F(LayoutTest, LabelsFollowTheLanguage) {
  Open("MainMenu");
  const Text* play = Find("btn_Play")->GetComponent<Text>();
  const Text* caption = Find("ShopPan")->FindChild("Label")->GetComponent<Text>();
  EXPECT_EQ(play->text, "PLAY");
  EXPECT_EQ(caption->alignment, TextAlign::kLeft);
  Menu().OnLanguageChange();
  engine.Frame();
  EXPECT_EQ(engine.Service<Localizer>().CurrentLanguage(), "Persian");
  EXPECT_EQ(play->text, engine.Service<Localizer>().Translate("UI.Play"));
  EXPECT_NE(play->text, "PLAY");
  EXPECT_EQ(caption->alignment, TextAlign::kRight);
  Menu().OnLanguageChange();
  engine.Frame();
  EXPECT_EQ(play->text, "PLAY");
  EXPECT_EQ(caption->alignment, TextAlign::kLeft);
}

// The inventory shows what the player carries as the store keeps it, and follows a change at
// once (a pack bought in the shop, a grenade thrown in a mission).
TEST_F(LayoutTest, TheInventoryCountsWhatThePlayerCarries) {
  engine.store().SetInt("GiveHealth", 3);
  engine.store().SetInt("grenade", 0);
  Open("MainMenu");
  Menu().InventoryPan();
  engine.Frame();
  const Text* health = Find("InventoryHealth")->FindChild("Count")->GetComponent<Text>();
  const Text* grenades = Find("InventoryGrenades")->FindChild("Count")->GetComponent<Text>();
  EXPECT_EQ(health->text, "3");
  EXPECT_EQ(grenades->text, "0");
  engine.store().SetInt("grenade", 12);
  engine.Frame();
  EXPECT_EQ(grenades->text, "12");
}

// An icon leads its label from the left in English and from the right in Persian, both still
// inside their button, and back again.
TEST_F(LayoutTest, IconsLeadTheirLabelsFromTheSideTheLanguageReadsFrom) {
  Open("MainMenu");
  const GameObject* button = Find("ShopPan");
  const GameObject* icon = button->FindChild("Icon");
  const GameObject* label = button->FindChild("Label");
  const float middle = button->transform.position().x;
  auto iconLeads = [&](bool fromTheLeft) {
    const float i = icon->transform.position().x, l = label->transform.position().x;
    EXPECT_EQ(i < middle, fromTheLeft);
    EXPECT_EQ(i < l, fromTheLeft);
    const float half = button->GetComponent<RectTransform>()->size.x / 2;
    for (const GameObject* o : {icon, label}) {
      const float w = o->GetComponent<RectTransform>()->size.x / 2;
      EXPECT_GE(o->transform.position().x - w, middle - half) << o->name;
      EXPECT_LE(o->transform.position().x + w, middle + half) << o->name;
    }
  };
  const float englishX = icon->transform.position().x;
  iconLeads(true);
  Menu().OnLanguageChange();
  engine.Frame();
  iconLeads(false);
  Menu().OnLanguageChange();
  engine.Frame();
  iconLeads(true);
  EXPECT_EQ(icon->transform.position().x, englishX);
}

}  // namespace
}  // namespace scopeline

namespace scopeline {
namespace {

// The mission's world shows behind the HUD: nothing of the interface fills the canvas behind the
// controls, and each chapter's world has a sky of its own.
TEST_F(LayoutTest, AMissionShowsItsChaptersWorldBehindTheHud) {
  std::set<std::tuple<float, float, float>> skies;
  for (int chapter = 1; chapter <= kChapterCount; ++chapter) {
    for (int m : {FirstMissionOf(chapter), FirstMissionOf(chapter) + kMissionsPerChapter - 1}) {
      Play(m);
      for (const Drawn& d : testing::DrawList(engine)) {
        const Image* image = d.object->GetComponent<Image>();
        const bool wholeCanvas = d.box.Contains(
            {0, 0, content::style::kCanvasWidth, content::style::kCanvasHeight});
        EXPECT_FALSE(wholeCanvas && image && image->color.a >= 1.0f && image->sprite.empty())
            << d.object->Path() << " hides the world of mission " << m;
      }
      const scopeline::Environment* air = nullptr;
      engine.ForEachObject([&](GameObject& o) {
        if (!air && o.activeInHierarchy()) air = o.GetComponent<scopeline::Environment>();
        return !air;
      });
      ASSERT_TRUE(air) << "mission " << m << " has no world";
      skies.insert({air->air.skyTop.r, air->air.skyTop.g, air->air.skyTop.b});
    }
  }
  EXPECT_EQ(skies.size(), static_cast<size_t>(kChapterCount)) << "each chapter its own mood";
}

}  // namespace
}  // namespace scopeline
