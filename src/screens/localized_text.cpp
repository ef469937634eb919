#include "screens/localized_text.h"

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

void MirroredInRightToLeft::ShowIn(const std::string& language) {
  Vec3 at = gameObject().transform.position();
  if (!designedX_) designedX_ = at.x;
  const bool rightToLeft = engine().Service<Localizer>().IsRightToLeft(language);
  at.x = rightToLeft ? 2.0f * axisX - *designedX_ : *designedX_;
  gameObject().transform.SetPosition(at);
}

}  // namespace scopeline
