#include <algorithm>

#include "content/data_files.h"
#include "content/rifles.h"
#include "content/scenes/builders.h"
#include "content/scenes/controls.h"
#include "content/scenes/mission_layouts.h"
#include "content/scenes/world.h"
#include "content/ui_builder.h"
#include "mission/detect_enemy.h"
#include "mission/enemy_left.h"
#include "mission/game_layers.h"
#include "mission/game_manager.h"
#include "mission/mission_kit_components.h"
#include "mission/npc_vision.h"
#include "mission/score_script.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "platform/kit/minimap.h"
#include "screens/key_press_paused.h"
#include "state/chapters.h"
#include "state/level_manager.h"
#include "state/preferences.h"

namespace scopeline::content {
namespace {

// The enemy's marker on the minimap: a red dot where it stands, until it dies.
GameObject* MapMarker(Scene& scene, GameObject* enemy) {
  GameObject* marker = scene.CreateObject("MinimapMarker", enemy);
  marker->AddComponent<MinimapMarker>()->color = style::kMapEnemy;
  return marker;
}

// A ragdoll soldier: body and head zones on the layer "Flesh", walking its patrol.
void AddRagdoll(Scene& scene, GameObject* mission, const EnemyLayout& layout, Vec3 lookAt,
                int chapter, const EnemyKinds& kinds) {
  GameObject* root = scene.CreateObject(layout.name, mission);
  root->transform.SetPosition(layout.patrol.front());
  root->transform.SetRotation(EulerDegrees(
      {0, glm::degrees(std::atan2(lookAt.x - layout.patrol[0].x, lookAt.z - layout.patrol[0].z)),
       0}));
  auto* receiver = root->AddComponent<MissionRagdoll>();
  auto* ai = root->AddComponent<EnemyAI>();
  if (kinds.loaded) {
    receiver->hitPoints = kinds.ragdoll.health;
    ai->walkSpeed = kinds.ragdoll.walkSpeed;
  }
  ai->patrol = layout.patrol;
  root->AddComponent<AudioSource>();

  GameObject* body = scene.CreateObject("Body", root);
  body->tag = "Flesh";
  body->layer = layers::kFlesh;
  auto* bodyShape = body->AddComponent<CapsuleCollider>();
  bodyShape->center = {0.0f, 0.85f, 0.0f};
  bodyShape->radius = 0.35f;
  bodyShape->height = 1.5f;
  auto* bodyZone = body->AddComponent<MissionHitZone>();
  bodyZone->multiplier = 1.0f;
  bodyZone->hitSound = {"Hit"};

  GameObject* head = scene.CreateObject("Head", root);
  head->tag = "Flesh";
  head->layer = layers::kFlesh;
  auto* headShape = head->AddComponent<SphereCollider>();
  headShape->center = {0.0f, 1.75f, 0.0f};
  headShape->radius = 0.16f;
  auto* headZone = head->AddComponent<MissionHitZone>();
  headZone->multiplier = 4.0f;
  headZone->headShotSound = {"HeadShotSound"};
  headZone->slowMotionChance = 0.35f;
  headZone->slowMotionTime = 1.0f;
  headZone->head = true;

  receiver->minimapMarker = MapMarker(scene, root);
  DressSoldier(*root, chapter);
}

// A lighter soldier: one body on an enemy layer, walking by navigation, firing when it sees.
void AddSoldier(Scene& scene, GameObject* mission, const EnemyLayout& layout, int chapter,
                const MissionLayout& site, const EnemyKinds& kinds) {
  GameObject* root = scene.CreateObject(layout.name, mission);
  root->tag = "Enemy";
  root->layer = layers::kEnemy1 + (chapter - 1) % 4;
  root->transform.SetPosition(layout.patrol.front());
  auto* shape = root->AddComponent<CapsuleCollider>();
  shape->center = {0.0f, 0.8f, 0.0f};
  shape->radius = 0.4f;
  shape->height = 2.0f;
  auto* soldier = root->AddComponent<MissionSoldier>();
  const SoldierKind& kind = kinds.soldier;
  if (kinds.loaded) {
    soldier->health = kind.health;
    soldier->damage = kind.damage + kind.damagePerChapter * chapter;
    soldier->fireInterval = kind.fireInterval;
    soldier->accuracy = kind.accuracy;
  }
  soldier->patrol = layout.patrol;
  soldier->hitSound = {"Hit"};
  root->AddComponent<AudioSource>();
  auto* walk = root->AddComponent<NavAgent>();
  auto* sight = root->AddComponent<NPCVision>();
  if (kinds.loaded) {
    walk->speed = kind.speed;
    sight->FOV = kind.sightAngle;
    sight->detectionRange = kind.sightRange;
  }
  soldier->minimapMarker = MapMarker(scene, root);
  soldier->muzzleFlash = DressSoldier(*root, chapter);
  std::vector<Wall> walls;
  for (const CoverLayout& c : site.cover)
    walls.push_back({c.center, c.size});
  soldier->coverPoints = CoverBehind(walls, layout.patrol, site.spawn);
}

// The visible bullet of the final shot, carrying the volume that makes the kill.
GameObject* MakeBullet(Engine& engine, Vec3 at, Quat rotation) {
  GameObject* bullet = engine.CreateObject("FinalBullet");
  bullet->transform.SetPosition(at);
  bullet->transform.SetRotation(rotation);
  auto* volume = bullet->AddComponent<SphereCollider>();
  volume->radius = 0.05f;
  volume->isTrigger = true;
  auto* detect = bullet->AddComponent<DetectEnemy>();
  detect->mypos = rotation * Vec3(0, 0, 1);
  detect->Bullets = bullet;
  auto* look = bullet->AddComponent<MeshRenderer>();
  look->mesh = MeshKind::kCapsule;
  look->size = {0.03f, 0.09f, 0.03f};
  look->material.color = Color::Hex(0xC9A227);
  look->material.emissive = Color::Hex(0x705010);
  bullet->AddComponent<Trail>();
  return bullet;
}

// A HUD number on its own dark pill (the pill is the text's own element, so the HUD gains no
// objects), at a point of the screen.
Text* HudText(Scene& scene, GameObject* hud, std::string name, std::string text, Vec2 at, Vec2 size,
              float fontSize, Color color) {
  Text* label =
      Label(scene, hud, std::move(name), std::move(text), {.at = OnScreen(at), .size = size},
            {.size = fontSize, .color = color, .bold = true});
  Fill(&label->gameObject(), style::kPanel, size.y / 2, style::kPanelBorder, style::kBorder)
      ->raycastTarget = false;
  return label;
}

// A round, translucent HUD button with a white picture.
void HudRound(Button* button, float side, Sprite picture) {
  GameObject& o = button->gameObject();
  o.GetComponent<RectTransform>()->size = {side, side};
  Fill(&o, style::kControl, side / 2, style::kControlRim, 3.0f)->sprite = std::move(picture);
}

// A card of the mission's pop-ups a little above the screen's centre, over the scrim that dims
// the controls under it. What is on it is placed from its centre.
GameObject* MissionCard(Scene& scene, GameObject* panel, std::string titleTerm) {
  Scrim(panel);
  GameObject* card = Card(scene, panel, "Frame", {.at = OnScreen({960, 660}), .size = {840, 580}});
  TitleBar(scene, card, std::move(titleTerm));
  return card;
}

// The player on the layer "Player" with its camera, its sounds and its health.
MissionPlayer& AddPlayer(Scene& scene) {
  GameObject* player = scene.CreateObject("Player");
  player->tag = "Player";
  player->layer = layers::kPlayer;
  // Bodies reach a little below the feet, where sight lines from and to positions run.
  auto* body = player->AddComponent<CapsuleCollider>();
  body->center = {0.0f, 0.8f, 0.0f};
  body->radius = 0.4f;
  body->height = 2.0f;
  auto* kitPlayer = player->AddComponent<MissionPlayer>();
  kitPlayer->hitPoints = 100.0f;
  player->AddComponent<AudioSource>();
  kitPlayer->zoomSound = {"Zoom"};
  kitPlayer->footstepSound = {"Footstep"};
  GameObject* camera = scene.CreateObject("MainCamera", player);
  camera->transform.localPosition = {0.0f, 1.6f, 0.0f};
  kitPlayer->cameraObject = camera;
  return *kitPlayer;
}

// Every rifle of the rifle table in the player's hands, in the table's order; the last one held
// fires. Only the starter is held from the start.
std::vector<MissionWeapon*> AddRifles(Scene& scene, MissionPlayer& player) {
  std::vector<MissionWeapon*> weapons;
  for (const Rifle& model : ShippedRifles().rifles) {
    GameObject* rifle = scene.CreateObject(model.inMission, player.cameraObject);
    rifle->transform.localPosition = {0.25f, -0.2f, 0.5f};
    auto* weapon = rifle->AddComponent<MissionWeapon>();
    weapon->weaponName = model.inMission;
    weapon->damage = model.damage;
    weapon->fireSound = {model.shotClip};
    weapon->reloadSound = {"Bolt"};
    weapon->haveWeapon = model.starter;
    weapon->bulletTemplate = MakeBullet;
    weapon->fireInterval = model.fireInterval;
    weapon->magazineSize = model.magazine;
    weapon->reloadTime = model.reload;
    weapon->zoomSteps = model.zoom;
    weapons.push_back(weapon);
    GameObject* muzzle = scene.CreateObject("BulletSpawnPoint", rifle);
    muzzle->transform.localPosition = {0.0f, 0.05f, 0.9f};
    weapon->BulletSpawnPoint = muzzle;
    player.weapons.push_back(weapon);
  }
  return weapons;
}

// The forty missions, each hidden until it is played: its world, its cover, its enemies with the
// counter they lower, and the player's spawn.
LevelManager& AddMissions(Scene& scene, GameObject* player) {
  Engine& engine = scene.engine();
  const ContentLog log = [&](const std::string& line) { engine.Log(line); };
  const std::vector<MissionLayout> layouts = LoadMissions(log);
  const EnemyKinds kinds = LoadEnemyKinds(log);
  GameObject* setup = scene.CreateObject("LevelManager");
  auto* manager = setup->AddComponent<LevelManager>();
  manager->Player = player;
  manager->respawnPlayer = true;
  GameObject* missions = scene.CreateObject("Missions");
  GameObject* spawnPoints = scene.CreateObject("Spawns");
  for (int m = 1; m <= kMissionCount; ++m) {
    const MissionLayout& layout = layouts[static_cast<size_t>(m - 1)];
    const int chapter = ChapterOf(m);
    GameObject* mission = scene.CreateObject("Mission" + std::to_string(m), missions);
    mission->SetActive(false);
    manager->Levels.push_back(mission);
    // The counter of this mission: its total is the enemies placed below, each of which
    // lowers it when it dies.
    auto* count = mission->AddComponent<EnemyLeft>();
    count->enterTotalEnimes = static_cast<int>(layout.enemies.size());
    const MissionSite site = SiteOf(m, chapter, layout);
    AddMissionWorld(scene, mission, site);
    for (const CoverLayout& c : layout.cover)
      AddCover(scene, mission, c, chapter);
    for (const EnemyLayout& e : layout.enemies) {
      if (e.ragdoll) {
        AddRagdoll(scene, mission, e, layout.spawn, chapter, kinds);
      } else {
        AddSoldier(scene, mission, e, chapter, layout, kinds);
      }
    }
    GameObject* spawn = scene.CreateObject("Spawn" + std::to_string(m), spawnPoints);
    spawn->transform.SetPosition(layout.spawn);
    spawn->transform.SetRotation(EulerDegrees({0.0f, layout.yaw, 0.0f}));
    manager->playerSpawns.push_back(spawn);
  }
  return *manager;
}

// The scope overlay on the canvas, shown while the player zooms.
void AddScope(Scene& scene, GameObject* canvas, MissionPlayer& player) {
  GameObject* scope = Panel(scene, canvas, "ZoomScope", {.hidden = true});
  scope->GetComponent<Image>()->sprite = "scope";
  // The scope is a look, not a control: fingers and clicks go through it.
  scope->GetComponent<Image>()->raycastTarget = false;
  // The round scope fills the canvas's height; black beyond it on either side, reaching past
  // the canvas's edges for windows wider than it.
  for (const float side : {-1.0f, 1.0f}) {
    const float half = kCanvasSize.y / 2.0f;
    GameObject* bar =
        Element(scene, scope, side < 0 ? "ScopeLeft" : "ScopeRight",
                {.at = {side * (half + kCanvasSize.x / 2.0f), 0.0f}, .size = kCanvasSize});
    auto* black = bar->AddComponent<Image>();
    black->color = Color::Hex(0x000000);
    black->raycastTarget = false;
  }
  player.ZoomScope = scope;
}

// The mission's controller, with the rifles it hands over when they have been bought.
GameManager& AddGameManager(Scene& scene, LevelManager& manager,
                            const std::vector<MissionWeapon*>& weapons) {
  GameObject* controller = scene.CreateObject("GameManager");
  auto* gm = controller->AddComponent<GameManager>();
  gm->levelManager = &manager;
  controller->AddComponent<AudioSource>();
  gm->wonSound = {"MissionWon"};
  gm->lostSound = {"MissionLost"};
  const RifleTable& table = ShippedRifles();
  for (MissionWeapon* weapon : weapons) {
    const Rifle* rifle = table.FindInMission(weapon->weaponName);
    if (!rifle || !rifle->sale) continue;
    GameObject* object = &weapon->gameObject();
    if (const NamedRifle* named = NamedFieldsOf(rifle->name); named && named->inMission) {
      gm->*named->inMission = object;
    }
    gm->shopRifles.push_back({rifle->sale->key, object});
  }
  return *gm;
}

// The HUD: pause and health top left with the video offers under them, the enemies left top
// centre, the mission's coins and the minimap top right. Its texts carry their own pills. The bar
// covers the screen: what is on it stands at a point of the screen.
GameObject* AddHud(Scene& scene, GameObject* canvas, GameManager& gm, LevelManager& manager,
                   MissionPlayer& kitPlayer) {
  GameObject* bar = Panel(scene, canvas, "pnGamePlay");
  gm.pnGamePlay = bar;
  manager.MissionNo1 = HudText(scene, bar, "MissionNo1", "", {960, 935}, {120, 50},
                               style::kSmallest, style::kTextSecondary);
  Text* counter = HudText(scene, bar, "finalEnemyShowText", "", {960, 1010}, {240, 84},
                          style::kButtonText, style::kWarning);
  for (GameObject* mission : manager.Levels)
    mission->GetComponent<EnemyLeft>()->finalEnemyShowText = counter;
  // In play the back key pauses.
  LeadsBack(bar, ActionButton(scene, bar, gm, "btn_pause",
                              {.at = OnScreen({100, 1010}), .size = {170, 84}}, Look::kSecondary,
                              "UI.Pause"));
  Button* useHealth = OpButton(scene, bar, kitPlayer, "UseHealth", {.at = OnScreen({250, 1010})});
  HudRound(useHealth, 96, "health");
  kitPlayer.healthLabel = HudText(scene, bar, "healthLabel", "0", {350, 1010}, {90, 70},
                                  style::kButtonText, style::kHealth);
  const struct {
    const char* op;
    const char* term;
    float x;
  } offers[] = {{"LevelSkip", "UI.Hud.Skip", 150},
                {"WatchAdsCoins", "UI.Hud.FreeCoins", 420},
                {"WatchAdsHealth", "UI.Hud.FreeHealth", 690}};
  for (const auto& offer : offers) {
    Button* b =
        ActionButton(scene, bar, gm, offer.op, {.at = OnScreen({offer.x, 900}), .size = {250, 80}},
                     Look::kSecondary, offer.term);
    b->gameObject().GetComponent<Text>()->fontSize = style::kBody;
  }
  GameObject* scoreHolder = scene.CreateObject("ScoreScript");
  auto* score = scoreHolder->AddComponent<ScoreScript>();
  score->textScore =
      HudText(scene, bar, "textScore", "0", {1490, 1010}, {220, 76}, 36.0f, style::kCoins);
  for (int i = 1; i <= 3; ++i) {
    GameObject* popup =
        Picture(scene, bar, "Reward" + std::to_string(i), "reward" + std::to_string(i),
                {.at = OnScreen({960, 700}), .size = {360, 140}});
    popup->SetActive(false);
    score->scoreobjects.push_back(popup);
  }
  score->HeadShot =
      Picture(scene, bar, "HeadShot", "headshot", {.at = OnScreen({960, 820}), .size = {560, 150}});
  score->HeadShot->SetActive(false);
  return bar;
}

// The pop-ups of a mission under way: no advert to show, the pause, its settings and the
// customisation of the controls.
void AddPausePanels(Scene& scene, GameManager& gm, LevelManager& manager) {
  GameObject* adsNotice = Panel(scene, nullptr, "AdsNotAvailable", {.hidden = true});
  GameObject* adsCard = MissionCard(scene, adsNotice, "UI.Popup.ADSNotAvailable.Title");
  TermLabel(scene, adsCard, "Message", "UI.Popup.ADSNotAvailable.Body",
            {.at = {0, -10}, .size = {760, 200}});
  LeadsBack(adsNotice, ActionButton(scene, adsCard, gm, "AdsNotAvai",
                                    {.at = {0, -200}, .size = {320, 100}}, Look::kPrimary, "UI.OK"));
  gm.AdsNotAvailable = adsNotice;

  GameObject* pause = Panel(scene, nullptr, "pnPause", {.hidden = true});
  gm.pnPause = pause;
  GameObject* pauseCard = MissionCard(scene, pause, "UI.Paused");
  // "Mission" and its number meet at the card's middle.
  TermLabel(scene, pauseCard, "MissionCaption", "UI.Mission",
            {.at = {-150, 125}, .size = {300, 60}},
            {.color = style::kTextSecondary, .align = TextAlign::kRight});
  manager.MissionNo2 =
      Label(scene, pauseCard, "MissionNo2", "", {.at = {100, 125}, .size = {200, 60}},
            {.size = style::kHeading, .bold = true, .align = TextAlign::kLeft});
  LeadsBack(pause, ActionButton(scene, pauseCard, gm, "btn_resume",
                                {.at = {0, 15}, .size = {440, 96}}, Look::kPrimary, "UI.Resume"));
  ActionButton(scene, pauseCard, gm, "SettingOn", {.at = {0, -90}, .size = {440, 86}},
               Look::kSecondary, "UI.Settings");
  ActionButton(scene, pauseCard, gm, "btn_Replay", {.at = {-200, -200}, .size = {360, 86}},
               Look::kSecondary, "UI.Replay");
  ActionButton(scene, pauseCard, gm, "btn_MainMenu", {.at = {200, -200}, .size = {360, 86}},
               Look::kSecondary, "UI.MainMenu");

  GameObject* settings = Panel(scene, nullptr, "settingPanel", {.hidden = true});
  gm.settingPanel = settings;
  GameObject* settingsCard = MissionCard(scene, settings, "UI.Settings");
  // The caption and its choices read from the right in Persian.
  MirrorInRightToLeft(&TermLabel(scene, settingsCard, "SoundCaption", "UI.Sound",
                                 {.at = {-260, 80}, .size = {300, 60}},
                                 {.bold = true, .align = TextAlign::kLeft})
                           ->gameObject(),
                      kCanvasCentre.x);
  MirrorInRightToLeft(&ActionButton(scene, settingsCard, gm, "SoundOn",
                                    {.at = {50, 80}, .size = {200, 90}}, Look::kSecondary, "UI.On")
                           ->gameObject(),
                      kCanvasCentre.x);
  MirrorInRightToLeft(&ActionButton(scene, settingsCard, gm, "SoundOff",
                                    {.at = {270, 80}, .size = {200, 90}}, Look::kSecondary,
                                    "UI.Off")
                           ->gameObject(),
                      kCanvasCentre.x);
  ActionButton(scene, settingsCard, gm, "CustomizationOn", {.at = {0, -50}, .size = {560, 96}},
               Look::kSecondary, "UI.Controls");
  LeadsBack(settings, ActionButton(scene, settingsCard, gm, "SetingBack",
                                   {.at = {0, -180}, .size = {360, 96}}, Look::kPrimary,
                                   "UI.Done"));
  // The player drags the controls into place on this panel, which covers the screen.
  GameObject* customization = AddCustomizationPanel(scene, nullptr);
  gm.customizationPanel = customization;
  TermLabel(scene, customization, "CustomizationHint", "UI.Controls.Hint",
            {.at = OnScreen({960, 880}), .size = {1100, 70}}, {.color = style::kTextSecondary});
  LeadsBack(customization,
            ActionButton(scene, customization, gm, "CustomizationSave",
                         {.at = OnScreen({960, 1010}), .size = {320, 96}}, Look::kPrimary,
                         "UI.Save"));
}

// The end of a mission: won (the next mission, or all of them complete) or lost. Gives the
// won panel, which the final shot's camera shows.
GameObject* AddEndPanels(Scene& scene, GameManager& gm, LevelManager& manager) {
  GameObject* won = Panel(scene, nullptr, "pnLevelComplete", {.hidden = true});
  gm.pnLevelComplete = won;
  GameObject* wonCard = MissionCard(scene, won, "UI.Won");
  // The mission's number, or that every mission is complete, in the same place.
  constexpr Place kWonMessage{.at = {0, 60}, .size = {760, 180}};
  gm.levelComp = Element(scene, wonCard, "levelComp", kWonMessage);
  TermLabel(scene, gm.levelComp, "MissionCaption", "UI.Mission", {.at = {0, 50}, .size = {400, 44}},
            {.color = style::kTextSecondary});
  manager.MissionNo3 =
      Label(scene, gm.levelComp, "MissionNo3", "", {.at = {0, -20}, .size = {300, 60}},
            {.size = style::kTitle, .color = style::kSuccess, .bold = true});
  gm.GameComp = Element(scene, wonCard, "GameComp", kWonMessage);
  Localise(Label(scene, gm.GameComp, "AllMissionsComplete", "ALL MISSIONS COMPLETE",
                 {.size = {760, 140}},
                 {.size = style::kHeading, .color = style::kSuccess, .bold = true}),
           "UI.AllMissionsComplete");
  gm.GameComp->SetActive(false);
  gm.nextButton = &ActionButton(scene, wonCard, gm, "btn_Next",
                                {.at = {260, -190}, .size = {230, 100}}, Look::kPrimary, "UI.Next")
                       ->gameObject();
  ActionButton(scene, wonCard, gm, "btn_Replay", {.at = {0, -190}, .size = {230, 100}},
               Look::kSecondary, "UI.Replay");
  LeadsBack(won, ActionButton(scene, wonCard, gm, "btn_MainMenu",
                              {.at = {-260, -190}, .size = {230, 100}}, Look::kSecondary,
                              "UI.Menu"));

  GameObject* lost = Panel(scene, nullptr, "pnGameOver", {.hidden = true});
  gm.pnGameOver = lost;
  GameObject* lostCard = MissionCard(scene, lost, "UI.Lost");
  lostCard->FindChild("TitleBar")->GetComponent<Text>()->color = style::kWarning;
  TermLabel(scene, lostCard, "LostText", "UI.Lost.Body", {.at = {0, 40}, .size = {760, 120}});
  ActionButton(scene, lostCard, gm, "btn_Replay", {.at = {-130, -190}, .size = {240, 100}},
               Look::kPrimary, "UI.Replay");
  LeadsBack(lost, ActionButton(scene, lostCard, gm, "btn_MainMenu",
                               {.at = {130, -190}, .size = {240, 100}}, Look::kSecondary,
                               "UI.Menu"));
  return won;
}

// The mission's music, on for as long as the mission plays.
void AddMusic(Scene& scene, GameManager& gm) {
  GameObject* music = scene.CreateObject("music");
  auto* track = music->AddComponent<AudioSource>();
  track->clip = {"GameMusic"};
  track->loop = true;
  gm.music = music;
}

// The minimap's frame, top right: its picture is the player's arrow at the centre with the view
// ahead, and the kit places the enemies' dots over it.
GameObject* AddMinimapFrame(Scene& scene) {
  GameObject* minimap = Element(scene, nullptr, "Minimap", {.at = {1770, 930}, .size = {260, 260}});
  Image* mapFrame = Fill(minimap, style::kPanel, style::kRadius, style::kPanelBorder, 2.0f);
  mapFrame->sprite = "minimap";
  mapFrame->raycastTarget = false;
  return minimap;
}

}  // namespace

void BuildGamePlay(Scene& scene) {
  // The loading picture stays until the mission's first frame has placed its view and filled
  // its counters.
  scene.HoldPictureUntilFirstFrame();
  AddToast(scene);
  MissionPlayer& player = AddPlayer(scene);
  const std::vector<MissionWeapon*> weapons = AddRifles(scene, player);
  LevelManager& manager = AddMissions(scene, &player.gameObject());

  // Clear: the mission's world (its chapter's sky, ground and soldiers) shows behind the HUD.
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  AddScope(scene, canvas, player);
  GameManager& gm = AddGameManager(scene, manager, weapons);
  GameObject* hud = AddHud(scene, canvas, gm, manager, player);

  // The controls in play. The pop-ups and the customisation panel come after them, at the root,
  // so they are drawn over the controls and take the fingers meant for them.
  GameObject* controlCanvas = AddControlCanvas(scene);
  AddPausePanels(scene, gm, manager);
  GameObject* won = AddEndPanels(scene, gm, manager);
  AddMusic(scene, gm);
  GameObject* minimap = AddMinimapFrame(scene);
  scene.CreateObject("KeyPressPaused")->AddComponent<KeyPressPaused>();
  AddBackKey(scene, nullptr);
  AddPlayerView(scene, player, weapons, controlCanvas, hud, won);
  // Last of all, so each frame it shows where the controls left the player and the enemies
  // walked to in that same frame.
  auto* map = minimap->AddComponent<Minimap>();
  // The missions' soldiers stand 40 to 145 m from the start, most within 100: at that range the
  // first missions' fill the map without crowding, and only the farthest wait on its edge.
  map->range = 100.0f;
  map->dotSize = 12.0f;
}

}  // namespace scopeline::content
