#include "state/level_selection.h"

#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "platform/engine/media.h"
#include "state/chapters.h"

namespace scopeline::content {

void BuildLevelSelection(Scene& scene) {
  AddToast(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  Fill(canvas, style::kGround)->raycastTarget = false;
  GameObject* holder = scene.CreateObject("LevelSelection");
  auto* selection = holder->AddComponent<LevelSelection>();
  selection->lockSprite = "lock";
  selection->multipleLocks = false;

  GameObject* header = Element(scene, canvas, "Header", {960, 1020}, {1920, 120});
  Fill(header, style::kHeader)->raycastTarget = false;
  Localise(Style(header->AddComponent<Text>(), style::kTitle, style::kText, true),
           "UI.LevelSelection.Title");

  // One row of eight buttons per chapter, chapter 1 on top, each row named on its left.
  GameObject* grid = Panel(scene, canvas, "Levels");
  for (int chapter = 1; chapter <= kChapterCount; ++chapter) {
    const float y = 880.0f - 155.0f * static_cast<float>(chapter - 1);
    const std::string c = std::to_string(chapter);
    TermLabel(scene, grid, "ChapterName" + c, "UI.Chapter." + c, {230, y + 24}, {360, 56}, 36.0f,
              style::kText, true, TextAlign::kLeft);
    TermLabel(scene, grid, "ChapterPlace" + c, "UI.Chapter." + c + ".Place", {230, y - 26},
              {360, 50}, style::kSmallest, style::kTextSecondary, false, TextAlign::kLeft);
  }
  for (int m = 1; m <= kMissionCount; ++m) {
    const int row = ChapterOf(m) - 1;
    const int col = m - FirstMissionOf(ChapterOf(m));
    const Vec2 at{540.0f + 180.0f * static_cast<float>(col),
                  880.0f - 155.0f * static_cast<float>(row)};
    Button* b = MakeButton(scene, grid, "Level" + std::to_string(m), at, {156, 124}, "mission");
    Fill(&b->gameObject(), style::kSecondary, style::kRadius, style::kPanelBorder, style::kBorder);
    b->Bind(*selection, "btnSelectLevel", m);
    Text* number = Style(Label(scene, &b->gameObject(), "Number", std::to_string(m), at), 44.0f,
                         style::kText, true);
    number->gameObject().GetComponent<RectTransform>()->size = {150, 70};
    // A mission not open yet is dimmed under its padlock.
    FollowPressable(b, &b->gameObject(), number, false, true);
    Picture(scene, &b->gameObject(), "lock", "lock", {at.x + 52, at.y - 36}, {48, 48});
    selection->levels.push_back(b);
  }

  // The start dialog: a bar along the bottom with Play at its right; the grid stays pressable,
  // so the player can still pick another mission.
  GameObject* dialog = Panel(scene, canvas, "startmission", false);
  dialog->transform.SetPosition({960, 70, 0});
  dialog->GetComponent<RectTransform>()->size = {1920, 140};
  Fill(dialog, style::kHeader, 0.0f, style::kPanelBorder, style::kBorder);
  dialog->AddComponent<Animator>()->clips.push_back({"StartMission", 0.5f, {}});
  Text* briefing = Label(scene, dialog, "Briefing", "READY?", {800, 70});
  briefing->gameObject().GetComponent<RectTransform>()->size = {1200, 90};
  Localise(Style(briefing, style::kHeading, style::kText, true, TextAlign::kLeft), "UI.Briefing");
  ActionButton(scene, dialog, *selection, "playbutton", {1690, 70}, {380, 110}, Look::kPrimary,
               "UI.Play");
  selection->startmission = dialog;

  IconButton(scene, canvas, *selection, "btn_back", {90, 1020}, 96, "back");
}

}  // namespace scopeline::content
