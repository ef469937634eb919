#include "state/display_settings.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/screen_asks.h"
#include "platform/store/settings_store.h"

namespace scopeline {

namespace {

// The density an edge margin is measured at without a window: the reference canvas stands for
// a landscape phone of 1920x1080 pixels, about 400 dots per inch.
constexpr float kNoWindowDpi = 400.0f;

std::optional<GraphicsQuality> QualityOfStored(int32_t value) {
  switch (value) {
    case 0:
      return GraphicsQuality::kLow;
    case 1:
      return GraphicsQuality::kMedium;
    case 2:
      return GraphicsQuality::kHigh;
    default:
      return std::nullopt;
  }
}

int32_t StoredValueOf(GraphicsQuality quality) {
  return static_cast<int32_t>(quality);
}

void ApplyEdgeMargin(Engine& engine) {
  ScreenAsks& asks = engine.State<ScreenAsks>();
  asks.edgeMarginMm = EdgeMarginMillimetres(StoredEdgeMargin(engine.store()));
  // The run's own insets stand (asked for by its options or its console, or set by a tool);
  // without a window the margin is laid on the reference canvas (a window measures it again at
  // its own density as it lays out).
  if (asks.insetsFromRun || engine.askedInsets() != asks.marginInsets) return;
  const Insets insets = EdgeMarginInsets(asks.edgeMarginMm, kNoWindowDpi);
  if (insets == asks.marginInsets) return;
  asks.marginInsets = insets;
  engine.SetAskedInsets(insets);
}

}  // namespace

std::string_view NameOf(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::kLow:
      return "low";
    case GraphicsQuality::kMedium:
      return "medium";
    case GraphicsQuality::kHigh:
      break;
  }
  return "high";
}

std::optional<GraphicsQuality> GraphicsQualityNamed(std::string_view name) {
  for (GraphicsQuality q : {GraphicsQuality::kLow, GraphicsQuality::kMedium, GraphicsQuality::kHigh})
    if (NameOf(q) == name) return q;
  return std::nullopt;
}

std::optional<GraphicsQuality> StoredGraphicsQuality(const SettingsStore& store) {
  if (!store.HasKey(keys::kGraphicsQuality)) return std::nullopt;
  // A value of another type reads as an int of -1: no quality.
  return QualityOfStored(store.GetInt(keys::kGraphicsQuality, -1));
}

void StoreGraphicsQuality(Engine& engine, GraphicsQuality quality) {
  engine.store().SetInt(keys::kGraphicsQuality, StoredValueOf(quality));
  engine.store().Flush();
  engine.SetGraphicsQuality(quality);
}

GraphicsQuality QualityForFrameTime(double medianMs) {
  if (!(medianMs <= kMediumMostMs)) return GraphicsQuality::kLow;  // NaN too
  return medianMs <= kHighMostMs ? GraphicsQuality::kHigh : GraphicsQuality::kMedium;
}

GraphicsQuality FirstQualityPick::Decide(std::span<const double> frames) {
  std::vector<double> sorted(frames.begin(), frames.end());
  if (sorted.empty()) return GraphicsQuality::kHigh;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return QualityForFrameTime(*middle);
}

bool FirstQualityPick::Frame(Engine& engine, double ms) {
  if (done_) return false;
  if (StoredGraphicsQuality(engine.store())) {
    // Someone chose already: the pick has nothing to do, now or later.
    done_ = true;
    return false;
  }
  const int index = seen_ - kSettleFrames;
  ++seen_;
  if (index < 0) return false;
  times_[index] = ms;
  if (index + 1 < kMeasuredFrames) return false;
  done_ = true;
  StoreGraphicsQuality(engine, Decide(times_));
  return true;
}

float EdgeMarginMillimetres(int32_t step) {
  return 2.5f * static_cast<float>(std::clamp(step, 0, kEdgeMarginSteps - 1));
}

int32_t StoredEdgeMargin(const SettingsStore& store) {
  const int32_t step = store.GetInt(keys::kScreenEdgeMargin, 0);
  return step >= 0 && step < kEdgeMarginSteps ? step : 0;
}

void StoreEdgeMargin(Engine& engine, int32_t step) {
  engine.store().SetInt(keys::kScreenEdgeMargin, std::clamp(step, 0, kEdgeMarginSteps - 1));
  engine.store().Flush();
  ApplyEdgeMargin(engine);
}

void ApplyStoredDisplaySettings(Engine& engine) {
  engine.SetGraphicsQuality(StoredGraphicsQuality(engine.store()).value_or(GraphicsQuality::kHigh));
  ApplyEdgeMargin(engine);
}

}  // namespace scopeline
