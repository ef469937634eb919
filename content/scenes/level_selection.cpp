#include "state/level_selection.h"

#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "platform/engine/media.h"
#include "state/chapters.h"

namespace scopeline::content {

void BuildLevelSelection(Scene& scene) {
  AddToast(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  GameObject* holder = scene.CreateObject("LevelSelection");
  auto* selection = holder->AddComponent<LevelSelection>();
  selection->lockSprite = "lock";
  selection->multipleLocks = false;

  // One row of eight buttons per chapter, chapter 1 on top.
  GameObject* grid = Panel(scene, canvas, "Levels");
  for (int m = 1; m <= kMissionCount; ++m) {
    const int row = ChapterOf(m) - 1;
    const int col = m - FirstMissionOf(ChapterOf(m));
    const Vec2 at{300.0f + 190.0f * static_cast<float>(col),
                  900.0f - 150.0f * static_cast<float>(row)};
    Button* b = MakeButton(scene, grid, "Level" + std::to_string(m), at, {160, 120}, "mission");
    b->Bind(*selection, "btnSelectLevel", m);
    Label(scene, &b->gameObject(), "Number", std::to_string(m), at);
    Element(scene, &b->gameObject(), "lock", at, {80, 80})->AddComponent<Image>()->sprite = "lock";
    selection->levels.push_back(b);
  }

  GameObject* dialog = Panel(scene, canvas, "startmission", false);
  // Drawn over the whole screen, the pop-up keeps fingers off the missions under it.
  dialog->GetComponent<Image>()->color = Color::Hex(0x1B232B, 0.92f);
  dialog->AddComponent<Animator>()->clips.push_back({"StartMission", 0.5f, {}});
  Label(scene, dialog, "Briefing", "READY?", {960, 600});
  OpButton(scene, dialog, *selection, "playbutton", {960, 380});
  selection->startmission = dialog;

  OpButton(scene, canvas, *selection, "btn_back", {140, 980});
}

}  // namespace scopeline::content
