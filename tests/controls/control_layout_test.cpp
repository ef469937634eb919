// The control layout: controls stay where the scene put them until dragged; a drag stores the
// place of that control only; the place is applied on every scene start and frame, across scene
// changes and restarts; only the exact flag "true" counts.

#include "controls/control_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "content/content.h"
#include "content/scenes/controls.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "support/temp_folder.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The eleven controls with their keys, spelled out here so that a slip in the key catalogue or
// in the flag order shows.
struct ControlCase {
  const char* name;
  const char* flag;
};
constexpr ControlCase kControlCases[] = {
    {"Fire", "Customized1"},      {"Zoom", "Customized2"},     {"GunChange", "Customized3"},
    {"GunPickup", "Customized4"}, {"GunDrop", "Customized5"},  {"Jump", "Customized6"},
    {"Movement", "Customized7"},  {"Reload", "Customized8"},   {"Run", "Customized9"},
    {"Crouch", "Customized10"},   {"Gernade", "Customized11"},
};

std::string Key(const char* control, char axis) {
  return std::string(control) + axis;
}

using ::scopeline::testing::TempFolder;

class ControlLayoutTest : public ::testing::Test, public EngineObserver {
 protected:
  ControlLayoutTest() { Start(SettingsStore::InMemory()); }
  ~ControlLayoutTest() override { Stop(); }

  // A run of the game on `store`: the layout scene (the controls, and the customisation panel
  // under a canvas of its own) and an empty scene to leave it for.
  void Start(std::unique_ptr<SettingsStore> store) {
    EngineConfig config;
    config.store = std::move(store);
    engine = std::make_unique<Engine>(std::move(config));
    engine->AddObserver(this);
    content::RegisterAllTypes();  // the console's registry, as every run of the game has it
    engine->RegisterScene("Layout", [this](Scene& s) {
      GameObject* canvas = content::AddControlCanvas(s);
      // Where the designer put each control, before any component ran.
      for (const auto& child : canvas->children())
        designed[child->name] = child->transform.position();
      content::AddCustomizationPanel(s, s.CreateObject("SettingsCanvas"));
    });
    engine->RegisterScene("Other", [](Scene&) {});
  }
  void Stop() {
    if (engine) engine->RemoveObserver(this);
    engine.reset();
  }
  void OnLog(std::string_view line) override { logs.emplace_back(line); }

  void Load(const char* name) {
    engine->LoadScene(name);
    engine->ApplyPendingLoad();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      engine->Frame();
  }
  SettingsStore& store() { return engine->store(); }

  GameObject* Root(const char* name) const {
    for (const auto& r : engine->activeScene()->roots()) {
      if (r->name == name) return r.get();
    }
    return nullptr;
  }
  GameObject* Control(const char* name) const { return Root("ControlCanvas")->FindChild(name); }
  GameObject* Panel() const { return Root("SettingsCanvas")->FindChild("customizationPanel"); }
  GameObject* Copy(const char* name) const { return Panel()->FindChild(name); }
  ControlDragBase* DragOf(const char* name) const {
    return Copy(name)->GetComponent<ControlDragBase>();
  }
  ControlDropBase* DropOf(const char* name) const {
    return Control(name)->GetComponent<ControlDropBase>();
  }

  // One drag step with the finger at `at`; the event carries another point, which must not be
  // read.
  void Drag(const char* name, Vec2 at) {
    Panel()->SetActive(true);
    engine->input().SetPointer(at);
    DragOf(name)->OnDrag(PointerEventData{{-7.0f, -9.0f}});
  }
  // Marks `name` customised at `at` without a drag, as an earlier run would have left it.
  void Customise(const char* flag, const char* name, Vec3 at) {
    store().SetString(flag, "true");
    store().SetFloat(Key(name, 'X'), at.x);
    store().SetFloat(Key(name, 'Y'), at.y);
    store().SetFloat(Key(name, 'Z'), at.z);
  }
  std::vector<std::string> StoredKeys() {
    std::vector<std::string> names;
    for (const auto& e : store().Entries())
      names.push_back(e.key);
    return names;
  }
  int Logged(const std::string& line) const {
    return static_cast<int>(std::count(logs.begin(), logs.end(), line));
  }

  std::unique_ptr<Engine> engine;
  std::map<std::string, Vec3> designed;
  std::vector<std::string> logs;
};

TEST_F(ControlLayoutTest, OnAFirstRunEveryControlStaysWhereTheSceneHasItAndNothingIsStored) {
  Load("Layout");
  Panel()->SetActive(true);
  Frames(3);
  ASSERT_EQ(designed.size(), 11u);
  for (const ControlCase& c : kControlCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(designed.contains(c.name));
    EXPECT_EQ(Control(c.name)->transform.position(), designed[c.name]);
    EXPECT_EQ(Copy(c.name)->transform.position(), designed[c.name]);
    EXPECT_THAT(DropOf(c.name)->ButtonPosition, ElementsAre(0.0f, 0.0f, 0.0f));
    EXPECT_THAT(DragOf(c.name)->ButtonPosition, ElementsAre(0.0f, 0.0f, 0.0f));
  }
  EXPECT_TRUE(store().Entries().empty());
  EXPECT_TRUE(logs.empty());
}

TEST_F(ControlLayoutTest, ADragStoresTheFlagAndThePlaceOfThatControlOnly) {
  for (const ControlCase& c : kControlCases) {
    SCOPED_TRACE(c.name);
    store().DeleteAll();
    Load("Layout");
    Drag(c.name, {123.5f, 456.0f});

    EXPECT_EQ(store().GetString(c.flag), "true");
    EXPECT_EQ(store().GetFloat(Key(c.name, 'X')), 123.5f);
    EXPECT_EQ(store().GetFloat(Key(c.name, 'Y')), 456.0f);
    EXPECT_EQ(store().GetFloat(Key(c.name, 'Z')), 0.0f);
    EXPECT_THAT(StoredKeys(), ::testing::UnorderedElementsAre(c.flag, Key(c.name, 'X'),
                                                              Key(c.name, 'Y'), Key(c.name, 'Z')));
    EXPECT_EQ(Copy(c.name)->transform.position(), Vec3(123.5f, 456.0f, 0.0f));
    EXPECT_THAT(DragOf(c.name)->ButtonPosition, ElementsAre(123.5f, 456.0f, 0.0f));

    // From the next frame the control on the canvas shows the place; the others stay put.
    Frames(1);
    for (const ControlCase& other : kControlCases) {
      const Vec3 want = other.name == c.name ? Vec3(123.5f, 456.0f, 0.0f) : designed[other.name];
      EXPECT_EQ(Control(other.name)->transform.position(), want) << other.name;
    }
  }
}

TEST_F(ControlLayoutTest, ThePlaceSurvivesASceneChangeAndARestart) {
  TempFolder folder;
  Stop();
  Start(SettingsStore::Open(folder.path(), [](std::string_view) {}));
  Load("Layout");
  Drag("Movement", {640.0f, 360.0f});
  Frames(1);  // the frame's flush point writes the file
  Load("Other");
  Load("Layout");
  // Applied as the scene starts, before its first frame.
  EXPECT_EQ(Control("Movement")->transform.position(), Vec3(640.0f, 360.0f, 0.0f));
  EXPECT_EQ(Control("Fire")->transform.position(), designed["Fire"]);

  Stop();
  Start(SettingsStore::Open(folder.path(), [](std::string_view) {}));
  Load("Layout");
  EXPECT_EQ(Control("Movement")->transform.position(), Vec3(640.0f, 360.0f, 0.0f));
  Panel()->SetActive(true);
  Frames(1);
  EXPECT_EQ(Copy("Movement")->transform.position(), Vec3(640.0f, 360.0f, 0.0f));
  EXPECT_EQ(Control("Fire")->transform.position(), designed["Fire"]);
}

TEST_F(ControlLayoutTest, OnlyTheExactFlagTrueCountsAsCustomised) {
  struct Case {
    const char* flag;
    bool customised;
  };
  for (const Case c : {Case{"true", true}, Case{"True", false}, Case{"TRUE", false},
                       Case{"1", false}, Case{"true ", false}, Case{"", false}}) {
    SCOPED_TRACE(std::string("flag \"") + c.flag + "\"");
    store().DeleteAll();
    logs.clear();
    Customise("Customized8", "Reload", {50.0f, 60.0f, 0.0f});
    store().SetString("Customized8", c.flag);
    Load("Layout");
    Panel()->SetActive(true);
    Frames(1);
    const Vec3 want = c.customised ? Vec3(50.0f, 60.0f, 0.0f) : designed["Reload"];
    EXPECT_EQ(Control("Reload")->transform.position(), want);
    EXPECT_EQ(Copy("Reload")->transform.position(), want);
    const std::vector<float> place = c.customised ? std::vector<float>{50.0f, 60.0f, 0.0f}
                                                  : std::vector<float>{0.0f, 0.0f, 0.0f};
    EXPECT_THAT(DropOf("Reload")->ButtonPosition, ElementsAreArray(place));
    EXPECT_EQ(Logged("true"), c.customised ? 2 : 0);  // scene start and one frame
  }
  // A flag stored as a number is no text at all.
  store().DeleteAll();
  Customise("Customized8", "Reload", {50.0f, 60.0f, 0.0f});
  store().SetInt("Customized8", 1);
  Load("Layout");
  Frames(1);
  EXPECT_EQ(Control("Reload")->transform.position(), designed["Reload"]);
}

TEST_F(ControlLayoutTest, MissingPositionsReadAsZero) {
  store().SetString("Customized3", "true");
  store().SetString("Customized6", "true");
  store().SetFloat("JumpY", 300.0f);
  Load("Layout");
  Frames(1);
  // The bottom-left corner of the screen, or as far along as the keys that are there.
  EXPECT_EQ(Control("GunChange")->transform.position(), Vec3(0.0f));
  EXPECT_EQ(Control("Jump")->transform.position(), Vec3(0.0f, 300.0f, 0.0f));
  EXPECT_THAT(DropOf("Jump")->ButtonPosition, ElementsAre(0.0f, 300.0f, 0.0f));
  EXPECT_THAT(StoredKeys(), ElementsAre("Customized3", "Customized6", "JumpY"));
}

TEST_F(ControlLayoutTest, TheRestoreComponentLogsTrueOnEveryPassWhileCustomised) {
  Customise("Customized1", "Fire", {10.0f, 20.0f, 0.0f});
  Customise("Customized11", "Gernade", {30.0f, 40.0f, 0.0f});
  Load("Layout");
  EXPECT_EQ(Logged("true"), 2);  // the scene start of each
  Frames(5);
  EXPECT_EQ(Logged("true"), 12);
  // GetKey is one more pass, with its line; the drag components' passes write none.
  const TypeInfo* drop = DropOf("Gernade")->typeInfo();
  drop->FindOperation("GetKey")->call(*DropOf("Gernade"), {});
  EXPECT_EQ(Logged("true"), 13);
  Panel()->SetActive(true);
  DragOf("Fire")->SetKey();
  EXPECT_EQ(Logged("true"), 13);
  EXPECT_EQ(logs.size(), 13u);
}

TEST_F(ControlLayoutTest, DragAndRestoreComponentsSharingKeysAgreeByTheNextFrame) {
  Load("Layout");
  Drag("Jump", {1000.0f, 700.0f});
  // Nothing passes between them but the store: the canvas control moves on its next pass.
  EXPECT_EQ(Control("Jump")->transform.position(), designed["Jump"]);
  Frames(1);
  EXPECT_EQ(Control("Jump")->transform.position(), Vec3(1000.0f, 700.0f, 0.0f));
  // A drag that goes on: the drag component's own pass keeps its copy under the finger.
  Drag("Jump", {1100.0f, 650.0f});
  Frames(2);
  EXPECT_EQ(Copy("Jump")->transform.position(), Vec3(1100.0f, 650.0f, 0.0f));
  EXPECT_EQ(Control("Jump")->transform.position(), Vec3(1100.0f, 650.0f, 0.0f));
  EXPECT_THAT(DropOf("Jump")->ButtonPosition, ElementsAre(1100.0f, 650.0f, 0.0f));
  // Closing the panel needs nothing more: the place stays.
  Panel()->SetActive(false);
  Frames(1);
  EXPECT_EQ(Control("Jump")->transform.position(), Vec3(1100.0f, 650.0f, 0.0f));

  // A cleared store: the controls stay where they are until the scene places them again, and
  // the working copies forget the place.
  Panel()->SetActive(true);
  store().DeleteAll();
  Frames(1);
  EXPECT_EQ(Control("Jump")->transform.position(), Vec3(1100.0f, 650.0f, 0.0f));
  EXPECT_THAT(DropOf("Jump")->ButtonPosition, ElementsAre(0.0f, 0.0f, 0.0f));
  EXPECT_THAT(DragOf("Jump")->ButtonPosition, ElementsAre(0.0f, 0.0f, 0.0f));
  Load("Layout");
  EXPECT_EQ(Control("Jump")->transform.position(), designed["Jump"]);
}

TEST_F(ControlLayoutTest, ADragStoresTheWorldPlaceOfTheControlObjectAfterMovingItsCarrier) {
  engine->RegisterScene("Handle", [](Scene& s) {
    GameObject* handle = s.CreateObject("Handle");
    GameObject* fire = s.CreateObject("Fire", handle);
    fire->transform.localPosition = Vec3(10.0f, -5.0f, 0.0f);
    handle->AddComponent<Fire_Drag>()->Fire = fire;
    s.CreateObject("Loose")->AddComponent<Zoom_Drag>();  // no control object set
  });
  Load("Handle");
  GameObject* handle = Root("Handle");
  auto* drag = handle->GetComponent<Fire_Drag>();
  EXPECT_EQ(drag->controlObject(), handle->FindChild("Fire"));
  engine->input().SetPointer({300.0f, 400.0f});
  drag->OnDrag(PointerEventData{{1.0f, 1.0f}});
  EXPECT_EQ(handle->transform.position(), Vec3(300.0f, 400.0f, 0.0f));
  EXPECT_EQ(store().GetFloat("FireX"), 310.0f);
  EXPECT_EQ(store().GetFloat("FireY"), 395.0f);
  EXPECT_THAT(drag->ButtonPosition, ElementsAre(310.0f, 395.0f, 0.0f));

  // Without a control object the carrier still follows the finger and the flag is stored, but
  // there is no place to store or apply.
  auto* loose = Root("Loose")->GetComponent<Zoom_Drag>();
  engine->input().SetPointer({50.0f, 60.0f});
  loose->OnDrag(PointerEventData{});
  handle->transform.localPosition = Vec3(0.0f);  // the carrier moves away; the control follows
  Frames(1);
  EXPECT_EQ(Root("Loose")->transform.position(), Vec3(50.0f, 60.0f, 0.0f));
  EXPECT_EQ(store().GetString("Customized2"), "true");
  EXPECT_FALSE(store().HasKey("ZoomX"));
  // The next pass puts the control itself back at the stored place.
  EXPECT_EQ(handle->FindChild("Fire")->transform.position(), Vec3(310.0f, 395.0f, 0.0f));
}

template <class... Named>
std::vector<std::string> NamesOf() {
  return {Named::Type().name()...};
}

TEST_F(ControlLayoutTest, EveryNamedClassHasATypeOfItsOwnWithItsPass) {
  EXPECT_THAT(
      (NamesOf<Fire_Drag, Zoom_Drag, GunChange_Drag, GunPickup_Drag, GunDrop_Drag, Jump_Drag,
               Movement_Drag, Reload_Drag, Run_Drag, Crouch_Drag, Gernade_Drag>()),
      ElementsAre("Fire_Drag", "Zoom_Drag", "GunChange_Drag", "GunPickup_Drag", "GunDrop_Drag",
                  "Jump_Drag", "Movement_Drag", "Reload_Drag", "Run_Drag", "Crouch_Drag",
                  "Gernade_Drag"));
  EXPECT_THAT(
      (NamesOf<Fire_Drop, Zoom_Drop, GunChange_Drop, GunPickup_Drop, GunDrop_Drop, Jump_Drop,
               Movement_Drop, Reload_Drop, Run_Drop, Crouch_Drop, Gernade_Drop>()),
      ElementsAre("Fire_Drop", "Zoom_Drop", "GunChange_Drop", "GunPickup_Drop", "GunDrop_Drop",
                  "Jump_Drop", "Movement_Drop", "Reload_Drop", "Run_Drop", "Crouch_Drop",
                  "Gernade_Drop"));

  Load("Layout");
  for (const ControlCase& c : kControlCases) {
    SCOPED_TRACE(c.name);
    const TypeInfo* drag = TypeRegistry::Find(std::string(c.name) + "_Drag");
    const TypeInfo* drop = TypeRegistry::Find(std::string(c.name) + "_Drop");
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(drop, nullptr);
    // The console reaches the scene's components through these very types.
    EXPECT_EQ(DragOf(c.name)->typeInfo(), drag);
    EXPECT_EQ(DropOf(c.name)->typeInfo(), drop);
    EXPECT_EQ(DragOf(c.name)->controlObject(), Copy(c.name));
    EXPECT_EQ(DropOf(c.name)->controlObject(), Control(c.name));
    ASSERT_NE(drag->FindOperation("SetKey"), nullptr);
    ASSERT_NE(drop->FindOperation("GetKey"), nullptr);
    EXPECT_EQ(drag->FindOperation("GetKey"), nullptr);
    EXPECT_EQ(drop->FindOperation("SetKey"), nullptr);

    // Either pass applies a place stored since the last frame at once.
    Customise(c.flag, c.name, {5.0f, 6.0f, 0.0f});
    drop->FindOperation("GetKey")->call(*DropOf(c.name), {});
    drag->FindOperation("SetKey")->call(*DragOf(c.name), {});
    EXPECT_EQ(Control(c.name)->transform.position(), Vec3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(Copy(c.name)->transform.position(), Vec3(5.0f, 6.0f, 0.0f));
  }
}

// A place stored on the reference canvas (an old save's) keeps its meaning on a wide phone: a
// control by the right edge stays by it, one by the left where it was; a drag there is stored
// back on the reference canvas, and reads as before on a 16:9 screen.
TEST_F(ControlLayoutTest, AStoredPlaceKeepsItsEdgeOnAWiderScreenAndADragThereIsStoredAsOnTheReference) {
  Customise("Customized1", "Fire", {1700.0f, 300.0f, 0.0f});
  Customise("Customized7", "Movement", {250.0f, 280.0f, 0.0f});
  Load("Layout");
  engine->SetLayout(LayoutFor(2400, 1080, {}));
  engine->Frame(1.0f / 60.0f);
  EXPECT_EQ(Vec2(Control("Fire")->transform.position()), Vec2(2180.0f, 300.0f));
  EXPECT_EQ(Vec2(Control("Movement")->transform.position()), Vec2(250.0f, 280.0f));
  // The stored numbers are untouched by being shown.
  EXPECT_EQ(store().GetFloat("FireX"), 1700.0f);

  Drag("Fire", {2200.0f, 320.0f});
  engine->Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(store().GetFloat("FireX"), 1720.0f);
  EXPECT_FLOAT_EQ(store().GetFloat("FireY"), 320.0f);
  EXPECT_EQ(Vec2(Control("Fire")->transform.position()), Vec2(2200.0f, 320.0f));

  engine->SetLayout(ScreenLayout{});
  engine->Frame(1.0f / 60.0f);
  EXPECT_EQ(Vec2(Control("Fire")->transform.position()), Vec2(1720.0f, 320.0f));
}

}  // namespace
}  // namespace scopeline
