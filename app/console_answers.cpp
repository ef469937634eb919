/*
 * Answers the console's `print` commands from the state of the running game, and checks `expect`
 * lines against that same output. Answer finds the first word in a table, checks how many words
 * came with it, and calls the handler in that row, which appends finished lines or returns a
 * Failure. Expect goes the other way: it derives a query from the wanted line's first word, runs
 * it through Answer and compares whole lines. The exact wording and spacing of a printed line are
 * therefore what scripts depend on. Handlers read the engine at the moment of the call, so the
 * host must be open.
 */
#include "console_answers.h"

#include <algorithm>
#include <array>
#include <optional>

#include "mission/mission_tutorial.h"
#include "platform/engine/ui.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"
#include "platform/render/overlay.h"
#include "platform/render/text_layout.h"
#include "platform/store/settings_store.h"
#include "scene_names.h"
#include "state/display_settings.h"

namespace scopeline::sim {
namespace {

// A null `value` means the key has no entry. The type is printed as a word so that equal-looking
// values stay distinct: an int 1 gives "store k int 1", a float 1 gives "store k float 1". The
// last line takes whatever is left to be a string, so a type added to Value needs its own branch
// here, or std::get throws.
std::string StoreLine(const std::string& key, const SettingsStore::Value* value) {
  std::string line = "store " + key + " ";
  if (!value) return line + "none";
  if (const auto* i = std::get_if<int32_t>(value)) return line + "int " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(value)) return line + "float " + FormatNumber(*f);
  return line + "string " + Quote(std::get<std::string>(*value));
}

}  // namespace

// One kind of `print`: its name, the usage of the one word it takes after the name (none when it
// takes none), and what it prints.
struct Answers::Query {
  const char* name;
  // Being null or not also decides how many words Answer accepts: one in all when null, exactly
  // two otherwise.
  const char* usage;
  // Several rows may share a handler, which then tells them apart by what[0].
  Outcome (Answers::*answer)(const Words& what, Lines& lines) const;
};

const Answers::Query* Answers::FindQuery(const std::string& kind) {
  // Static, so the pointer handed out stays valid after the return. The size must equal the number
  // of rows: a larger one would leave rows with a null name, which the comparison below cannot
  // take.
  static constexpr std::array<Query, 19> kQueries = {{
      {"scene", nullptr, &Answers::Scene},
      {"clock", nullptr, &Answers::Clock},
      {"timescale", nullptr, &Answers::TimeScale},
      {"store", nullptr, &Answers::Store},
      {"key", "key KEY", &Answers::Key},
      {"active", nullptr, &Answers::Active},
      {"object", "object NAME", &Answers::Object},
      {"self", "self NAME", &Answers::Object},
      {"text", "text NAME", &Answers::Object},
      {"button", "button NAME", &Answers::Object},
      {"position", "position NAME", &Answers::Object},
      {"rect", "rect NAME", &Answers::Object},
      {"enemies", nullptr, &Answers::Enemies},
      {"player", nullptr, &Answers::Player},
      {"weapon", nullptr, &Answers::Weapon},
      {"notifications", nullptr, &Answers::Notifications},
      {"latin", nullptr, &Answers::Latin},
      {"tutorial", nullptr, &Answers::Tutorial},
      {"quality", nullptr, &Answers::Quality},
  }};
  for (const Query& q : kQueries) {
    if (kind == q.name) return &q;
  }
  return nullptr;
}

Outcome Answers::Answer(const Words& what, Lines& lines) const {
  if (what.empty()) return Failure{2, "usage: print WHAT"};
  const std::string& kind = what[0];
  const Query* query = FindQuery(kind);
  // A query that takes no word, given one, is no query at all.
  if (!query || (!query->usage && what.size() != 1)) return Failure{2, "cannot print " + kind};
  // Handlers of such queries read what[1] unchecked and rely on this test. Both `print key` and
  // `print key a b` end here with "usage: print key KEY".
  if (query->usage && what.size() != 2) {
    return Failure{2, std::string("usage: print ") + query->usage};
  }
  return (this->*query->answer)(what, lines);
}

Outcome Answers::Scene(const Words&, Lines& lines) const {
  // Qualified because inside this class plain `Scene` names the handler.
  const scopeline::Scene* s = engine().activeScene();
  lines.push_back("scene " + (s ? s->name() : std::string()));
  return std::nullopt;
}

Outcome Answers::Clock(const Words&, Lines& lines) const {
  lines.push_back("clock " + engine().clock().Now().ToString());
  return std::nullopt;
}

Outcome Answers::TimeScale(const Words&, Lines& lines) const {
  lines.push_back("timescale " + FormatNumber(engine().timeScale()));
  return std::nullopt;
}

Outcome Answers::Store(const Words&, Lines& lines) const {
  for (const auto& e : engine().store().Entries())
    lines.push_back(StoreLine(e.key, &e.value));
  return std::nullopt;
}

// A key that is not stored is an answer, "store KEY none", and not a failure, so a script can
// check for absence. The value is copied out of the loop because StoreLine needs it afterwards.
Outcome Answers::Key(const Words& what, Lines& lines) const {
  std::optional<SettingsStore::Value> value;
  for (const auto& e : engine().store().Entries()) {
    if (e.key == what[1]) value = e.value;
  }
  lines.push_back(StoreLine(what[1], value ? &*value : nullptr));
  return std::nullopt;
}

Outcome Answers::Active(const Words&, Lines& lines) const {
  engine().ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy()) lines.push_back("active " + PathOf(engine(), o));
    return true;
  });
  return std::nullopt;
}

Outcome Answers::Tutorial(const Words&, Lines& lines) const {
  // The lesson the first mission shows now: "tutorial look|zoom|breath|fire", or "none".
  MissionTutorial::Step shown = MissionTutorial::Step::kDone;
  engine().ForEachObject([&](GameObject& o) {
    const auto* lessons = o.GetComponent<MissionTutorial>();
    if (lessons && o.activeInHierarchy()) shown = lessons->shown();
    // kDone serves both as the starting value and as the sign to go on looking. The walk ends at
    // the first active object with an unfinished lesson; if there is none, the name of kDone is
    // printed.
    return shown == MissionTutorial::Step::kDone;
  });
  lines.push_back("tutorial " + std::string(MissionTutorial::NameOf(shown)));
  return std::nullopt;
}

Outcome Answers::Quality(const Words&, Lines& lines) const {
  // The quality the world is drawn at now: "quality low|medium|high".
  lines.push_back("quality " + std::string(NameOf(engine().graphicsQuality())));
  return std::nullopt;
}

Outcome Answers::Latin(const Words&, Lines& lines) const {
  // What a player reads on the screen now: the texts active in the hierarchy, as shown.
  bool any = false;
  engine().ForEachObject([&](GameObject& o) {
    const Text* t = o.GetComponent<Text>();
    if (!t || !t->enabled() || !o.activeInHierarchy()) return true;
    // Tags go before the letter test, since the letters of a tag such as <b> would otherwise make
    // any text count as Latin.
    const std::string shown = render::StripTags(render::ShownText(engine(), *t));
    // Plain ASCII ranges, independent of the locale: the bytes of accented or other non-ASCII
    // letters in UTF-8 never match.
    const bool latin = std::any_of(shown.begin(), shown.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (latin) lines.push_back("latin " + PathOf(engine(), o) + " " + Quote(shown));
    any = any || latin;
    return true;
  });
  if (!any) lines.push_back("latin none");
  return std::nullopt;
}

// Finds the object before looking at the kind, so an unknown name fails alike for all of them. The
// lines carry the result of PathOf and not the name as typed, and that is the text Expect compares
// with.
Outcome Answers::Object(const Words& what, Lines& lines) const {
  const std::string& kind = what[0];
  const std::string& name = what[1];
  GameObject* o = ResolveName(engine(), name);
  if (!o) return Failure{2, "no object named " + name};
  const std::string path = PathOf(engine(), *o);
  if (kind == "object") {
    lines.push_back("object " + path + (o->activeInHierarchy() ? " active" : " inactive"));
  } else if (kind == "self") {
    lines.push_back("self " + path + (o->activeSelf() ? " on" : " off"));
  } else if (kind == "text") {
    const Text* t = o->GetComponent<Text>();
    if (!t) return Failure{2, name + " has no text"};
    // Tags are not stripped here, unlike in Latin.
    lines.push_back("text " + path + " " + Quote(render::ShownText(engine(), *t)));
  } else if (kind == "button") {
    const Button* b = o->GetComponent<Button>();
    if (!b) return Failure{2, name + " is not a button"};
    lines.push_back("button " + path + (b->interactable ? " interactable" : " locked"));
  } else if (kind == "rect") {
    const std::optional<render::Rect> r = render::ElementRect(*o);
    if (!r) return Failure{2, name + " is not an interface element"};
    lines.push_back("rect " + path + " " + FormatNumber(r->x) + " " + FormatNumber(r->y) + " " +
                    FormatNumber(r->w) + " " + FormatNumber(r->h));
  } else {
    // Reached by `position`, and by any kind added to the table for this handler without a branch
    // of its own above.
    const Vec3 p = o->transform.position();
    lines.push_back("position " + path + " " + FormatNumber(p.x) + " " + FormatNumber(p.y) + " " +
                    FormatNumber(p.z));
  }
  return std::nullopt;
}

Outcome Answers::Enemies(const Words&, Lines& lines) const {
  for (const GameObject* enemy : MissionEnemies(engine())) {
    const auto* ragdoll = enemy->GetComponent<DamageReceiver>();
    const auto* soldier = enemy->GetComponent<SimpleEnemy>();
    // The ragdoll's state wins when both components are present. Without a DamageReceiver the
    // object must have a SimpleEnemy, as `soldier` is used unchecked.
    const bool dead = ragdoll ? ragdoll->isDead() : soldier->isDead();
    lines.push_back("enemy " + enemy->name + (ragdoll ? " ragdoll" : " simple") +
                    (dead ? " dead" : " alive"));
  }
  return std::nullopt;
}

Outcome Answers::Player(const Words&, Lines& lines) const {
  const FpsPlayer* player = FpsPlayer::instance;
  if (!player) return Failure{2, "there is no player in this scene"};
  lines.push_back("player hp " + FormatNumber(player->hitPoints) +
                  (player->isZoomed() ? " zoomed" : " unzoomed"));
  return std::nullopt;
}

// Having no player is a failure, but a player with no current weapon is a normal answer, "weapon
// none".
Outcome Answers::Weapon(const Words&, Lines& lines) const {
  const FpsPlayer* player = FpsPlayer::instance;
  if (!player) return Failure{2, "there is no player in this scene"};
  const FpsWeapon* weapon = player->CurrentWeapon();
  lines.push_back("weapon " + (weapon ? weapon->weaponName : std::string("none")));
  return std::nullopt;
}

Outcome Answers::Notifications(const Words&, Lines& lines) const {
  for (const NotificationRecord& r : host_.notifications().Notifications()) {
    lines.push_back("notification " + std::to_string(r.id) + " " +
                    std::string(NotificationStateName(r.state)) + " " +
                    Quote(r.notification.title) + " " + Quote(r.notification.text) + " " +
                    r.notification.fireTime.ToString());
  }
  return std::nullopt;
}

// Status 2 means the question could not be asked (a bad quote, too few words, a query that
// failed); status 1 means it was answered and no line matched.
Outcome Answers::Expect(const std::string& wanted) const {
  std::string error;
  const auto words = SplitWords(wanted, error);
  if (!words) return Failure{2, error};
  if (words->size() < 2) return Failure{2, "expect wants a line that print gives"};
  // The printed line starts with the word of its print command; `store KEY ...` is `print key`.
  Words query;
  const std::string& kind = (*words)[0];
  if (kind == "enemy") {
    query = {"enemies"};
  } else if (kind == "player") {
    query = {"player"};
  } else if (kind == "weapon") {
    query = {"weapon"};
  } else if (kind == "notification") {
    query = {"notifications"};
  } else if (kind == "scene" || kind == "timescale" || kind == "clock" || kind == "quality") {
    query = {kind};
  } else if (kind == "store") {
    // For example, `store score int 5` runs `print key score`, whose single line is then compared
    // whole, type and value included.
    query = {"key", (*words)[1]};
  } else if (kind == "active") {
    query = {"active"};
  } else {
    query = {kind, (*words)[1]};
  }
  Lines got;
  if (auto f = Answer(query, got)) return f;
  // A name with spaces is written in quotes in the script but printed as it is.
  std::string plain = wanted;
  // Only a quoted word can contain a space. For `object "Main Menu" active`, `plain` starts as
  // `object Main Menu`, `rest` is the index of the closing quote, and adding what follows it gives
  // `object Main Menu active`.
  if ((*words)[1].find(' ') != std::string::npos) {
    plain = kind + " " + (*words)[1];
    const size_t rest = wanted.find('"', wanted.find('"') + 1);
    plain += wanted.substr(rest + 1);
  }
  // One matching line is enough, wherever it stands, so a query with many lines such as `enemies`
  // can be checked one enemy at a time.
  for (const std::string& g : got) {
    if (g == wanted || g == plain) return std::nullopt;
  }
  // The first active object would say nothing about the missing one, so it is left out of the
  // message.
  if (kind == "active") return Failure{1, "wanted " + wanted + " got no such active object"};
  return Failure{1, "wanted " + wanted + " got " + (got.empty() ? std::string() : got[0])};
}

}  // namespace scopeline::sim
