// Achievement and leaderboard reports, and the catalogue they are listed against.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "games_test_util.h"

namespace scopeline {
namespace {
using testing::Answers;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::InSequence;
using ::testing::IsEmpty;
using testing::LogCapture;
using ::testing::NanSensitiveDoubleEq;
using testing::Settle;
using testing::SignIn;
using ::testing::SizeIs;
using ::testing::StrictMock;
using Kind = GameServicesEntry::Kind;

// Sends reports into the sandbox and checks the three places where they show: the observer, told
// during the call itself; the answer callback, run in a later frame; and the records, changed at
// once if the player is signed in. The mock takes the observer's calls, Answers takes the
// callbacks, and Progress, IsUnlocked and BestScore read the records. The fixture's mock is
// strict, so a call nobody expected fails the test and expectations must be set before the
// reports. The sandboxes have no save folder, so no record outlives its test.
class MockObserver : public GameServicesObserver {
 public:
  MOCK_METHOD(void, OnAchievementReported, (std::string_view id, double progress), (override));
  MOCK_METHOD(void, OnScoreReported, (std::string_view id, int64_t score), (override));
};

// The order of the members matters. The sandbox is given the engine and a pointer to the observer,
// so both are declared before it and destroyed after it; the log comes before the engine for the
// same reason.
class ReportTest : public ::testing::Test {
 protected:
  ReportTest() {
    engine.AddObserver(&log);
    sandbox.SetObserver(&observer);
    // IdsOutsideTheCatalogueAreKept relies on achievement_secret and weekly_kills being absent
    // from this list; adding them here would leave that test checking nothing of its own.
    sandbox.SetCatalogue({{"achievement_first_blood", "First Blood", Kind::kAchievement},
                          {"achievement_buy_m24", "Long Reach", Kind::kAchievement},
                          {"lifetime_kills", "Lifetime kills", Kind::kLeaderboard}});
  }
  LogCapture log;
  Engine engine;
  StrictMock<MockObserver> observer;
  SandboxGameServices sandbox{engine, {}};
};

TEST_F(ReportTest, SignedOutReportsReachTheObserverButAreNotKept) {
  {
    // Ties the expectations of this block to the order they are written in, across both methods:
    // achievement, score, achievement.
    InSequence order;
    EXPECT_CALL(observer, OnAchievementReported("achievement_first_blood", 100.0));
    EXPECT_CALL(observer, OnScoreReported("lifetime_kills", 42));
    EXPECT_CALL(observer, OnAchievementReported("achievement_buy_m24", 50.0));
  }
  Answers answers(engine);
  const uint64_t askedAt = engine.frameCount();
  sandbox.ReportProgress("achievement_first_blood", 100.0, answers.Callback());
  sandbox.ReportScore(42, "lifetime_kills", answers.Callback());
  // An empty callback is allowed. This report reaches the observer but gets no answer, so three
  // reports give two answers below.
  sandbox.ReportProgress("achievement_buy_m24", 50.0, {});
  ::testing::Mock::VerifyAndClearExpectations(&observer);  // told at once, not later
  EXPECT_THAT(answers.calls, IsEmpty());

  Settle(engine);
  ASSERT_THAT(answers.calls, SizeIs(2));
  for (const Answers::Call& call : answers.calls) {
    EXPECT_FALSE(call.ok);
    // Strictly greater: an answer given inside the report call would carry the frame number
    // askedAt itself.
    EXPECT_GT(call.frame, askedAt);
    EXPECT_EQ(call.thread, std::this_thread::get_id());
  }
  // A signed-out report leaves no value at all, which is not the same as a stored 0.
  EXPECT_FALSE(sandbox.Progress("achievement_first_blood"));
  EXPECT_FALSE(sandbox.IsUnlocked("achievement_first_blood"));
  EXPECT_FALSE(sandbox.Progress("achievement_buy_m24"));
  EXPECT_FALSE(sandbox.BestScore("lifetime_kills"));
  EXPECT_THAT(log.lines, IsEmpty());  // nothing wrong, and debug logging is off
}

TEST_F(ReportTest, SignedInReportsAreKeptAndConfirmedInALaterFrame) {
  // Done before the expectations are set. Sign-in tells the observer nothing, or the strict mock
  // would fail the test here.
  SignIn(engine, sandbox);
  EXPECT_CALL(observer, OnAchievementReported("achievement_first_blood", 100.0));
  EXPECT_CALL(observer, OnScoreReported("lifetime_kills", 42));
  Answers answers(engine);
  const uint64_t askedAt = engine.frameCount();
  sandbox.ReportProgress("achievement_first_blood", 100.0, answers.Callback());
  sandbox.ReportScore(42, "lifetime_kills", answers.Callback());
  // Kept at once; the platform's answer comes later.
  EXPECT_TRUE(sandbox.IsUnlocked("achievement_first_blood"));
  EXPECT_EQ(sandbox.BestScore("lifetime_kills"), 42);
  EXPECT_THAT(answers.calls, IsEmpty());

  engine.Frame();
  ASSERT_THAT(answers.calls, SizeIs(2));
  for (const Answers::Call& call : answers.calls) {
    EXPECT_TRUE(call.ok);
    EXPECT_GT(call.frame, askedAt);
    EXPECT_EQ(call.thread, std::this_thread::get_id());
  }
  // A second more of frames shows that a callback runs once and is not called again later.
  Settle(engine);
  EXPECT_THAT(answers.calls, SizeIs(2));
}

TEST_F(ReportTest, ProgressKeepsTheHighestAndUnlocksAtOneHundred) {
  struct Case {
    const char* name;
    std::vector<double> reports;
    double kept;
    bool unlocked;
  };
  // 99.99 is not rounded up to an unlock. 150 is stored as it is rather than cut to 100, so the
  // 100 after it counts as lower and changes nothing.
  const Case cases[] = {
      {"rises", {10.0, 40.0}, 40.0, false},
      {"never falls", {40.0, 20.0, 0.0}, 40.0, false},
      {"just short", {99.99}, 99.99, false},
      {"complete", {25.0, 100.0}, 100.0, true},
      {"stays unlocked", {100.0, 30.0}, 100.0, true},
      {"over one hundred", {150.0, 100.0}, 150.0, true},
      {"started at nothing", {0.0}, 0.0, false},
  };
  // Relaxes the strict mock for achievement reports only; a score reaching the observer would
  // still fail the test.
  EXPECT_CALL(observer, OnAchievementReported).Times(::testing::AnyNumber());
  SignIn(engine, sandbox);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's index gives each row an id of its own, the first being achievement_0. With a
    // shared id the 100 of one row would remain the highest in the next. The subtraction needs c
    // to be a reference into the array; on a copy it would have no meaning.
    const std::string id = std::string("achievement_") + std::to_string(&c - cases);
    Answers answers(engine);
    for (double p : c.reports)
      sandbox.ReportProgress(id, p, answers.Callback());
    engine.Frame();
    EXPECT_THAT(answers.calls, SizeIs(c.reports.size()));
    for (const Answers::Call& call : answers.calls)
      EXPECT_TRUE(call.ok);  // a lower report is accepted; it just changes nothing
    // An id without a record gives an empty result, so the row that reports just 0 passes only if
    // that 0 was stored.
    EXPECT_EQ(sandbox.Progress(id), c.kept);
    EXPECT_EQ(sandbox.IsUnlocked(id), c.unlocked);
  }
}

TEST_F(ReportTest, LeaderboardKeepsTheBestScore) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    const char* name;
    std::vector<int64_t> scores;
    int64_t best;
  };
  // -10, -5, -7 must give -5, which fails if the best starts from 0 instead of the first score. In
  // the last row kMax comes after kMin, where comparing by subtraction would overflow.
  const Case cases[] = {
      {"rises", {10, 30}, 30},           {"never falls", {30, 5, 29}, 30},    {"zero", {0}, 0},
      {"below zero", {-10, -5, -7}, -5}, {"extremes", {kMin, kMax, 0}, kMax},
  };
  EXPECT_CALL(observer, OnScoreReported).Times(::testing::AnyNumber());
  SignIn(engine, sandbox);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::string("board_") + std::to_string(&c - cases);
    for (int64_t s : c.scores)
      sandbox.ReportScore(s, id, {});
    EXPECT_EQ(sandbox.BestScore(id), c.best);
  }
}

TEST_F(ReportTest, BadReportsAreRefusedWithAClearLineAndLoseNothing) {
  struct Case {
    const char* name;
    bool score;  // a leaderboard report (of 7) rather than progress
    std::string id;
    double progress;
    // Looked for as a part of the log line, so a row may give the whole line or only the piece
    // that matters to it.
    const char* says;
  };
  // 129 letters is one past the limit of 128. The rows with a bad number use achievement_buy_m24,
  // which has no record, because the loop also checks that nothing is stored under the row's id;
  // achievement_first_blood, with its 30, would fail that.
  const Case cases[] = {
      {"empty id", false, "", 50.0,
       "GameServices: refused progress 50 for achievement '': an id cannot be empty"},
      {"id with a space", false, "first blood", 50.0, "an id is made of letters"},
      {"id with a line break", false, "first\nblood", 50.0, "achievement 'first?blood'"},
      {"id too long", false, std::string(129, 'a'), 50.0, "at most 128 characters"},
      {"not a number", false, "achievement_buy_m24", std::nan(""),
       "GameServices: refused progress nan for achievement achievement_buy_m24: progress is a "
       "finite number from 0 up"},
      {"infinite", false, "achievement_buy_m24", std::numeric_limits<double>::infinity(),
       "refused progress inf"},
      {"below zero", false, "achievement_buy_m24", -1.0, "refused progress -1"},
      {"score with an empty id", true, "", 0.0,
       "GameServices: refused score 7 for leaderboard '': an id cannot be empty"},
      {"score with a bad id", true, "kills/all", 0.0, "leaderboard 'kills/all': an id is made of"},
  };
  // Lets the two good reports below through. Clearing the mock afterwards ends this leave, so
  // inside the loop a row must cause exactly one observer call.
  EXPECT_CALL(observer, OnAchievementReported).Times(::testing::AnyNumber());
  EXPECT_CALL(observer, OnScoreReported).Times(::testing::AnyNumber());
  SignIn(engine, sandbox);
  // These give a refused report something to spoil: 30 and 12 are checked again after each row.
  sandbox.ReportProgress("achievement_first_blood", 30.0, {});
  sandbox.ReportScore(12, "lifetime_kills", {});
  ::testing::Mock::VerifyAndClearExpectations(&observer);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    Answers answers(engine);
    // The console still hears of it, exactly as the game made it.
    if (c.score) {
      EXPECT_CALL(observer, OnScoreReported(std::string_view(c.id), 7));
      sandbox.ReportScore(7, c.id, answers.Callback());
    } else {
      // NaN is not equal to itself, so a plain comparison would not match the "not a number" row;
      // this matcher takes two NaNs as equal.
      EXPECT_CALL(observer,
                  OnAchievementReported(std::string_view(c.id), NanSensitiveDoubleEq(c.progress)));
      sandbox.ReportProgress(c.id, c.progress, answers.Callback());
    }
    ::testing::Mock::VerifyAndClearExpectations(&observer);
    ASSERT_THAT(log.lines, SizeIs(1));
    EXPECT_THAT(log.lines[0], HasSubstr(c.says));
    // The id with a line break would otherwise split one log entry into two.
    EXPECT_EQ(log.lines[0].find('\n'), std::string::npos);
    engine.Frame();
    // A refusal is answered through the callback too, once and with false, so the game is not left
    // waiting.
    EXPECT_THAT(answers.calls, ElementsAre(Field(&Answers::Call::ok, false)));
    EXPECT_EQ(sandbox.Progress("achievement_first_blood"), 30.0);
    EXPECT_EQ(sandbox.BestScore("lifetime_kills"), 12);
    EXPECT_FALSE(sandbox.Progress(c.id));
    // Both kinds of record are looked up whichever kind the row reported, so a refused score
    // stored as progress would be noticed as well.
    EXPECT_FALSE(sandbox.BestScore(c.id));
  }
}

// The catalogue does not limit what may be reported: a well-formed id missing from it is stored
// and answered with true like the others.
TEST_F(ReportTest, IdsOutsideTheCatalogueAreKept) {
  EXPECT_CALL(observer, OnAchievementReported("achievement_secret", 100.0));
  EXPECT_CALL(observer, OnScoreReported("weekly_kills", 3));
  SignIn(engine, sandbox);
  Answers answers(engine);
  sandbox.ReportProgress("achievement_secret", 100.0, answers.Callback());
  sandbox.ReportScore(3, "weekly_kills", answers.Callback());
  engine.Frame();
  EXPECT_THAT(answers.calls,
              ElementsAre(Field(&Answers::Call::ok, true), Field(&Answers::Call::ok, true)));
  EXPECT_TRUE(sandbox.IsUnlocked("achievement_secret"));
  EXPECT_EQ(sandbox.BestScore("weekly_kills"), 3);
}

// A null observer is allowed and means that nobody is told; the report is stored all the same.
TEST_F(ReportTest, ObserverCanBeRemoved) {
  sandbox.SetObserver(nullptr);
  SignIn(engine, sandbox);
  sandbox.ReportProgress("achievement_first_blood", 10.0, {});  // the strict mock hears nothing
  sandbox.ReportScore(1, "lifetime_kills", {});
  EXPECT_EQ(sandbox.Progress("achievement_first_blood"), 10.0);
}

TEST(CatalogueTest, BadEntriesAreRefusedAndTheRestKeptInOrder) {
  LogCapture log;
  Engine engine;
  engine.AddObserver(&log);
  SandboxGameServices sandbox(engine, {});
  // The second achievement_first_blood differs in title and kind and is still refused: an id may
  // be listed once across both kinds, and the first entry wins. An empty title is no reason to
  // refuse.
  sandbox.SetCatalogue({{"achievement_first_blood", "First Blood", Kind::kAchievement},
                        {"", "Nameless", Kind::kAchievement},
                        {"two words", "Spaced", Kind::kAchievement},
                        {"lifetime_kills", "", Kind::kLeaderboard},
                        {"achievement_first_blood", "Again", Kind::kLeaderboard},
                        {"achievement_buy_m24", "Long Reach", Kind::kAchievement}});
  // Refusals are logged in the order of the entries, and a bad one does not stop the rest: the
  // last of the six comes after all three refusals and is kept.
  EXPECT_THAT(log.lines,
              ElementsAre("GameServices: refused catalogue entry '': an id cannot be empty",
                          "GameServices: refused catalogue entry 'two words': an id is made of "
                          "letters, digits, '_', '.' and '-' only",
                          "GameServices: refused catalogue entry 'achievement_first_blood': it is "
                          "listed twice"));
  const auto& kept = sandbox.catalogue();
  // Fatal on purpose of the indexing below, which would read past the end if fewer entries were
  // kept.
  ASSERT_THAT(kept, SizeIs(3));
  EXPECT_EQ(kept[0].id, "achievement_first_blood");
  EXPECT_EQ(kept[0].title, "First Blood");
  EXPECT_EQ(kept[0].kind, Kind::kAchievement);
  EXPECT_EQ(kept[1].id, "lifetime_kills");
  EXPECT_EQ(kept[1].title, "lifetime_kills");  // no title: the id shows
  EXPECT_EQ(kept[1].kind, Kind::kLeaderboard);
  EXPECT_EQ(kept[2].id, "achievement_buy_m24");

  // A new catalogue replaces the old one whole.
  sandbox.SetCatalogue({{"lifetime_kills", "Lifetime kills", Kind::kLeaderboard}});
  // lifetime_kills was in the old catalogue too but is not refused as listed twice, since the
  // duplicate check covers the new list alone. Its title changes from the id to the one given now.
  ASSERT_THAT(sandbox.catalogue(), SizeIs(1));
  EXPECT_EQ(sandbox.catalogue()[0].title, "Lifetime kills");
}

}  // namespace
}  // namespace scopeline
