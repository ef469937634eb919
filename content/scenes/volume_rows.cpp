// The music and effects volume rows of the settings, in the main menu and in a mission alike.

#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "screens/volume_settings.h"

namespace scopeline::content {

// Puts a single VolumeSettings on a holder under the card, then runs a table through one loop, so
// both rows share the component and the same layout.
void AddVolumeRows(Scene& scene, GameObject* card, float top) {
  GameObject* rows = Element(scene, card, "VolumeRows", {.at = {0, top - 55}, .size = {760, 200}});
  auto* volumes = rows->AddComponent<VolumeSettings>();
  struct Row {
    const char* name;
    const char* term;
    const char* quieter;
    const char* louder;
    // A pointer to member: each entry names the component's field that receives its level label.
    Text* VolumeSettings::*level;
  };
  const Row kRows[] = {
      {"Music", "UI.Settings.Music", "MusicQuieter", "MusicLouder", &VolumeSettings::musicLevel},
      {"Effects", "UI.Settings.Effects", "EffectsQuieter", "EffectsLouder",
       &VolumeSettings::effectsLevel},
  };
  // Row centres fall at 50, then -50; buttons 86 high span 93 to 7 and -7 to -93, within the
  // holder's 200. A third row would not fit.
  float y = 50;
  for (const Row& row : kRows) {
    TermLabel(scene, rows, std::string(row.name) + "Caption", row.term,
              {.at = {-245, y}, .size = {300, 60}}, {.bold = true, .align = TextAlign::kLeft});
    ActionButton(scene, rows, *volumes, row.quieter, {.at = {40, y}, .size = {110, 86}},
                 Look::kSecondary, "UI.Settings.Quieter");
    // Created with empty text; the component gets the label through the row's member pointer.
    volumes->*row.level = Label(scene, rows, std::string(row.name) + "Level", "",
                                {.at = {175, y}, .size = {150, 60}}, {.bold = true});
    ActionButton(scene, rows, *volumes, row.louder, {.at = {310, y}, .size = {110, 86}},
                 Look::kSecondary, "UI.Settings.Louder");
    y -= 100;
  }
}

}  // namespace scopeline::content
