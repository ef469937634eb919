// State an engine owns: each run's own, and none of it reaches another engine, not even one
// made where an old one was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/registered_while_enabled.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What a content cache does: loads at the first ask in a run, saying so in that run's log.
struct LoadedOnce {
  bool loaded = false;
  int value = 0;
};

class Lines : public EngineObserver {
 public:
  void OnLog(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

// Only the first call on an engine finds `loaded` false, so the log line counts how often that
// engine's state was made afresh.
int Ask(Engine& engine) {
  LoadedOnce& cache = engine.State<LoadedOnce>();
  if (!cache.loaded) {
    cache.loaded = true;
    cache.value = 7;
    engine.Log("loaded");
  }
  return cache.value;
}

TEST(EngineStateTest, ANewEngineWhereAnOldOneWasStartsWithNoneOfItsState) {
  // Declared before the engine so that it is destroyed after it, since it is never removed as an
  // observer.
  Lines log;
  // An optional keeps its value in its own storage, so the second emplace puts the new engine at
  // the address of the old one.
  std::optional<Engine> engine;
  engine.emplace();
  const Engine* firstAt = &*engine;
  engine->AddObserver(&log);
  EXPECT_EQ(Ask(*engine), 7);
  EXPECT_EQ(Ask(*engine), 7);
  // If the old state leaked into the next engine, the last Ask would return 8 and log nothing.
  engine->State<LoadedOnce>().value = 8;  // this run's own
  engine.reset();
  engine.emplace();
  ASSERT_EQ(&*engine, firstAt) << "the case that an address-keyed cache gets wrong";
  engine->AddObserver(&log);
  EXPECT_EQ(Ask(*engine), 7);
  EXPECT_THAT(log.lines, ElementsAre("loaded", "loaded")) << "each run loads, and says so, once";
}

TEST(EngineStateTest, TwoEnginesAtOnceKeepTheirStateApart) {
  Engine a;
  Engine b;
  a.State<LoadedOnce>().value = 1;
  b.State<LoadedOnce>().value = 2;
  EXPECT_EQ(a.State<LoadedOnce>().value, 1);
  EXPECT_EQ(b.State<LoadedOnce>().value, 2);
  EXPECT_EQ(&a.State<LoadedOnce>(), &a.State<LoadedOnce>()) << "made once, then kept";
}

// Passing itself to the base gives this type a list of its own, read through EnabledIn.
class Marker : public RegisteredWhileEnabled<Marker> {};

// Adds the marker while the game runs and not in a scene's builder, so it is listed as soon as
// this returns.
GameObject* AddMarker(Engine& engine, const char* name) {
  GameObject* o = engine.CreateObject(name);
  o->AddComponent<Marker>();
  return o;
}

std::vector<std::string> Names(Engine& engine) {
  std::vector<std::string> names;
  for (const Marker* m : Marker::EnabledIn(engine))
    names.push_back(m->gameObject().name);
  return names;
}

// Walks one list through the changes that can alter it. Membership needs both an enabled component
// and an object active through all its parents.
TEST(RegisteredWhileEnabledTest, HoldsEveryEnabledActiveInstanceOfItsEngineInOrder) {
  Engine engine;
  engine.RegisterScene("Main", [](Scene& s) {
    GameObject* parent = s.CreateObject("Parent");
    s.CreateObject("Child", parent)->AddComponent<Marker>();
    GameObject* hidden = s.CreateObject("Hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
  });
  engine.RegisterScene("Empty", [](Scene&) {});
  engine.LoadScene("Main");
  engine.ApplyPendingLoad();
  EXPECT_THAT(Names(engine), ElementsAre("Child"));

  GameObject* a = AddMarker(engine, "A");
  GameObject* b = AddMarker(engine, "B");
  EXPECT_THAT(Names(engine), ElementsAre("Child", "A", "B"));
  engine.Find("Parent")->SetActive(false);  // an inactive parent hides its children
  // Switching A off and on again takes it out and adds it at the back, so the order follows the
  // latest enabling and not creation.
  a->GetComponent<Marker>()->SetEnabled(false);
  EXPECT_THAT(Names(engine), ElementsAre("B"));
  a->GetComponent<Marker>()->SetEnabled(true);
  EXPECT_THAT(Names(engine), ElementsAre("B", "A")) << "in the order they became so";
  engine.Destroy(*b);
  EXPECT_THAT(Names(engine), ElementsAre("A")) << "gone at once, before the flush point";
  // A was created while "Main" was active, so it belongs to that scene and leaves with it.
  engine.LoadScene("Empty");
  engine.ApplyPendingLoad();
  EXPECT_THAT(Names(engine), IsEmpty()) << "the scene's instances went with it";
}

// Two engines live side by side, then the first is replaced at the same address. Its list must
// start empty, and the other engine's list must not notice.
TEST(RegisteredWhileEnabledTest, EachEngineListsOnlyItsOwn) {
  std::optional<Engine> first;
  first.emplace();
  Engine other;
  AddMarker(*first, "First");
  AddMarker(other, "Other");
  EXPECT_THAT(Names(*first), ElementsAre("First"));
  EXPECT_THAT(Names(other), ElementsAre("Other"));
  const Engine* at = &*first;
  first.reset();
  first.emplace();
  ASSERT_EQ(&*first, at);
  EXPECT_THAT(Names(*first), IsEmpty());
  EXPECT_THAT(Names(other), ElementsAre("Other"));
}

}  // namespace
}  // namespace scopeline
