#pragma once
// The settings' display rows, the same in the main menu's settings and a mission's:
//   - the graphics quality: Low, Medium and High, the chosen one lit; a press stores the choice
//     (it is the player's from then on) and the next frame draws at it;
//   - the screen edge margin: a button each way and the step between them (Off, Small,
//     Medium, Large), applied at once.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "screens/choice_look.h"

namespace scopeline {

class GraphicsQualitySetting : public Component {
 public:
  SCOPELINE_COMPONENT(GraphicsQualitySetting)

  Button* lowButton = nullptr;
  Button* mediumButton = nullptr;
  Button* highButton = nullptr;
  ChoiceLook chosen;
  ChoiceLook other;

  void QualityLow() { Choose(GraphicsQuality::kLow); }
  void QualityMedium() { Choose(GraphicsQuality::kMedium); }
  void QualityHigh() { Choose(GraphicsQuality::kHigh); }
  void OnEnable() override {
    shown_ = -1;
    ShowChoice();
  }
  void Update() override { ShowChoice(); }

 private:
  void Choose(GraphicsQuality quality);
  void ShowChoice();
  int shown_ = -1;
};

class EdgeMarginSetting : public Component {
 public:
  SCOPELINE_COMPONENT(EdgeMarginSetting)

  // The label between the buttons, and the term it shows at each step (Off to Large).
  GameObject* level = nullptr;
  std::vector<std::string> stepTerms;

  void EdgeMarginLess() { Step(-1); }
  void EdgeMarginMore() { Step(1); }
  void OnEnable() override { Show(); }
  void Start() override { Show(); }

 private:
  void Step(int by);
  void Show();
  int shown_ = -1;
};

}  // namespace scopeline
