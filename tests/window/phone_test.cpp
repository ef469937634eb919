// What a phone does to the game that a desktop never does, done to the game's own window: a GL
// context held to ES 3.0 and checked for errors, the context taken away and given anew, and the
// system's life-cycle events (background, foreground, low memory, terminating) sent to it.

#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <sstream>
#include <string_view>

#include "support/temp_folder.h"
#include "window_front.h"
#include "window_session.h"
#include "xvfb.h"

namespace scopeline {
namespace {

constexpr int kWidth = 960, kHeight = 540;

// A sound that only remembers whether it was told to be quiet.
class HeardAudio : public AudioOutput {
 public:
  // Counts the changes: a window's focus coming back to a playing sound changes nothing.
  void SetPaused(bool paused) override {
    if (paused != paused_) ++(paused ? pauses_ : resumes_);
    paused_ = paused;
  }
  void Update() override {}
  bool paused() const { return paused_; }
  int pauses() const { return pauses_; }
  int resumes() const { return resumes_; }

 private:
  bool paused_ = false;
  int pauses_ = 0, resumes_ = 0;
};

class PhoneWindow : public ::testing::Test, protected test::WindowSession {
 protected:
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    std::string error;
    ASSERT_TRUE(OpenSession(kWidth, kHeight, error)) << error;
    window->SetAudio(&audio);
  }
  void TearDown() override { CloseSession(); }
  using WindowSession::Run;  // not gtest's own Test::Run
  // The game's loop as `play` runs it: the window's events and what they ask for, the engine's
  // frame, the drawing (none in the background).
  PumpResult Step(int frames = 1) {
    PumpResult last;
    for (int i = 0; i < frames; ++i) {
      last = window->Pump(engine());
      window->Apply(last, engine(), &audio);
      engine().Frame();
      if (!window->inBackground()) window->Draw(engine());
    }
    return last;
  }
  // Sends the system's event `type` to the window and has the window take it, with no frame
  // of the engine after (whose flush point would commit the store's writes itself).
  PumpResult Send(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
    const PumpResult events = window->Pump(engine());
    window->Apply(events, engine(), &audio);
    return events;
  }
  std::vector<uint8_t> Shot() {
    int w = 0, h = 0;
    return window->DrawAndRead(engine(), w, h);
  }
  bool Shown(const char* name) {
    GameObject* o = engine().Find(name);
    return o && o->activeInHierarchy();
  }
  // The key as a second reader of the save's file finds it: what has reached the file.
  std::optional<int> KeyInFile(const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> found;
    const std::string file = (folder.path() / "settings.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &q, nullptr);
      if (q) {
        sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(q) == SQLITE_ROW) found = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
      }
    }
    sqlite3_close(db);
    return found;
  }

  // How many times the log has said `line`.
  size_t Said(const std::string& line) {
    const std::string all = out.str();
    size_t n = 0;
    for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1)) ++n;
    return n;
  }

  HeardAudio audio;
};

TEST_F(PhoneWindow, TheContextIsHeldToGlEs30) {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_TRUE(version);
  EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.0", 0), 0u) << version;
}

TEST_F(PhoneWindow, AFrameThatLeavesAGlErrorIsReportedWithTheFrame) {
  std::vector<std::string> lines;
  window->renderer().CheckGlErrors(true, [&](std::string_view l) { lines.emplace_back(l); });
  Run("load MainMenu\nstep 3\n");
  Step(2);
  EXPECT_TRUE(lines.empty()) << lines.front();
  glEnable(0x1234);  // no such capability: GL_INVALID_ENUM
  Step();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("GL_INVALID_ENUM after frame "), std::string::npos) << lines[0];
  Step();
  EXPECT_EQ(lines.size(), 1u) << "the flag is read once, by the frame that left it";
}

// The context taken away and a new one made, between two frames of the same scene: the frame
// after is the same picture as the one before, pixel for pixel.
TEST_F(PhoneWindow, ALostContextIsRebuiltToTheSamePicture) {
  struct Case {
    const char* where;
    std::function<void()> start;
  } cases[] = {
      {"a menu", [&] { Run("load LevelSelection\nstep 10\n"); }},
      {"a mission", [&] { StartMission(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    c.start();
    Step(3);
    const std::vector<uint8_t> before = Shot();
    // Not a blank window: the picture holds many colours.
    size_t differing = 0;
    for (size_t i = 4; i < before.size(); i += 4 * 97)
      differing += std::memcmp(&before[i], &before[0], 3) != 0;
    ASSERT_GT(differing, before.size() / (4 * 97) / 4);

    // What the pages are rebuilt from is their PNG bytes, not decoded pixels (the pages hold
    // some 38 MB decoded; their PNGs under 1 MB).
    const size_t kept = window->renderer().pictureBytesKept();
    if (kept > 0) {
      EXPECT_LT(kept, size_t{4} << 20) << "decoded pages are kept on the CPU";
    }

    std::string error;
    ASSERT_TRUE(window->window().ReplaceContext(error)) << error;
    const PumpResult events = window->Pump(engine());
    EXPECT_TRUE(events.contextLost);
    window->Apply(events, engine(), &audio);
    EXPECT_FALSE(window->renderer().contextLost());
    EXPECT_EQ(window->renderer().pagesUploaded(), 0) << "a page outlived its context";
    const std::vector<uint8_t> after = Shot();
    ASSERT_EQ(after.size(), before.size());
    size_t changed = 0;
    for (size_t i = 0; i < after.size(); i += 4)
      changed += std::memcmp(&after[i], &before[i], 3) != 0;
    EXPECT_EQ(changed, 0u) << "pixels not as before the context was lost";
    // The mission's shadows among them: the sun's shadow map was drawn again in the new context.
    if (std::string_view(c.where) == "a mission") {
      EXPECT_GT(window->renderer().shadowDrawCalls(), 0);
    }
  }
}

TEST_F(PhoneWindow, TheBackgroundPausesTheMissionSilencesLiftsFingersAndFlushes) {
  StartMission(1);
  Step(2);
  ASSERT_TRUE(Shown("pnGamePlay"));
  ASSERT_GT(engine().timeScale(), 0.0f);
  // A finger on the view, held as the phone goes away.
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 3;
  down.tfinger.x = 0.7f;
  down.tfinger.y = 0.5f;
  down.tfinger.windowID = SDL_GetWindowID(window->window().sdl());
  SDL_PushEvent(&down);
  Step();
  ASSERT_EQ(engine().input().touchCount(), 1);
  // A write not yet at a flush point when the system takes the app away.
  engine().store().SetInt("phone.unsaved", 41);

  const PumpResult away = Send(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(away.toBackground);
  EXPECT_EQ(KeyInFile("phone.unsaved"), 41) << "the store was not flushed";
  Step();
  Send(SDL_APP_DIDENTERBACKGROUND);
  Step();
  EXPECT_TRUE(window->inBackground());
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(engine().timeScale(), 0.0f);
  EXPECT_TRUE(Shown("pnPause"));
  EXPECT_FALSE(Shown("pnGamePlay"));
  EXPECT_EQ(engine().input().touchCount(), 0) << "the held finger was not lifted";

  Send(SDL_APP_WILLENTERFOREGROUND);
  EXPECT_TRUE(window->inBackground()) << "not back before it did enter the foreground";
  Send(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(window->inBackground());
  EXPECT_FALSE(audio.paused());
  Step(30);
  EXPECT_EQ(engine().timeScale(), 0.0f) << "the mission did not stay paused";
  EXPECT_TRUE(Shown("pnPause"));
  // And the pause panel's own button resumes it, as ever.
  Run("tap btn_resume\nstep 2\n");
  EXPECT_GT(engine().timeScale(), 0.0f);
}

TEST_F(PhoneWindow, TheBackgroundLeavesAMenuAsItIs) {
  Run("load MainMenu\nstep 5\n");
  Send(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(engine().timeScale(), 1.0f) << "a menu has nothing to pause";
  Send(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_FALSE(audio.paused());
}

TEST_F(PhoneWindow, LowMemoryDropsTextsAndPicturesNotOnTheScreen) {
  // The mission's page of the scope and the hit marks, which the level selection does not
  // draw from, stays on the GPU after the mission (the landscapes' pages go by themselves).
  StartMission(1);
  Step(3);
  const int missionPages = window->renderer().pagesUploaded();
  ASSERT_GT(missionPages, 0);
  Run("load LevelSelection\nstep 3\n");
  Step(3);
  const std::vector<uint8_t> before = Shot();
  const int pages = window->renderer().pagesUploaded();
  ASSERT_GT(window->renderer().texts().size(), 0u);

  SDL_Event low{};
  low.type = SDL_APP_LOWMEMORY;
  SDL_PushEvent(&low);
  const PumpResult events = window->Pump(engine());
  EXPECT_TRUE(events.lowMemory);
  window->Apply(events, engine(), &audio);
  EXPECT_EQ(window->renderer().texts().size(), 0u);
  EXPECT_LT(window->renderer().pagesUploaded(), pages) << "no page off the screen was released";
  EXPECT_GT(window->renderer().pagesUploaded(), 0) << "a page on the screen was released";
  // What was dropped is made again as it is drawn: the same picture.
  EXPECT_EQ(Shot(), before);
}

// The screens' landscapes have pages of their own: on the GPU only while a screen shows them,
// given back at the first frame without them, and decoded again from the kept PNG when shown
// again, to the same picture and never a placeholder's magenta.
TEST_F(PhoneWindow, ALandscapeIsHeldOnlyWhileItsScreenShows) {
  render::Renderer& r = window->renderer();
  if (r.pictureBytesKept() == 0) GTEST_SKIP() << "this build made no atlas";
  Run("load MainMenu\nstep 3\n");
  Step(3);
  EXPECT_FALSE(r.pictureResident("hold"));
  EXPECT_FALSE(r.pictureResident("loading"));
  const size_t menuBytes = r.textureBytes();
  const size_t landscapeBytes = size_t{1924} * 1084 * 4;  // 1920x1080 and its padding

  struct Case {
    const char* scene;
    const char* picture;
  } cases[] = {{"splashScene", "hold"}, {"LoadingScene", "loading"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    std::vector<uint8_t> first;
    for (int showing = 0; showing < 2; ++showing) {
      Run(std::string("load ") + c.scene + "\n");
      ASSERT_TRUE(window->Draw(engine()));
      EXPECT_TRUE(r.pictureResident(c.picture)) << "not on the GPU while its screen shows";
      EXPECT_GE(r.textureBytes(), menuBytes + landscapeBytes);
      const std::vector<uint8_t> shot = Shot();
      size_t magenta = 0;
      for (size_t i = 0; i + 2 < shot.size(); i += 4)
        magenta += shot[i] == 255 && shot[i + 1] == 0 && shot[i + 2] == 255;
      EXPECT_EQ(magenta, 0u) << "a placeholder was drawn";
      if (showing == 0) {
        first = shot;
      } else {
        EXPECT_EQ(shot, first) << "not the same picture when shown again";
      }
      Run("load MainMenu\nstep 2\n");
      ASSERT_TRUE(window->Draw(engine()));
      EXPECT_FALSE(r.pictureResident(c.picture)) << "still held after its screen went";
      EXPECT_LE(r.textureBytes(), menuBytes + size_t{64} * 1024) << "the menu holds more than before";
    }
  }
}

// A phone's system sends its life-cycle events and may freeze the app as soon as its call
// returns: what they ask is done before SDL_PushEvent returns, not at the next frame, and the
// same event taken from the queue after is not acted on a second time.
TEST_F(PhoneWindow, LifeCycleEventsActBeforeTheirSendingReturnsAndOnlyOnce) {
  StartMission(1);
  Step(2);
  engine().store().SetInt("phone.unsaved", 41);
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
  // No Pump yet: the watch did it as the event was sent.
  EXPECT_TRUE(window->inBackground());
  EXPECT_TRUE(audio.paused());
  EXPECT_EQ(engine().timeScale(), 0.0f);
  EXPECT_EQ(KeyInFile("phone.unsaved"), 41) << "the store was not flushed";
  e.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&e);
  const PumpResult away = window->Pump(engine());
  EXPECT_TRUE(away.toBackground);
  window->Apply(away, engine(), &audio);
  EXPECT_EQ(audio.pauses(), 1);
  EXPECT_EQ(Said("app: in the background"), 1u);

  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  EXPECT_FALSE(window->inBackground());
  EXPECT_FALSE(audio.paused());
  window->Apply(window->Pump(engine()), engine(), &audio);
  EXPECT_EQ(audio.resumes(), 1);
  EXPECT_EQ(Said("app: back in the foreground"), 1u);

  engine().store().SetInt("phone.last", 8);
  e.type = SDL_APP_TERMINATING;
  SDL_PushEvent(&e);
  EXPECT_EQ(KeyInFile("phone.last"), 8) << "terminating did not flush the store as it was sent";
  const PumpResult end = window->Pump(engine());
  EXPECT_TRUE(end.quit);
  window->Apply(end, engine(), &audio);
  EXPECT_EQ(Said("app: the system ends the game"), 1u);
}

// On a phone the events come from the system's own thread: the game's thread acts on them at
// its next frame, and the sender's call returns only once it has.
TEST_F(PhoneWindow, AnEventSentFromAnotherThreadReturnsOnceTheGameActedOnIt) {
  StartMission(1);
  Step(2);
  engine().store().SetInt("phone.unsaved", 42);
  std::atomic<bool> sent{false};
  std::optional<int> storedWhenReturned;
  std::thread system([&] {
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    storedWhenReturned = KeyInFile("phone.unsaved");
    sent = true;
  });
  // The game's loop runs on meanwhile; the store's own flush point is not reached in so few
  // frames, but the frame runs no later than the watch needs it.
  while (!sent) {
    window->Apply(window->Pump(engine()), engine(), &audio);
  }
  system.join();
  EXPECT_EQ(storedWhenReturned, 42) << "the call returned before the store was flushed";
  EXPECT_TRUE(window->inBackground());
  EXPECT_EQ(audio.pauses(), 1);
  window->Apply(window->Pump(engine()), engine(), &audio);
  EXPECT_EQ(audio.pauses(), 1) << "the queued copy was acted on again";
  EXPECT_EQ(Said("app: in the background"), 1u);
}

TEST_F(PhoneWindow, TerminatingStoresAndEnds) {
  Run("load MainMenu\nstep 3\n");
  engine().store().SetInt("phone.last", 7);
  const PumpResult events = Send(SDL_APP_TERMINATING);
  EXPECT_TRUE(events.terminating);
  EXPECT_TRUE(events.quit);
  EXPECT_EQ(KeyInFile("phone.last"), 7);
}

}  // namespace
}  // namespace scopeline
