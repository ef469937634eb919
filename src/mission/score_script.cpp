/*
 * Pays coins for kills and writes coin, kill and head-shot figures into text labels. The stored
 * balance is what the two components share: an award is written to the store at once, and both
 * read it back from there rather than from each other. The award component rereads it on every
 * update, while the statistics panel refreshes its labels only when one of its methods is called.
 * Each component publishes itself through a static instance pointer, which its type description
 * returns for calls by name.
 */
#include "mission/score_script.h"

#include <string>

#include "mission/fade_away.h"
#include "platform/engine/engine.h"
#include "state/counts.h"
#include "state/keys.h"
#include "state/mission_tally.h"

namespace scopeline {

// ---- ScoreScript ----

ScoreScript* ScoreScript::instance = nullptr;

const TypeInfo& ScoreScript::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("ScoreScript");
    t.Op("NewRandomObject", &ScoreScript::NewRandomObject)
        .Op("Coinsadd", &ScoreScript::Coinsadd)
        .Op("HeadShots", &ScoreScript::HeadShots)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}

// The mission tally starts again from empty here, while the coin balance carries on from the
// store.
void ScoreScript::Start() {
  instance = this;
  engine().State<MissionTally>() = {};
  score = engine().store().GetInt(keys::kScore);
  ShowScore();
}

void ScoreScript::OnDestroy() {
  // Clears the pointer only if it is still this object's: a successor that has already started
  // keeps its place.
  if (instance == this) instance = nullptr;
}

void ScoreScript::Update() {
  // Picks up balance changes made elsewhere. It also discards any change to score that was not
  // stored, so an award must reach the store before the next update.
  score = engine().store().GetInt(keys::kScore);
  ShowScore();
}

void ScoreScript::ShowScore() {
  if (textScore) textScore->text = std::to_string(score);
}

void ScoreScript::NewRandomObject() {
  if (scoreobjects.empty()) {
    // A scene without reward pop-ups still pays; it says once what is missing.
    if (!warned_) engine().Log("ScoreScript: no reward pop-ups (scoreobjects is empty)");
    warned_ = true;
  } else {
    // The upper bound is exclusive, so with 3 pop-ups r is 0, 1 or 2 and always a valid index.
    const int r = engine().RandomRange(0, static_cast<int>(scoreobjects.size()));
    // The previous pop-up is hidden before the new one shows, so the two don't overlap. The index
    // is a public field and is checked against the list before use.
    if (curentindex >= 0 && curentindex < static_cast<int>(scoreobjects.size()) &&
        scoreobjects[static_cast<size_t>(curentindex)]) {
      scoreobjects[static_cast<size_t>(curentindex)]->SetActive(false);
    }
    curentindex = r;
    ShowFeedback(scoreobjects[static_cast<size_t>(r)]);
  }
  Coinsadd();
}

void ScoreScript::Coinsadd() {
  const int a = engine().RandomRange(100, 200);
  // With a balance of 500 and a draw of 150, 650 is stored and the mission's own coins rise by
  // 150.
  score = AddToCount(score, a);
  MissionTally& tally = engine().State<MissionTally>();
  tally.coins = AddToCount(tally.coins, a);
  ShowScore();
  engine().store().SetInt(keys::kScore, score);
}

void ScoreScript::HeadShots() { ShowFeedback(HeadShot); }

void ScoreScript::ShowFeedback(GameObject* feedback) {
  if (!feedback) return;
  feedback->SetActive(true);
  // Shown again while still fading: the new kill gets its full time.
  if (auto* fade = feedback->GetComponent<FadeAway>()) fade->Restart();
}

// ---- Statistics ----

Statistics* Statistics::instance = nullptr;

const TypeInfo& Statistics::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Statistics");
    t.Op("CoinScore", &Statistics::CoinScore)
        .Op("Diamondsadd", &Statistics::Diamondsadd)
        .Op("killingEnemies", &Statistics::killingEnemies)
        .Op("Headshots", &Statistics::Headshots)
        .Op("TotalEnemies", &Statistics::TotalEnemies)
        .Op("ShowLifetime", &Statistics::ShowLifetime)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}

namespace {
void ShowAll(std::initializer_list<Text*> labels, int value) {
  const std::string text = std::to_string(value);
  // Labels are optional: a null one is skipped, so a panel may fill fewer slots than it has.
  for (Text* t : labels) {
    if (t) t->text = text;
  }
}
}  // namespace

void Statistics::Awake() {
  instance = this;
}

void Statistics::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Statistics::Start() {
  CoinScore();
  Diamondsadd();
}

void Statistics::OnEnable() {
  // Without the flag, the counts stay those this object has gathered itself.
  if (lifetime) ShowLifetime();
}

void Statistics::ShowLifetime() {
  const SettingsStore& store = engine().store();
  // The stored totals replace the running counts, so a later kill or head shot counts on from
  // them.
  KillEnemyCount = store.GetInt(keys::kNumberOfTheKilledEnemy);
  headshoottCount = store.GetInt(keys::kNumberOfHeadShots);
  missionsWon = store.GetInt(keys::kNumberOfMissionsWon);
  ShowAll({KilledEnemies, KilledEnemies1, KilledEnemies2}, KillEnemyCount);
  ShowAll({HeadShoots, HeadShoots1, HeadShoots2}, headshoottCount);
  ShowAll({MissionsWon}, missionsWon);
}

void Statistics::CoinScore() {
  myscore = engine().store().GetInt(keys::kScore);
  ShowAll({scores, scores1, scores2}, myscore);
}

void Statistics::Diamondsadd() {
  Dimaoondscore = AddToCount(Dimaoondscore, 1);
  engine().store().SetInt(keys::kDiamond, Dimaoondscore);
  dimaonds = engine().store().GetInt(keys::kDiamond);
}

void Statistics::killingEnemies() {
  KillEnemyCount = AddToCount(KillEnemyCount, 1);
  // Coins are read from the store, so an award shows here only if it was paid before this call.
  CoinScore();
  ShowAll({KilledEnemies, KilledEnemies1, KilledEnemies2}, KillEnemyCount);
}

void Statistics::Headshots() {
  headshoottCount = AddToCount(headshoottCount, 1);
  ShowAll({HeadShoots, HeadShoots1, HeadShoots2}, headshoottCount);
}

void Statistics::TotalEnemies() {
  ShowAll({TotalEnemiess, TotalEnemiess1, TotalEnemiess2}, TotalEnmiies);
}

}  // namespace scopeline
