/*
 * Hands the component classes of the mission code to the type registry in a single call. A class
 * can be named in the list only if its header is included above.
 */
#include "mission/types.h"

#include "mission/detect_enemy.h"
#include "mission/enemy_left.h"
#include "mission/fade_away.h"
#include "mission/final_shot_camera.h"
#include "mission/game_manager.h"
#include "mission/grenade_supply.h"
#include "mission/mission_controls.h"
#include "mission/mission_hud.h"
#include "mission/mission_kit_components.h"
#include "mission/mission_tutorial.h"
#include "mission/motion.h"
#include "mission/npc_vision.h"
#include "mission/score_script.h"

namespace scopeline {

// One header may bring several entries: score_script.h declares both ScoreScript and Statistics,
// and each is listed by itself.
void RegisterMissionTypes() {
  RegisterTypes<CameraRotator, WheelMover, Ponit, DetectEnemy, EnemyLeft, FadeAway, FinalShotCamera,
                GameManager, GrenadeSupply, MissionControls, MissionHud, MissionHitZone, MissionPlayer,
                MissionRagdoll, MissionTutorial,
                MissionSoldier, MissionWeapon, NPCVision, ScoreScript, Statistics>();
}

}  // namespace scopeline
