/*
 * Builds the two display rows of the settings, graphics quality and screen edge margin, inside a
 * column the caller supplies. Each builder creates the row's element, puts the setting component
 * on it, and hands that component to the row's buttons along with an operation name. It then
 * stores in the component the buttons or label object and the looks or terms that belong to it.
 */
#include "content/scenes/display_rows.h"

#include "content/style.h"
#include "content/ui_builder.h"
#include "screens/display_settings_rows.h"

namespace scopeline::content {

void AddGraphicsQualityRow(Scene& scene, GameObject* column, float y) {
  GameObject* row = Element(scene, column, "GraphicsQualitySetting",
                            {.at = {0, y}, .size = {760, 90}});
  auto* setting = row->AddComponent<GraphicsQualitySetting>();
  TermLabel(scene, row, "GraphicsQualityCaption", "UI.Graphics",
            {.at = {-240, 0}, .size = {300, 60}}, {.bold = true, .align = TextAlign::kLeft});
  // Three across the room the other rows' two take, their words a little smaller to fit.
  const struct {
    const char* op;
    const char* term;
    float x;
    // The component field that receives this button, so one loop can fill all three.
    Button* GraphicsQualitySetting::*button;
  } kChoices[] = {
      {"QualityLow", "UI.Graphics.Low", 17, &GraphicsQualitySetting::lowButton},
      {"QualityMedium", "UI.Graphics.Medium", 160, &GraphicsQualitySetting::mediumButton},
      {"QualityHigh", "UI.Graphics.High", 303, &GraphicsQualitySetting::highButton},
  };
  for (const auto& choice : kChoices) {
    // Centres 143 apart and 134 wide leave gaps of 9; the last ends at 303 + 67 = 370, inside the
    // row's half width of 380.
    Button* button = ActionButton(scene, row, *setting, choice.op,
                                  {.at = {choice.x, 0}, .size = {134, 80}}, Look::kSecondary,
                                  choice.term);
    // A button without a Text on its own object is simply left as built.
    if (auto* label = button->gameObject().GetComponent<Text>()) label->fontSize = 32.0f;
    setting->*choice.button = button;
  }
  // The chosen one in green, as the rows beside them show theirs.
  setting->chosen = {.fill = style::kChosen, .ink = style::kText};
  // Both looks share one ink, so the fill alone marks the choice.
  setting->other = {.fill = style::kSecondary, .ink = style::kText};
}

void AddEdgeMarginRow(Scene& scene, GameObject* column, float y) {
  GameObject* row =
      Element(scene, column, "EdgeMarginSetting", {.at = {0, y}, .size = {760, 90}});
  auto* setting = row->AddComponent<EdgeMarginSetting>();
  TermLabel(scene, row, "EdgeMarginCaption", "UI.EdgeMargin", {.at = {-240, 0}, .size = {300, 60}},
            {.bold = true, .align = TextAlign::kLeft});
  // As the volumes: a button each way, the step between them.
  ActionButton(scene, row, *setting, "EdgeMarginLess", {.at = {40, 0}, .size = {110, 80}},
               Look::kSecondary, "UI.Less");
  // The level spans 100 to 250, between buttons ending at 95 and starting at 255.
  setting->level = &TermLabel(scene, row, "EdgeMarginLevel", "UI.EdgeMargin.Off",
                              {.at = {175, 0}, .size = {150, 60}}, {.bold = true})
                        ->gameObject();
  ActionButton(scene, row, *setting, "EdgeMarginMore", {.at = {310, 0}, .size = {110, 80}},
               Look::kSecondary, "UI.More");
  // Rising order, beginning with the term the level label is created with.
  setting->stepTerms = {"UI.EdgeMargin.Off", "UI.EdgeMargin.Small", "UI.EdgeMargin.Medium",
                        "UI.EdgeMargin.Large"};
}

}  // namespace scopeline::content
