/*
 * Keeps two settings rows in step with the engine's quality and the stored edge margin. A press
 * stores the new value, then redraws from what the engine or the store now holds rather than from
 * the value pressed. Each row remembers what it last showed, so repeated calls do no work.
 */
#include "screens/display_settings_rows.h"

#include "screens/localized_text.h"
#include "state/display_settings.h"

namespace scopeline {

const TypeInfo& GraphicsQualitySetting::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GraphicsQualitySetting");
    t.Op("QualityLow", &GraphicsQualitySetting::QualityLow)
        .Op("QualityMedium", &GraphicsQualitySetting::QualityMedium)
        .Op("QualityHigh", &GraphicsQualitySetting::QualityHigh);
    return t;
  }();
  return type;
}

void GraphicsQualitySetting::Choose(GraphicsQuality quality) {
  StoreGraphicsQuality(engine(), quality);
  ShowChoice();
}

void GraphicsQualitySetting::ShowChoice() {
  // The engine's quality, which is the stored one, or the first start's pick as it lands (the
  // page may be open while it does).
  const GraphicsQuality now = engine().graphicsQuality();
  // Update calls this every frame, so an unchanged quality ends here. OnEnable sets shown_ to -1,
  // which forces a fresh dressing.
  if (shown_ == static_cast<int>(now)) return;
  shown_ = static_cast<int>(now);
  Dress(lowButton, now == GraphicsQuality::kLow ? chosen : other);
  Dress(mediumButton, now == GraphicsQuality::kMedium ? chosen : other);
  Dress(highButton, now == GraphicsQuality::kHigh ? chosen : other);
}

const TypeInfo& EdgeMarginSetting::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("EdgeMarginSetting");
    t.Op("EdgeMarginLess", &EdgeMarginSetting::EdgeMarginLess)
        .Op("EdgeMarginMore", &EdgeMarginSetting::EdgeMarginMore);
    return t;
  }();
  return type;
}

void EdgeMarginSetting::Step(int by) {
  StoreEdgeMargin(engine(), StoredEdgeMargin(engine().store()) + by);
  Show();
}

void EdgeMarginSetting::Show() {
  const int step = StoredEdgeMargin(engine().store());
  // The cast turns a negative step into a huge number, so one test refuses both ends before
  // stepTerms is indexed.
  if (step == shown_ || !level || static_cast<size_t>(step) >= stepTerms.size()) return;
  shown_ = step;
  if (auto* label = level->GetComponent<LocalizedText>()) {
    label->term = stepTerms[static_cast<size_t>(step)];
    label->Refresh();
  }
}

}  // namespace scopeline
