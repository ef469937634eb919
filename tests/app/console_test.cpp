// The console's own parsing and printing: words, numbers, options and the forms it prints.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "sim_console.h"

namespace scopeline::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// An empty result and a failed one are different answers here: an empty line succeeds with no
// words, an open quote fails with a reason.
TEST(ConsoleWordsTest, SplitsOnSpacesAndKeepsQuotedWordsWhole) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  // Two spaces in a row add no empty word, but a quoted "" is a word of its own, which is how a
  // script stores an empty string. The trailing carriage return is dropped, so a script with
  // Windows line ends gives 3 and not 3 followed by a stray character.
  const Case cases[] = {
      {"tap  Level1", {"tap", "Level1"}},
      {"print object \"Rewarded Video Point Panel\"",
       {"print", "object", "Rewarded Video Point Panel"}},
      {R"(set string k "a \"b\" \\ c")", {"set", "string", "k", R"(a "b" \ c)"}},
      {"set string k \"\"", {"set", "string", "k", ""}},
      {"step 3\r", {"step", "3"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto words = SplitWords(c.line, error);
    // Stops the test rather than going on, since the next line dereferences the result.
    ASSERT_TRUE(words) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
  std::string error;
  // The whole line fails; the words before the open quote are not handed on, or a command could
  // run with half its arguments.
  EXPECT_FALSE(SplitWords("set string k \"open", error));
  EXPECT_EQ(error, "unterminated quote");
}

TEST(ConsoleFormsTest, NumbersPrintInTheirShortestExactForm) {
  struct Case {
    float value;
    const char* text;
  };
  // 0.2f is really about 0.200000003, yet it prints as 0.2 because those digits already read back
  // to the same float. Negative zero loses its sign, so a script's expected output need not tell
  // the two zeros apart.
  for (const Case c :
       {Case{1.0f, "1"}, Case{0.2f, "0.2"}, Case{-38.0f, "-38"}, Case{1.5f, "1.5"},
        Case{-0.0f, "0"}, Case{765.0f, "765"}, Case{0.05f, "0.05"}, Case{1920.25f, "1920.25"}}) {
    EXPECT_EQ(FormatNumber(c.value), c.text);
  }
  // In the raw string the last \n is a backslash and an n: a line break inside a value is printed
  // escaped, which keeps every answer on one line for whoever reads the output line by line.
  EXPECT_EQ(Quote("say \"hi\" \\ now\nthen"), R"("say \"hi\" \\ now\nthen")");
}

TEST(ConsoleOptionsTest, ReadsEveryOption) {
  std::string error;
  // The script is the one word that belongs to no option.
  const auto o =
      ParseOptions({"--save", "saves/a", "--fps", "30", "--seed", "7", "--clock",
                    "2026-03-01T08:00:00", "--offline", "--screen", "1080x1920", "walk.sim"},
                   error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->save, std::filesystem::path("saves/a"));
  EXPECT_EQ(o->fps, 30);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->clock->ToString(), "2026-03-01T08:00:00");
  EXPECT_TRUE(o->offline);
  EXPECT_EQ(o->screenWidth, 1080);
  EXPECT_EQ(o->screenHeight, 1920);
  EXPECT_EQ(o->script, "walk.sim");
  EXPECT_FALSE(o->window);
  // Parsing takes --window even though this console cannot open one; that refusal comes later,
  // from Main.
  const auto drawn = ParseOptions({"--window", "walk.sim"}, error);
  ASSERT_TRUE(drawn) << error;
  EXPECT_TRUE(drawn->window);

  // The seed is unsigned 32-bit: its whole range is taken.
  for (const char* seed : {"2147483648", "4294967295", "0"}) {
    // 2147483648 is one past the largest signed 32-bit int, so reading the seed through an int
    // would refuse or wrap the upper half of the range.
    const auto big = ParseOptions({"--seed", seed}, error);
    ASSERT_TRUE(big) << seed << ": " << error;
    EXPECT_EQ(big->seed, static_cast<uint32_t>(std::stoul(seed)));
  }

  // Save folder and clock have no default value but stay empty, so "not asked for" can be told
  // from any real choice. The script "-" makes Main read its input stream, which RunScript below
  // depends on.
  const auto defaults = ParseOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_FALSE(defaults->save);
  EXPECT_EQ(defaults->fps, 60);
  EXPECT_EQ(defaults->seed, 1u);
  EXPECT_FALSE(defaults->clock);
  EXPECT_EQ(defaults->screenWidth, 1920);
  EXPECT_EQ(defaults->script, "-");
}

TEST(ConsoleOptionsTest, RefusesBadOptionsWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  // An option at the end without a value and one with an empty value are refused in different
  // words. 2026-02-30 has the right shape but names no day, so the date itself is checked too.
  // 4294967296 is one past the unsigned 32-bit range.
  const Case cases[] = {
      {{"--fps", "0"}, "--fps"},
      {{"--fps"}, "needs a value"},
      {{"--screen", "1920"}, "--screen"},
      {{"--clock", "2026-02-30T00:00:00"}, "--clock"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--save", ""}, "--save wants a folder"},
      {{"--screen", "99999x99999"}, "--screen takes at most 16384 pixels a side"},
      {{"--screen", "0x720"}, "--screen wants WIDTHxHEIGHT"},
      {{"--turbo"}, "unknown option --turbo"},
      {{"a.sim", "b.sim"}, "only one script"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that text left by an earlier case cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(ParseOptions(c.args, error)) << c.mentions;
    EXPECT_THAT(error, HasSubstr(c.mentions));
  }
}

// `sim` and `play` take a screen by one rule, whatever it is drawn on.
TEST(ConsoleOptionsTest, SimAndPlayTakeTheSameScreens) {
  struct Case {
    const char* screen;
    bool taken;
  };
  // The limit of 16384 holds for each side separately and is itself allowed. A leading plus is
  // read as part of the number, while a space anywhere is not. 99999999999 does not fit in 32 bits
  // and must be refused, not wrapped into some smaller width.
  const Case cases[] = {
      {"1280x720", true},     {"16384x16384", true}, {"1x1", true},        {"+640x480", true},
      {"16385x720", false},   {"1280x16385", false}, {"99999x99999", false}, {"0x720", false},
      {"-1280x720", false},   {"1280", false},       {"1280x", false},     {"1280x720x3", false},
      {" 1280x720", false},   {"1280 x720", false},  {"99999999999x1", false},
  };
  for (const Case& c : cases) {
    std::string simError, playError;
    const auto sim = ParseOptions({"--screen", c.screen}, simError);
    const auto play = ParsePlayOptions({"--screen", c.screen}, playError);
    EXPECT_EQ(static_cast<bool>(sim), c.taken) << c.screen << ": " << simError;
    EXPECT_EQ(static_cast<bool>(play), c.taken) << c.screen << ": " << playError;
    // Compared for taken screens as well as refused ones: both parsers must word a refusal alike.
    EXPECT_EQ(simError, playError) << c.screen;
    // The expectations above do not stop the test, so either result may still be empty here.
    if (sim && play) {
      EXPECT_EQ(sim->screenWidth, play->width) << c.screen;
      EXPECT_EQ(sim->screenHeight, play->height) << c.screen;
    }
  }
}

// `--dpi` for `sim` and `play` alike: a whole number of dots per inch a screen can have.
TEST(ConsoleOptionsTest, SimAndPlayTakeTheSameDensities) {
  const struct {
    // Both ends, 60 and 800, are taken and their neighbours 59 and 801 are not. A fraction such as
    // 96.5 is refused rather than rounded.
    const char* dpi;
    float taken;  // 0: refused
  } cases[] = {
      {"96", 96.0f}, {"500", 500.0f}, {"60", 60.0f}, {"800", 800.0f}, {"59", 0.0f},
      {"801", 0.0f}, {"0", 0.0f},     {"-96", 0.0f}, {"96.5", 0.0f},  {"", 0.0f},
      {"dense", 0.0f},
  };
  for (const auto& c : cases) {
    std::string simError, playError;
    const auto sim = ParseOptions({"--dpi", c.dpi}, simError);
    const auto play = ParsePlayOptions({"--dpi", c.dpi}, playError);
    // `taken` carries both the verdict and the value. Zero can mean refusal because a density of 0
    // is itself among the refused inputs.
    EXPECT_EQ(static_cast<bool>(sim), c.taken > 0.0f) << c.dpi << ": " << simError;
    EXPECT_EQ(simError, playError) << c.dpi;
    if (c.taken > 0.0f && sim && play) {
      EXPECT_EQ(sim->dpi, c.taken);
      EXPECT_EQ(play->dpi, c.taken);
    } else {
      // Also reached when a density that should be taken was refused; the failure printed here
      // then shows what the parser said.
      EXPECT_THAT(simError, HasSubstr("--dpi")) << c.dpi;
    }
  }
  std::string error;
  EXPECT_EQ(ParseOptions({}, error)->dpi, 0.0f) << "no density asked: the display's";
}

// Runs a script through the console in memory.
struct ScriptRun {
  // 0 when the script ran to its end, 1 when an `expect` did not hold, 2 when an option or a
  // command was refused.
  int status;
  std::string out;
  std::string err;
};
// Runs the whole console, options included, without a process or a pipe. With no script named in
// `args`, Main reads `script` from the input stream; a path in `args` is read in its place. Output
// and errors are kept apart so that a test can compare either one exactly.
ScriptRun RunScript(const std::string& script, std::vector<std::string> args = {}) {
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int status = Main(args, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(ConsoleRunTest, ErrorsNameTheLineAndStopTheRun) {
  const ScriptRun r = RunScript("print timescale\n\n# a comment\nload Nowhere\nprint scene\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "timescale 1\n");
  EXPECT_EQ(r.err, "error 4: no scene named Nowhere\n");
}

TEST(ConsoleRunTest, ElementRectsAndScreenshotsNeedingAWindow) {
  // A rect is the element's on the reference canvas: bottom-left corner and size.
  const ScriptRun r = RunScript("load LevelSelection\nprint rect Level1\nprint rect LevelSelection\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.out, HasSubstr("rect Level1 "));
  // The object is found but has no rect, so the message differs from the one for an unknown name.
  EXPECT_EQ(r.err, "error 3: LevelSelection is not an interface element\n");
  const ScriptRun shot = RunScript("screenshot a.png\n");
  EXPECT_EQ(shot.status, 2);
  EXPECT_EQ(shot.err, "error 1: screenshot needs --window\n");
  // This console has no window to give.
  const ScriptRun window = RunScript("print scene\n", {"--window"});
  EXPECT_EQ(window.status, 2);
  EXPECT_THAT(window.err, HasSubstr("--window"));
}

TEST(ConsoleRunTest, NamesWithPathsPickTheRightObject) {
  // A fresh LevelSelection has no active startmission, as the `expect` test further down shows, so
  // `reveal` has to open the way to playbutton and not only switch on the button itself.
  const ScriptRun r = RunScript(
      "load LevelSelection\n"
      "print object Level3/lock\n"
      "print object Levels/Level3/lock\n"
      "print text Level12/Number\n"
      "hide Level1\n"
      "print self Level1\n"
      "print object Level1/lock\n"
      "print self Level1/lock\n"
      "reveal startmission/playbutton\n"
      "print object playbutton\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The second line was asked for as Levels/Level3/lock and still prints as Level3/lock: both
  // paths reach one object, and the answer does not echo the path as typed.
  EXPECT_THAT(r.out, HasSubstr("object Level3/lock active\nobject Level3/lock active\n"));
  EXPECT_THAT(r.out, HasSubstr("text Level12/Number \"12\"\n"));
  EXPECT_THAT(r.out,
              HasSubstr("self Level1 off\nobject Level1/lock inactive\nself Level1/lock off\n"));
  EXPECT_THAT(r.out, HasSubstr("object playbutton active\n"));
}

TEST(ConsoleRunTest, CallReachesOperationsWithTheirArgument) {
  // The 7 is followed from end to end: the call writes it to the store, and the game scene then
  // picks Mission7 by it. `run 2` and `step 1` leave time for the scene change before it is
  // checked. The `expect` lines do the checking, so status 0 is the whole verdict.
  const ScriptRun r = RunScript(
      "load LevelSelection\n"
      "call LevelSelection.btnSelectLevel 7\n"
      "expect store level int 7\n"
      "call LevelSelection.playbutton\n"
      "run 2\n"
      "step 1\n"
      "expect scene GamePlay\n"
      "expect object Mission7 active\n");
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  for (const char* bad :
       {"call LevelSelection.btnSelectLevel\n", "call LevelSelection.playbutton 3\n",
        "call Nobody.Ping\n", "call LevelSelection.fly\n"}) {
    const ScriptRun e = RunScript(std::string("load LevelSelection\n") + bad);
    EXPECT_EQ(e.status, 2) << bad;
    EXPECT_THAT(e.err, HasSubstr("error 2: ")) << bad;
  }
}

TEST(ConsoleRunTest, CallKnowsEveryComponentTypeEvenOnesNoSceneHolds) {
  // Types no scene builds are registered all the same: the console finds the type and says
  // there is none active, rather than that the type does not exist.
  struct Case {
    const char* call;
    const char* error;
  };
  // The first two types are known but have no active instance, and Ponit is known but lacks the
  // operation. Rotator is refused although CameraRotator ends in it: type names must match whole.
  const Case cases[] = {
      {"call CameraRotator.Update", "error 2: no active CameraRotator in the scene\n"},
      {"call WheelMover.Update", "error 2: no active WheelMover in the scene\n"},
      {"call Ponit.Start", "error 2: Ponit has no operation Start\n"},
      {"call Rotator.Update", "error 2: no component type Rotator\n"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunScript(std::string("load MainMenu\n") + c.call + "\n");
    EXPECT_EQ(r.status, 2) << c.call;
    EXPECT_EQ(r.err, c.error) << c.call;
  }
}

TEST(ConsoleRunTest, ExpectAcceptsNamesWithSpacesInQuotes) {
  const ScriptRun r = RunScript(
      "set string greeting \"hello there\"\n"
      "expect store greeting string \"hello there\"\n"
      "load LevelSelection\n"
      "expect active Levels\n"
      "expect active startmission\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "expect failed 5: wanted active startmission got no such active object\n");
}

TEST(ConsoleRunTest, ReadsDecimalNumbersAndRefusesEveryOtherForm) {
  struct Read {
    const char* text;
    const char* stored;
  };
  // Each text goes through a float and back through the console's number printing, so 1e3 returns
  // as 1000 and 00012 as 12. 1e-39 lies below the smallest normal float, about 1.18e-38, but is
  // still held as a subnormal and must not become 0.
  const Read read[] = {
      {"2.1", "2.1"},     {"+3", "3"},       {"-4.5", "-4.5"}, {"1.", "1"},
      {".5", "0.5"},      {"-.25", "-0.25"}, {"1e3", "1000"},  {"1E+3", "1000"},
      {"2.5e-1", "0.25"}, {"00012", "12"},   {"-0", "0"},      {"1e-39", "1e-39"},
  };
  std::string script;
  std::string wanted;
  for (const Read& r : read) {
    // Every value overwrites the same key and is printed before the next one is set, so one run
    // covers the whole table and the output keeps its order.
    script += std::string("set float k ") + r.text + "\nprint key k\n";
    wanted += std::string("store k float ") + r.stored + "\n";
  }
  const ScriptRun run = RunScript(script);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, wanted);

  // A refused number stops the run, so each gets a run of its own.
  for (const char* text : {"1e", "e3", ".", "-", "+", "--1", "-+1", "0x10", "inf", "nan", "1e39",
                           "1e-50", "1,5", "0.1f", "1.5.2", "\"\""}) {
    // 1e39 and 1e-50 are well formed but do not fit a float: one is past its largest value, about
    // 3.4e38, the other would round to zero. Both are refused, so a script never stores infinity
    // or 0 in place of what it wrote.
    const ScriptRun r = RunScript(std::string("set float k ") + text + "\n");
    EXPECT_EQ(r.status, 2) << text;
    EXPECT_THAT(r.err, HasSubstr("set float wants a number")) << text;
  }
}

TEST(ConsoleRunTest, TouchCommandsFollowTheFingersTheyName) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"release 10 10\n", "error 2: finger 0 is not down\n"},
      {"move 10 10 2\n", "error 2: finger 2 is not down\n"},
      {"press 10 10\npress 20 20\n", "error 3: finger 0 is already down\n"},
      {"press 10 10 1\nclick 20 20 1\n", "error 3: finger 1 is already down\n"},
      {"press 10 10\nrelease 10 10\nrelease 10 10\n", "error 4: finger 0 is not down\n"},
      {"click 10\n", "error 2: usage: click X Y [FINGER]\n"},
      {"press 10 ten\n", "error 2: usage: press X Y [FINGER]\n"},
      {"move 10 10 -1\n", "error 2: usage: move X Y [FINGER]\n"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunScript(std::string("load LevelSelection\n") + c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.err, c.error) << c.script;
  }
  // Two fingers at once; each command runs the frame that delivers it.
  const ScriptRun r = RunScript(
      "press 10 10 0\npress 30 30 1\nmove 20 20 0\nrelease 30 30 1\nrelease 20 20 0\n"
      "click 5 5\nprint clock\n",
      {"--clock", "2026-01-01T00:00:00", "--fps", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The five press, move and release commands take a frame each, and the click takes two, one to
  // press and one to release. Seven frames at 2 per second are 3.5 s, and the clock prints whole
  // seconds, hence 03.
  EXPECT_EQ(r.out, "clock 2026-01-01T00:00:03\n") << "seven frames of half a second";
}

TEST(ConsoleRunTest, QualityTakesOnlyItsThreeWordsAndIsStored) {
  // The words are matched with their case, so High is refused, and so is a second word after a
  // valid one.
  for (const char* bad : {"quality ultra\n", "quality\n", "quality High\n", "quality low high\n"}) {
    const ScriptRun r = RunScript(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.err, "error 1: usage: quality low|medium|high\n") << bad;
  }
  const ScriptRun r = RunScript(
      "print quality\nquality low\nprint quality\nprint key graphicsQuality\nexpect quality low\n"
      "expect quality high\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "quality high\nquality low\nstore graphicsQuality int 0\n");
  EXPECT_EQ(r.err, "expect failed 6: wanted quality high got quality low\n");
}

TEST(ConsoleRunTest, RunRoundsUpToWholeFrames) {
  const ScriptRun r =
      RunScript("run 0.01\nprint clock\n", {"--clock", "2026-01-01T00:00:00", "--fps", "10"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "clock 2026-01-01T00:00:00\n");  // one frame of 0.1 s
  // One second at 10 frames per second needs ten frames. After nine the clock would stand at 0.9 s
  // and still print 00:00:00.
  const ScriptRun s =
      RunScript("run 1\nprint clock\n", {"--clock", "2026-01-01T00:00:00", "--fps", "10"});
  EXPECT_EQ(s.out, "clock 2026-01-01T00:00:01\n");
}

}  // namespace
}  // namespace scopeline::sim

namespace scopeline::sim {
namespace {

// Values at the ends of their ranges are refused by the console where it is their source, and
// held in range by the game where they come from the save.
TEST(ConsoleRunTest, ValuesPastTheirRangeAreRefusedOrHeld) {
  struct Case {
    const char* script;
    int status;
    const char* err;
  };
  // The limit of `run` is 5184000 s, which at 60 frames per second makes the 311040000 frames that
  // `step` allows, so 311040001 is the first count refused. Messages repeat the number as the
  // script wrote it: +1e15 is not expanded.
  const Case cases[] = {
      {"clock +900000000000\n", 2,
       "error 1: clock +900000000000 would move the clock out of "
       "the years 1 to 9999\n"},
      {"clock +1e15\n", 2,
       "error 1: clock +1e15 would move the clock out of the years 1 to 9999\n"},
      {"clock -900000000000\n", 2,
       "error 1: clock -900000000000 would move the clock out of the years 1 to 9999\n"},
      {"run 3e38\n", 2,
       "error 1: run takes at most 5184000 seconds at 60 frames per second, not 3e38\n"},
      // `step` has the limit of `run`, counted in frames.
      {"step 311040001\n", 2, "error 1: step takes at most 311040000 frames, not 311040001\n"},
      {"step 2147483647\n", 2, "error 1: step takes at most 311040000 frames, not 2147483647\n"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunScript(c.script, {"--clock", "2026-01-01T00:00:00"});
    EXPECT_EQ(r.status, c.status) << c.script;
    EXPECT_EQ(r.err, c.err);
  }
  // The calendar's last second still runs: the clock stops at its end.
  const ScriptRun end = RunScript("run 5\nprint clock\n", {"--clock", "9999-12-31T23:59:58"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_THAT(end.out, HasSubstr("clock 9999-12-31T23:59:59\n"));
  // A reminder due past the calendar's end is due at its last second, and shown there.
  const ScriptRun reminder = RunScript("boot\nrun 6\nprint clock\nprint notifications\n",
                                       {"--clock", "9999-12-31T23:59:57"});
  EXPECT_EQ(reminder.status, 0) << reminder.err;
  // The pattern begins with the quote that closes the reminder's text, so it matches the due time
  // on a notification's line and not the clock's own line.
  EXPECT_THAT(reminder.out, HasSubstr("\" 9999-12-31T23:59:59\n"));
  EXPECT_THAT(reminder.out, HasSubstr("clock 9999-12-31T23:59:59\n"));

  // A visit count and a carousel at the ends of the int range stay there.
  const ScriptRun menu = RunScript(
      "set int rateUs 2147483647\nload MainMenu\nprint key rateUs\n"
      "call MainMenuUI.ForwareCharacterCheck 2147483647\n"
      "call MainMenuUI.ForwareCharacterCheck 2147483647\n"
      "call MainMenuUI.BackwardCharacterCheck -2147483648\n"
      "call MainMenuUI.ForwareCharacterCheck -2147483648\n"
      "call MainMenuUI.ForwareCharacterCheck -2147483648\n"
      "call MainMenuUI.BackwardCharacterCheck 1\n");
  EXPECT_EQ(menu.status, 0) << menu.err;
  EXPECT_THAT(menu.out, HasSubstr("store rateUs int 2147483647\n"));
  // The backward steps log where the carousel stands: held at each end of the range.
  EXPECT_THAT(menu.out, HasSubstr("log 2147483647\nlog -2147483648\n"));
}

TEST(ConsoleRunTest, AScriptThatIsAFolderIsRefused) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // Opening a folder as a file can succeed on Linux and then give no text. Without a check of its
  // own it would pass for an empty script and end with status 0.
  const ScriptRun r = RunScript("", {folder.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "scopeline sim: cannot read the script " + folder.string() + " (it is a folder)\n");
}

}  // namespace
}  // namespace scopeline::sim

namespace scopeline::sim {
namespace {

// What `print position Player` gives in the script's output, after `nth` earlier ones.
std::string PlayerPosition(const std::string& out, int nth = 0) {
  size_t at = 0;
  for (int i = 0; i <= nth; ++i) {
    // Each search starts one past the previous match, or it would find the same line again. With
    // `nth` 2 the loop runs three times and stops at the third position printed.
    at = out.find("position Player ", i == 0 ? 0 : at + 1);
    if (at == std::string::npos) return "(none)";
  }
  return out.substr(at, out.find('\n', at) - at);
}

// However long a frame, the player's jump lands on the ground it left, never through it.
TEST(ConsoleExtremesTest, LongFramesNeverCarryThePlayerThroughTheGround) {
  // The first position is taken after a second of play and serves as the ground level for both
  // jumps. Each jump gets whole seconds to finish, so the player has landed again at every frame
  // rate tried.
  const std::string script =
      "set int level 1\nload GamePlay\nrun 1\nprint position Player\n"
      "call MissionControls.JumpUp\nrun 3\nprint position Player\n"
      "call MissionControls.JumpUp\nrun 5\nprint position Player\n";
  for (const char* fps : {"1", "2", "3", "4", "60"}) {
    const ScriptRun r = RunScript(script, {"--fps", fps});
    ASSERT_EQ(r.status, 0) << fps << ": " << r.err;
    const std::string before = PlayerPosition(r.out);
    // At 1 frame per second the whole jump is three frames, at 60 it is 180. The printed lines are
    // compared as text, so any difference that shows in the digits counts.
    EXPECT_EQ(PlayerPosition(r.out, 1), before) << "at " << fps << " frames per second";
    EXPECT_EQ(PlayerPosition(r.out, 2), before) << "at " << fps << " frames per second";
  }
}

// A look step of any size turns the view or leaves it; the player is never put at no place,
// and walks on afterwards.
TEST(ConsoleExtremesTest, ExtremeLooksNeverLeaveThePlayerAtNoPlace) {
  // From 2e38 to -2e38 is a step of -4e38, past the largest float of about 3.4e38, so the
  // difference between two valid positions becomes infinite. An angle made from it would turn into
  // nan and spread to the position. The rows try this sideways, close to the limit, up and down,
  // and on both axes.
  const char* drags[] = {
      "press 1500 540 1\nmove 2e38 540 1\nmove -2e38 540 1\nrelease -2e38 540 1\n",
      "press 1500 540 1\nmove -3.4e38 540 1\nmove 3.4e38 540 1\nrelease 3.4e38 540 1\n",
      "press 1500 540 1\nmove 1500 2e38 1\nmove 1500 -2e38 1\nrelease 1500 -2e38 1\n",
      "press 1500 540 1\nmove 3e38 3e38 1\nmove -3e38 -3e38 1\nrelease 0 0 1\n",
  };
  for (const char* drag : drags) {
    // The look finger, 1, is up again by now. Finger 0 then pushes the walking stick 150 pixels
    // from where it went down and holds it for a second.
    const ScriptRun r = RunScript(
        std::string("set int level 1\nload GamePlay\nrun 1\nprint position Player\n") + drag +
        "press 250 250\nmove 250 400\nrun 1\nprint position Player\n");
    ASSERT_EQ(r.status, 0) << drag << r.err;
    const std::string walked = PlayerPosition(r.out, 1);
    // The words "position Player" contain neither nan nor inf, so a match can come only from a
    // coordinate. The movement check below would not catch this alone, since a nan position also
    // differs from the start.
    EXPECT_EQ(walked.find("nan"), std::string::npos) << drag << walked;
    EXPECT_EQ(walked.find("inf"), std::string::npos) << drag << walked;
    EXPECT_NE(walked, PlayerPosition(r.out, 0)) << drag << ": the stick still walks";
  }
}

}  // namespace
}  // namespace scopeline::sim
