#include "screens/localized_text.h"

#include "platform/engine/screen_layout.h"
#include "platform/engine/ui.h"
#include "platform/i18n/localizer.h"

namespace scopeline {

void FollowsLanguage::Update() {
  if (engine().Service<Localizer>().CurrentLanguage() != shownLanguage_) Follow();
}

void FollowsLanguage::OnEnable() {
  // A panel that comes up (for the first time, or again after a change of language) is drawn
  // in this frame, before any Start or Update of its texts.
  if (engine().Service<Localizer>().CurrentLanguage() != shownLanguage_) Follow();
}

void FollowsLanguage::Follow() {
  shownLanguage_ = engine().Service<Localizer>().CurrentLanguage();
  ShowIn(shownLanguage_);
}

const TypeInfo& LocalizedText::Type() {
  static const TypeInfo type("LocalizedText");
  return type;
}

void LocalizedText::ShowIn(const std::string& language) {
  if (!text) return;
  if (!designed_) designed_ = text->alignment;
  Localizer& localizer = engine().Service<Localizer>();
  if (!term.empty())
    text->text = value.empty() ? localizer.Translate(term)
                               : FillPlaceholders(localizer.Translate(term), {value});
  if (*designed_ == TextAlign::kLeft)
    text->alignment = localizer.IsRightToLeft(language) ? TextAlign::kRight : TextAlign::kLeft;
}

const TypeInfo& MirroredInRightToLeft::Type() {
  static const TypeInfo type("MirroredInRightToLeft");
  return type;
}

namespace {

// Where an element stands across on the reference canvas, whatever the layout pass made of it
// and its parents since.
float ReferenceX(const GameObject& object) {
  float x = 0.0f;
  for (const GameObject* o = &object; o; o = o->parent()) {
    const RectTransform* rect = o->GetComponent<RectTransform>();
    x +=
        rect && rect->laid.layout != 0 ? rect->laid.referenceLocal.x : o->transform.localPosition.x;
  }
  return x;
}

}  // namespace

void MirroredInRightToLeft::ShowIn(const std::string& language) {
  const bool rightToLeft = engine().Service<Localizer>().IsRightToLeft(language);
  if (engine().layout() == ScreenLayout{}) {
    Vec3 at = gameObject().transform.position();
    if (!designedX_) designedX_ = at.x;
    at.x = rightToLeft ? 2.0f * axisX - *designedX_ : *designedX_;
    gameObject().transform.SetPosition(at);
    return;
  }
  // On a canvas of another shape the mirror is taken on the reference canvas, where the axis
  // is, and the layout pass places the mirrored element by the edge it then stands by.
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  const bool laid = rect && rect->laid.layout != 0;
  if (!designedX_) {
    designedX_ = ReferenceX(gameObject());
    designedLocalX_ = laid ? rect->laid.referenceLocal.x : gameObject().transform.localPosition.x;
  }
  const float x = rightToLeft ? *designedLocalX_ + 2.0f * (axisX - *designedX_) : *designedLocalX_;
  if (!laid) {
    gameObject().transform.localPosition.x = x;
    return;
  }
  rect->laid.referenceLocal.x = x;
  rect->laid.layout = RectTransform::Laid::kAgain;
}

}  // namespace scopeline
