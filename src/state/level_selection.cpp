/*
 * Decides which mission buttons can be pressed, then carries the player's pick into the next
 * scene. Start opens missions up to the record's unlock mark and locks the others, then lets the
 * chapter rule and the stored mission keys open more; since those only open, they have to follow
 * the locking. A pick is saved in Preferences at once, and playbutton later loads the next scene
 * without passing the mission along, so btnSelectLevel must have run first.
 */
#include "state/level_selection.h"

#include "platform/engine/engine.h"
#include "platform/engine/media.h"
#include "platform/store/settings_store.h"
#include "state/chapters.h"
#include "state/keys.h"
#include "state/preferences.h"

namespace scopeline {

const TypeInfo& LevelSelection::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("LevelSelection");
    t.Op("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .Op("playbutton", &LevelSelection::playbutton)
        .Op("btn_back", &LevelSelection::btn_back)
        .Op("startDialog", &LevelSelection::startDialog);
    return t;
  }();
  return type;
}

void LevelSelection::OpenMission(int mission) {
  // Missions without a button are skipped here, so OpenMissions and the key pass may hand over
  // numbers past the end of `levels`.
  if (mission < 1 || mission > static_cast<int>(levels.size())) return;
  Button* button = levels[static_cast<size_t>(mission - 1)];
  if (!button) return;
  button->interactable = true;
  if (GameObject* lock = button->gameObject().FindChild("lock")) lock->SetActive(false);
}

void LevelSelection::OpenMissions(int first, int last) {
  for (int m = first; m <= last; ++m)
    OpenMission(m);
}

bool LevelSelection::HasLockPicture(int mission) const {
  // Mission 0 or below wraps to a huge index, which the size test then rejects.
  const size_t i = static_cast<size_t>(mission - 1);
  return i < multipleLockSprite.size() && !multipleLockSprite[i].empty();
}

// With one lock picture per button, the first mission of chapters 2 to 4 opens once its picture
// is set, and the chapter of the current mission opens up to it. It is applied after every
// locked button, so what it opens stays open whatever the loop did before.
void LevelSelection::ApplyChapterRule(int level) {
  for (int chapter = 2; chapter < kChapterCount; ++chapter) {
    const int first = FirstMissionOf(chapter);
    if (HasLockPicture(first)) OpenMission(first);
    // With level 12 this opens 9 to 12. A level equal to `first` opens nothing here; that mission
    // depends on its picture, the unlock mark or a key.
    if (level > first && level < first + kMissionsPerChapter) OpenMissions(first, level);
  }
}

void LevelSelection::Start() {
  engine().SetTimeScale(1.0f);
  const Preferences* prefs = Preferences::Instance;
  // Without a record only mission 1 counts as unlocked.
  const int unlock = prefs ? prefs->LevelUnlock() : 1;
  const int level = prefs ? prefs->Level() : 1;

  for (size_t i = 0; i < levels.size(); ++i) {
    const int mission = static_cast<int>(i) + 1;
    Button* button = levels[i];
    if (!button) continue;
    if (mission <= unlock) {
      OpenMission(mission);
      continue;
    }
    button->interactable = false;
    GameObject* lock = button->gameObject().FindChild("lock");
    Image* picture = lock ? lock->GetComponent<Image>() : nullptr;
    if (!multipleLocks) {
      if (picture) picture->sprite = lockSprite;
    } else {
      if (picture)
        picture->sprite = i < multipleLockSprite.size() ? multipleLockSprite[i] : Sprite();
      // Repeated for each locked button because the loop may lock a mission the rule opened a
      // moment ago: with level 12, button 11 is locked again on its turn and reopened here.
      ApplyChapterRule(level);
    }
  }

  // Missions reached with Next open their chapter up to them; keys never close a mission.
  const SettingsStore& store = engine().store();
  for (int mission = 1; mission <= kMissionCount; ++mission) {
    const std::string_view key = keys::MissionKey(mission);
    // A key "level12" holding 1 opens missions 9 to 12, even when the unlock mark is lower.
    if (key.empty() || store.GetInt(key) != 1) continue;
    OpenMissions(FirstMissionOf(ChapterOf(mission)), mission);
  }
}

void LevelSelection::btnSelectLevel(int levelNum) {
  if (startmission) startmission->SetActive(true);
  mylevelselect = levelNum;
  if (Preferences::Instance) Preferences::Instance->Level(levelNum);
}

void LevelSelection::playbutton() {
  // Switched off before the two-second wait, so that a second press cannot queue another scene
  // load.
  if (playButton) playButton->interactable = false;
  if (playPressed) playPressed->SetActive(true);
  if (startmission) {
    if (auto* anim = startmission->GetComponent<Animator>()) anim->SetEnabled(false);
  }
  Delay(2.0f, [this] { engine().LoadScene("LoadingScene"); });
}

void LevelSelection::btn_back() {
  Delay(1.0f, [this] { engine().LoadScene("MainMenu"); });
}

void LevelSelection::startDialog() {
  engine().SetBusyIndicatorStyle(BusyIndicatorStyle::kLarge);
  engine().StartBusyIndicator();
}

}  // namespace scopeline
