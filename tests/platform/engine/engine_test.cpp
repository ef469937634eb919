// The engine's lifecycle and timing rules: what the game's components rely on.

#include "platform/engine/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <future>
#include <thread>

#include "platform/engine/media.h"
#include "platform/engine/ui.h"
#include "probe.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Probe;

// A scene "Main" whose builder the test fills in, at 60 frames per second.
class EngineTest : public ::testing::Test {
 protected:
  // The scene builders read `build` and `buildOther` only when a scene is loaded, so a test sets
  // them after this constructor and may change them between loads. One left empty gives an empty
  // scene.
  EngineTest() {
    engine.RegisterScene("Main", [this](Scene& s) {
      if (build) build(s);
    });
    engine.RegisterScene("Other", [this](Scene& s) {
      if (buildOther) buildOther(s);
    });
  }
  // Applies the load at once without running a frame, so a test sees what loading does before any
  // Update.
  void Load(const char* name = "Main") {
    engine.LoadScene(name);
    engine.ApplyPendingLoad();
  }
  // Frames until the scaled clock has passed `seconds` (as a player would wait).
  int FramesUntil(const std::function<bool()>& done, int limit = 100000) {
    // Returns the number of the frame after which `done` first held, or -1 if the limit ran out.
    // The check comes after the frame, so the result is at least 1 even for a condition that was
    // true beforehand.
    for (int f = 1; f <= limit; ++f) {
      engine.Frame();
      if (done()) return f;
    }
    return -1;
  }

  // The journal and builders outlive the engine, whose end still calls OnDisable and OnDestroy.
  std::vector<std::string> journal;
  std::function<void(Scene&)> build;
  std::function<void(Scene&)> buildOther;
  Engine engine;
};

// A component whose coroutine notes each step it reaches (in a counter that outlives it).
class Waiter : public Component {
 public:
  // Without a counter from the caller the component uses its own, which is gone once the component
  // is destroyed. A test that ends the owner must pass one that lives longer.
  explicit Waiter(float wait, int* steps = nullptr) : wait_(wait), steps_(steps ? steps : &own_) {}
  void Begin() { StartCoroutine(Run()); }
  int steps() const { return *steps_; }

 private:
  // Step 1 is reached inside Begin, before any frame. Step 2 is reached only if the engine resumes
  // the coroutine, so a counter that stays at 1 means that the wait is still pending or was
  // dropped.
  Task Run() {
    *steps_ = 1;
    co_await Wait(wait_);
    *steps_ = 2;
  }
  float wait_;
  int own_ = 0;
  int* steps_;
};

TEST_F(EngineTest, ScenesStartBeforeTheirFirstUpdateAndStartRunsOnce) {
  build = [&](Scene& s) { s.CreateObject("A")->AddComponent<Probe>(&journal, "a"); };
  Load();
  // Awake and OnEnable when the scene loads, Start as it starts, Update from the next frame.
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start"));
  // Clearing here leaves only what the two frames add, so a second Start would show up in the
  // list.
  journal.clear();
  engine.Frame();
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("a.Update", "a.Update"));
}

TEST_F(EngineTest, ObjectsCreatedDuringUpdateStartAndUpdateNextFrame) {
  Probe* first = nullptr;
  build = [&](Scene& s) { first = s.CreateObject("A")->AddComponent<Probe>(&journal, "a"); };
  Load();
  bool spawned = false;
  // The flag limits this to one new object, as the callback runs again in the second frame.
  first->onUpdate = [&] {
    if (spawned) return;
    spawned = true;
    engine.CreateObject("B")->AddComponent<Probe>(&journal, "b");
  };
  journal.clear();
  engine.Frame();
  // An object created while the game runs wakes at once, but it takes no Update in the frame that
  // made it.
  EXPECT_THAT(journal, ElementsAre("a.Update", "b.Awake", "b.OnEnable"));
  journal.clear();
  engine.Frame();
  // Its Start comes ahead of all Updates of the frame, even that of the older object.
  EXPECT_THAT(journal, ElementsAre("b.Start", "a.Update", "b.Update"));
}

TEST_F(EngineTest, UpdateFollowsCreationOrderAcrossScenesAndSurvivors) {
  build = [&](Scene& s) {
    GameObject* keep = s.CreateObject("Keep");
    keep->AddComponent<Probe>(&journal, "keep");
    s.CreateObject("Local")->AddComponent<Probe>(&journal, "local");
    // Marked as a survivor only after Local exists. The object must still update first, because
    // the order follows creation and not the moment of being kept.
    s.engine().DontDestroyOnLoad(*keep);
  };
  Load();
  journal.clear();
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("keep.Update", "local.Update"));
}

TEST_F(EngineTest, ObjectsKeptByABuilderWakeOnceWithTheirScene) {
  build = [&](Scene& s) {
    GameObject* keep = s.CreateObject("Keep");
    // The object is kept before it has a component. The Probe added afterwards must be woken with
    // the scene, and not a second time as a survivor.
    s.engine().DontDestroyOnLoad(*keep);
    keep->AddComponent<Probe>(&journal, "keep");  // given its parts after being kept
  };
  Load();
  EXPECT_THAT(journal, ElementsAre("keep.Awake", "keep.OnEnable", "keep.Start"));
}

TEST_F(EngineTest, InactiveObjectsWakeWhenFirstShown) {
  GameObject* hidden = nullptr;
  build = [&](Scene& s) {
    hidden = s.CreateObject("Hidden");
    hidden->AddComponent<Probe>(&journal, "h");
    // Switched off while the builder is still running, before anything has been woken, so not even
    // Awake may happen during the load.
    hidden->SetActive(false);
  };
  Load();
  engine.Frame();
  EXPECT_THAT(journal, IsEmpty());
  // Awake and OnEnable run inside this call, while Start waits for the next frame.
  hidden->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("h.Awake", "h.OnEnable"));
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("h.Awake", "h.OnEnable", "h.Start", "h.Update"));
  journal.clear();
  hidden->SetActive(false);
  hidden->SetActive(true);
  EXPECT_THAT(journal, ElementsAre("h.OnDisable", "h.OnEnable"));  // Awake and Start stay once
}

// Delayed tasks wait on the scaled clock: table of time scales and the frames a 1 s wait takes.
TEST_F(EngineTest, DelayedTasksFollowTheTimeScale) {
  // The expected count is 60 / scale: at 0.2 each frame advances the scaled clock by 1/300 s, so a
  // wait of one second takes 300 frames.
  struct Case {
    float scale;
    int frames;  // at 60 frames per second
  };
  for (const Case c : {Case{1.0f, 60}, Case{0.2f, 300}, Case{0.5f, 120}, Case{2.0f, 30}}) {
    Waiter* w = nullptr;
    build = [&](Scene& s) { w = s.CreateObject("W")->AddComponent<Waiter>(1.0f); };
    // Each case loads the scene again and so gets a new Waiter, whose counter starts from zero.
    Load();
    engine.SetTimeScale(c.scale);
    w->Begin();
    EXPECT_EQ(w->steps(), 1) << "a task runs at once up to its first wait";
    EXPECT_EQ(FramesUntil([&] { return w->steps() == 2; }), c.frames) << "time scale " << c.scale;
  }
}

TEST_F(EngineTest, DelayedTasksStandStillAtTimeScaleZero) {
  Waiter* w = nullptr;
  int calls = 0;
  build = [&](Scene& s) { w = s.CreateObject("W")->AddComponent<Waiter>(0.5f); };
  Load();
  w->Begin();
  w->Delay(0.1f, [&] { ++calls; });
  engine.SetTimeScale(0.0f);
  const double before = engine.time();
  // 600 frames are 10 s of unscaled time, far beyond both delays, so anything that follows the
  // wrong clock would fire here.
  for (int i = 0; i < 600; ++i)
    engine.Frame();
  EXPECT_EQ(w->steps(), 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(engine.time(), before);
  EXPECT_GT(engine.unscaledTime(), 9.9);
  engine.SetTimeScale(1.0f);
  // The full 0.5 s is still to come, 30 frames, because nothing counted while time stood still.
  // The 0.1 s call falls due on the way.
  EXPECT_EQ(FramesUntil([&] { return w->steps() == 2; }), 30);
  EXPECT_EQ(calls, 1);
}

TEST_F(EngineTest, DelayedTasksEndWithTheirOwner) {
  // Lists the ways an owner can end. Each is tried against three kinds of delayed work: a
  // coroutine, a Delay callback and a call by name.
  struct Case {
    const char* how;
    std::function<void(Engine&, GameObject&)> end;
  };
  const Case cases[] = {
      {"destroyed", [](Engine& e, GameObject& o) { e.Destroy(o); }},
      {"deactivated", [](Engine&, GameObject& o) { o.SetActive(false); }},
      {"parent deactivated", [](Engine&, GameObject& o) { o.parent()->SetActive(false); }},
      {"scene ended", [](Engine& e, GameObject&) { e.LoadScene("Other"); }},
  };
  for (const Case& c : cases) {
    int steps = 0;
    bool delayed = false;
    Waiter* w = nullptr;
    Probe* probe = nullptr;
    build = [&](Scene& s) {
      GameObject* parent = s.CreateObject("Parent");
      GameObject* o = s.CreateObject("W", parent);
      // The counter is a local of the test because some cases destroy the Waiter, which must not
      // be read after that.
      w = o->AddComponent<Waiter>(0.5f, &steps);
      probe = o->AddComponent<Probe>(&journal);
    };
    Load();
    w->Begin();
    probe->Delay(0.5f, [&] { delayed = true; });
    probe->Invoke("Ping", 0.5f);
    journal.clear();
    // The calls that destroy the object or change the scene only ask for it, and the first frame
    // of the loop below carries them out, well before the 0.5 s delays are due.
    c.end(engine, w->gameObject());
    // 60 frames are 1 s, twice the delay, so work that outlived its owner would have run by then.
    for (int i = 0; i < 60; ++i)
      engine.Frame();
    EXPECT_EQ(steps, 1) << c.how;
    EXPECT_FALSE(delayed) << c.how;
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("probe.Ping"))) << c.how;
  }
}

TEST_F(EngineTest, ReactivatedObjectDoesNotResumeOldTasks) {
  Waiter* w = nullptr;
  build = [&](Scene& s) { w = s.CreateObject("W")->AddComponent<Waiter>(0.2f); };
  Load();
  w->Begin();
  // Off and on again without a frame between them. Deactivating drops the coroutine for good
  // instead of pausing it, so the counter stays at 1.
  w->gameObject().SetActive(false);
  w->gameObject().SetActive(true);
  for (int i = 0; i < 60; ++i)
    engine.Frame();
  EXPECT_EQ(w->steps(), 1);
}

TEST_F(EngineTest, DelayedCallsByNameRunOnceAndCanBeCancelled) {
  Probe* p = nullptr;
  build = [&](Scene& s) { p = s.CreateObject("P")->AddComponent<Probe>(&journal); };
  Load();
  journal.clear();
  p->Invoke("Ping", 0.1f);
  EXPECT_TRUE(p->IsInvoking("Ping"));
  // 0.1 s is six frames at 60 per second: five must pass without the call and the sixth makes it.
  for (int i = 0; i < 5; ++i)
    engine.Frame();
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("probe.Ping")));
  engine.Frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe.Ping"), 1);
  EXPECT_FALSE(p->IsInvoking("Ping"));

  // Asked for again and cancelled before it is due, so the count stays at the one call from above.
  p->Invoke("Ping", 0.1f);
  p->CancelInvoke("Ping");
  for (int i = 0; i < 30; ++i)
    engine.Frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe.Ping"), 1);
}

TEST_F(EngineTest, SceneLoadTakesEffectAtTheFlushPoint) {
  Probe* p = nullptr;
  build = [&](Scene& s) { p = s.CreateObject("Old")->AddComponent<Probe>(&journal, "old"); };
  buildOther = [&](Scene& s) { s.CreateObject("New")->AddComponent<Probe>(&journal, "new"); };
  Load();
  bool asked = false;
  // Asks for the other scene from inside an Update, as game code would. The flag keeps it to one
  // request.
  p->onUpdate = [&] {
    if (asked) return;
    asked = true;
    engine.LoadScene("Other");
    // The rest of the frame still sees the old scene.
    EXPECT_EQ(engine.activeScene()->name(), "Main");
    EXPECT_NE(engine.Find("Old"), nullptr);
  };
  journal.clear();
  // One frame does it all: the old scene finishes its Update and is torn down, and the new one
  // wakes and starts. The new scene has no Update yet, and `p` must not be used from here on.
  engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "Other");
  EXPECT_THAT(journal, ElementsAre("old.Update", "old.OnDisable", "old.OnDestroy", "new.Awake",
                                   "new.OnEnable", "new.Start"));
  EXPECT_EQ(engine.Find("Old"), nullptr);
}

TEST_F(EngineTest, UnknownSceneIsLoggedAndIgnored) {
  struct Capture : EngineObserver {
    std::vector<std::string> lines;
    void OnLog(std::string_view l) override { lines.emplace_back(l); }
  } capture;
  engine.AddObserver(&capture);
  Load();
  engine.LoadScene("Nowhere");
  engine.Frame();
  EXPECT_EQ(engine.activeScene()->name(), "Main");
  // Exactly one line also means that loading "Main" logged nothing.
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_THAT(capture.lines[0], ::testing::HasSubstr("Nowhere"));
  // The observer is local to this test while the engine belongs to the fixture and lives longer,
  // so it has to be removed before it goes out of scope.
  engine.RemoveObserver(&capture);
}

TEST_F(EngineTest, SurvivorsMoveAcrossSceneChangesWithTheirTasks) {
  Waiter* w = nullptr;
  build = [&](Scene& s) {
    GameObject* keep = s.CreateObject("Keep");
    s.CreateObject("Child", keep)->AddComponent<Probe>(&journal, "child");
    w = keep->AddComponent<Waiter>(1.0f);
    // Only the parent is marked, yet the child must survive with it and count as persistent too.
    s.engine().DontDestroyOnLoad(*keep);
    s.CreateObject("Gone");
  };
  buildOther = [](Scene& s) { s.CreateObject("Fresh"); };
  Load();
  w->Begin();
  Load("Other");
  EXPECT_NE(engine.Find("Keep"), nullptr);
  EXPECT_NE(engine.Find("Child"), nullptr);
  EXPECT_EQ(engine.Find("Gone"), nullptr);
  EXPECT_TRUE(engine.IsPersistent(*engine.Find("Child")));
  // No frame has run since Begin, so the full second is left: 60 frames. The scene change neither
  // resets the wait nor cuts it short.
  EXPECT_EQ(FramesUntil([&] { return w->steps() == 2; }), 60);
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("child.OnDestroy")));
}

TEST_F(EngineTest, DestroyIsDeferredToTheFlushPointAndSkipsLaterCallbacks) {
  Probe* a = nullptr;
  Probe* b = nullptr;
  build = [&](Scene& s) {
    a = s.CreateObject("A")->AddComponent<Probe>(&journal, "a");
    b = s.CreateObject("B")->AddComponent<Probe>(&journal, "b");
  };
  Load();
  a->onUpdate = [&] {
    // A comes first in the frame, so B is marked before its own turn. B gets no Update, and its
    // OnDisable and OnDestroy come at the end of the same frame.
    engine.Destroy(b->gameObject());
    EXPECT_EQ(engine.Find("B"), nullptr) << "finds skip an object on its way out";
  };
  journal.clear();
  engine.Frame();
  EXPECT_THAT(journal, ElementsAre("a.Update", "b.OnDisable", "b.OnDestroy"));
}

TEST_F(EngineTest, DelayedDestroyWaitsOnTheScaledClock) {
  GameObject* bullet = nullptr;
  build = [&](Scene& s) { bullet = s.CreateObject("Bullet"); };
  Load();
  engine.Destroy(*bullet, 0.2f);
  // 0.2 s is 12 frames at 60 per second, so the object is still found after 11 and gone after one
  // more.
  for (int i = 0; i < 11; ++i)
    engine.Frame();
  EXPECT_NE(engine.Find("Bullet"), nullptr);
  engine.Frame();
  EXPECT_EQ(engine.Find("Bullet"), nullptr);
}

TEST_F(EngineTest, FindsByNameTagAndType) {
  build = [&](Scene& s) {
    // The inactive twin is created first, so a search that ignored the active state would return
    // it.
    GameObject* hidden = s.CreateObject("Twin");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>(&journal, "hidden");
    GameObject* shown = s.CreateObject("Twin");
    shown->tag = "Player";
    shown->AddComponent<Probe>(&journal, "shown");
  };
  Load();
  GameObject* twin = engine.Find("Twin");
  ASSERT_NE(twin, nullptr);
  EXPECT_TRUE(twin->activeInHierarchy());
  EXPECT_EQ(engine.FindWithTag("Player"), twin);
  EXPECT_EQ(&engine.FindObjectOfType<Probe>()->gameObject(), twin);
  EXPECT_EQ(engine.FindWithTag("Enemy"), nullptr);
}

TEST_F(EngineTest, ButtonsRunTheirBoundOperationsOnlyWhenPressable) {
  Probe* p = nullptr;
  Button* button = nullptr;
  build = [&](Scene& s) {
    p = s.CreateObject("P")->AddComponent<Probe>(&journal);
    GameObject* panel = s.CreateObject("Panel");
    button = s.CreateObject("Btn", panel)->AddComponent<Button>();
    // The journal below shows that bindings run in the order they were added and that the bound 7
    // is handed to the operation.
    button->Bind(*p, "Count", 7);
    button->Bind(*p, "Ping");
  };
  Load();
  journal.clear();
  EXPECT_TRUE(button->Press());
  EXPECT_THAT(journal, ElementsAre("probe.Count 7", "probe.Ping"));
  journal.clear();
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  button->interactable = true;
  // The button itself stays active and interactable. An inactive parent is enough to refuse the
  // press.
  button->gameObject().parent()->SetActive(false);
  EXPECT_FALSE(button->Press());
  EXPECT_THAT(journal, IsEmpty());
  // A button on its way out takes no more presses.
  button->gameObject().parent()->SetActive(true);
  // Destruction waits for the flush point, so the pointer is still valid for the Press below. The
  // Frame at the end then removes the button.
  engine.Destroy(button->gameObject());
  EXPECT_FALSE(button->Press());
  EXPECT_THAT(journal, IsEmpty());
  engine.Frame();
}

TEST_F(EngineTest, ButtonsWhoseTargetIsGoneDoNothing) {
  Probe* p = nullptr;
  Button* button = nullptr;
  build = [&](Scene& s) {
    p = s.CreateObject("P")->AddComponent<Probe>(&journal);
    GameObject* panel = s.CreateObject("Panel");
    button = s.CreateObject("Btn", panel)->AddComponent<Button>();
    button->Bind(*p, "Ping");
  };
  Load();
  // A binding whose target is gone does nothing.
  engine.Destroy(p->gameObject());
  // Runs the flush point, so the target is really gone and not merely marked.
  engine.Frame();
  journal.clear();
  // True tells that the button could be pressed, not that a binding did anything.
  EXPECT_TRUE(button->Press());
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(EngineTest, AnimationEventsCallOperationsAsTheClipPassesThem) {
  Animator* anim = nullptr;
  build = [&](Scene& s) {
    GameObject* o = s.CreateObject("Anim");
    o->AddComponent<Probe>(&journal);
    anim = o->AddComponent<Animator>();
    anim->clips.push_back(
        {"Show", 1.0f, {{0.0f, "Ping", {}}, {0.5f, "Count", 2}, {1.0f, "Count", 3}}});
  };
  Load();
  journal.clear();
  // The event at 0 s fires in the first frame after Play and not inside Play.
  anim->Play("Show");
  engine.Frame();
  EXPECT_THAT(journal, ::testing::Contains("probe.Ping"));
  journal.clear();
  // Together with the frame above this makes 61 frames, just past the 1 s clip, so the event
  // placed on its very end must fire too, and only once.
  for (int i = 0; i < 60; ++i)
    engine.Frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe.Count 2"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "probe.Count 3"), 1);
  EXPECT_FALSE(anim->isPlaying());

  // Switched off, it fires nothing.
  journal.clear();
  anim->Play("Show");
  // Switched off after Play but before a frame, so even the event at 0 s must not fire.
  anim->SetEnabled(false);
  for (int i = 0; i < 90; ++i)
    engine.Frame();
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("probe.Ping")));
}

TEST_F(EngineTest, AClipWithFadesDrivesItsObjectsOpacity) {
  Animator* anim = nullptr;
  build = [&](Scene& s) {
    anim = s.CreateObject("Toast")->AddComponent<Animator>();
    // The last two values are the fades: 0.25 s in and 0.5 s out of a 1 s clip, so the fade-out
    // begins at 0.5 s.
    anim->clips.push_back({"Toast", 1.0f, {}, 0.25f, 0.5f});
    anim->clips.push_back({"Plain", 1.0f, {}});
  };
  Load();
  EXPECT_FLOAT_EQ(anim->opacity(), 0.0f);  // a fading object waits unseen
  anim->Play("Toast");
  EXPECT_FLOAT_EQ(anim->opacity(), 0.0f);
  for (int i = 0; i < 6; ++i)
    engine.Frame();  // 0.1 s into the fade-in
  // 0.1 s of a 0.25 s fade-in is 0.1 / 0.25 = 0.4.
  EXPECT_NEAR(anim->opacity(), 0.4f, 1e-3);
  for (int i = 0; i < 24; ++i)
    engine.Frame();  // 0.5 s: standing
  EXPECT_NEAR(anim->opacity(), 1.0f, 1e-4);
  for (int i = 0; i < 15; ++i)
    engine.Frame();  // 0.75 s: half way out
  // At 0.75 s a quarter of a second is left of the 0.5 s fade-out, so 0.25 / 0.5 = 0.5.
  EXPECT_NEAR(anim->opacity(), 0.5f, 1e-3);
  for (int i = 0; i < 20; ++i)
    engine.Frame();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->opacity(), 0.0f);  // gone until it plays again
  // A clip without fades shows the object fully as soon as it plays, even on an animator that also
  // holds a fading clip.
  anim->Play("Plain");
  EXPECT_FLOAT_EQ(anim->opacity(), 1.0f);
  // An animator with no fading clip never hides its object.
  Animator* plain = engine.CreateObject("Plain")->AddComponent<Animator>();
  plain->clips.push_back({"Plain", 1.0f, {}});
  EXPECT_FLOAT_EQ(plain->opacity(), 1.0f);
}

TEST_F(EngineTest, WorkPostedFromAnotherThreadRunsOnTheGameThreadNextFrame) {
  Load();
  const std::thread::id game = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread worker([&] { engine.Post([&] { ranOn = std::this_thread::get_id(); }); });
  // Joining first makes sure that the work has been posted. The check that follows then proves
  // that posting alone runs nothing.
  worker.join();
  EXPECT_EQ(ranOn, std::thread::id());
  engine.Frame();
  EXPECT_EQ(ranOn, game);
}

TEST_F(EngineTest, WorkerResultsArriveOnTheGameThreadAtTheirFrame) {
  Load();
  const std::thread::id game = std::this_thread::get_id();
  std::thread::id workedOn;
  std::thread::id deliveredOn;
  uint64_t deliveredAt = 0;
  // The first function runs on a worker, and the function it returns is run on the game thread
  // once 0.25 s of frames have passed.
  engine.Async(0.25, [&]() -> std::function<void()> {
    workedOn = std::this_thread::get_id();
    // A slow worker: the frame that is due waits for it, so the run repeats exactly.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return [&] {
      deliveredOn = std::this_thread::get_id();
      deliveredAt = engine.frameCount();
    };
  });
  for (int i = 0; i < 30; ++i) engine.Frame();
  EXPECT_NE(workedOn, game);
  EXPECT_EQ(deliveredOn, game);
  EXPECT_EQ(deliveredAt, 15u);  // 0.25 s at 60 frames per second
}

TEST_F(EngineTest, HandedOverWhenReadyAFrameNeverWaitsForALateWorker) {
  Load();
  // In this mode a result is taken at the first frame that is both past its due time and finds the
  // worker done, so the frame number may vary from run to run.
  engine.SetHandOver(HandOver::kWhenReady);
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  uint64_t lateAt = 0;
  uint64_t quickAt = 0;
  // A worker held until the test lets it go (at most 10 s, so a frame that wrongly waits for it
  // fails the test instead of hanging it), and one started later that is done at once.
  engine.Async(0.25, [&, opened]() -> std::function<void()> {
    opened.wait_for(std::chrono::seconds(10));
    return [&] { lateAt = engine.frameCount(); };
  });
  engine.Async(0.25, [&]() -> std::function<void()> {
    return [&] { quickAt = engine.frameCount(); };
  });
  // The result was due at frame 15, so these 30 frames run past it while the gate is still closed.
  for (int i = 0; i < 30; ++i) engine.Frame();
  EXPECT_EQ(lateAt, 0u) << "frames went on without the late worker";
  gate.set_value();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Frames pass much faster than real time here, so the pause in each round gives the workers a
  // chance to finish, and the deadline ends the loop if they never do.
  while ((lateAt == 0 || quickAt == 0) && std::chrono::steady_clock::now() < deadline) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(lateAt, 30u) << "taken at a frame after the worker finished";
  // When the quick worker finished depends on the machine; that it was not taken before it was
  // due does not.
  EXPECT_GE(quickAt, 15u);
}

TEST_F(EngineTest, FramesLastWhatTheFrontEndSays) {
  EngineConfig config;
  config.clockStart = LocalDateTime::Parse("2026-03-01T08:00:00");
  Engine real(std::move(config));
  real.SetTimeScale(0.5f);
  uint64_t deliveredAt = 0;
  real.Async(0.25, [&]() -> std::function<void()> { return [&] { deliveredAt = real.frameCount(); }; });
  EXPECT_FLOAT_EQ(real.unscaledDeltaTime(), 1.0f / 60.0f) << "the fixed step before any frame";
  // The steps add up to 0.1, 0.2, 0.22 and 0.5 s, so the 0.25 s result falls due in the fourth
  // frame. At half speed the scaled clock ends at 0.25 s.
  for (float step : {0.1f, 0.1f, 0.02f, 0.28f}) real.Frame(step);
  EXPECT_FLOAT_EQ(real.unscaledDeltaTime(), 0.28f);
  EXPECT_FLOAT_EQ(real.deltaTime(), 0.14f);
  EXPECT_NEAR(real.unscaledTime(), 0.5, 1e-6);
  EXPECT_NEAR(real.time(), 0.25, 1e-6);
  EXPECT_EQ(deliveredAt, 4u) << "due by the frames' unscaled time: 0.22 s after three frames";
  // Ten more frames of 0.25 s bring the unscaled total to 3 s. The device clock follows that total
  // and not the slowed game time.
  for (int i = 0; i < 10; ++i) real.Frame(0.25f);
  EXPECT_EQ(real.clock().Now().ToString(), "2026-03-01T08:00:03") << "the clock follows frames";
  // A step that is not a time (a clock gone backwards, a broken timer) lasts nothing.
  for (float bad : {-1.0f, std::nanf("")}) {
    real.Frame(bad);
    EXPECT_EQ(real.unscaledDeltaTime(), 0.0f);
  }
  // The bad steps added nothing. A NaN let into the sum would have made it NaN for good.
  EXPECT_NEAR(real.unscaledTime(), 3.0, 1e-6);
}

TEST_F(EngineTest, ServicesDefaultUntilProvided) {
  struct Clock {
    // The engine calls this when the service is asked for and none has been provided, hence the 0
    // on the first ask. Provide then replaces the instance that was already made.
    static std::unique_ptr<Clock> MakeDefault(Engine&) { return std::make_unique<Clock>(0); }
    explicit Clock(int v) : value(v) {}
    int value;
  };
  EXPECT_EQ(engine.Service<Clock>().value, 0);
  engine.Provide(std::make_unique<Clock>(7));
  EXPECT_EQ(engine.Service<Clock>().value, 7);
}

TEST_F(EngineTest, TouchesHaveOnePhasePerFrame) {
  Load();
  Input& in = engine.input();
  in.TouchDown(0, {10, 20});
  // Down and up arrive before the same frame. They must be spread over two frames, or the game
  // would miss one of the phases of a quick tap.
  in.TouchUp(0, {10, 20});
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 3; ++i) {
    engine.Frame();
    // kStationary stands here for "no touch", which is what the third frame should show.
    phases.push_back(in.touchCount() ? in.touches()[0].phase : TouchPhase::kStationary);
    EXPECT_LE(in.touchCount(), 1);
  }
  EXPECT_THAT(phases, ElementsAre(TouchPhase::kBegan, TouchPhase::kEnded, TouchPhase::kStationary));
  EXPECT_EQ(in.touchCount(), 0);
  // The pointer position stays at the last touch after the finger is gone.
  EXPECT_EQ(in.mousePosition(), Vec2(10, 20));
}

TEST_F(EngineTest, KeysGoDownForOneFrame) {
  Load();
  Input& in = engine.input();
  in.KeyDown('7');
  in.KeyDown('0');
  EXPECT_FALSE(in.GetKeyDown('7')) << "input reaches the game at the next frame";
  bool both = false;
  build = nullptr;
  // Created outside a builder, so it needs one frame for its Start before the callback is set.
  // That frame also uses up the two key presses from above.
  Probe* p = engine.CreateObject("P")->AddComponent<Probe>(&journal);
  engine.Frame();  // Start
  p->onUpdate = [&] { both = in.GetKeyDown('7') && in.GetKeyDown('0'); };
  in.KeyDown('7');
  in.KeyDown('0');
  engine.Frame();
  EXPECT_TRUE(both);
  engine.Frame();
  // The callback writes `both` anew at each Update, so false means that the press was no longer
  // reported as new. No KeyUp was sent, so the key still counts as held.
  EXPECT_FALSE(both);
  EXPECT_TRUE(in.GetKey('7'));
}

TEST_F(EngineTest, TransformsComposeWithParents) {
  build = [&](Scene& s) {
    GameObject* parent = s.CreateObject("Parent");
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localRotation = EulerDegrees({0, 90, 0});
    GameObject* child = s.CreateObject("Child", parent);
    child->transform.localPosition = {0, 0, 1};
  };
  Load();
  GameObject* child = engine.Find("Child");
  const Vec3 p = child->transform.position();
  // A quarter turn about y carries the child's local +z onto +x, so it ends up at 10 + 1 = 11.
  EXPECT_NEAR(p.x, 11.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
  // Sets a world position, which has to be converted back through the parent's offset and turn to
  // read the same afterwards.
  child->transform.SetPosition({10, 5, -2});
  const Vec3 back = child->transform.position();
  EXPECT_NEAR(back.y, 5.0f, 1e-5);
  EXPECT_NEAR(back.z, -2.0f, 1e-5);
  // Rotate turns about the object's own axes.
  GameObject* parent = engine.Find("Parent");
  // On top of the first 90 degrees this makes a half turn, so forward points along -z.
  parent->transform.Rotate({0, 90, 0});
  const Vec3 f = parent->transform.forward();
  EXPECT_NEAR(f.z, -1.0f, 1e-5);
}

// Hears the app go to the background and come back, in a journal shared by the test.
class Lifecycle : public Component {
 public:
  // Holds the journal by reference, so the journal must outlive the engine that owns this
  // component. The fixture declares it earlier for that reason.
  Lifecycle(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void OnApplicationPause(bool paused) override {
    journal_.push_back(name_ + (paused ? " paused" : " resumed"));
  }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
};

TEST_F(EngineTest, TheAppsPauseReachesEveryEnabledActiveComponentOncePerChange) {
  build = [&](Scene& s) {
    s.CreateObject("a")->AddComponent<Lifecycle>(journal, "a");
    GameObject* hidden = s.CreateObject("hidden");
    hidden->AddComponent<Lifecycle>(journal, "hidden");
    hidden->SetActive(false);
    // Active but disabled, the counterpart to the enabled component on an inactive object above.
    // Neither may hear of the pause.
    s.CreateObject("off")->AddComponent<Lifecycle>(journal, "off")->SetEnabled(false);
    GameObject* parent = s.CreateObject("parent");
    s.CreateObject("child", parent)->AddComponent<Lifecycle>(journal, "child");
  };
  Load();
  engine.ApplicationPaused(true);
  engine.ApplicationPaused(true);  // told again: nothing new
  EXPECT_TRUE(engine.applicationPaused());
  engine.ApplicationPaused(false);
  EXPECT_THAT(journal, ElementsAre("a paused", "child paused", "a resumed", "child resumed"));
}

}  // namespace
}  // namespace scopeline
