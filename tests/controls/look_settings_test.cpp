// The look's rows of the settings: the speed steps between its slowest and fastest and is shown
// as a percentage, the inverted look is on or off with the chosen one marked, and both are
// saved, so they hold after the game is started again.

#include "controls/look_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/content.h"
#include "content/scenes/controls.h"
#include "platform/engine/engine.h"
#include "state/keys.h"
#include "support/temp_folder.h"

namespace scopeline {
namespace {

class LookSettingsTest : public ::testing::Test {
 protected:
  LookSettingsTest() { Start(); }
  // A run of the game on the save folder: a settings card with the look's rows.
  void Start() {
    look = nullptr;
    engine.reset();
    EngineConfig config;
    config.store = SettingsStore::Open(folder.path(), [](std::string_view) {});
    engine = std::make_unique<Engine>(std::move(config));
    content::RegisterAllTypes();
    engine->RegisterScene("Settings", [this](Scene& s) {
      GameObject* card = s.CreateObject("Card");
      content::AddLookRows(s, card, 0.0f);
      look = card->GetComponent<LookSettings>();
    });
    engine->LoadScene("Settings");
    engine->ApplyPendingLoad();
    engine->Frame();
  }
  std::string Shown() {
    engine->Frame();
    return look->speedLabel->text;
  }

  testing::TempFolder folder;
  std::unique_ptr<Engine> engine;
  LookSettings* look = nullptr;
};

TEST_F(LookSettingsTest, TheSpeedStepsWithinItsRangeAndIsSaved) {
  ASSERT_TRUE(look);
  EXPECT_EQ(Shown(), "100%") << "the game's own speed before any choice";
  EXPECT_EQ(ReadLook(engine->store()).sensitivity, 1.0f);
  look->LookFaster();
  EXPECT_EQ(Shown(), "125%");
  for (int i = 0; i < 10; ++i)
    look->LookFaster();
  EXPECT_EQ(Shown(), "250%") << "no faster than the fastest";
  EXPECT_EQ(ReadLook(engine->store()).sensitivity, kLookSpeeds.back());
  for (int i = 0; i < 20; ++i)
    look->LookSlower();
  EXPECT_EQ(Shown(), "40%") << "no slower than the slowest";
  look->LookFaster();
  engine->Frame();  // the frame's flush point writes the save
  Start();
  EXPECT_EQ(Shown(), "55%") << "the speed is kept across a restart";
  // A damaged value reads as the game's own speed, and steps from there.
  engine->store().SetFloat(keys::kLookSensitivity, -3.0f);
  EXPECT_EQ(Shown(), "100%");
  look->LookSlower();
  EXPECT_EQ(Shown(), "85%");
}

TEST_F(LookSettingsTest, TheInvertedLookIsOnOrOffWithTheChoiceMarkedAndSaved) {
  ASSERT_TRUE(look);
  Shown();
  EXPECT_FALSE(ReadLook(engine->store()).inverted);
  EXPECT_EQ(look->invertOff->color, look->chosen);
  EXPECT_EQ(look->invertOn->color, look->unchosen);
  look->InvertLookOn();
  Shown();
  EXPECT_TRUE(ReadLook(engine->store()).inverted);
  EXPECT_EQ(look->invertOn->color, look->chosen);
  EXPECT_EQ(look->invertOff->color, look->unchosen);
  engine->Frame();
  Start();
  Shown();
  EXPECT_TRUE(ReadLook(engine->store()).inverted) << "kept across a restart";
  look->InvertLookOff();
  EXPECT_FALSE(ReadLook(engine->store()).inverted);
}

}  // namespace
}  // namespace scopeline
