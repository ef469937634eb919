// The sandbox platform's own save file: kept across runs, written whole or not at all, and a
// damaged one kept aside, never lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "games_test_util.h"

namespace scopeline {
namespace {
namespace fs = std::filesystem;
using testing::Answers;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::LogCapture;
using testing::Names;
using testing::ReadFile;
using testing::SignIn;
using ::testing::SizeIs;
using testing::TempFolder;
using testing::WriteFile;

// Runs sandboxes one after another on the same scratch folder and compares what a later one loads
// with what an earlier one recorded, as when the game is quit and started again. A sandbox reads
// its file in the constructor, so a damaged or newer file shows in the log before a report is
// made. Reports are kept only after sign-in, and a kept one is on disk when the call returns, so
// the tests look at the file or build the next sandbox straight away. The sandboxes of a test
// share one engine and one log, whose lines add up until cleared.
constexpr std::string_view kFile = SandboxGameServices::kFileName;

// A new fixture is built for each test, so folder, engine and log start empty and no record passes
// from one test to the next.
class PersistenceTest : public ::testing::Test {
 protected:
  PersistenceTest() { engine.AddObserver(&log); }

  // Signs a new sandbox on `folder` in and reports one of each.
  void PlayARun(const fs::path& saveFolder, double progress, int64_t score) {
    // Lives only for this call, so a check made afterwards sees what reached the disk and not what
    // was held in memory.
    SandboxGameServices sandbox(engine, saveFolder);
    // Must come first: signed-out reports are not kept, and the two below would leave no file.
    SignIn(engine, sandbox);
    sandbox.ReportProgress("achievement_first_blood", progress, {});
    sandbox.ReportScore(score, "lifetime_kills", {});
  }

  // The order of these members matters. The engine is given a pointer to the log, so the log is
  // declared before it and destroyed after it.
  TempFolder folder;
  LogCapture log;
  Engine engine;
};

// 1234 followed by 100 must leave 1234, so the highest score wins and not the latest. The -3 is
// the sole score of its board and must come back as -3, not as 0 or as nothing.
TEST_F(PersistenceTest, SecondSandboxOnTheSameFolderSeesTheFirstOnesRecords) {
  {
    SandboxGameServices first(engine, folder.path());
    EXPECT_TRUE(first.IsPersistent());
    EXPECT_EQ(first.filePath(), folder / kFile);
    SignIn(engine, first);
    first.ReportProgress("achievement_first_blood", 100.0, {});
    first.ReportProgress("achievement_buy_m24", 37.25, {});
    first.ReportScore(1234, "lifetime_kills", {});
    first.ReportScore(-3, "weekly_kills", {});
    first.ReportScore(100, "lifetime_kills", {});
  }
  // Written as it went: no scratch file left, and the file reads on its own.
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));
  // With exceptions turned off by the last argument, text that does not parse gives a discarded
  // value, so a broken file fails the next check instead of throwing.
  const auto doc = nlohmann::json::parse(ReadFile(folder / kFile), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  EXPECT_EQ(doc["version"], 1);

  // The first sandbox is gone by now, so these values can only come from the file.
  SandboxGameServices second(engine, folder.path());
  EXPECT_TRUE(second.IsUnlocked("achievement_first_blood"));
  EXPECT_EQ(second.Progress("achievement_buy_m24"), 37.25);
  EXPECT_EQ(second.BestScore("lifetime_kills"), 1234);
  EXPECT_EQ(second.BestScore("weekly_kills"), -3);
  // What the platform holds is the player's, but sign-in is asked for again in every run.
  EXPECT_FALSE(second.IsAuthenticated());
  // The highest still wins against what was kept.
  SignIn(engine, second);
  // 10 is below the 37.25 loaded from the file and must change nothing; 2000 beats the loaded
  // 1234.
  second.ReportProgress("achievement_buy_m24", 10.0, {});
  second.ReportScore(2000, "lifetime_kills", {});
  // The second sandbox is still alive here, so 2000 is found only if the report itself wrote the
  // file, rather than the destructor.
  SandboxGameServices third(engine, folder.path());
  EXPECT_EQ(third.Progress("achievement_buy_m24"), 37.25);
  EXPECT_EQ(third.BestScore("lifetime_kills"), 2000);
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PersistenceTest, NothingIsWrittenWhenNothingIsRecorded) {
  SandboxGameServices sandbox(engine, folder.path());
  sandbox.ReportProgress("achievement_first_blood", 100.0, {});  // signed out
  sandbox.ShowAchievementsUI();
  // Running a second of frames before looking also catches a write put off to a later frame.
  testing::Settle(engine);
  EXPECT_THAT(Names(folder.path()), IsEmpty());
}

TEST_F(PersistenceTest, TheGamesSettingsAreNeverTouched) {
  engine.store().SetInt("Coins", 500);
  PlayARun(folder.path(), 100.0, 50);
  {
    // An empty path means no save file: records stay in memory, and filePath() is empty as well.
    SandboxGameServices inMemory(engine, {});
    SignIn(engine, inMemory);
    inMemory.ReportProgress("achievement_first_blood", 100.0, {});
    EXPECT_TRUE(inMemory.filePath().empty());
  }
  // One entry left shows that neither the sandbox with a file nor the one in memory puts its
  // records in the engine's own store.
  const auto entries = engine.store().Entries();
  ASSERT_THAT(entries, SizeIs(1));
  EXPECT_EQ(entries[0].key, "Coins");
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));
}

TEST_F(PersistenceTest, MissingFolderIsMadeAtTheFirstRecord) {
  // Two levels are missing, so the save has to make the parent folder as well as the last one.
  const fs::path nested = folder / "deeper" / "still";
  PlayARun(nested, 20.0, 5);
  SandboxGameServices again(engine, nested);
  EXPECT_EQ(again.Progress("achievement_first_blood"), 20.0);
}

TEST_F(PersistenceTest, DamagedFileIsKeptAsideAndTheSandboxStartsEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
    // The reason in the log line's brackets. The line is compared whole, so a change of wording in
    // the reader has to be made here too.
    std::string why;
  };
  // This text leaves two levels open, the document and its achievements. 62 brackets more reach
  // level 64, and the next one, at offset 33 + 62 = 95, is the first too deep.
  const std::string head = R"({"version":1,"achievements":{"a":)";
  // The truncated text is 60 bytes long, so its error is at byte 61, just past the end. The
  // garbage is built with an explicit length of 19, as a plain literal would end at its NUL.
  // 9223372036854775808 is one more than the largest int64_t and must be refused, not wrapped
  // round.
  const Case cases[] = {
      // A member this build does not know is kept whole rather than dropped at the next write.
      {"unknown member", R"({"version":1,"achievements":{"a":5},"friends":{"b":1}})",
       "the file has an unknown member \"friends\""},
      // Nesting deep enough to overflow a stack, and values far too long for a log line: each
      // is named by a short excerpt.
      {"nested 100000 deep", head + std::string(100000, '[') + std::string(100000, ']') + "}}",
       "values nest deeper than 64 levels at byte " + std::to_string(head.size() + 62)},
      {"a value of 3 MB", head + "\"" + std::string(3 << 20, 'x') + "\"}}",
       "achievements 'a' has the value \"" + std::string(40, 'x') + "...\""},
      {"a long id", R"({"version":1,"achievements":{")" + std::string(300, 'y') + R"(":1}})",
       "achievements id '" + std::string(64, 'y') + "...': an id is at most 128 characters long"},
      {"garbage", std::string("\x01\x7f\xff garbage \0 bytes", 19), "not valid JSON at byte 1"},
      {"truncated", R"({"version": 1, "achievements": {"achievement_first_blood": 4)",
       "not valid JSON at byte 61"},
      {"empty", "", "not valid JSON at byte 1"},
      {"not an object", "[1, 2, 3]", "not a JSON object"},
      {"no version", R"({"achievements": {}})", "no version number"},
      {"version zero", R"({"version": 0})", "unknown version 0"},
      {"progress as text", R"({"version": 1, "achievements": {"a": "lots"}})",
       "achievements 'a' has the value \"lots\""},
      {"negative progress", R"({"version": 1, "achievements": {"a": -5}})",
       "achievements 'a' has the value -5"},
      {"fractional score", R"({"version": 1, "leaderboards": {"k": 1.5}})",
       "leaderboards 'k' has the value 1.5"},
      {"score too large", R"({"version": 1, "leaderboards": {"k": 9223372036854775808}})",
       "leaderboards 'k' has the value 9223372036854775808"},
      {"section not an object", R"({"version": 1, "leaderboards": [1]})",
       "\"leaderboards\" is not an object"},
      {"bad id", R"({"version": 1, "achievements": {"a b": 5}})",
       "achievements id 'a b': an id is made of letters, digits, '_', '.' and '-' only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own folder: in a shared one the copy from the case before would hold
    // .damaged-1, and the name expected below would be wrong.
    TempFolder save;
    WriteFile(save / kFile, c.bytes);
    log.lines.clear();
    {
      SandboxGameServices sandbox(engine, save.path());
      const fs::path kept = save / (std::string(kFile) + ".damaged-1");
      ASSERT_THAT(log.lines, SizeIs(1));
      EXPECT_EQ(log.lines[0], "GameServices: " + (save / kFile).string() + " is damaged (" + c.why +
                                  "); kept it as " + kept.string() +
                                  " and started with no achievements or scores");
      EXPECT_EQ(ReadFile(kept), c.bytes);
      EXPECT_FALSE(fs::exists(save / kFile));
      // Nothing is taken over from a damaged file, not even a part that is well formed, such as
      // the 5 for "a" beside the unknown "friends".
      EXPECT_FALSE(sandbox.Progress("a"));
      EXPECT_FALSE(sandbox.Progress("achievement_first_blood"));
      EXPECT_FALSE(sandbox.BestScore("k"));

      // The sandbox goes on with a fresh file of its own beside the kept one.
      EXPECT_TRUE(sandbox.IsPersistent());
      SignIn(engine, sandbox);
      sandbox.ReportProgress("achievement_first_blood", 60.0, {});
      EXPECT_EQ(ReadFile(kept), c.bytes);
    }
    SandboxGameServices next(engine, save.path());
    EXPECT_EQ(next.Progress("achievement_first_blood"), 60.0);
    // Still the one line from before: the fresh file loads without complaint, and the copy beside
    // it is not reported again.
    EXPECT_THAT(log.lines, SizeIs(1));
  }
}

TEST_F(PersistenceTest, KeptCopiesNeverOverwriteEarlierOnes) {
  const fs::path file = folder / kFile;
  // A copy kept by hand under the first name the sandbox would pick.
  WriteFile(folder / (std::string(kFile) + ".damaged-1"), "kept by hand");
  // Building the sandbox is enough to move the file aside. With -1 taken, the first round goes to
  // -2, and the second, finding both taken, to -3.
  for (const char* damage : {"first damage", "second damage"}) {
    WriteFile(file, damage);
    SandboxGameServices sandbox(engine, folder.path());
  }
  EXPECT_EQ(ReadFile(folder / (std::string(kFile) + ".damaged-1")), "kept by hand");
  EXPECT_EQ(ReadFile(folder / (std::string(kFile) + ".damaged-2")), "first damage");
  EXPECT_EQ(ReadFile(folder / (std::string(kFile) + ".damaged-3")), "second damage");
  EXPECT_THAT(log.With("kept it as"), SizeIs(2));
}

TEST_F(PersistenceTest, UnreadableFileIsKeptAsideToo) {
  // A folder where the file should be: it cannot be read as one.
  fs::create_directory(folder / kFile);
  // The folder is kept aside as a whole, so this file must turn up inside the kept copy.
  WriteFile(folder / kFile / "inside", "left alone");
  SandboxGameServices sandbox(engine, folder.path());
  const fs::path kept = folder / (std::string(kFile) + ".damaged-1");
  EXPECT_THAT(log.lines,
              ElementsAre("GameServices: " + (folder / kFile).string() +
                          " could not be read (it is not a regular file); kept it as " +
                          kept.string() + " and started with no achievements or scores"));
  EXPECT_EQ(ReadFile(kept / "inside"), "left alone");
  SignIn(engine, sandbox);
  sandbox.ReportScore(9, "lifetime_kills", {});
  // The move left the name free, so saving the score makes an ordinary file where the folder
  // stood.
  EXPECT_TRUE(fs::is_regular_file(folder / kFile));
}

TEST_F(PersistenceTest, FileFromANewerVersionIsLeftAsItIs) {
  // In version 1 the value of "a" must be a number, so {"steps": 3} would count as damage. The
  // version therefore has to be judged before the members, or a newer game's file would be moved
  // aside.
  const std::string newer = R"({"version": 2, "achievements": {"a": {"steps": 3}}})";
  WriteFile(folder / kFile, newer);
  SandboxGameServices sandbox(engine, folder.path());
  EXPECT_THAT(log.lines,
              ElementsAre("GameServices: " + (folder / kFile).string() +
                          " was written by a newer version of the game (version 2); left it as "
                          "it is and keeping this run's achievements and scores in memory only"));
  EXPECT_FALSE(sandbox.IsPersistent());
  SignIn(engine, sandbox);
  sandbox.ReportProgress("achievement_first_blood", 100.0, {});
  EXPECT_TRUE(sandbox.IsUnlocked("achievement_first_blood"));
  EXPECT_EQ(ReadFile(folder / kFile), newer);
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));
}

TEST_F(PersistenceTest, UnwritableFolderKeepsRecordsInMemoryAndSaysSoOnce) {
  // A file where the save folder should be: nothing can be written under it.
  const fs::path blocked = folder / "save";
  WriteFile(blocked, "not a folder");
  SandboxGameServices sandbox(engine, blocked);
  // Construction says nothing about the blocked folder; the complaint comes with the first record
  // that has to be saved.
  EXPECT_THAT(log.lines, IsEmpty());
  SignIn(engine, sandbox);
  Answers answers(engine);
  sandbox.ReportProgress("achievement_first_blood", 40.0, answers.Callback());
  sandbox.ReportScore(8, "lifetime_kills", answers.Callback());
  engine.Frame();
  // The platform took the reports; only its own copy on disk is missing.
  EXPECT_THAT(answers.calls, SizeIs(2));
  EXPECT_TRUE(answers.calls[0].ok && answers.calls[1].ok);
  EXPECT_EQ(sandbox.Progress("achievement_first_blood"), 40.0);
  EXPECT_EQ(sandbox.BestScore("lifetime_kills"), 8);
  // Two records could not be saved, yet there is one line: a failure that goes on is not logged
  // again.
  ASSERT_THAT(log.lines, SizeIs(1));
  EXPECT_THAT(log.lines[0],
              HasSubstr("GameServices: could not save " + (blocked / kFile).string() + " ("));
  EXPECT_EQ(ReadFile(blocked), "not a folder");

  // Once the folder can be made, everything held so far reaches the file.
  fs::remove(blocked);
  // Only the progress is reported anew, but the score of 8 must reach the file too, so a save
  // writes all that is held and not just the latest change.
  sandbox.ReportProgress("achievement_first_blood", 50.0, {});
  // The first element is compared with itself, so the check is that exactly one line was added,
  // the one about saving.
  EXPECT_THAT(log.lines,
              ElementsAre(log.lines[0],
                          "GameServices: saving " + (blocked / kFile).string() + " works again"));
  SandboxGameServices next(engine, blocked);
  EXPECT_EQ(next.Progress("achievement_first_blood"), 50.0);
  EXPECT_EQ(next.BestScore("lifetime_kills"), 8);
}

}  // namespace
}  // namespace scopeline
