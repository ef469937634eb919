#pragma once
// An engine with the progress record in place, as after the front screens, and a log capture.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "state/preferences.h"

namespace scopeline::testing {

class StateTest : public ::testing::Test {
 protected:
  struct LogCapture : EngineObserver {
    std::vector<std::string> lines;
    std::vector<std::string> scenes;
    void OnLog(std::string_view l) override { lines.emplace_back(l); }
    void OnSceneLoaded(std::string_view n) override { scenes.emplace_back(n); }
  };

  StateTest() {
    engine.AddObserver(&log);
    engine.RegisterScene(
        "Boot", [](Scene& s) { s.CreateObject("Preferences")->AddComponent<Preferences>(); });
    engine.RegisterScene("Test", [this](Scene& s) {
      if (build) build(s);
    });
    for (const char* name : {"LoadingScene", "MainMenu"})
      engine.RegisterScene(name, [](Scene&) {});
  }
  ~StateTest() override { engine.RemoveObserver(&log); }

  void Load(const char* name) {
    engine.LoadScene(name);
    engine.ApplyPendingLoad();
  }
  // The record as a launch creates it, then the scene under test.
  void Boot() { Load("Boot"); }
  void Start() { Load("Test"); }
  SettingsStore& store() { return engine.store(); }

  LogCapture log;
  std::function<void(Scene&)> build;
  Engine engine;
};

}  // namespace scopeline::testing
