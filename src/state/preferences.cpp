#include "state/preferences.h"

#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "state/display_settings.h"
#include "state/keys.h"
#include "state/sound_settings.h"

namespace scopeline {

Preferences* Preferences::Instance = nullptr;

const TypeInfo& Preferences::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Preferences");
    t.Op("Load", &Preferences::Load)
        .Op("Save", &Preferences::Save)
        .Op("Reset", &Preferences::Reset)
        .Instance([] { return Instance; });
    return t;
  }();
  return type;
}

SettingsStore& Preferences::store() const {
  return engine().store();
}

void Preferences::Awake() {
  if (Instance && Instance != this) {
    // A later scene brought its own record: the first one stays the only one.
    engine().Destroy(gameObject());
    return;
  }
  Instance = this;
  engine().DontDestroyOnLoad(gameObject());
  Load();
}

void Preferences::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Preferences::Load() {
  const SettingsStore& s = store();
  _level = s.GetInt(keys::kLevel, 1);
  _levelUnlock = s.GetInt(keys::kLevelUnlock, 1);
  _score = s.GetInt(keys::kScore, 0);
  _rateUs = s.GetInt(keys::kRateUs, 1);
  _control = s.GetInt(keys::kControl, 1);
  _swordSelected = s.GetInt(keys::kSwordSelected, 1);
  _sword1Unlock = s.GetInt(keys::kSword1Unlock, 0);
  _sword2Unlock = s.GetInt(keys::kSword2Unlock, 0);
  // The player's volumes live beside the record: heard from the first scene on, and back to
  // full after a reset.
  ApplyStoredVolumes(engine());
  // So are the graphics quality and the screen's edge margin.
  ApplyStoredDisplaySettings(engine());
}

void Preferences::Save() {
  SettingsStore& s = store();
  _score = s.GetInt(keys::kScore, _score);
  s.SetInt(keys::kLevel, _level);
  s.SetInt(keys::kLevelUnlock, _levelUnlock);
  s.SetInt(keys::kScore, _score);
  s.SetInt(keys::kRateUs, _rateUs);
  s.SetInt(keys::kControl, _control);
  s.SetInt(keys::kSwordSelected, _swordSelected);
  s.SetInt(keys::kSword1Unlock, _sword1Unlock);
  s.SetInt(keys::kSword2Unlock, _sword2Unlock);
  s.Flush();
}

void Preferences::Reset() {
  store().DeleteAll();
  store().Flush();
  Load();
}

void Preferences::Level(int32_t value) {
  _level = value;
  Save();
}
void Preferences::LevelUnlock(int32_t value) {
  _levelUnlock = value;
  Save();
}
void Preferences::Score(int32_t value) {
  // An explicit new balance: store it first, so that Save keeps it rather than the old one.
  store().SetInt(keys::kScore, value);
  _score = value;
  Save();
}
void Preferences::RateUs(int32_t value) {
  _rateUs = value;
  Save();
}
void Preferences::SwordSelected(int32_t value) {
  _swordSelected = value;
  Save();
}
void Preferences::Sword1Unlock(int32_t value) {
  _sword1Unlock = value;
  Save();
}
void Preferences::Sword2Unlock(int32_t value) {
  _sword2Unlock = value;
  Save();
}
void Preferences::Control(int32_t value) {
  _control = value;
  Save();
}

}  // namespace scopeline
