#include <algorithm>

#include "content/data_files.h"
#include "content/rifles.h"
#include "content/scenes/builders.h"
#include "content/scenes/controls.h"
#include "content/scenes/display_rows.h"
#include "content/scenes/mission_layouts.h"
#include "content/scenes/tutorial.h"
#include "content/scenes/vibration_row.h"
#include "content/scenes/world.h"
#include "content/ui_builder.h"
#include "mission/detect_enemy.h"
#include "mission/enemy_left.h"
#include "mission/final_shot_camera.h"
#include "mission/fade_away.h"
#include "mission/game_layers.h"
#include "menus/deduction_money.h"
#include "mission/game_manager.h"
#include "mission/grenade_supply.h"
#include "mission/mission_hud.h"
#include "mission/mission_kit_components.h"
#include "mission/npc_vision.h"
#include "mission/score_script.h"
#include "platform/engine/animator.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "platform/kit/impacts.h"
#include "platform/kit/minimap.h"
#include "screens/key_press_paused.h"
#include "screens/localized_text.h"
#include "screens/mission_ui.h"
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
  // From the boots to the neck, its middle where a body shot is aimed.
  bodyShape->center = {0.0f, 0.85f, 0.0f};
  bodyShape->radius = 0.35f;
  bodyShape->height = 1.74f;
  auto* bodyZone = body->AddComponent<MissionHitZone>();
  bodyZone->multiplier = 1.0f;
  bodyZone->hitSound = {"Hit"};

  GameObject* head = scene.CreateObject("Head", root);
  head->tag = "Flesh";
  head->layer = layers::kFlesh;
  auto* headShape = head->AddComponent<SphereCollider>();
  // The head and the helmet on it.
  headShape->center = {0.0f, 1.75f, 0.0f};
  headShape->radius = 0.19f;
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
  // Up to the top of the helmet; its middle, where a body shot is aimed, stays at the belt.
  shape->center = {0.0f, 0.8f, 0.0f};
  shape->radius = 0.4f;
  shape->height = 2.36f;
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
  soldier->fireSound = {"EnemyShot"};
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

// A round, translucent HUD button with its picture inset, as the controls look.
void HudRound(Scene& scene, Button* button, float side, Sprite picture) {
  GameObject& o = button->gameObject();
  o.GetComponent<RectTransform>()->size = {side, side};
  Fill(&o, style::kControl, side / 2, style::kControlRim, 3.0f);
  Picture(scene, &o, o.name + "Icon", std::move(picture), {.size = {side * 0.62f, side * 0.62f}});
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
    weapon->swayDegrees = model.sway;
    weapon->kickDegrees = model.kick;
    weapon->boltAction = model.boltAction;
    weapon->boltSound = {"BoltCycle"};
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
    const std::shared_ptr<const Heightfield> ground = AddMissionWorld(scene, mission, site);
    for (const CoverLayout& c : layout.cover)
      AddCover(scene, mission, c, chapter);
    for (EnemyLayout e : layout.enemies) {
      e.patrol = OnGround(*ground, std::move(e.patrol));  // each stands on the ground there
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

// The scope overlay on the canvas, shown while the player zooms: the round lens as tall as the
// canvas, and black beyond it on every side, reaching past the canvas's edges to the window's
// whatever its shape (a tall phone's sides, a tablet's top and bottom).
void AddScope(Scene& scene, GameObject* canvas, MissionPlayer& player) {
  GameObject* scope = Panel(scene, canvas, "ZoomScope", {.hidden = true});
  // The scope is a look, not a control: fingers and clicks go through it.
  scope->GetComponent<Image>()->raycastTarget = false;
  const float lens = kCanvasSize.y;
  GameObject* glass = Element(scene, scope, "ScopeLens", {.size = {lens, lens}});
  auto* picture = glass->AddComponent<Image>();
  picture->sprite = "scope";
  picture->raycastTarget = false;
  // Left and right bars run the canvas's height (and so the window's); the top and bottom ones
  // its width (and so the window's), over the left and right ones at the corners.
  const struct {
    const char* name;
    Vec2 at;
  } bars[] = {
      {"ScopeLeft", {-(lens + kCanvasSize.x) / 2.0f, 0.0f}},
      {"ScopeRight", {(lens + kCanvasSize.x) / 2.0f, 0.0f}},
      {"ScopeTop", {0.0f, kCanvasSize.y}},
      {"ScopeBottom", {0.0f, -kCanvasSize.y}},
  };
  for (const auto& bar : bars) {
    GameObject* black = Element(scene, scope, bar.name, {.at = bar.at, .size = kCanvasSize});
    auto* fill = black->AddComponent<Image>();
    fill->color = Color::Hex(0x000000);
    fill->raycastTarget = false;
  }
  player.ZoomScope = scope;
}

// What the mission's video offers pay: free coins as the shop's data says, through the shop's
// grants (the shop itself is not in the mission).
void AddVideoOffers(Scene& scene, GameManager& gm) {
  gm.grantCoins = &DeductionMoney::AddCoins;
  gm.grantHealth = &DeductionMoney::AddHealth;
  std::string error;
  const auto shop = LoadJson("shop.json", error);
  const auto it = shop && shop->is_object() ? shop->find("videoCoins") : nlohmann::json::const_iterator{};
  if (!shop || it == shop->end() || !it->is_number_integer() || it->get<int64_t>() < 0 ||
      it->get<int64_t>() > 1'000'000) {
    scene.engine().Log("content: shop.json has no whole \"videoCoins\" from 0 to 1000000" +
                       (error.empty() ? std::string() : " (" + error + ")") +
                       "; the free coins video pays none");
    return;
  }
  gm.freeCoins = static_cast<int>(it->get<int64_t>());
}

// The grenades the player carries, on the grenade control: a badge inside its lower right with
// the count, the control dimmed while there are none.
void AddGrenadeBadge(Scene& scene, GameObject* controlCanvas) {
  GameObject* control = controlCanvas->FindChild("Gernade");
  if (!control) return;
  auto* supply = control->AddComponent<GrenadeSupply>();
  supply->control = control->GetComponent<Button>();
  const float side = control->GetComponent<RectTransform>()->size.x;
  supply->count = Label(scene, control, "GrenadeCount", "0",
                        {.at = {side * 0.25f, -side * 0.3f}, .size = {56, 40}},
                        {.size = style::kSmallest, .color = style::kText, .bold = true});
  Fill(&supply->count->gameObject(), style::kPanel, 20.0f, style::kPanelBorder, style::kBorder)
      ->raycastTarget = false;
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
  AddVideoOffers(scene, *gm);
  return *gm;
}

// A HUD counter: a dark pill with its icon in the left end and its number beside it, at a point
// of the screen. Dark glass under light digits reads on bright sand, sky and snow alike. The
// number's label, named for the field that shows it, is the pill's child.
Text* HudCounter(Scene& scene, GameObject* hud, std::string frameName, std::string name,
                 Sprite icon, Vec2 at, Vec2 size, float fontSize, Color color) {
  GameObject* frame = Element(scene, hud, frameName, {.at = OnScreen(at), .size = size});
  Fill(frame, style::kPanel, size.y / 2, style::kPanelBorder, style::kBorder)->raycastTarget = false;
  const float iconSide = size.y - 20.0f;
  const float iconX = -size.x / 2 + size.y / 2;
  Picture(scene, frame, frameName + "Icon", std::move(icon),
          {.at = {iconX, 0.0f}, .size = {iconSide, iconSide}});
  // The number fills the rest, with the right end's rounding as its margin.
  const float left = iconX + iconSide / 2 + 4.0f;
  const float right = size.x / 2 - size.y / 3;
  return Label(scene, frame, std::move(name), "",
               {.at = {(left + right) / 2, 0.0f}, .size = {right - left, size.y - 10.0f}},
               {.size = fontSize, .color = color, .bold = true});
}

// The player's health top left: the health picture in the left end of a pill and the bar in the
// rest, which the HUD shortens toward its left end as the health falls.
void AddHealthBar(Scene& scene, GameObject* hud, MissionHud& view) {
  constexpr Vec2 kSize{400, 64};
  GameObject* frame = Element(scene, hud, "HealthBar", {.at = OnScreen({410, 1010}), .size = kSize});
  Fill(frame, style::kPanel, kSize.y / 2, style::kPanelBorder, style::kBorder)->raycastTarget =
      false;
  const float iconX = -kSize.x / 2 + kSize.y / 2;
  Picture(scene, frame, "HealthIcon", "hud_heart", {.at = {iconX, 0.0f}, .size = {44, 44}});
  const float left = iconX + 30.0f, right = kSize.x / 2 - 22.0f;
  GameObject* track = Element(scene, frame, "HealthTrack",
                              {.at = {(left + right) / 2, 0.0f}, .size = {right - left, 24}});
  Fill(track, style::kHealthTrack, 12.0f)->raycastTarget = false;
  view.healthFill = Element(scene, track, "HealthFill", {.size = {right - left, 24}});
  Fill(view.healthFill, style::kHealth, 12.0f)->raycastTarget = false;
  view.fillWidth = right - left;
}

// A picture over the whole screen that fades through its animator's clip `clip` when played.
GameObject* FadingPicture(Scene& scene, GameObject* hud, std::string name, Sprite picture,
                          Place place, AnimationClip clip) {
  GameObject* o = Picture(scene, hud, std::move(name), std::move(picture), place);
  o->AddComponent<Animator>()->clips.push_back(std::move(clip));
  o->SetActive(false);
  return o;
}

// What lies under the HUD's controls and over the world: the darkened edges of low health with
// the heartbeat's pulse, the red flash at each edge that a shot from that side shows, and the
// crosshair at the centre.
void AddBodyLooks(Scene& scene, GameObject* hud, MissionHud& view) {
  view.lowHealth = Picture(scene, hud, "LowHealth", "low_health", {.size = kCanvasSize});
  view.lowHealth->SetActive(false);
  view.heartbeat =
      FadingPicture(scene, hud, "Heartbeat", "heartbeat", {.size = kCanvasSize},
                    {.name = "Beat", .length = 0.55f, .events = {}, .fadeIn = 0.08f, .fadeOut = 0.45f});
  const AnimationClip flash{.name = "Flash", .length = 0.6f, .events = {}, .fadeOut = 0.5f};
  constexpr float kSide = 240.0f, kTop = 180.0f;
  const struct {
    MissionHud::Side side;
    const char* name;
    const char* picture;
    Place place;
  } edges[] = {
      {MissionHud::Side::kLeft, "HitLeft", "hit_left",
       {.at = OnScreen({kSide / 2, 540}), .size = {kSide, 1080}}},
      {MissionHud::Side::kRight, "HitRight", "hit_right",
       {.at = OnScreen({1920 - kSide / 2, 540}), .size = {kSide, 1080}}},
      {MissionHud::Side::kAhead, "HitAhead", "hit_top",
       {.at = OnScreen({960, 1080 - kTop / 2}), .size = {1920, kTop}}},
      {MissionHud::Side::kBehind, "HitBehind", "hit_bottom",
       {.at = OnScreen({960, kTop / 2}), .size = {1920, kTop}}},
  };
  for (const auto& e : edges) {
    view.edgeFlash[static_cast<size_t>(e.side)] =
        FadingPicture(scene, hud, e.name, e.picture, e.place, flash);
  }
  view.crosshair = Picture(scene, hud, "Crosshair", "crosshair", {.size = {64, 64}});
}

// The HUD: pause, health and the health packs top left with the video offers under them, the
// enemies left and the mission top centre, the mission's coins and the minimap top right. What
// stands on the bar (which covers the screen) stands at a point of the screen; what is on a
// pill or a button is placed from its centre.
GameObject* AddHud(Scene& scene, GameObject* canvas, GameManager& gm, LevelManager& manager,
                   MissionPlayer& kitPlayer) {
  GameObject* bar = Panel(scene, canvas, "pnGamePlay");
  gm.pnGamePlay = bar;
  auto* view = bar->AddComponent<MissionHud>();
  view->player = &kitPlayer;
  view->hitSound = {"PlayerHit"};
  view->heartbeatSound = {"Heartbeat"};
  AddBodyLooks(scene, bar, *view);

  // A narrow screen (a 4:3 tablet) has no room for them between the health packs and the coins:
  // there they stand under the coins, clear of the minimap.
  const bool narrow = NarrowCanvas(scene);
  Text* counter = HudCounter(scene, bar, "EnemiesLeft", "finalEnemyShowText", "hud_enemy",
                             narrow ? Vec2(1490, 926) : Vec2(960, 1010), {250, 80},
                             style::kButtonText, style::kWarning);
  for (GameObject* mission : manager.Levels)
    mission->GetComponent<EnemyLeft>()->finalEnemyShowText = counter;
  manager.MissionNo1 = HudCounter(scene, bar, "MissionPill", "MissionNo1", "hud_mission",
                                  narrow ? Vec2(1490, 852) : Vec2(960, 930), {150, 56},
                                  style::kSmallest, style::kText);
  // In play the back key pauses.
  LeadsBack(bar, ActionButton(scene, bar, gm, "btn_pause",
                              {.at = OnScreen({100, 1010}), .size = {170, 84}}, Look::kSecondary,
                              "UI.Pause"));
  AddHealthBar(scene, bar, *view);
  // The health packs: a tap uses one; the badge on the button's corner counts what the store
  // holds. Both stand on a group of their own, so the badge may overhang the round button.
  GameObject* packs =
      Element(scene, bar, "HealthPacks", {.at = OnScreen({688, 1012}), .size = {120, 116}});
  Button* useHealth = OpButton(scene, packs, kitPlayer, "UseHealth", {.at = {-8, -8}});
  HudRound(scene, useHealth, 100, "health");
  kitPlayer.healthLabel = Label(scene, packs, "healthLabel", "0",
                                {.at = {30, 30}, .size = {46, 46}},
                                {.size = style::kSmallest, .bold = true});
  Fill(&kitPlayer.healthLabel->gameObject(), style::kHealth, 23.0f, style::kText, 2.0f)
      ->raycastTarget = false;
  const struct {
    const char* op;
    const char* term;
    float x;
  } offers[] = {{"LevelSkip", "UI.Hud.Skip", 150},
                {"WatchAdsCoins", "UI.Hud.FreeCoins", 425},
                {"WatchAdsHealth", "UI.Hud.FreeHealth", 700}};
  // Wide enough for the longest label of either language, with its margins.
  for (const auto& offer : offers) {
    Button* b =
        ActionButton(scene, bar, gm, offer.op, {.at = OnScreen({offer.x, 900}), .size = {260, 80}},
                     Look::kSecondary, offer.term);
    b->gameObject().GetComponent<Text>()->fontSize = style::kBody;
  }
  GameObject* scoreHolder = scene.CreateObject("ScoreScript");
  auto* score = scoreHolder->AddComponent<ScoreScript>();
  score->textScore = HudCounter(scene, bar, "CoinsPill", "textScore", "coin", {1490, 1010},
                                {230, 76}, 36.0f, style::kCoins);
  score->textScore->text = "0";
  for (int i = 1; i <= 3; ++i) {
    GameObject* popup =
        Picture(scene, bar, "Reward" + std::to_string(i), "reward" + std::to_string(i),
                {.at = OnScreen({960, 700}), .size = {360, 140}});
    popup->AddComponent<FadeAway>();
    popup->SetActive(false);
    score->scoreobjects.push_back(popup);
  }
  score->HeadShot =
      Picture(scene, bar, "HeadShot", "headshot", {.at = OnScreen({960, 820}), .size = {560, 150}});
  score->HeadShot->AddComponent<FadeAway>();
  score->HeadShot->SetActive(false);
  return bar;
}

// The markers a shot of the player's answers with at the aim point, the screen's centre, over
// the scope: a hit the enemy lives through, and a kill. Each is hidden until a shot shows it.
void AddShotMarkers(Scene& scene, GameObject* hud, const std::vector<MissionWeapon*>& weapons) {
  const struct {
    const char* name;
    const char* picture;
    Vec2 size;
    float seconds;
  } looks[] = {{"hitMarker", "hit_marker", {72, 72}, 0.3f},
               {"killMarker", "kill_marker", {104, 104}, 0.6f}};
  ShotMarker* markers[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    GameObject* o = Picture(scene, hud, looks[i].name, looks[i].picture,
                            {.at = OnScreen({960, 540}), .size = looks[i].size});
    markers[i] = o->AddComponent<ShotMarker>();
    markers[i]->seconds = looks[i].seconds;
    o->SetActive(false);
  }
  for (MissionWeapon* weapon : weapons) {
    weapon->hitMarker = markers[0];
    weapon->killMarker = markers[1];
  }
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
  // "Mission" over its number, as the won panel shows them: the pair reads alike in either
  // direction of writing.
  TermLabel(scene, pauseCard, "MissionCaption", "UI.Mission", {.at = {0, 158}, .size = {400, 44}},
            {.color = style::kTextSecondary});
  manager.MissionNo2 =
      Label(scene, pauseCard, "MissionNo2", "", {.at = {0, 108}, .size = {300, 56}},
            {.size = style::kHeading, .bold = true});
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
  // Wide, in two columns, as a landscape screen has room: the sound on the left (its switch, the
  // two volumes, vibration), the look and the control layout on the right, Done below both.
  // A narrow screen has no room for two columns side by side, and more room up: there the look
  // stands under the sound.
  const bool narrow = NarrowCanvas(scene);
  GameObject* settingsCard =
      DialogCard(scene, settings, narrow ? Vec2(1000, 1040) : Vec2(1720, 800), "UI.Settings");
  Backdrop(settings);
  GameObject* soundColumn =
      Element(scene, settingsCard, "SoundColumn",
              {.at = narrow ? Vec2(0, 185) : Vec2(-420, 0), .size = {840, 460}});
  GameObject* lookColumn =
      Element(scene, settingsCard, "LookColumn",
              {.at = narrow ? Vec2(0, -210) : Vec2(420, 0), .size = {840, 460}});
  TermLabel(scene, soundColumn, "SoundCaption", "UI.Sound", {.at = {-245, 170}, .size = {300, 60}},
            {.bold = true, .align = TextAlign::kLeft});
  ActionButton(scene, soundColumn, gm, "SoundOn", {.at = {50, 170}, .size = {200, 80}},
               Look::kSecondary, "UI.On");
  ActionButton(scene, soundColumn, gm, "SoundOff", {.at = {270, 170}, .size = {200, 80}},
               Look::kSecondary, "UI.Off");
  AddVolumeRows(scene, soundColumn, 75);
  AddVibrationRow(scene, soundColumn, -130.0f);
  AddLookRows(scene, lookColumn, 170);
  // Under the look the control layout, then the display, its first row beside vibration. A
  // narrow screen has the room for the display's rows under the look only with the control
  // layout down beside Done.
  GameObject* customizationOn =
      &ActionButton(scene, narrow ? settingsCard : lookColumn, gm, "CustomizationOn",
                    {.at = narrow ? Vec2(-200, -440) : Vec2(0, -40),
                     .size = {narrow ? 420.0f : 560.0f, 86}},
                    Look::kSecondary, "UI.Controls")
           ->gameObject();
  AddGraphicsQualityRow(scene, lookColumn, narrow ? -15.0f : -130.0f);
  AddEdgeMarginRow(scene, lookColumn, narrow ? -105.0f : -230.0f);
  // In Persian the card reads from the right: the first column on the right, and each row its
  // caption first, then its choices (every element mirrored about the card's middle).
  MirrorRowsInRightToLeft(soundColumn, kCanvasCentre.x);
  MirrorRowsInRightToLeft(lookColumn, kCanvasCentre.x);
  Button* done = ActionButton(scene, settingsCard, gm, "SetingBack",
                              {.at = narrow ? Vec2(220, -440) : Vec2(0, -335), .size = {360, 86}},
                              Look::kPrimary, "UI.Done");
  LeadsBack(settings, done);
  if (narrow) {
    // Side by side, they read from the right in Persian as the rows above them do.
    MirrorInRightToLeft(customizationOn, kCanvasCentre.x);
    MirrorInRightToLeft(&done->gameObject(), kCanvasCentre.x);
  }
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

// What the mission paid, on the won panel between its message and its buttons: kills, head shots
// and coins, side by side.
void AddMissionReport(Scene& scene, GameObject* wonCard) {
  GameObject* row = Element(scene, wonCard, "MissionReport", {.at = {0, -75}, .size = {780, 70}});
  auto* report = row->AddComponent<MissionReport>();
  const struct {
    const char* name;
    const char* term;
    float x;
    Color color;
    LocalizedText* MissionReport::*line;
  } lines[] = {{"ReportKills", "UI.Won.Kills", -260, style::kText, &MissionReport::kills},
               {"ReportHeadShots", "UI.Won.HeadShots", 0, style::kText, &MissionReport::headShots},
               {"ReportCoins", "UI.Won.Coins", 260, style::kCoins, &MissionReport::coins}};
  for (const auto& l : lines) {
    Text* text = Label(scene, row, l.name, "", {.at = {l.x, 0}, .size = {250, 60}},
                       {.size = style::kBody, .color = l.color, .bold = true});
    Localise(text, l.term, "0");
    // In Persian the row reads from the right: the kills first there too.
    MirrorInRightToLeft(&text->gameObject(), kCanvasCentre.x);
    report->*l.line = text->gameObject().GetComponent<LocalizedText>();
  }
}

// The end of a mission: won (the next mission, or all of them complete) or lost. Gives the
// won panel, which the final shot's camera shows.
GameObject* AddEndPanels(Scene& scene, GameManager& gm, LevelManager& manager) {
  GameObject* won = Panel(scene, nullptr, "pnLevelComplete", {.hidden = true});
  gm.pnLevelComplete = won;
  GameObject* wonCard = MissionCard(scene, won, "UI.Won");
  // The mission's number, or that every mission is complete, in the same place.
  constexpr Place kWonMessage{.at = {0, 90}, .size = {760, 160}};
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
  AddMissionReport(scene, wonCard);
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
  AddShotMarkers(scene, hud, weapons);

  // The controls in play. The pop-ups and the customisation panel come after them, at the root,
  // so they are drawn over the controls and take the fingers meant for them.
  GameObject* controlCanvas = AddControlCanvas(scene);
  AddGrenadeBadge(scene, controlCanvas);
  // The minimap belongs to the view in play: the pop-ups are drawn over it too.
  GameObject* minimap = AddMinimapFrame(scene);
  AddPausePanels(scene, gm, manager);
  GameObject* won = AddEndPanels(scene, gm, manager);
  AddMusic(scene, gm);
  scene.CreateObject("KeyPressPaused")->AddComponent<KeyPressPaused>();
  AddBackKey(scene, nullptr);
  FinalShotCamera& finalShot = AddPlayerView(scene, player, weapons, controlCanvas, hud, won);
  // The first mission's lessons, last on the HUD: over its counters, hidden with it.
  AddMissionTutorial(scene, hud, minimap, manager);
  // The final shot's bullet and its target fill the screen; the won panel keeps the HUD hidden.
  finalShot.hiddenDuringShot = {{.object = hud, .back = false},
                                {.object = controlCanvas},
                                {.object = minimap}};
  // Last of all, so each frame it shows where the controls left the player and the enemies
  // walked to in that same frame.
  auto* map = minimap->AddComponent<Minimap>();
  // The missions' soldiers stand 40 to 145 m from the start, most within 100: at that range the
  // first missions' fill the map without crowding, and only the farthest wait on its edge.
  map->range = 100.0f;
  map->dotSize = 12.0f;
}

}  // namespace scopeline::content
