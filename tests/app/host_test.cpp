// The host on its own: it opens a run on a save folder, runs frames of the front end's length,
// closes, and opens again on the same save.

#include "host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace scopeline {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using scopeline::testing::TempFolder;

// What a front end hears.
class Heard : public EngineObserver, public Popup::Observer {
 public:
  // All kinds of event go into one list, each with its own prefix, so a test can check their order
  // as well as their text. The view is copied because the list outlives the call.
  void OnLog(std::string_view line) override { lines.emplace_back("log " + std::string(line)); }
  void OnSceneLoaded(std::string_view name) override {
    lines.emplace_back("scene " + std::string(name));
  }
  void OnToast(Popup::ToastLength, const std::string& shown) override {
    lines.push_back("toast " + shown);
  }
  std::vector<std::string> lines;
};

// A fixed start time makes the clock's readings independent of the machine. The folder must
// outlive the host, which only gets its path.
HostOptions At(const TempFolder& folder) {
  HostOptions o;
  o.save = folder.path();
  o.clock = LocalDateTime::Parse("2026-03-01T08:00:00");
  return o;
}

TEST(HostTest, OpensFramesClosesAndOpensAgainOnTheSameSave) {
  TempFolder folder;
  Heard heard;
  Host host(At(folder), {.engine = &heard});
  EXPECT_FALSE(host.isOpen());
  // Constructing a host starts no run; its engine may be asked for only between Open and Close.
  host.Open();
  ASSERT_TRUE(host.isOpen());
  EXPECT_EQ(host.saveFolder(), folder.path());
  EXPECT_TRUE(host.engine().HasScene("MainMenu")) << "the content is registered";
  host.Boot();
  EXPECT_THAT(heard.lines, Contains("scene StudioSplash"));
  for (int i = 0; i < 30; ++i) host.Step();
  EXPECT_EQ(host.engine().frameCount(), 30u);
  host.engine().store().SetInt("hostTest", 5);
  host.engine().store().CommitFrame();
  // Moved off its default to show what ends with the run: after reopening it is true again, while
  // the stored hostTest is still 5.
  host.ads().policy().fill = false;
  host.Close();
  EXPECT_FALSE(host.isOpen());
  EXPECT_TRUE(std::filesystem::exists(folder / "settings.db"));

  heard.lines.clear();
  host.Open();
  ASSERT_TRUE(host.isOpen());
  EXPECT_EQ(host.engine().frameCount(), 0u) << "a new run";
  EXPECT_EQ(host.engine().activeScene(), nullptr) << "nothing loads before the front end says";
  EXPECT_EQ(host.engine().store().GetInt("hostTest"), 5) << "on the same save";
  EXPECT_TRUE(host.ads().policy().fill.load()) << "new stand-ins, at their defaults";
  host.Close();

  // Another host on the folder, as the next launch, finds it too.
  Host next(At(folder));
  // `host` still exists but is closed, and that is enough to free the folder. While its run was
  // open, this Open would be refused.
  next.Open();
  EXPECT_EQ(next.engine().store().GetInt("hostTest"), 5);
}

TEST(HostTest, AFreshInstallationLastsAsLongAsTheHost) {
  // Kept outside the block because the path is needed after the host is gone.
  std::filesystem::path folder;
  {
    // With no save folder in the options, the host makes a temporary one. Close leaves it in
    // place, so the second Open finds the stored value; only the host's destruction removes it.
    Host host(HostOptions{});
    host.Open();
    folder = host.saveFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    host.engine().store().SetString("hostTest", "kept");
    host.Close();
    host.Open();
    EXPECT_EQ(host.saveFolder(), folder) << "reopened on the same temporary save";
    EXPECT_EQ(host.engine().store().GetString("hostTest"), "kept");
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << "removed with the host";
}

TEST(HostTest, FramesLastWhatTheFrontEndSaysAndTheClockFollows) {
  TempFolder folder;
  HostOptions options = At(folder);
  options.fps = 50;
  Host host(options);
  host.Open();
  Engine& engine = host.engine();
  host.Step();
  EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), 0.02f) << "the console's fixed step";
  struct Case {
    double seconds;
    float lasts;
  };
  // A window's real time; a stall is clamped, a clock that went back lasts nothing.
  for (const Case c : {Case{0.016, 0.016f}, Case{0.1, 0.1f}, Case{2.5, 0.1f}, Case{-0.5, 0.0f},
                       Case{std::nan(""), 0.0f}}) {
    // Up to 0.1 s a frame lasts as long as it is told. The stall of 2.5 s is cut to 0.1, and both
    // -0.5 and nan give 0, so time neither jumps nor runs backwards.
    host.Frame(c.seconds);
    EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), c.lasts) << c.seconds;
  }
  // The step and the five frames add up to 0.236 s; the last two add nothing.
  EXPECT_NEAR(engine.unscaledTime(), 0.02 + 0.016 + 0.1 + 0.1, 1e-6);
  // Ten more frames bring the total to 1.236 s, so the clock reads 08:00:01. Had the stall counted
  // in full, it would read 08:00:03: the clock follows the clamped frames, not the time reported.
  for (int i = 0; i < 10; ++i) host.Frame(0.1);
  EXPECT_EQ(engine.clock().Now().ToString(), "2026-03-01T08:00:01");
}

TEST(HostTest, TheHandOverIsTheFrontEndsChoice) {
  TempFolder folder;
  for (HandOver policy : {HandOver::kAtDueFrame, HandOver::kWhenReady}) {
    HostOptions options = At(folder);
    options.handOver = policy;
    Host host(options);
    // Both rounds use one folder, which works because the first round's host is destroyed before
    // the second opens.
    host.Open();
    EXPECT_EQ(host.engine().handOver(), policy);
    // A worker's result, due after 0.2 s of the window's frames of 0.05 s.
    uint64_t deliveredAt = 0;
    // The outer function is the work, and the one it returns is the hand-over, which notes the
    // frame it ran in. 0 means not delivered yet.
    host.engine().Async(0.2, [&]() -> std::function<void()> {
      return [&] { deliveredAt = host.engine().frameCount(); };
    });
    // The deadline is in real time, since the worker does not run on the game's clock. If nothing
    // arrives, `deliveredAt` stays 0 and the check below fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (deliveredAt == 0 && std::chrono::steady_clock::now() < deadline) {
      host.Frame(0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 0.2 s in frames of 0.05 s is due at frame 4. With kWhenReady a slow worker may be delivered
    // later but never sooner; with kAtDueFrame it is frame 4 however long the worker takes.
    EXPECT_GE(deliveredAt, 4u);
    if (policy == HandOver::kAtDueFrame) {
      EXPECT_EQ(deliveredAt, 4u);
    }
  }
}

TEST(HostTest, ObserversHearTheSaveOpenAndCanBeReplaced) {
  TempFolder folder;
  // Bytes that are no database make the opening itself log something, which shows whether the
  // observer was in place in time.
  scopeline::testing::WriteFile(folder / "settings.db", "not a save at all");
  Heard first;
  Heard second;
  Host host(At(folder), {.engine = &first, .toast = &first});
  host.Open();
  ASSERT_FALSE(first.lines.empty());
  EXPECT_THAT(first.lines[0], StartsWith("log save: settings.db is damaged ("))
      << "told as soon as the run opens, before anything else";
  EXPECT_EQ(host.engine().State<Toasts>().observer, &first);

  host.SetObservers({.engine = &second, .toast = &second});
  // The earlier lines stay in the list, so an unchanged count proves that the first observer hears
  // nothing more.
  const size_t before = first.lines.size();
  host.engine().Log("after the switch");
  EXPECT_EQ(first.lines.size(), before);
  EXPECT_THAT(second.lines, ElementsAre("log after the switch"));
  EXPECT_EQ(host.engine().State<Toasts>().observer, &second);
  host.Close();
  EXPECT_THAT(second.lines, ElementsAre("log after the switch"));
  // The toast's listener belongs to the run: the next run hears it from the host anew.
  ASSERT_TRUE(host.Open());
  EXPECT_EQ(host.engine().State<Toasts>().observer, &second);
}

// Two hosts on one save folder, as a window and a console started on the same save: the second
// does not open, touches nothing, and opens once the first has closed.
TEST(HostTest, ASecondHostOnAHeldSaveFolderDoesNotOpen) {
  TempFolder folder;
  Host first(At(folder));
  ASSERT_TRUE(first.Open());
  first.engine().store().SetInt("score", 2500);
  first.engine().store().CommitFrame();
  // Taken after the commit, while the first run is open, so its own files are in the list and any
  // change is the second host's doing.
  const auto names = scopeline::testing::Names(folder.path());

  Heard heard;
  Host second(At(folder), {.engine = &heard});
  EXPECT_FALSE(second.Open());
  EXPECT_FALSE(second.isOpen());
  EXPECT_EQ(second.openError(),
            "save folder " + folder.path().string() + " is in use by another running game");
  // The refusal is told through openError alone; no run began, so there was nothing for an
  // observer to hear.
  EXPECT_TRUE(heard.lines.empty());
  EXPECT_EQ(scopeline::testing::Names(folder.path()), names) << "nothing was set aside";
  EXPECT_EQ(first.engine().store().GetInt("score"), 2500);

  first.Close();
  // The same object is tried again: a refused Open leaves the host closed but still able to open.
  ASSERT_TRUE(second.Open());
  EXPECT_EQ(second.engine().store().GetInt("score"), 2500);
}

}  // namespace
}  // namespace scopeline
