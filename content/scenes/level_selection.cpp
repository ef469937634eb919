#include "state/level_selection.h"

#include "content/scenes/builders.h"
#include "content/scenes/mission_layouts.h"
#include "content/ui_builder.h"
#include "screens/localized_text.h"
#include "screens/mission_ui.h"
#include "platform/engine/media.h"
#include "state/chapters.h"

namespace scopeline::content {

namespace {

// The chosen mission's briefing on the start dialog: its number, chapter and place, and its enemy
// total; and the button that closes the dialog without playing.
void AddBriefing(Scene& scene, GameObject* dialog, GameObject* card) {
  auto* briefing = dialog->AddComponent<MissionUI>();
  briefing->panelMission = dialog;
  auto line = [&](const char* name, const char* term, float y, TextLook look) {
    Text* text =
        Label(scene, dialog, name, "", {.at = OnScreen({960, y}), .size = {900, 64}}, look);
    Localise(text, term);
    return text->gameObject().GetComponent<LocalizedText>();
  };
  briefing->missionLine =
      line("BriefingMission", "UI.Briefing.Mission", 705, {.size = style::kHeading, .bold = true});
  briefing->txtMission = briefing->missionLine->text;
  briefing->chapterLine =
      line("BriefingChapter", "UI.Chapter.1", 630, {.size = style::kBody, .bold = true});
  briefing->placeLine =
      line("BriefingPlace", "UI.Chapter.1.Place", 570, {.color = style::kTextSecondary});
  briefing->enemiesLine = line("BriefingEnemies", "UI.Briefing.Enemies", 495,
                               {.size = style::kBody, .color = style::kWarning, .bold = true});
  const ContentLog log = [&](const std::string& text) { scene.engine().Log(text); };
  for (const MissionLayout& layout : LoadMissions(log))
    briefing->enemyTotals.push_back(static_cast<int>(layout.enemies.size()));
  CloseButton(scene, card, *briefing, "btnCloseBriefing");
}

}  // namespace

void BuildLevelSelection(Scene& scene) {
  AddToast(scene);
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  Fill(canvas, style::kGround)->raycastTarget = false;
  GameObject* holder = scene.CreateObject("LevelSelection");
  auto* selection = holder->AddComponent<LevelSelection>();
  selection->lockSprite = "lock";
  selection->multipleLocks = false;

  GameObject* header =
      Element(scene, canvas, "Header", {.at = OnScreen({960, 1020}), .size = {1920, 120}});
  Fill(header, style::kHeader)->raycastTarget = false;
  Localise(Style(header->AddComponent<Text>(), {.size = style::kTitle, .bold = true}),
           "UI.LevelSelection.Title");

  // One row of eight buttons per chapter, chapter 1 on top, each row named on its left, the whole
  // grid centred under the header. (Scripts touch the buttons where they stand: mission 1 at
  // 395, 800, the columns 190 apart, the rows 160.)
  GameObject* grid = Panel(scene, canvas, "Levels");
  for (int chapter = 1; chapter <= kChapterCount; ++chapter) {
    const float y = 800.0f - 160.0f * static_cast<float>(chapter - 1);
    const std::string c = std::to_string(chapter);
    TermLabel(scene, grid, "ChapterName" + c, "UI.Chapter." + c,
              {.at = OnScreen({210, y}), .size = {190, 60}},
              {.size = 32.0f, .bold = true, .align = TextAlign::kLeft});
  }
  for (int m = 1; m <= kMissionCount; ++m) {
    const int row = ChapterOf(m) - 1;
    const int col = m - FirstMissionOf(ChapterOf(m));
    const Vec2 at{395.0f + 190.0f * static_cast<float>(col),
                  800.0f - 160.0f * static_cast<float>(row)};
    Button* b = MakeButton(scene, grid, "Level" + std::to_string(m),
                           {.at = OnScreen(at), .size = {160, 120}}, "mission");
    Fill(&b->gameObject(), style::kSecondary, style::kRadius, style::kPanelBorder, style::kBorder);
    b->Bind(*selection, "btnSelectLevel", m);
    Text* number = Label(scene, &b->gameObject(), "Number", std::to_string(m), {.size = {150, 70}},
                         {.size = 44.0f, .bold = true});
    // A mission not open yet is dimmed under its padlock.
    FollowPressable(b, &b->gameObject(), number, {.dim = true});
    Picture(scene, &b->gameObject(), "lock", "lock", {.at = {54, -34}, .size = {48, 48}});
    selection->levels.push_back(b);
  }
  // In Persian each chapter's row reads from the right: its name, then its missions.
  MirrorRowsInRightToLeft(grid, kCanvasCentre.x);

  LeadsBack(canvas, InItsCorner(IconButton(scene, canvas, *selection, "btn_back",
                                           {.at = OnScreen({90, 1020}), .size = {96, 96}}, "back")));

  // The start dialog, last: over the whole screen, it keeps fingers off the missions and the way
  // back under it.
  GameObject* dialog = Panel(scene, canvas, "startmission", {.hidden = true});
  Scrim(dialog);
  dialog->AddComponent<Animator>()->clips.push_back({"StartMission", 0.5f, {}});
  // The card, and over it (the dialog's own children) the briefing and the play button.
  GameObject* card =
      Card(scene, dialog, "Frame", {.at = OnScreen({960, 560}), .size = {1000, 640}});
  Text* briefing =
      Label(scene, dialog, "Briefing", "READY?", {.at = OnScreen({960, 800}), .size = {800, 100}},
            {.size = style::kTitle, .bold = true});
  Localise(briefing, "UI.Briefing");
  AddBriefing(scene, dialog, card);
  selection->playButton =
      ActionButton(scene, dialog, *selection, "playbutton",
                   {.at = OnScreen({960, 380}), .size = {420, 120}}, Look::kPrimary, "UI.Play");
  // Under the button, at once: the mission is on its way.
  selection->playPressed = &Localise(Label(scene, dialog, "PlayPressed", "LOADING",
                                           {.at = OnScreen({960, 280}), .size = {600, 50}},
                                           {.size = style::kBody, .color = style::kSuccess,
                                            .bold = true}),
                                     "UI.Loading")
                                ->gameObject();
  selection->playPressed->SetActive(false);
  selection->startmission = dialog;
  LeadsBack(dialog, nullptr);  // the back key closes the dialog
  AddBackKey(scene, nullptr);
}

}  // namespace scopeline::content
