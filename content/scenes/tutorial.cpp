/*
 * Builds the lesson overlay on a mission's HUD and the settings row that brings the lessons back.
 * The first function hands the lesson component its inputs (controls, levels, what to keep clear
 * of), then builds the ring, arrows, leader dots and card under one hidden panel and stores
 * pointers to them in that component. The second ties a button to a setting component on its own
 * row and gives it the wording and colours of two states.
 */
#include "content/scenes/tutorial.h"

#include <string>

#include "mission/mission_controls.h"
#include "mission/mission_tutorial.h"
#include "screens/tutorial_setting.h"

namespace scopeline::content {

void AddMissionTutorial(Scene& scene, GameObject* hud, GameObject* minimap, LevelManager& levels) {
  auto* lessons = hud->AddComponent<MissionTutorial>();
  // The controls are looked up among the scene's root objects, so they must exist before this
  // call. If none is found the field keeps its default; if several are, the last wins.
  for (const auto& root : scene.roots()) {
    if (auto* controls = root->GetComponent<MissionControls>()) lessons->controls = controls;
  }
  lessons->levels = &levels;
  lessons->keepClearOf = {hud, minimap};
  lessons->lookArea = hud->FindChild("Crosshair");
  // Nothing of it takes a finger: the mission plays on under it.
  auto quiet = [](Image* image) { image->raycastTarget = false; };
  GameObject* overlay = Panel(scene, hud, "Tutorial", {.hidden = true});
  quiet(overlay->GetComponent<Image>());
  lessons->overlay = overlay;

  // A corner radius of half the side, 100 of 200, rounds the square into a circle; the dots and
  // the card's disc use the same trick.
  GameObject* ring = Element(scene, overlay, "TutorialRing", {.size = {200, 200}});
  quiet(Fill(ring, Color::Hex(0xF2A81D, 0.10f), 100.0f, style::kPrimary, 6.0f));
  lessons->ring = ring;
  for (const char* arrow : {"tutorial_arrow_left", "tutorial_arrow_right"}) {
    lessons->lookArrows.push_back(
        Picture(scene, overlay, std::string("Tutorial") + arrow, arrow, {.size = {64, 64}}));
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* dot =
        Element(scene, overlay, "TutorialLeader" + std::to_string(i + 1), {.size = {14, 14}});
    quiet(Fill(dot, style::kPrimary, 7.0f));
    lessons->leader.push_back(dot);
  }

  // The card: the control's picture in a disc at its leading end, the step's name in amber over
  // what to do, and the four steps as dots in its top corner.
  constexpr Vec2 kCard{760, 200};
  GameObject* card = Card(scene, overlay, "TutorialCard", {.size = kCard});
  quiet(card->GetComponent<Image>());
  lessons->card = card;
  constexpr float kDisc = 112.0f;
  // For the 760 wide card this is -380 + 24 + 56 = -300, which leaves 24 between the disc and the
  // card's edge.
  const float discX = -kCard.x / 2 + 24.0f + kDisc / 2;
  GameObject* disc = Element(scene, card, "TutorialDisc", {.at = {discX, 0}, .size = {kDisc, kDisc}});
  quiet(Fill(disc, style::kHeader, kDisc / 2, style::kPrimary, 3.0f));
  lessons->iconDisc = disc;
  GameObject* icon = Picture(scene, disc, "TutorialIcon", "glyph_look", {.size = {72, 72}});
  lessons->icon = icon->GetComponent<Image>();
  // The texts fill the rest, from beside the disc to the card's far margin.
  const float left = discX + kDisc / 2 + 24.0f, right = kCard.x / 2 - 28.0f;
  // Four dots of 14 and three gaps of 10 make 86. The title gives up that and 16 more, so it runs
  // from -220 to 250 and the first dot begins at 266.
  const float dotsWidth = 4 * 14.0f + 3 * 10.0f;
  lessons->title = Label(scene, card, "TutorialTitle", "",
                         {.at = {(left + right - dotsWidth - 16.0f) / 2, 52},
                          .size = {right - left - dotsWidth - 16.0f, 50}},
                         {.size = 34.0f, .color = style::kPrimary, .bold = true,
                          .align = TextAlign::kLeft});
  lessons->body = Label(scene, card, "TutorialBody", "",
                        {.at = {(left + right) / 2, -30}, .size = {right - left, 110}},
                        {.size = style::kBody, .color = style::kText, .align = TextAlign::kLeft});
  for (int i = 0; i < 4; ++i) {
    // The step of 24 is a dot plus its gap: centres fall at 273, 297, 321 and 345, and the last
    // dot ends at 352, level with the body text's right edge.
    GameObject* dot = Element(scene, card, "TutorialStep" + std::to_string(i + 1),
                              {.at = {right - dotsWidth + 7.0f + 24.0f * static_cast<float>(i), 52},
                               .size = {14, 14}});
    Image* fill = Fill(dot, style::kPanelBorder, 7.0f);
    quiet(fill);
    lessons->stepDots.push_back(fill);
  }
}

void AddTutorialRow(Scene& scene, GameObject* column, float y) {
  GameObject* row = Element(scene, column, "TutorialSetting", {.at = {0, y}, .size = {760, 90}});
  auto* setting = row->AddComponent<TutorialSetting>();
  TermLabel(scene, row, "TutorialCaption", "UI.Tutorial", {.at = {-240, 0}, .size = {300, 60}},
            {.bold = true, .align = TextAlign::kLeft});
  setting->button = ActionButton(scene, row, *setting, "ShowTutorialAgain",
                                 {.at = {160, 0}, .size = {420, 86}}, Look::kSecondary,
                                 "UI.Tutorial.ShowAgain");
  setting->readyTerm = "UI.Tutorial.WillShow";
  // The same term the button is built with above, so change both together.
  setting->againTerm = "UI.Tutorial.ShowAgain";
  setting->again = {.fill = style::kSecondary, .ink = style::kText};
  // Waiting, it shows the choice made in the green the rows beside it show theirs in.
  setting->ready = {.fill = style::kChosen, .ink = style::kText};
}

}  // namespace scopeline::content
