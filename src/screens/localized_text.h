#pragma once
// A text that shows a translation term: it sets its Text from the term in the current language
// when it starts and again whenever the language changes, so every title and label switches with
// the language without its screen knowing.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace scopeline {

class LocalizedText : public Component {
 public:
  SCOPELINE_COMPONENT(LocalizedText)

  // The term key, e.g. "MainMenu.Play"; `text` is the Text it fills (on any object).
  std::string term;
  Text* text = nullptr;
  // Filled into the term's placeholder {0} when not empty (a rifle's damage, a day's number).
  std::string value;

  void Start() override;
  // Re-reads the language every frame, as the counters re-read the store: a change shows at once.
  void Update() override;
  // Sets the text from the term now, whatever language it showed before.
  void Refresh();

 private:
  std::string shownLanguage_;
  // The alignment as laid out: a left-aligned line reads from the right in Persian.
  TextAlign designed_ = TextAlign::kCenter;
  bool started_ = false;
};

// An element that stands mirrored across `axisX` (canvas pixels) while the language reads from
// the right: the icon that leads its label in English leads it from the right in Persian, and
// the label's box moves to the other side of it.
class MirroredInRightToLeft : public Component {
 public:
  SCOPELINE_COMPONENT(MirroredInRightToLeft)

  float axisX = 0.0f;

  void Start() override;
  void Update() override;

 private:
  void Place();
  std::string shownLanguage_;
  float designedX_ = 0.0f;  // where the layout put it, for a language read from the left
  bool started_ = false;
};

}  // namespace scopeline
