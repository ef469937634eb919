// The event system: which element a finger touches, when a press runs, how drags hold their
// finger, several fingers at once.

#include "platform/engine/event_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes its object's name into a list shared by the test when its operation runs.
class Clicks : public Component {
 public:
  SCOPELINE_COMPONENT(Clicks)
  explicit Clicks(std::vector<std::string>* pressed) : pressed_(pressed) {}
  void Hit() { pressed_->push_back(gameObject().name); }

 private:
  std::vector<std::string>* pressed_;
};

const TypeInfo& Clicks::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Clicks");
    t.Op("Hit", &Clicks::Hit);
    return t;
  }();
  return type;
}

// Notes every position it is dragged to.
class Dragged : public Component, public DragHandler {
 public:
  void OnDrag(const PointerEventData& e) override {
    steps.push_back(e.position);
    pointers.push_back(engine().input().mousePosition());
  }
  std::vector<Vec2> steps;
  std::vector<Vec2> pointers;
};

class EventSystemTest : public ::testing::Test {
 protected:
  EventSystemTest() {
    engine.RegisterScene("Main", [](Scene&) {});
    engine.RegisterScene("Other", [](Scene&) {});
    engine.LoadScene("Main");
    engine.ApplyPendingLoad();
  }

  GameObject* Element(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = engine.CreateObject(name, parent);
    o->transform.SetPosition(Vec3(at, 0.0f));
    o->AddComponent<RectTransform>()->size = size;
    return o;
  }
  // A button whose press notes its name.
  Button* MakeButton(const std::string& name, Vec2 at, Vec2 size = {100, 100},
                     GameObject* parent = nullptr) {
    GameObject* o = Element(name, at, size, parent);
    auto* b = o->AddComponent<Button>();
    b->Bind(*o->AddComponent<Clicks>(&pressed), "Hit");
    return b;
  }
  // A full-screen panel, drawn in `color`.
  GameObject* Panel(const std::string& name, Color color, GameObject* parent = nullptr) {
    GameObject* o = Element(name, {960, 540}, {1920, 1080}, parent);
    o->AddComponent<Image>()->color = color;
    return o;
  }

  void Down(Vec2 at, int finger = 0) {
    engine.input().TouchDown(finger, at);
    engine.Frame();
  }
  void Move(Vec2 at, int finger = 0) {
    engine.input().TouchMove(finger, at);
    engine.Frame();
  }
  void Up(Vec2 at, int finger = 0) {
    engine.input().TouchUp(finger, at);
    engine.Frame();
  }
  void Click(Vec2 at, int finger = 0) {
    Down(at, finger);
    Up(at, finger);
  }

  std::vector<std::string> pressed;
  Engine engine;
};

TEST_F(EventSystemTest, TheTopmostElementUnderTheFingerTakesThePress) {
  MakeButton("Under", {500, 500}, {200, 200});
  MakeButton("Over", {550, 500}, {200, 200});  // drawn later: on top where they overlap
  Button* parent = MakeButton("Parent", {1200, 500}, {300, 300});
  MakeButton("Child", {1200, 500}, {100, 100}, &parent->gameObject());

  Click({420, 500});   // only Under is there
  Click({520, 500});   // both: the later one
  Click({1200, 500});  // the child is drawn over its parent
  Click({1300, 500});  // the parent around it
  Click({50, 50});     // nothing at all
  EXPECT_THAT(pressed, ElementsAre("Under", "Over", "Child", "Parent"));
}

TEST_F(EventSystemTest, InactiveAndLockedButtonsNeverTakeAPress) {
  MakeButton("Open", {500, 500});
  Button* hidden = MakeButton("Hidden", {500, 500});
  hidden->gameObject().SetActive(false);
  Click({500, 500});  // a hidden button is not there: the one under it takes the press
  EXPECT_THAT(pressed, ElementsAre("Open"));

  Button* locked = MakeButton("Locked", {500, 500});
  locked->interactable = false;
  Click({500, 500});  // a locked button is still there: it covers Open but takes no press
  EXPECT_THAT(pressed, ElementsAre("Open"));

  Button* disabled = MakeButton("Disabled", {900, 500});
  disabled->SetEnabled(false);
  Click({900, 500});
  EXPECT_THAT(pressed, ElementsAre("Open"));

  // Unlocked while the finger is down: the press belongs to whoever took it as it landed.
  Button* later = MakeButton("Later", {1400, 500});
  later->interactable = false;
  Down({1400, 500});
  later->interactable = true;
  Up({1400, 500});
  EXPECT_THAT(pressed, ElementsAre("Open"));
}

TEST_F(EventSystemTest, APanelOnTopBlocksWhatLiesUnderIt) {
  MakeButton("Level1", {300, 900});
  struct Case {
    const char* what;
    Color color;
    Sprite sprite;
    bool raycastTarget;
    bool blocks;
  };
  const Case cases[] = {
      {"a dimmed pop-up", Color::Hex(0x000000, 0.6f), {}, true, true},
      {"a picture", Color::Hex(0xFFFFFF, 0.0f), "frame", true, true},
      {"a pure container", Color::Hex(0xFFFFFF, 0.0f), {}, true, false},
      {"a drawn panel that lets fingers through", Color::Hex(0x000000, 0.6f), {}, false, false},
  };
  for (const Case& c : cases) {
    pressed.clear();
    GameObject* panel = Panel("Popup", c.color);
    Image* image = panel->GetComponent<Image>();
    image->sprite = c.sprite;
    image->raycastTarget = c.raycastTarget;
    Click({300, 900});
    EXPECT_EQ(pressed.empty(), c.blocks) << c.what;
    EXPECT_EQ(engine.events().ElementAt({300, 900}) == panel, c.blocks) << c.what;
    panel->SetActive(false);  // a hidden panel blocks nothing
    Click({300, 900});
    EXPECT_EQ(pressed.back(), "Level1") << c.what;
    engine.Destroy(*panel);
    engine.Frame();
  }
  // A button on the pop-up is over the panel it sits on.
  GameObject* popup = Panel("Popup", Color::Hex(0x000000, 0.6f));
  MakeButton("playbutton", {300, 900}, {100, 100}, popup);
  pressed.clear();
  Click({300, 900});
  EXPECT_THAT(pressed, ElementsAre("playbutton"));
}

TEST_F(EventSystemTest, ElementsTakeFingersInsideTheirRectanglesOnly) {
  GameObject* lockOwner = &MakeButton("Level2", {500, 500}, {160, 120})->gameObject();
  // A picture on the button hands the press to it; a text is no target at all.
  GameObject* lock = Element("lock", {500, 500}, {80, 80}, lockOwner);
  lock->AddComponent<Image>()->sprite = "lock";
  GameObject* label = Element("Number", {500, 500}, {300, 60}, lockOwner);
  label->AddComponent<Text>()->text = "2";
  EXPECT_EQ(engine.events().ElementAt({500, 500}), lock);
  EXPECT_EQ(engine.events().ElementAt({600, 500}), nullptr) << "the text is wider; it takes none";
  EXPECT_EQ(engine.events().ElementAt({579, 559}), lockOwner);
  EXPECT_EQ(engine.events().ElementAt({580, 500}), nullptr) << "an edge belongs to neither side";
  EXPECT_EQ(engine.events().ElementAt({500, 441}), lockOwner);
  Click({500, 500});
  EXPECT_THAT(pressed, ElementsAre("Level2"));
}

TEST_F(EventSystemTest, APressRunsOnReleaseOverTheSameButton) {
  Button* a = MakeButton("A", {500, 500});
  MakeButton("B", {800, 500});

  Down({500, 500});
  EXPECT_TRUE(a->pressed());
  EXPECT_THAT(pressed, IsEmpty()) << "nothing runs while the finger is down";
  Move({505, 505});
  EXPECT_TRUE(a->pressed());
  Up({505, 505});
  EXPECT_FALSE(a->pressed());
  EXPECT_THAT(pressed, ElementsAre("A"));

  pressed.clear();
  Down({500, 500});
  Up({800, 500});  // lifted over another button: neither
  Down({800, 500});
  Move({200, 200});
  Up({200, 200});  // slid off: no press
  Down({200, 200});
  Up({500, 500});  // landed on nothing
  EXPECT_THAT(pressed, IsEmpty());

  // Off and back on again before the lift still presses; off, it shows as not pressed.
  Down({500, 500});
  Move({800, 500});
  EXPECT_FALSE(a->pressed());
  Move({500, 500});
  EXPECT_TRUE(a->pressed());
  Up({500, 500});
  EXPECT_THAT(pressed, ElementsAre("A"));
}

TEST_F(EventSystemTest, ADragHoldsItsFingerUntilItLifts) {
  GameObject* fire = Element("Fire", {1690, 290}, {240, 240});
  fire->AddComponent<Image>()->sprite = "btn_fire";
  auto* drag = fire->AddComponent<Dragged>();
  MakeButton("Elsewhere", {400, 700});

  Down({1690, 290});
  Move({1695, 292});  // under the threshold: not a drag yet
  EXPECT_THAT(drag->steps, IsEmpty());
  EXPECT_FALSE(engine.events().IsDragging(*drag));
  Move({1600, 300});
  EXPECT_TRUE(engine.events().IsDragging(*drag));
  Move({400, 700});  // over another button: the drag keeps the finger
  Up({420, 710});    // the lift drags nothing
  EXPECT_THAT(drag->steps, ElementsAre(Vec2(1600, 300), Vec2(400, 700)));
  EXPECT_EQ(drag->pointers, drag->steps) << "the engine's pointer follows the dragging finger";
  EXPECT_FALSE(engine.events().IsDragging(*drag));
  EXPECT_THAT(pressed, IsEmpty());

  Move({500, 500});  // a finger that is not down drags nothing
  EXPECT_EQ(drag->steps.size(), 2u);
}

TEST_F(EventSystemTest, DraggingAnotherObjectTakesThePressAway) {
  // A list that is dragged, with a button on it; and a control that is a button and dragged.
  GameObject* list = Element("List", {500, 500}, {600, 600});
  auto* listDrag = list->AddComponent<Dragged>();
  MakeButton("Item", {500, 500}, {100, 100}, list);
  Button* control = MakeButton("Control", {1500, 500}, {200, 200});
  auto* controlDrag = control->gameObject().AddComponent<Dragged>();

  Down({500, 500});
  Move({500, 560});
  Move({500, 500});
  Up({500, 500});
  EXPECT_EQ(listDrag->steps.size(), 2u);
  EXPECT_THAT(pressed, IsEmpty()) << "the list's drag took the item's press away";

  Down({1500, 500});
  Move({1450, 450});
  Up({1450, 450});
  EXPECT_EQ(controlDrag->steps.size(), 1u);
  EXPECT_THAT(pressed, ElementsAre("Control")) << "its own drag keeps the control's press";
}

TEST_F(EventSystemTest, EveryFingerIsFollowedOnItsOwn) {
  GameObject* stick = Element("Movement", {300, 280}, {360, 360});
  auto* move = stick->AddComponent<Dragged>();
  Button* fire = MakeButton("Fire", {1690, 290}, {240, 240});

  Down({300, 280}, 0);
  Down({1690, 290}, 1);
  EXPECT_TRUE(fire->pressed());
  Move({350, 330}, 0);
  Move({1000, 600}, 1);  // the second finger slides off the fire button
  EXPECT_FALSE(fire->pressed());
  Move({1690, 290}, 1);
  Up({1690, 290}, 1);
  EXPECT_THAT(pressed, ElementsAre("Fire"));
  Move({360, 340}, 0);  // the stick still follows the first finger
  Up({360, 340}, 0);
  EXPECT_THAT(move->steps, ElementsAre(Vec2(350, 330), Vec2(360, 340)));

  // Both lift in the same frame.
  Down({300, 280}, 0);
  Down({1690, 290}, 1);
  engine.input().TouchUp(0, {300, 280});
  engine.input().TouchUp(1, {1690, 290});
  engine.Frame();
  EXPECT_THAT(pressed, ElementsAre("Fire", "Fire"));
}

TEST_F(EventSystemTest, WhatGoesAwayDropsItsFinger) {
  GameObject* fire = Element("Fire", {1690, 290}, {240, 240});
  auto* drag = fire->AddComponent<Dragged>();
  Button* button = MakeButton("Level1", {300, 900});

  Down({1690, 290});
  Move({1600, 300});
  fire->SetActive(false);
  Move({1500, 300});
  fire->SetActive(true);
  Up({1500, 300});
  EXPECT_EQ(drag->steps.size(), 1u);

  Down({300, 900});
  engine.Destroy(button->gameObject());
  Up({300, 900});
  EXPECT_THAT(pressed, IsEmpty());

  // A scene change while a finger is down: nothing of the old scene is reached.
  Button* old = MakeButton("Old", {500, 500});
  Down({500, 500});
  EXPECT_TRUE(old->pressed());
  engine.LoadScene("Other");
  engine.ApplyPendingLoad();
  MakeButton("New", {500, 500});
  Up({500, 500});
  EXPECT_THAT(pressed, IsEmpty());
}

TEST_F(EventSystemTest, SurvivorsAreOnTopOfTheScene) {
  MakeButton("SceneButton", {960, 540});
  GameObject* overlay = Panel("TestAdvert", Color::Hex(0x000000, 1.0f));
  engine.DontDestroyOnLoad(*overlay);
  // Made after the survivor, the scene's own panel is still drawn under it.
  MakeButton("LaterSceneButton", {960, 540});
  Click({960, 540});
  EXPECT_THAT(pressed, IsEmpty());
  EXPECT_EQ(engine.events().ElementAt({960, 540}), overlay);
  engine.Destroy(*overlay);
  engine.Frame();
  Click({960, 540});
  EXPECT_THAT(pressed, ElementsAre("LaterSceneButton"));
}

}  // namespace
}  // namespace scopeline

namespace scopeline {
namespace {

class Sounds : public EngineObserver {
 public:
  void OnSound(std::string_view clip) override { heard.emplace_back(clip); }
  std::vector<std::string> heard;
};

TEST_F(EventSystemTest, AFingersPressClicksUnlessTheButtonSoundsOfItself) {
  Sounds sounds;
  engine.AddObserver(&sounds);
  MakeButton("Menu", {300, 300});
  MakeButton("Fire", {700, 300})->clicks = false;
  Button* locked = MakeButton("Locked", {1100, 300});
  locked->interactable = false;
  Click({300, 300});
  Click({700, 300});
  Click({1100, 300});
  // A press the console makes on the object (no finger) runs the operation only.
  engine.Find("Menu")->GetComponent<Button>()->Press();
  EXPECT_THAT(pressed, ElementsAre("Menu", "Fire", "Menu"));
  EXPECT_THAT(sounds.heard, ElementsAre(std::string(Button::kClickClip)));
  engine.RemoveObserver(&sounds);
}

TEST(HeldPicture, ASceneThatHoldsItsPictureIsShownOnlyAfterItsFirstFrame) {
  Engine engine;
  engine.RegisterScene("Plain", [](Scene&) {});
  engine.RegisterScene("Mission", [](Scene& s) { s.HoldPictureUntilFirstFrame(); });
  engine.LoadScene("Plain");
  engine.ApplyPendingLoad();
  EXPECT_TRUE(engine.ReadyToShow());
  engine.LoadScene("Mission");
  engine.Frame();  // the load happens at this frame's end: its components have not run yet
  EXPECT_FALSE(engine.ReadyToShow());
  engine.Frame();
  EXPECT_TRUE(engine.ReadyToShow());
  engine.LoadScene("Plain");
  engine.Frame();
  EXPECT_TRUE(engine.ReadyToShow());
}

}  // namespace
}  // namespace scopeline
