// What a scene's builder binds to buttons and animation events must name operations that exist:
// the check that finds those that do not, and the log line a scene writes for each as it is built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/media.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for a game component with one operation that takes nothing and one that takes a whole
// number. The counters show which instance was called and with what.
class Target : public Component {
 public:
  SCOPELINE_COMPONENT(Target)
  void Go() { ++went; }
  void Take(int n) { took = n; }
  int went = 0;
  int took = 0;
};

// The table is built once, at the first call, and then shared by all instances. An operation can
// be bound by name only if it is registered here, and the type of its parameter is what a
// binding's argument is checked against.
const TypeInfo& Target::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Target");
    t.Op("Go", &Target::Go).Op("Take", &Target::Take);
    return t;
  }();
  return type;
}

// A component whose type registers no operations.
class Plain : public Component {};

// Owns an engine with the single scene "Broken" and listens to its log. The members are public
// because the wiring lambdas of BrokenCase are not members of the fixture and still need the
// button, the target and the animator.
class BindingsTest : public ::testing::Test, public EngineObserver {
 public:
  BindingsTest() {
    engine.AddObserver(this);
    // The pointers are set before `build` runs, so a test's builder can use them. Loading the
    // scene again runs this again and points them at the new objects, so a pointer copied before a
    // reload must not be used after it.
    engine.RegisterScene("Broken", [this](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      target = canvas->AddComponent<Target>();
      button = s.CreateObject("Press", canvas)->AddComponent<Button>();
      animated = s.CreateObject("Splash");
      animator = animated->AddComponent<Animator>();
      if (build) build(s);
    });
  }
  // The engine is the first member and so is destroyed last, after `log`. Unregistering here keeps
  // a line logged during its teardown from reaching a list that no longer exists.
  ~BindingsTest() override { engine.RemoveObserver(this); }
  void OnLog(std::string_view line) override { log.emplace_back(line); }
  // LoadScene only asks for the load and ApplyPendingLoad carries it out, so the builder has run
  // and its log lines are there when this returns.
  void Load() {
    engine.LoadScene("Broken");
    engine.ApplyPendingLoad();
  }
  void Clip(std::vector<AnimationEvent> events) {
    animator->clips.push_back({"Intro", 1.0f, std::move(events)});
  }

  Engine engine;
  std::function<void(Scene&)> build;
  Target* target = nullptr;
  Button* button = nullptr;
  GameObject* animated = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> log;
};

struct BrokenCase {
  const char* what;
  std::function<void(BindingsTest&)> wire;
  const char* problem;
};

TEST_F(BindingsTest, EveryKindOfBindingThatCannotRunIsNamedInOneLogLineAsTheSceneIsBuilt) {
  const BrokenCase cases[] = {
      {"no such operation", [](BindingsTest& t) { t.button->Bind(*t.target, "Jump"); },
       "button Canvas/Press: binding has no operation 'Jump' on Target"},
      {"target gone",
       [](BindingsTest& t) {
         // Bind needs a live component to point at, so the binding with an empty target is pushed
         // by hand.
         t.button->onClick.push_back({ComponentRef(), "Go", {}});
       },
       "button Canvas/Press: binding has no operation 'Go': its target is gone"},
      {"type without operations",
       [](BindingsTest& t) { t.button->Bind(*t.animated->AddComponent<Plain>(), "Go"); },
       "button Canvas/Press: binding has no operation 'Go' on a component type that has none"},
      {"wrong argument",
       [](BindingsTest& t) { t.button->Bind(*t.target, "Take", std::string("x")); },
       "button Canvas/Press: binding gives a text to Target.Take, which takes a whole number"},
      {"missing argument", [](BindingsTest& t) { t.button->Bind(*t.target, "Take"); },
       "button Canvas/Press: binding gives no argument to Target.Take, which takes a whole number"},
      {"event nobody has",
       [](BindingsTest& t) {
         // Splash carries only its Animator here. The Target on Canvas does have "Go", but an
         // event looks only at the components of its own object.
         t.Clip({{0.5f, "Go", {}}});
       },
       "animation Splash: event 'Go' of clip 'Intro' has no operation on any component of its "
       "object"},
      {"event with a wrong argument",
       [](BindingsTest& t) {
         // With a Target on Splash the name resolves, which leaves the argument, 2.5 for a whole
         // number, as the only problem.
         t.animated->AddComponent<Target>();
         t.Clip({{0.5f, "Take", 2.5f}});
       },
       "animation Splash: event 'Take' of clip 'Intro' gives a number to Target.Take, which takes "
       "a whole number"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // The builder holds `c` by reference, which is sound because Load runs it within the same pass
    // of the loop.
    build = [&](Scene&) { c.wire(*this); };
    Load();
    EXPECT_THAT(log, ElementsAre(std::string("Scene 'Broken': ") + c.problem));
    // The query must find the same single problem as the log, whether it sits on the button or on
    // the animation, hence the sum over both objects.
    EXPECT_THAT(UnresolvedBindings(*engine.Find("Canvas")).size() +
                    UnresolvedBindings(*engine.Find("Splash")).size(),
                1u);
  }
}

TEST_F(BindingsTest, BindingsThatResolveLogNothingAndRunWhenPressed) {
  build = [this](Scene&) {
    button->Bind(*target, "Go");
    button->Bind(*target, "Take", 7);
    // An event resolves when any component of the animated object has the operation.
    animated->AddComponent<Plain>();
    animated->AddComponent<Target>();
    Clip({{0.0f, "Go", {}}, {0.0f, "Take", 3}});
  };
  Load();
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(UnresolvedBindings(*engine.Find("Canvas")), IsEmpty());
  ASSERT_TRUE(button->Press());
  // The clip is never played, and its events belong to the Target on Splash. The values on Canvas
  // therefore come from the button alone: 7, not the event's 3.
  EXPECT_EQ(target->went, 1);
  EXPECT_EQ(target->took, 7);
}

TEST_F(BindingsTest, InactiveObjectsAndObjectsKeptAcrossScenesByTheBuilderAreCheckedToo) {
  build = [this](Scene& s) {
    button->gameObject().SetActive(false);
    button->Bind(*target, "Jump");
    GameObject* kept = s.CreateObject("Kept");
    // The object is kept before its child button exists, so the check has to walk what hangs below
    // a kept object once the builder is done. Its lines come after those of the scene's own
    // objects.
    s.engine().DontDestroyOnLoad(*kept);
    s.CreateObject("Back", kept)->AddComponent<Button>()->Bind(*target, "Leave");
  };
  Load();
  EXPECT_THAT(log, ElementsAre("Scene 'Broken': button Canvas/Press: binding has no operation "
                               "'Jump' on Target",
                               "Scene 'Broken': button Kept/Back: binding has no operation "
                               "'Leave' on Target"));
}

}  // namespace
}  // namespace scopeline
