// Signing in to the sandbox platform, and what it writes to the log as it works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "games_test_util.h"
#include "platform/engine/ui.h"
#include "platform/games/game_services_screen.h"

namespace scopeline {
namespace {
using testing::Answers;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::LogCapture;
using testing::RunFrames;
using testing::Settle;

class SignInTest : public ::testing::Test {
 protected:
  // Attached before any test makes its sandbox, so lines from the sandbox's construction would be
  // captured too.
  SignInTest() { engine.AddObserver(&log); }
  // Declared before the engine, so it is destroyed after the engine that reports to it.
  LogCapture log;
  Engine engine;
};

TEST_F(SignInTest, OutcomeArrivesOnceOnTheGameThreadInALaterFrame) {
  struct Case {
    NetworkReachability network;
    bool signedIn;
    const char* line;
  };
  const Case cases[] = {
      {NetworkReachability::kViaLocalAreaNetwork, true, "GameServices: signed in"},
      {NetworkReachability::kViaCarrierDataNetwork, true, "GameServices: signed in"},
      {NetworkReachability::kNotReachable, false, "GameServices: sign-in failed: no network"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case gets its own log and engine, so neither a sign-in nor a line from one case can
    // carry over to the next.
    LogCapture lines;
    Engine run;
    run.AddObserver(&lines);
    run.SetReachability(c.network);
    SandboxGameServices sandbox(run, {});
    sandbox.SetDebugLogging(true);
    // Moves the frame count on before asking, so the later-frame check is made in the middle of a
    // run and not at its start.
    RunFrames(run, 3);
    Answers answers(run);
    const uint64_t askedAt = run.frameCount();
    sandbox.Authenticate(answers.Callback());
    // The callback may not run inside Authenticate, so callers can finish their own set-up before
    // the answer comes.
    EXPECT_THAT(answers.calls, IsEmpty());
    EXPECT_FALSE(sandbox.IsAuthenticated());

    Settle(run);
    // An ASSERT, because the lines below index into calls and would read past the end if no answer
    // had come.
    ASSERT_EQ(answers.calls.size(), 1u);
    EXPECT_EQ(answers.calls[0].ok, c.signedIn);
    EXPECT_GT(answers.calls[0].frame, askedAt);
    EXPECT_EQ(answers.calls[0].thread, std::this_thread::get_id());
    EXPECT_EQ(sandbox.IsAuthenticated(), c.signedIn);
    // The prefix matches "signing in", "signed in" and "sign-in failed" alike, so exactly one
    // start and one outcome are allowed, in that order.
    EXPECT_THAT(lines.With("GameServices: sign"), ElementsAre("GameServices: signing in", c.line));

    // Runs on after the answer to catch a callback that fires a second time.
    Settle(run);
    EXPECT_EQ(answers.calls.size(), 1u);
  }
}

TEST_F(SignInTest, NetworkCountsWhenTheAnswerArrives) {
  SandboxGameServices sandbox(engine, {});
  Answers answers(engine);
  // The network goes away while the platform is being asked.
  sandbox.Authenticate(answers.Callback());
  // One frame passes with the request still open before the network goes. If the network were
  // checked when Authenticate was called, the answer would be yes.
  engine.Frame();
  engine.SetReachability(NetworkReachability::kNotReachable);
  Settle(engine);
  ASSERT_EQ(answers.calls.size(), 1u);
  EXPECT_FALSE(answers.calls[0].ok);
  EXPECT_FALSE(sandbox.IsAuthenticated());
}

TEST_F(SignInTest, FailedSignInCanBeRetriedAndSuccessLastsTheRun) {
  engine.SetReachability(NetworkReachability::kNotReachable);
  SandboxGameServices sandbox(engine, {});
  Answers answers(engine);
  sandbox.Authenticate(answers.Callback());
  Settle(engine);
  engine.SetReachability(NetworkReachability::kViaLocalAreaNetwork);
  // Both attempts report to the same Answers, so the index in calls is the order in which they
  // were answered.
  sandbox.Authenticate(answers.Callback());
  Settle(engine);
  ASSERT_EQ(answers.calls.size(), 2u);
  EXPECT_FALSE(answers.calls[0].ok);
  EXPECT_TRUE(answers.calls[1].ok);

  // Offline again: the player stays signed in, and asking again still says yes.
  engine.SetReachability(NetworkReachability::kNotReachable);
  Settle(engine);
  EXPECT_TRUE(sandbox.IsAuthenticated());
  const uint64_t askedAt = engine.frameCount();
  sandbox.Authenticate(answers.Callback());
  // Being signed in already is no shortcut: the answer still waits for a later frame, so the count
  // stays at 2 right after the call.
  EXPECT_EQ(answers.calls.size(), 2u);
  Settle(engine);
  ASSERT_EQ(answers.calls.size(), 3u);
  EXPECT_TRUE(answers.calls[2].ok);
  EXPECT_GT(answers.calls[2].frame, askedAt);
}

TEST_F(SignInTest, OverlappingSignInsEachAnswerOnce) {
  SandboxGameServices sandbox(engine, {});
  // Separate collectors show that each request got its own answer; with a shared one, two answers
  // to the same request would look right.
  Answers first(engine);
  Answers second(engine);
  sandbox.Authenticate(first.Callback());
  // The frame in between puts the two requests at different stages when they overlap.
  engine.Frame();
  sandbox.Authenticate(second.Callback());
  sandbox.Authenticate({});  // nobody waiting for this one
  Settle(engine);
  ASSERT_EQ(first.calls.size(), 1u);
  ASSERT_EQ(second.calls.size(), 1u);
  EXPECT_TRUE(first.calls[0].ok);
  EXPECT_TRUE(second.calls[0].ok);
}

TEST_F(SignInTest, SandboxGoneBeforeTheAnswerSaysNo) {
  Answers answers(engine);
  auto sandbox = std::make_unique<SandboxGameServices>(engine, std::filesystem::path());
  sandbox->SetDebugLogging(true);
  sandbox->Authenticate(answers.Callback());
  // A second pending answer of another kind, so that more than the sign-in is outstanding when the
  // sandbox goes.
  sandbox->ReportScore(5, "lifetime_kills", answers.Callback());
  // Destroying the sandbox must not lose the callbacks: each one still gets its answer, and that
  // answer is no. The score's comes first although it was asked for second.
  sandbox.reset();
  Settle(engine);
  ASSERT_EQ(answers.calls.size(), 2u);
  EXPECT_FALSE(answers.calls[0].ok);  // the score: signed out when it was made
  EXPECT_FALSE(answers.calls[1].ok);  // the sign-in
  EXPECT_THAT(log.With("GameServices: signed in"), IsEmpty());
}

TEST_F(SignInTest, DefaultClientIsAnInMemorySandbox) {
  // Casting the pointer gives null for another client type, which the next line reports; casting
  // the reference would throw.
  auto* sandbox = dynamic_cast<SandboxGameServices*>(&engine.Service<GameServicesClient>());
  ASSERT_NE(sandbox, nullptr);
  EXPECT_TRUE(sandbox->filePath().empty());
  EXPECT_FALSE(sandbox->IsPersistent());
  EXPECT_FALSE(sandbox->IsAuthenticated());
}

// The lines console scripts and their golden output rely on, in order, and none without asking.
TEST_F(SignInTest, DebugLogWritesShortPlainLinesOnlyWhenAskedFor) {
  // One script played twice, first with logging off and then on, so the silent run goes through
  // the very steps that write lines in the other.
  auto session = [this](SandboxGameServices& sandbox) {
    sandbox.SetCatalogue(
        {{"achievement_buy_m24", "Long Reach", GameServicesEntry::Kind::kAchievement},
         {"lifetime_kills", "Lifetime kills", GameServicesEntry::Kind::kLeaderboard}});
    sandbox.Activate();
    engine.SetReachability(NetworkReachability::kNotReachable);
    sandbox.Authenticate({});
    Settle(engine);
    // Reported while signed out, so it is not recorded. That is why the 50 reported after the
    // sign-in counts as progress and the 100 after it as the unlock.
    sandbox.ReportProgress("achievement_buy_m24", 100.0, {});
    engine.SetReachability(NetworkReachability::kViaLocalAreaNetwork);
    sandbox.Authenticate({});
    Settle(engine);
    sandbox.ReportProgress("achievement_buy_m24", 50.0, {});
    sandbox.ReportProgress("achievement_buy_m24", 100.0, {});
    sandbox.ReportProgress("achievement_buy_m24", 100.0, {});
    sandbox.ReportProgress("achievement_kill_10", 20.0, {});
    // Lower than the 20 before it, so 20 is kept. An id outside the catalogue is still recorded,
    // and its lines say that it is not listed.
    sandbox.ReportProgress("achievement_kill_10", 10.0, {});
    sandbox.ReportScore(12, "lifetime_kills", {});
    sandbox.ReportScore(7, "lifetime_kills", {});
    sandbox.ShowAchievementsUI();
    sandbox.ShowAchievementsUI();
    sandbox.ShowLeaderboardUI();
    // Both screens are open here and both have a button of this name. Find gives that of the
    // achievements screen, as the last expected line shows, and the leaderboard screen stays open.
    engine.Find(kGameServicesClose)->GetComponent<Button>()->Press();
    Settle(engine);
  };

  {
    SandboxGameServices quiet(engine, {});
    session(quiet);
    EXPECT_THAT(log.With("GameServices"), IsEmpty());
  }
  Settle(engine);  // the screens of the quiet run stay open: close them
  // Ends because a pressed screen is no longer found. A leaderboard screen left over from the
  // quiet run would make the next session log "already open" where "shown" is expected.
  while (GameObject* close = engine.Find(kGameServicesClose)) {
    close->GetComponent<Button>()->Press();
    engine.Frame();
  }

  // A new sandbox starts without the quiet run's records; with them, the first reports would not
  // give the progress and unlock lines expected below.
  SandboxGameServices sandbox(engine, {});
  sandbox.SetDebugLogging(true);
  session(sandbox);
  // Compares the whole log, which is not cleared after the quiet run, so a stray line from either
  // session or from the clean-up fails the test.
  EXPECT_THAT(
      log.lines,
      ElementsAre(
          "GameServices: catalogue of 1 achievement and 1 leaderboard", "GameServices: activated",
          "GameServices: signing in", "GameServices: sign-in failed: no network",
          "GameServices: achievement achievement_buy_m24 progress 100 not recorded: not "
          "signed in",
          "GameServices: signing in", "GameServices: signed in",
          "GameServices: achievement achievement_buy_m24 progress 50",
          "GameServices: achievement achievement_buy_m24 unlocked",
          "GameServices: achievement achievement_buy_m24 already unlocked",
          "GameServices: achievement achievement_kill_10 progress 20 (not in the "
          "catalogue)",
          "GameServices: achievement achievement_kill_10 progress 10 kept at 20 (not in "
          "the catalogue)",
          "GameServices: leaderboard lifetime_kills score 12 is a new best",
          "GameServices: leaderboard lifetime_kills score 7 kept best 12",
          "GameServices: achievements screen shown",
          "GameServices: achievements screen already open",
          "GameServices: leaderboard screen shown", "GameServices: achievements screen closed"));
}

}  // namespace
}  // namespace scopeline
