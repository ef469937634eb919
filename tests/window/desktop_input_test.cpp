// The desktop player's keys, buttons and gamepad as a table of bindings says, fed as SDL events
// made by hand (no window is needed: nothing here captures the mouse).

#include "platform/window/desktop_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/content.h"

namespace scopeline {
namespace {

// What the scene was told, in order.
class Recorder : public Component, public PlayerActions {
 public:
  // The journal is borrowed, not owned, so it must outlive this component.
  explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
  bool TakesActions() const override { return true; }
  void LookBy(Vec2) override { journal_->push_back("look"); }
  // Each number is cut to its first four characters, not rounded: 0.707107 is written "0.70". A
  // minus sign would take one of the four, leaving a single decimal.
  void SetMove(Vec2 stick) override {
    journal_->push_back("move " + std::to_string(stick.x).substr(0, 4) + " " +
                        std::to_string(stick.y).substr(0, 4));
  }
  void SetFiring(bool held) override { journal_->push_back(held ? "fire" : "hold fire"); }
  void SetRunning(bool held) override { journal_->push_back(held ? "run" : "walk"); }
  void Act(PlayerVerb verb) override { journal_->push_back("verb " + std::to_string(verb)); }

 private:
  std::vector<std::string>* journal_;
};

constexpr PlayerVerb kJump = 4;
constexpr PlayerVerb kReload = 7;
using Device = InputBinding::Device;
using Control = InputBinding::Control;
// Three inputs share kRun, so a test can release some and keep another held. The names are SDL's
// own for keys and controller buttons.
constexpr InputBinding kBindings[] = {
    {Device::kKey, "Up", Control::kMoveAhead},
    {Device::kKey, "Right", Control::kMoveRight},
    {Device::kKey, "Left Shift", Control::kRun},
    {Device::kKey, "Right Shift", Control::kRun},
    {Device::kKey, "J", Control::kVerb, kJump},
    {Device::kPadButton, "a", Control::kVerb, kReload},
    {Device::kPadButton, "rightshoulder", Control::kRun},
    {Device::kPadButton, "back", Control::kBack},
};

class DesktopInputTest : public ::testing::Test {
 protected:
  // Bind returns one message for each binding it could not make, so an empty result means the
  // whole table took effect.
  void SetUp() override {
    controls = engine.CreateObject("Controls");
    controls->AddComponent<Recorder>(&journal);
    EXPECT_TRUE(input.Bind(kBindings).empty());
  }
  // Sends one key event straight to Handle and returns its answer: true when the input took the
  // event, false when it is left to the window. Only the key symbol is filled in; the scancode
  // stays zero.
  bool Key(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return input.Handle(e, engine, [](int, int) { return false; });
  }
  bool Pad(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return input.Handle(e, engine, [](int, int) { return false; });
  }
  // Hands over the lines so far and empties the journal, so each check sees only what happened
  // since the last call.
  std::vector<std::string> Told() { return std::exchange(journal, {}); }

  // Declared before the engine and so destroyed after it: the Recorder in the engine's scene keeps
  // a pointer to this vector.
  std::vector<std::string> journal;
  Engine engine;
  GameObject* controls = nullptr;
  DesktopInput input{[] { return 1.0f; }};
};

using Lines = std::vector<std::string>;

TEST_F(DesktopInputTest, BoundKeysDoWhatTheTableSaysAndOthersAreLeftToTheWindow) {
  EXPECT_TRUE(Key(SDLK_j, true));
  // The repeat and the release are taken too, yet neither adds a line.
  EXPECT_TRUE(Key(SDLK_j, true, /*repeat=*/true));
  EXPECT_TRUE(Key(SDLK_j, false));
  EXPECT_EQ(Told(), Lines{"verb 4"}) << "a verb is acted once for a key held down";

  EXPECT_TRUE(Key(SDLK_UP, true));
  EXPECT_TRUE(Key(SDLK_RIGHT, true));
  EXPECT_TRUE(Key(SDLK_UP, false));
  // Up gives (0, 1). Adding Right gives a diagonal of length one, 1/√2 = 0.7071 on each axis,
  // written "0.70". Releasing Up leaves (1, 0). Each change also reports the run state.
  EXPECT_EQ(Told(),
            (Lines{"move 0.00 1.00", "walk", "move 0.70 0.70", "walk", "move 1.00 0.00", "walk"}));
  EXPECT_TRUE(Key(SDLK_RIGHT, false));
  // Drops the lines of Right's release, so the empty check below covers W and G alone.
  Told();

  // The keys the shipped table binds and this one does not go to the window.
  EXPECT_FALSE(Key(SDLK_w, true));
  EXPECT_FALSE(Key(SDLK_g, true));
  EXPECT_TRUE(Told().empty());
}

TEST_F(DesktopInputTest, RunLastsWhileAnyInputBoundToItIsHeld) {
  Key(SDLK_LSHIFT, true);
  Key(SDLK_RSHIFT, true);
  Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Key(SDLK_LSHIFT, false);
  Key(SDLK_RSHIFT, false);
  // Told() has emptied the journal here, so the next back() needs the shoulder's release to write
  // at least one line.
  EXPECT_EQ(Told().back(), "run") << "the pad's shoulder still holds the run";
  Pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  EXPECT_EQ(Told().back(), "walk");
}

TEST_F(DesktopInputTest, PadButtonsActAndBackIsTheBackKeyEvenWithoutAScene) {
  EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_A, false));
  EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_X, true)) << "an unbound pad button is still the pad's";
  EXPECT_EQ(Told(), Lines{"verb 7"});

  // With the only receiver inactive, Back must still reach the engine as Escape, which is read
  // after a frame has run, while A is taken but acts on nothing.
  controls->SetActive(false);
  EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_BACK, true));
  engine.Frame();
  EXPECT_TRUE(engine.input().GetKey(keycode::kEscape));
  EXPECT_TRUE(Pad(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_TRUE(Told().empty());
}

TEST(DesktopInputBind, NamesNoInputHasAreToldAndLeftOut) {
  DesktopInput input{[] { return 1.0f; }};
  // Six entries fail, each for its own device; "leftx" is a stick axis in SDL, not a trigger. The
  // last, Space, is valid and must add no problem. Messages keep the table's order, so index 5 is
  // "middle".
  const InputBinding bad[] = {
      {Device::kKey, "NoSuchKey", Control::kRun},
      {Device::kMouse, "fourth", Control::kFire},
      {Device::kWheel, "sideways", Control::kVerb, 1},
      {Device::kPadButton, "z", Control::kVerb, 1},
      {Device::kPadTrigger, "leftx", Control::kFire},
      {Device::kPadStick, "middle", Control::kLook},
      {Device::kKey, "Space", Control::kVerb, 1},
  };
  const std::vector<std::string> problems = input.Bind(bad);
  ASSERT_EQ(problems.size(), 6u);
  EXPECT_EQ(problems[0], "input: no such input as \"NoSuchKey\" to bind; left it out");
  EXPECT_NE(problems[5].find("\"middle\""), std::string::npos);
}

// Every input of the game's own table is one the window knows.
TEST(DesktopInputBind, TheShippedTableBindsEveryInput) {
  DesktopInput input{[] { return 1.0f; }};
  EXPECT_TRUE(input.Bind(content::DesktopBindings()).empty());
}

}  // namespace
}  // namespace scopeline
