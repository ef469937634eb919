// The toast, the timed texts and the panel switches.

#include "screens/popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "screens/mission_ui.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;

// Runs popup, timed-text and panel code inside a real engine and checks objects, clips and time
// scale after a set number of frames. The fixture registers two scenes, each with its own toast,
// and listens as the engine's toast observer, so shown texts collect in a list. A test that needs
// more objects assigns the build hook before loading, because the hook runs while the scene is
// being made. Loading applies the change without running a frame, so tests count frames from the
// load onwards.
class PopupTest : public ::testing::Test, public Popup::Observer {
 protected:
  PopupTest() {
    engine.State<Toasts>().observer = this;
    for (const char* name : {"First", "Second"}) {
      engine.RegisterScene(name, [this, name](Scene& s) {
        GameObject* toast = s.CreateObject(std::string("Toast") + name);
        auto* popup = toast->AddComponent<Popup>();
        popup->toastAnim = toast->AddComponent<Animator>();
        popup->textToastContent = s.CreateObject("Text", toast)->AddComponent<Text>();
        // An empty std::function throws when called, so tests that need only the toast leave the
        // hook unset.
        if (build) build(s);
      });
    }
  }
  void Load(const char* name) {
    engine.LoadScene(name);
    // Applies the queued load at once, so a test can use the new scene's objects on its next line.
    engine.ApplyPendingLoad();
  }
  void OnToast(Popup::ToastLength length, const std::string& shown) override {
    toasts.push_back((length == Popup::ToastLength::Long ? "long " : "normal ") + shown);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame();
  }

  std::vector<std::string> toasts;
  std::function<void(Scene&)> build;
  // Declared last so that it is destroyed first, while the list and the hook its scenes and
  // observer use still exist.
  Engine engine;
};

TEST_F(PopupTest, OneToastLivesForTheWholeRun) {
  Load("First");
  Popup* first = Popup::instance;
  ASSERT_NE(first, nullptr);
  Load("Second");
  // The frame gives the second scene's duplicate toast time to go before the lookups.
  engine.Frame();
  EXPECT_EQ(Popup::instance, first);
  EXPECT_NE(engine.Find("ToastFirst"), nullptr);
  EXPECT_EQ(engine.Find("ToastSecond"), nullptr);
}

TEST_F(PopupTest, ShowsTheTextInCapitalsAndPlaysTheClipOfItsLength) {
  Load("First");
  Popup& popup = *Popup::instance;
  popup.ShowToastMessage("Not enough coins!", Popup::ToastLength::Long);
  EXPECT_EQ(popup.textToastContent->text, "NOT ENOUGH COINS!");
  EXPECT_EQ(popup.toastAnim->currentClip(), "toast_message_long");
  // A toast asked for while another shows replaces it at once.
  popup.ShowToastMessage("Coming soon", Popup::ToastLength::Normal);
  EXPECT_EQ(popup.textToastContent->text, "COMING SOON");
  EXPECT_EQ(popup.toastAnim->currentClip(), "toast_message");
  EXPECT_THAT(toasts, ElementsAre("long NOT ENOUGH COINS!", "normal COMING SOON"));
}

// The toast and who hears it belong to one run: another engine's toast reaches neither this
// run's listener nor its services.
TEST_F(PopupTest, AToastBelongsToItsOwnEngine) {
  {
    Engine other;
    // No Animator or Text is attached, so the message below is shown with both unset. The toast is
    // already current here, before any frame has run.
    Popup* theirs = other.CreateObject("Toast")->AddComponent<Popup>();
    EXPECT_EQ(other.State<Toasts>().current, theirs);
    EXPECT_EQ(engine.State<Toasts>().current, nullptr);
    theirs->ShowToastMessage("elsewhere", Popup::ToastLength::Normal);
    EXPECT_THAT(toasts, ::testing::IsEmpty());
  }
  // The other engine ended with the block above, so the shared instance pointer must now name this
  // engine's toast.
  Load("First");
  EXPECT_EQ(engine.State<Toasts>().current, Popup::instance);
  Popup::instance->ShowToastMessage("here", Popup::ToastLength::Normal);
  EXPECT_THAT(toasts, ElementsAre("normal HERE"));
}

TEST(UpperCaseTest, OnlyLettersWithCaseChange) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"check your internet 100%", "CHECK YOUR INTERNET 100%"},
      {"caf\u00e9 \u00e0 la cr\u00e8me", "CAF\u00c9 \u00c0 LA CR\u00c8ME"},
      {"\u00ff\u0101\u0107\u013a\u017e", "\u0178\u0100\u0106\u0139\u017d"},
      {"\u043f\u0440\u0438\u0432\u0435\u0442 \u0451\u0436", "\u041f\u0420\u0418\u0412\u0415\u0422 \u0401\u0416"},
      {"\u03b1\u03b2\u03c2", "\u0391\u0392\u03a3"},
      // Persian letters and digits have no case.
      {"\u0633\u06a9\u0647 \u06f1\u06f0\u06f0 coins", "\u0633\u06a9\u0647 \u06f1\u06f0\u06f0 COINS"},
      {"<color=yellow>5</color>", "<COLOR=YELLOW>5</COLOR>"},
      {"", ""},
      {"bad \xff byte", "BAD \xff BYTE"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUpperCase(c.in), c.out) << c.in;
}

TEST_F(PopupTest, TimedTextHidesAfterItsWaitAndKeepsItHidden) {
  textscript* timed = nullptr;
  GameObject* image = nullptr;
  GameObject* parent = nullptr;
  build = [&](Scene& s) {
    parent = s.CreateObject("Parent");
    image = s.CreateObject("Image");
    GameObject* holder = s.CreateObject("Timed");
    timed = holder->AddComponent<textscript>();
    timed->txtimage = image;
    timed->parent = parent;
    timed->timew8 = 1.0f;
  };
  Load("First");
  Run(60);
  EXPECT_TRUE(image->activeSelf()) << "not before a full second of game time";
  // With a wait of 1 second, 60 frames leave the image shown and the 61st hides it.
  Run(1);
  EXPECT_FALSE(image->activeSelf());
  EXPECT_FALSE(parent->activeSelf());
  // Shown again from elsewhere, they last at most a frame while the component stays active.
  image->SetActive(true);
  parent->SetActive(true);
  Run(1);
  EXPECT_FALSE(image->activeSelf());
  EXPECT_FALSE(parent->activeSelf());
  // Deactivated and activated again, the wait starts anew; a pause stops it.
  timed->gameObject().SetActive(false);
  // Set while the component is inactive, so the image is not hidden again at once.
  image->SetActive(true);
  timed->gameObject().SetActive(true);
  engine.SetTimeScale(0.0f);
  // At time scale 0 even 600 frames, ten times the wait, use up none of it.
  Run(600);
  EXPECT_TRUE(image->activeSelf());
  engine.SetTimeScale(1.0f);
  Run(62);
  EXPECT_FALSE(image->activeSelf());
}

TEST_F(PopupTest, TextOffHidesItsText0Point8SecondsAfterTheSceneStarts) {
  GameObject* text = nullptr;
  build = [&](Scene& s) {
    text = s.CreateObject("Text");
    s.CreateObject("Off")->AddComponent<textoffscript>()->txt = text;
  };
  // Paused before the load, so the wait makes no progress from its very start.
  engine.SetTimeScale(0.0f);
  Load("First");
  Run(120);
  EXPECT_TRUE(text->activeSelf()) << "the scene started paused";
  engine.SetTimeScale(1.0f);
  // At 60 frames a second 0.8 seconds is 48 frames; checking after 47 and 49 leaves the exact
  // frame open to rounding.
  Run(47);
  EXPECT_TRUE(text->activeSelf());
  Run(2);
  EXPECT_FALSE(text->activeSelf());
  EXPECT_NE(textoffscript::instance, nullptr);
}

TEST_F(PopupTest, PanelSwitches) {
  offcanvas* canvas = nullptr;
  MissionUI* briefing = nullptr;
  build = [&](Scene& s) {
    canvas = s.CreateObject("Switch")->AddComponent<offcanvas>();
    canvas->Canvas1 = s.CreateObject("Canvas1");
    canvas->Canvas2 = s.CreateObject("Canvas2");
    canvas->Canvas1->SetActive(false);
    briefing = s.CreateObject("Briefing")->AddComponent<MissionUI>();
    briefing->panelMission = s.CreateObject("panelMission");
    briefing->panelMission->SetActive(false);
  };
  Load("First");
  canvas->CanvasSettingOff();
  EXPECT_TRUE(canvas->Canvas1->activeSelf());
  EXPECT_FALSE(canvas->Canvas2->activeSelf());

  // A scale other than 1 shows that closing sets normal speed and does not bring back the 0.2 from
  // before opening.
  engine.SetTimeScale(0.2f);
  briefing->btnOpenBriefing();
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_TRUE(briefing->panelMission->activeSelf());
  briefing->btnCloseBriefing();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_FALSE(briefing->panelMission->activeSelf());
}

}  // namespace
}  // namespace scopeline
