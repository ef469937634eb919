// The progress record: its defaults, the single instance, saving, Reset and the coin balance.

#include "state/preferences.h"

#include <gmock/gmock.h>

#include "state/keys.h"
#include "state_fixture.h"

namespace scopeline {
namespace {

using testing::StateTest;

// Each test compares two views of the same progress: the getters of the Preferences record and the
// keys in the engine's store. Boot creates the record, which reads the store at that moment, so
// values it should pick up are stored first. Changes made to the store afterwards stand for other
// code writing behind the record's back. The last test uses an engine of its own, because it
// watches the record die with it.
class PreferencesTest : public StateTest {};

TEST_F(PreferencesTest, FreshInstallationLoadsTheDefaults) {
  Boot();
  Preferences* p = Preferences::Instance;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Level(), 1);
  EXPECT_EQ(p->LevelUnlock(), 1);
  EXPECT_EQ(p->Score(), 0);
  EXPECT_EQ(p->RateUs(), 1);
  EXPECT_EQ(p->Control(), 1);
  EXPECT_EQ(p->SwordSelected(), 1);
  EXPECT_EQ(p->Sword1Unlock(), 0);
  EXPECT_EQ(p->Sword2Unlock(), 0);
  EXPECT_TRUE(store().Entries().empty()) << "loading writes nothing";
}

// The four values all differ from the defaults, so a load that kept a default would fail here.
TEST_F(PreferencesTest, LoadReadsWhatIsStored) {
  store().SetInt(keys::kLevel, 17);
  store().SetInt(keys::kLevelUnlock, 20);
  store().SetInt(keys::kScore, 5400);
  store().SetInt(keys::kRateUs, 9);
  Boot();
  EXPECT_EQ(Preferences::Instance->Level(), 17);
  EXPECT_EQ(Preferences::Instance->LevelUnlock(), 20);
  EXPECT_EQ(Preferences::Instance->Score(), 5400);
  EXPECT_EQ(Preferences::Instance->RateUs(), 9);
}

TEST_F(PreferencesTest, ASecondRecordDestroysItselfAndTheFirstSurvives) {
  Boot();
  Preferences* first = Preferences::Instance;
  // The write stores 7 and the next line replaces it with 3, so the final check tells the first
  // record's memory from a reload.
  first->LevelUnlock(7);
  store().SetInt(keys::kLevelUnlock, 3);  // what the second record would load
  build = [](Scene& s) { s.CreateObject("Preferences")->AddComponent<Preferences>(); };
  Start();
  // A frame runs before the count, so the duplicate has had its chance to go.
  engine.Frame();
  EXPECT_EQ(Preferences::Instance, first);
  EXPECT_EQ(first->LevelUnlock(), 7);
  int records = 0;
  engine.ForEachObject([&](GameObject& o) {
    records += o.GetComponent<Preferences>() ? 1 : 0;
    return true;
  });
  // Two would mean the duplicate stayed, zero that the first record was lost with its scene.
  EXPECT_EQ(records, 1);
}

TEST_F(PreferencesTest, EveryPropertyWriteSavesTheWholeRecord) {
  Boot();
  Preferences::Instance->LevelUnlock(12);
  EXPECT_EQ(store().GetInt(keys::kLevelUnlock), 12);
  EXPECT_EQ(store().GetInt(keys::kLevel), 1);
  EXPECT_EQ(store().GetInt(keys::kRateUs), 1);
  EXPECT_EQ(store().GetInt(keys::kControl), 1);
  EXPECT_EQ(store().GetInt(keys::kSwordSelected), 1);
  // The default here is 0, so the check is for the key's presence rather than its value.
  EXPECT_TRUE(store().HasKey(keys::kSword2Unlock));
  Preferences::Instance->Level(9);
  EXPECT_EQ(store().GetInt(keys::kLevel), 9);
}

// Coins change in the store directly (kill awards, the shop); a later save keeps them.
TEST_F(PreferencesTest, SaveNeverPutsAnOlderBalanceBack) {
  struct Flow {
    const char* name;
    std::function<void(SettingsStore&)> spend;  // the change made behind the record's back
    std::function<void(Preferences&)> save;     // the record's next write
    int32_t balance;
  };
  const Flow flows[] = {
      {"kill awards, then Next",
       [](SettingsStore& s) { s.SetInt(keys::kScore, s.GetInt(keys::kScore) + 173); },
       [](Preferences& p) { p.Level(p.Level() + 1); }, 1173},
      {"a purchase, then a main-menu visit",
       [](SettingsStore& s) { s.SetInt(keys::kScore, s.GetInt(keys::kScore) - 750); },
       [](Preferences& p) { p.RateUs(p.RateUs() + 1); }, 250},
  };
  for (const Flow& f : flows) {
    // Both flows share one engine and store, so keys saved by the first are cleared before the
    // second.
    store().DeleteAll();
    store().SetInt(keys::kScore, 1000);
    Boot();
    // On the second pass the first pass's record is still the instance, so only this call makes it
    // read the fresh 1000. The flows then expect 1000 + 173 = 1173 and 1000 - 750 = 250.
    Preferences::Instance->Load();  // as a mission start does
    f.spend(store());
    f.save(*Preferences::Instance);
    EXPECT_EQ(store().GetInt(keys::kScore), f.balance) << f.name;
    EXPECT_EQ(Preferences::Instance->Score(), f.balance) << f.name;
  }
}

TEST_F(PreferencesTest, SettingTheBalanceStoresIt) {
  Boot();
  // An explicit balance wins over a stored one, unlike a save of another property, which keeps the
  // store's coins.
  store().SetInt(keys::kScore, 40);
  Preferences::Instance->Score(900);
  EXPECT_EQ(store().GetInt(keys::kScore), 900);
}

TEST_F(PreferencesTest, ResetErasesTheWholeStoreAndReloadsTheDefaults) {
  store().SetInt(keys::kScore, 5000);
  store().SetInt(keys::kSks, 1);
  store().SetString(keys::kCustomized[6], "true");
  store().SetFloat("MovementX", 300.0f);
  store().SetString(keys::kLastChestOpen, "638448066150000000");
  store().SetInt(keys::kAccept, 1);
  store().SetString("Language.Current", "Persian");  // a package's own key
  store().SetInt(keys::kLevelUnlock, 30);
  Boot();
  // Proves that 30 was loaded, so the 1 expected below can only come from Reset.
  ASSERT_EQ(Preferences::Instance->LevelUnlock(), 30);
  Preferences::Instance->Reset();
  // Empty also means that reloading the defaults wrote nothing back.
  EXPECT_TRUE(store().Entries().empty());
  EXPECT_EQ(Preferences::Instance->LevelUnlock(), 1);
  EXPECT_EQ(Preferences::Instance->Level(), 1);
  EXPECT_EQ(Preferences::Instance->Score(), 0);
  EXPECT_EQ(Preferences::Instance->RateUs(), 1);
}

TEST_F(PreferencesTest, TheInstanceIsClearedWhenTheRecordGoes) {
  {
    Engine other;
    other.RegisterScene("Boot", [](Scene& s) { s.CreateObject("P")->AddComponent<Preferences>(); });
    other.LoadScene("Boot");
    other.ApplyPendingLoad();
    EXPECT_NE(Preferences::Instance, nullptr);
  }
  EXPECT_EQ(Preferences::Instance, nullptr);
}

}  // namespace
}  // namespace scopeline
