#pragma once
// A text that shows a translation term: it sets its Text from the term in the current language
// when it starts and again whenever the language changes, so every title and label switches with
// the language without its screen knowing.

#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

// What follows the language: shown in it when it starts, and again in the first frame after the
// language changes. It re-reads the language every frame, as the counters re-read the store, so
// a change shows at once without its screen knowing.
class FollowsLanguage : public Component {
 public:
  void Start() override { Follow(); }
  // Shown in the current language from the frame it comes up in, not one frame later.
  void OnEnable() override;
  void Update() override;

 protected:
  // Shows the element in `language` now, whatever language it showed before.
  void Follow();
  virtual void ShowIn(const std::string& language) = 0;

 private:
  std::string shownLanguage_;
};

class LocalizedText : public FollowsLanguage {
 public:
  SCOPELINE_COMPONENT(LocalizedText)

  // The term key, e.g. "MainMenu.Play"; `text` is the Text it fills (on any object).
  std::string term;
  Text* text = nullptr;
  // Filled into the term's placeholder {0} when not empty (a rifle's damage, a day's number).
  std::string value;

  // Sets the text from the term now, whatever language it showed before.
  void Refresh() { Follow(); }

 private:
  void ShowIn(const std::string& language) override;
  // The alignment as laid out: a left-aligned line reads from the right in Persian.
  std::optional<TextAlign> designed_;
};

// An element that stands mirrored across `axisX` (canvas pixels) while the language reads from
// the right: the icon that leads its label in English leads it from the right in Persian, and
// the label's box moves to the other side of it.
class MirroredInRightToLeft : public FollowsLanguage {
 public:
  SCOPELINE_COMPONENT(MirroredInRightToLeft)

  float axisX = 0.0f;

 private:
  void ShowIn(const std::string& language) override;
  std::optional<float> designedX_;  // where the layout put it, for a language read from the left
  std::optional<float> designedLocalX_;  // the same from its parent, on the reference canvas
};

}  // namespace scopeline
