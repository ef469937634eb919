/*
 * Plays the game-services platform inside the engine. A report goes to the observer, is checked,
 * and once the player is signed in is merged into the records; a change is then saved, shown on
 * any open screen and answered in a later frame. Signing in is what opens the records to reports
 * and the screens to their rows, and nothing here signs the player out again. Work that needs the
 * sandbox later is tied to `posts_`, while plain answers carry all they need and do not depend on
 * it.
 */
#include "platform/games/sandbox_game_services.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/games/game_services_screen.h"
#include "platform/i18n/localizer.h"

namespace scopeline {
using games_internal::FormatNumber;
using games_internal::IdProblem;
using games_internal::Printable;

namespace {

constexpr double kUnlocked = 100.0;

// Only 1 takes the singular, so an empty catalogue reads "0 achievements".
std::string Count(size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

// The empty path leaves `file_` empty, so IsPersistent is false and Save returns at once.
std::unique_ptr<GameServicesClient> GameServicesClient::MakeDefault(Engine& engine) {
  return std::make_unique<SandboxGameServices>(engine, std::filesystem::path());
}

SandboxGameServices::SandboxGameServices(Engine& engine, std::filesystem::path saveFolder)
    : engine_(engine), posts_(engine) {
  if (saveFolder.empty()) return;
  file_ = saveFolder / kFileName;
  games_internal::LoadOutcome loaded = games_internal::LoadRecords(file_);
  records_ = std::move(loaded.records);
  writable_ = loaded.writable;
  // Logged as a problem because debug logging is still off while the constructor runs.
  if (!loaded.message.empty()) LogProblem(loaded.message);
}

SandboxGameServices::~SandboxGameServices() = default;

// Adds the "GameServices: " prefix itself, whereas LogProblem writes its line as given and its
// callers must supply the prefix.
void SandboxGameServices::Debug(const std::string& line) const {
  if (debug_) engine_.Log("GameServices: " + line);
}

void SandboxGameServices::LogProblem(const std::string& line) const {
  engine_.Log(line);
}

// The posted function holds the callback and the outcome but not `this`, so it can still run after
// the sandbox is gone. An empty callback posts nothing.
void SandboxGameServices::Answer(Callback done, bool ok) {
  if (done) engine_.Post([done = std::move(done), ok] { done(ok); });
}

// ---- catalogue ----

void SandboxGameServices::SetCatalogue(std::vector<Entry> entries) {
  std::vector<Entry> kept;
  for (Entry& e : entries) {
    std::optional<std::string> problem = IdProblem(e.id);
    // Compared by id alone, whatever the kind: an achievement and a leaderboard cannot share an
    // id, and the one listed first stays.
    if (!problem &&
        std::any_of(kept.begin(), kept.end(), [&](const Entry& k) { return k.id == e.id; })) {
      problem = "it is listed twice";
    }
    if (problem) {
      LogProblem("GameServices: refused catalogue entry '" + Printable(e.id) + "': " + *problem);
      continue;
    }
    if (e.title.empty()) e.title = e.id;
    kept.push_back(std::move(e));
  }
  catalogue_ = std::move(kept);
  const auto achievements =
      static_cast<size_t>(std::count_if(catalogue_.begin(), catalogue_.end(), [](const Entry& e) {
        return e.kind == Entry::Kind::kAchievement;
      }));
  Debug("catalogue of " + Count(achievements, "achievement", "achievements") + " and " +
        Count(catalogue_.size() - achievements, "leaderboard", "leaderboards"));
  RefreshScreens();
}

// The pointer leads into `catalogue_` and is good only until the next SetCatalogue.
const GameServicesClient::Entry* SandboxGameServices::FindEntry(std::string_view id,
                                                                Entry::Kind kind) const {
  for (const Entry& e : catalogue_) {
    if (e.id == id && e.kind == kind) return &e;
  }
  return nullptr;
}

// Only a remark for the log, with its own leading space; a report outside the catalogue is still
// recorded. An id listed under the other kind gets the remark too.
std::string SandboxGameServices::Note(std::string_view id, Entry::Kind kind) const {
  return FindEntry(id, kind) ? "" : " (not in the catalogue)";
}

// ---- signing in ----

void SandboxGameServices::Activate() {
  active_ = true;
  Debug("activated");
}

// Two functions each hold their own copy of `done`: one for the answer, one for a sandbox that
// goes first. The answer moves its copy onward, so the other must not rely on it.
void SandboxGameServices::Authenticate(Callback done) {
  Debug("signing in");
  // The worker only stands for the platform's round trip; the answer is decided on the game
  // thread when it arrives, with the network as it is then.
  engine_.Async(
      posts_, kSignInSeconds,
      [this, done]() mutable -> std::function<void()> {
        return [this, done = std::move(done)] {
          // Runs before the callback, which therefore already sees IsAuthenticated() as true after
          // a success.
          const bool ok = FinishSignIn();
          if (done) done(ok);
        };
      },
      [done] {
        if (done) done(false);  // the sandbox went before the answer
      });
}

bool SandboxGameServices::FinishSignIn() {
  // Tested before the network: with two sign-ins under way, the second succeeds after the first
  // even if the network has dropped in between.
  if (authenticated_) {
    Debug("already signed in");
    return true;
  }
  if (engine_.reachability() == NetworkReachability::kNotReachable) {
    Debug("sign-in failed: no network");
    return false;
  }
  authenticated_ = true;
  Debug("signed in");
  RefreshScreens();
  return true;
}

// ---- reports ----

void SandboxGameServices::ReportProgress(std::string_view achievementId, double progress,
                                         Callback done) {
  // Comes before every check, so the observer gets the values exactly as the game passed them,
  // including an invalid id or a progress of NaN.
  if (observer_) observer_->OnAchievementReported(achievementId, progress);
  const std::string id(achievementId);
  const std::string shown = FormatNumber(progress);
  if (auto problem = IdProblem(id)) {
    LogProblem("GameServices: refused progress " + shown + " for achievement '" + Printable(id) +
               "': " + *problem);
    return Answer(std::move(done), false);
  }
  const std::string note = Note(id, Entry::Kind::kAchievement);
  // Checked before the sign-in, so a bad value is logged as a problem even while signed out;
  // merely being signed out is a debug line.
  if (!std::isfinite(progress) || progress < 0.0) {
    LogProblem("GameServices: refused progress " + shown + " for achievement " + id + note +
               ": progress is a finite number from 0 up");
    return Answer(std::move(done), false);
  }
  if (!authenticated_) {
    Debug("achievement " + id + " progress " + shown + " not recorded: not signed in" + note);
    return Answer(std::move(done), false);
  }

  auto [it, added] = records_.achievements.try_emplace(id, progress);
  // -1 stands for "nothing yet" and lies below every accepted progress, so a first report of 0
  // still counts as a change and is saved. Traced: 40 is stored, 30 is kept at 40, 100 logs
  // "unlocked", 120 is stored with a plain progress line because 100 was reached before, and
  // another 100 logs "already unlocked".
  const double before = added ? -1.0 : it->second;
  if (!added && progress <= before) {
    Debug(before >= kUnlocked ? "achievement " + id + " already unlocked" + note
                              : "achievement " + id + " progress " + shown + " kept at " +
                                    FormatNumber(before) + note);
    // A report that changes nothing still succeeds, but skips the save and the refresh.
    return Answer(std::move(done), true);
  }
  it->second = progress;
  // The answer below is true even when this save fails, since the records in memory already hold
  // the change.
  Save();
  Debug(progress >= kUnlocked && before < kUnlocked
            ? "achievement " + id + " unlocked" + note
            : "achievement " + id + " progress " + shown + note);
  RefreshScreens();
  Answer(std::move(done), true);
}

void SandboxGameServices::ReportScore(int64_t score, std::string_view leaderboardId,
                                      Callback done) {
  if (observer_) observer_->OnScoreReported(leaderboardId, score);
  const std::string id(leaderboardId);
  const std::string shown = std::to_string(score);
  if (auto problem = IdProblem(id)) {
    LogProblem("GameServices: refused score " + shown + " for leaderboard '" + Printable(id) +
               "': " + *problem);
    return Answer(std::move(done), false);
  }
  const std::string note = Note(id, Entry::Kind::kLeaderboard);
  if (!authenticated_) {
    Debug("leaderboard " + id + " score " + shown + " not recorded: not signed in" + note);
    return Answer(std::move(done), false);
  }

  auto [it, added] = records_.leaderboards.try_emplace(id, score);
  // Any int64_t may be a real score, negative ones included, so `added` and not a special value
  // tells a first report apart. A first -5 is stored; after a best of 10, another 10 is kept and
  // 11 is a new best.
  if (!added && score <= it->second) {
    Debug("leaderboard " + id + " score " + shown + " kept best " + std::to_string(it->second) +
          note);
    return Answer(std::move(done), true);
  }
  it->second = score;
  Save();
  Debug("leaderboard " + id + " score " + shown + " is a new best" + note);
  RefreshScreens();
  Answer(std::move(done), true);
}

// Writes the complete records each time, so the first save that works again also carries the
// changes made while saving failed. `saveFailing_` limits the log to turning points: two failures
// followed by a success give one "could not save" and one "works again".
void SandboxGameServices::Save() {
  if (!IsPersistent()) return;
  std::string error;
  if (games_internal::SaveRecords(file_, records_, error)) {
    if (std::exchange(saveFailing_, false))
      LogProblem("GameServices: saving " + file_.string() + " works again");
    return;
  }
  // Said once, not at every report, while the folder stays unwritable.
  if (!std::exchange(saveFailing_, true)) {
    LogProblem("GameServices: could not save " + file_.string() + " (" + error +
               "); keeping achievements and scores in memory until saving works again");
  }
}

// nullopt means nothing was ever recorded, which differs from a recorded 0. The map's transparent
// comparison lets the view be looked up without building a string.
std::optional<double> SandboxGameServices::Progress(std::string_view achievementId) const {
  auto it = records_.achievements.find(achievementId);
  if (it == records_.achievements.end()) return std::nullopt;
  return it->second;
}

// An unknown id counts as 0 and so as locked.
bool SandboxGameServices::IsUnlocked(std::string_view achievementId) const {
  return Progress(achievementId).value_or(0.0) >= kUnlocked;
}

std::optional<int64_t> SandboxGameServices::BestScore(std::string_view leaderboardId) const {
  auto it = records_.leaderboards.find(leaderboardId);
  if (it == records_.leaderboards.end()) return std::nullopt;
  return it->second;
}

// ---- screens ----

void SandboxGameServices::ShowAchievementsUI() {
  ShowScreen(ScreenKind::kAchievements);
}

void SandboxGameServices::ShowLeaderboardUI() {
  ShowScreen(ScreenKind::kLeaderboard);
}

void SandboxGameServices::ShowScreen(ScreenKind kind) {
  const bool achievements = kind == ScreenKind::kAchievements;
  ComponentRef& ref = achievements ? achievementsScreen_ : leaderboardScreen_;
  const std::string what = achievements ? "achievements screen" : "leaderboard screen";
  // If Get gives null, the cast gives null as well, and a new screen is opened below.
  if (auto* open = dynamic_cast<GameServicesScreen*>(ref.Get(engine_))) {
    open->gameObject().SetActive(true);
    Fill(*open, kind);
    Debug(what + " already open");
    return;
  }
  GameServicesScreen& screen = games_internal::OpenScreen(
      engine_,
      std::string(achievements ? kGameServicesAchievementsScreen : kGameServicesLeaderboardScreen));
  // The screen may outlive the sandbox and this function uses `this`, hence the guard through
  // `posts_`. `what` is a local and is captured by copy.
  screen.onClose = engine_.Guarded(posts_, [this, what] { Debug(what + " closed"); });
  // `ref` is a reference to the member for this kind, so this is what lets later calls and
  // RefreshScreens find the screen.
  ref = &screen;
  Fill(screen, kind);
  Debug(what + " shown");
}

// Called after a new catalogue, a sign-in or a changed record. It updates screens that are open
// and opens none.
void SandboxGameServices::RefreshScreens() {
  if (auto* s = dynamic_cast<GameServicesScreen*>(achievementsScreen_.Get(engine_)))
    Fill(*s, ScreenKind::kAchievements);
  if (auto* s = dynamic_cast<GameServicesScreen*>(leaderboardScreen_.Get(engine_)))
    Fill(*s, ScreenKind::kLeaderboard);
}

namespace {

// The platform's screens speak the player's language: the game's term tables carry their words
// ("GameServices...."), and each entry's title under "GameServices.Entry.ID". Without a term (or
// without a localizer) the English words stand.
class ScreenWords {
 public:
  explicit ScreenWords(Engine& engine) : localizer_(engine.FindService<Localizer>()) {}
  bool rightToLeft() const {
    return localizer_ && localizer_->IsRightToLeft(localizer_->CurrentLanguage());
  }
  // English and translated texts pass through the same placeholder step: "{0} of {1} earned" with
  // 2 and 10 becomes "2 of 10 earned". `values` holds views, often of temporaries that live only
  // until the calling expression ends, so they must not be stored.
  std::string operator()(const std::string& term, std::string_view english,
                         std::initializer_list<std::string_view> values = {}) const {
    std::string text(english);
    // Asks Knows first, so a missing term keeps the English text.
    if (localizer_ && localizer_->Knows(term)) text = localizer_->Translate(term);
    return FillPlaceholders(text, values);
  }
  // "TITLE — STATE" in reading order: a right-to-left line comes in visual order, so its first
  // part stands at the right.
  std::string Row(const std::string& title, const std::string& state) const {
    return rightToLeft() ? state + " — " + title : title + " — " + state;
  }

 private:
  Localizer* localizer_;
};

}  // namespace

void SandboxGameServices::Fill(GameServicesScreen& screen, ScreenKind kind) const {
  // Made anew for each fill, so the localizer and its current language are looked up every time.
  const ScreenWords words(engine_);
  games_internal::ScreenContent content;
  const bool achievements = kind == ScreenKind::kAchievements;
  content.title = achievements ? words("GameServices.Achievements", "Achievements")
                               : words("GameServices.Leaderboards", "Leaderboards");
  content.close = words("GameServices.Close", "Close");
  // The rows stay empty here, so FillScreen also clears any that the list still shows.
  if (!authenticated_) {
    content.status =
        achievements
            ? words("GameServices.NotSignedIn.Achievements",
                    "Not signed in — sign in to see your achievements")
            : words("GameServices.NotSignedIn.Leaderboards",
                    "Not signed in — sign in to see your leaderboards");
    games_internal::FillScreen(screen, content);
    return;
  }
  const Entry::Kind wanted = achievements ? Entry::Kind::kAchievement : Entry::Kind::kLeaderboard;
  size_t listed = 0;
  size_t earned = 0;
  // Rows follow the catalogue's order. Records for ids outside it are kept and saved but get no
  // row.
  for (const Entry& e : catalogue_) {
    if (e.kind != wanted) continue;
    ++listed;
    const std::string title = words("GameServices.Entry." + e.id, e.title);
    std::string state;
    if (achievements) {
      const double progress = Progress(e.id).value_or(0.0);
      if (progress >= kUnlocked) {
        ++earned;
        state = words("GameServices.Earned", "earned");
      } else if (progress > 0.0) {
        // Rounded down so that an unearned achievement does not read as complete: 99.99999 would
        // be formatted as "100", but its floor gives "99". A progress of 0.4 shows as 0%.
        state = words("GameServices.NotEarnedYet", "not earned ({0}%)",
                      {FormatNumber(std::floor(progress))});
      } else {
        state = words("GameServices.NotEarned", "not earned");
      }
    } else {
      // Kept optional because 0 or a negative number can be a real best score.
      const std::optional<int64_t> best = BestScore(e.id);
      state = best ? words("GameServices.Best", "best {0}", {std::to_string(*best)})
                   : words("GameServices.NoScore", "no score yet");
    }
    // The id names the row object, which lets the next fill find and reuse it.
    content.rows.push_back({e.id, words.Row(title, state)});
  }
  // Counts entries of this screen's kind only, so a game with achievements but no leaderboards
  // gets this message on the leaderboard screen.
  if (listed == 0) {
    content.status = achievements
                         ? words("GameServices.NoAchievements", "This game lists no achievements")
                         : words("GameServices.NoLeaderboards", "This game lists no leaderboards");
  } else if (achievements) {
    content.status = words("GameServices.EarnedOf", "{0} of {1} earned",
                           {std::to_string(earned), std::to_string(listed)});
  } else {
    content.status = words("GameServices.BestScores", "Your best scores");
  }
  games_internal::FillScreen(screen, content);
}

}  // namespace scopeline
