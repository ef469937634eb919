#pragma once
// The progress record: the mission to play next, the highest mission opened in sequence and a
// few counters, mirrored to the store. One record lives for the whole run; every property write
// saves the whole record and flushes the store.

#include <cstdint>

#include "platform/engine/object.h"

namespace scopeline {

class SettingsStore;

class Preferences : public Component {
 public:
  SCOPELINE_COMPONENT(Preferences)

  // The single record, or null before its object exists.
  static Preferences* Instance;

  // Properties: the getter reads the field; the setter stores it and saves the whole record.
  int32_t Level() const { return _level; }
  void Level(int32_t value);
  int32_t LevelUnlock() const { return _levelUnlock; }
  void LevelUnlock(int32_t value);
  // The coin balance as of the last Load or Save. Setting it stores the new balance itself.
  int32_t Score() const { return _score; }
  void Score(int32_t value);
  int32_t RateUs() const { return _rateUs; }
  void RateUs(int32_t value);
  int32_t SwordSelected() const { return _swordSelected; }
  void SwordSelected(int32_t value);
  int32_t Sword1Unlock() const { return _sword1Unlock; }
  void Sword1Unlock(int32_t value);
  int32_t Sword2Unlock() const { return _sword2Unlock; }
  void Sword2Unlock(int32_t value);
  int32_t Control() const { return _control; }
  void Control(int32_t value);

  // Fills every field from the store (missing keys give the defaults of a fresh installation).
  void Load();
  // Writes every field and flushes the store. The coin balance is changed in the store directly
  // by kill awards and the shop, so Save first takes the stored balance into the record: an
  // older balance is never written back over a newer one.
  void Save();
  // Erases the whole store (every part's keys and the packages' alike), flushes, then loads.
  void Reset();

  void Awake() override;
  void OnDestroy() override;

 private:
  SettingsStore& store() const;

  int32_t _level = 1;
  int32_t _levelUnlock = 1;
  int32_t _score = 0;
  int32_t _rateUs = 1;
  int32_t _swordSelected = 1;
  int32_t _sword1Unlock = 0;
  int32_t _sword2Unlock = 0;
  int32_t _control = 1;
};

}  // namespace scopeline
