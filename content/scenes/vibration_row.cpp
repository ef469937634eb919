/*
 * Builds one settings row whose two buttons call operations on the setting component placed on the
 * row itself. That component also receives both buttons and the two looks that tell the chosen one
 * from the other.
 */
#include "content/scenes/vibration_row.h"

#include "content/ui_builder.h"
#include "screens/vibration_setting.h"

namespace scopeline::content {

void AddVibrationRow(Scene& scene, GameObject* card, float y, TextLook caption) {
  GameObject* row = Element(scene, card, "VibrationSetting", {.at = {0, y}, .size = {760, 90}});
  auto* setting = row->AddComponent<VibrationSetting>();
  TermLabel(scene, row, "VibrationCaption", "UI.Vibration", {.at = {-245, 0}, .size = {300, 60}},
            caption);
  // About the row's centre the buttons span -50 to 150 and 170 to 370, leaving 20 between them.
  setting->onButton = ActionButton(scene, row, *setting, "VibrationOn",
                                   {.at = {50, 0}, .size = {200, 90}}, Look::kSecondary, "UI.On");
  setting->offButton = ActionButton(scene, row, *setting, "VibrationOff",
                                    {.at = {270, 0}, .size = {200, 90}}, Look::kSecondary, "UI.Off");
  // The chosen one in green, as the look's rows beside it show theirs.
  setting->chosen = {.fill = style::kChosen, .ink = style::kText};
  setting->other = {.fill = style::kSecondary, .ink = style::kText};
}

}  // namespace scopeline::content
