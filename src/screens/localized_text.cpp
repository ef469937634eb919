#include "screens/localized_text.h"

#include "platform/i18n/localizer.h"

namespace scopeline {

const TypeInfo& LocalizedText::Type() {
  static const TypeInfo type("LocalizedText");
  return type;
}

void LocalizedText::Start() {
  Refresh();
}

void LocalizedText::Update() {
  if (engine().Service<Localizer>().CurrentLanguage() != shownLanguage_) Refresh();
}

void LocalizedText::Refresh() {
  Localizer& localizer = engine().Service<Localizer>();
  shownLanguage_ = localizer.CurrentLanguage();
  if (!text) return;
  if (!started_) {
    designed_ = text->alignment;
    started_ = true;
  }
  if (!term.empty())
    text->text = value.empty() ? localizer.Translate(term)
                               : FillPlaceholders(localizer.Translate(term), {value});
  if (designed_ == TextAlign::kLeft)
    text->alignment =
        Localizer::IsRightToLeft(shownLanguage_) ? TextAlign::kRight : TextAlign::kLeft;
}

const TypeInfo& MirroredInRightToLeft::Type() {
  static const TypeInfo type("MirroredInRightToLeft");
  return type;
}

void MirroredInRightToLeft::Start() {
  Place();
}

void MirroredInRightToLeft::Update() {
  if (engine().Service<Localizer>().CurrentLanguage() != shownLanguage_) Place();
}

void MirroredInRightToLeft::Place() {
  shownLanguage_ = engine().Service<Localizer>().CurrentLanguage();
  Vec3 at = gameObject().transform.position();
  if (!started_) {
    designedX_ = at.x;
    started_ = true;
  }
  at.x = Localizer::IsRightToLeft(shownLanguage_) ? 2.0f * axisX - designedX_ : designedX_;
  gameObject().transform.SetPosition(at);
}

}  // namespace scopeline
