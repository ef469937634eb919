// The stored graphics quality and edge margin: what every stored value reads as, the first
// start's pick from frame times, and that a player's choice is never overwritten.

#include "state/display_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "platform/engine/screen_asks.h"
#include "platform/store/settings_store.h"
#include "state_fixture.h"

namespace scopeline::testing {
namespace {

using Q = GraphicsQuality;
using Stored = std::variant<std::monostate, int32_t, float, std::string>;

void Put(SettingsStore& store, std::string_view key, const Stored& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) store.SetInt(key, *i);
  if (const auto* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
  if (const auto* s = std::get_if<std::string>(&value)) store.SetString(key, *s);
}

class DisplaySettingsTest : public StateTest {};

TEST_F(DisplaySettingsTest, EveryStoredQualityReadsSafely) {
  const struct {
    Stored stored;
    std::optional<Q> read;  // what StoredGraphicsQuality gives
    Q drawn;                // what the engine draws at after a load
  } kCases[] = {
      {std::monostate{}, std::nullopt, Q::kHigh},
      {int32_t{0}, Q::kLow, Q::kLow},
      {int32_t{1}, Q::kMedium, Q::kMedium},
      {int32_t{2}, Q::kHigh, Q::kHigh},
      {int32_t{3}, std::nullopt, Q::kHigh},
      {int32_t{-1}, std::nullopt, Q::kHigh},
      {int32_t{2147483647}, std::nullopt, Q::kHigh},
      {1.0f, std::nullopt, Q::kHigh},
      {std::string("low"), std::nullopt, Q::kHigh},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - kCases));
    store().DeleteAll();
    engine.SetGraphicsQuality(Q::kMedium);  // whatever it was before
    Put(store(), keys::kGraphicsQuality, c.stored);
    EXPECT_EQ(StoredGraphicsQuality(store()), c.read);
    ApplyStoredDisplaySettings(engine);
    EXPECT_EQ(engine.graphicsQuality(), c.drawn);
  }
}

TEST_F(DisplaySettingsTest, EveryStoredEdgeMarginReadsSafely) {
  const struct {
    Stored stored;
    int32_t step;
    float millimetres;
  } kCases[] = {
      {std::monostate{}, 0, 0.0f}, {int32_t{0}, 0, 0.0f},      {int32_t{1}, 1, 2.5f},
      {int32_t{2}, 2, 5.0f},       {int32_t{3}, 3, 7.5f},      {int32_t{4}, 0, 0.0f},
      {int32_t{-2}, 0, 0.0f},      {2.0f, 0, 0.0f},            {std::string("3"), 0, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - kCases));
    store().DeleteAll();
    Put(store(), keys::kScreenEdgeMargin, c.stored);
    EXPECT_EQ(StoredEdgeMargin(store()), c.step);
    ApplyStoredDisplaySettings(engine);
    EXPECT_FLOAT_EQ(engine.State<ScreenAsks>().edgeMarginMm, c.millimetres);
    // Without a window the margin lies on the reference canvas, at the left and right only.
    const float side = c.millimetres / 25.4f * 400.0f;
    EXPECT_FLOAT_EQ(engine.askedInsets().left, side);
    EXPECT_FLOAT_EQ(engine.askedInsets().right, side);
    EXPECT_EQ(engine.askedInsets().top, 0.0f);
    EXPECT_EQ(engine.askedInsets().bottom, 0.0f);
  }
}

TEST_F(DisplaySettingsTest, StoringClampsTheStepAndAWindowMeasuresIt) {
  StoreEdgeMargin(engine, 9);
  EXPECT_EQ(store().GetInt(keys::kScreenEdgeMargin, -1), kEdgeMarginSteps - 1);
  StoreEdgeMargin(engine, -4);
  EXPECT_EQ(store().GetInt(keys::kScreenEdgeMargin, -1), 0);
  // A window measures the margin at its own density.
  StoreEdgeMargin(engine, 3);
  const Insets atPhone = AskedOrMarginInsets(engine, 508.0f);
  EXPECT_FLOAT_EQ(atPhone.left, 150.0f);  // 7.5 mm at 508 dpi: 20 pixels a millimetre
  EXPECT_FLOAT_EQ(atPhone.right, 150.0f);
  EXPECT_EQ(atPhone.top, 0.0f);
  EXPECT_EQ(atPhone.bottom, 0.0f);
}

TEST_F(DisplaySettingsTest, InsetsTheRunAskedForStandOverTheMargin) {
  const Insets asked{.left = 10, .top = 20, .right = 30, .bottom = 40};
  for (const bool fromOptions : {true, false}) {
    SCOPED_TRACE(fromOptions ? "--inset" : "set by a tool");
    store().DeleteAll();
    engine.State<ScreenAsks>() = {};
    engine.SetAskedInsets({});
    ApplyStoredDisplaySettings(engine);
    // --inset and the console's inset say so; a tool that sets them directly does not.
    engine.SetAskedInsets(asked);
    engine.State<ScreenAsks>().insetsFromRun = fromOptions;
    StoreEdgeMargin(engine, 3);
    EXPECT_EQ(engine.askedInsets(), asked);
    EXPECT_EQ(AskedOrMarginInsets(engine, 500.0f), asked);
    ApplyStoredDisplaySettings(engine);
    EXPECT_EQ(engine.askedInsets(), asked);
  }
}

TEST_F(DisplaySettingsTest, QualityForFrameTimes) {
  const struct {
    double ms;
    Q quality;
  } kCases[] = {
      {4.0, Q::kHigh},   {16.7, Q::kHigh},   {18.0, Q::kHigh},  {18.01, Q::kMedium},
      {25.0, Q::kMedium}, {28.0, Q::kMedium}, {28.5, Q::kLow},   {100.0, Q::kLow},
      {std::numeric_limits<double>::quiet_NaN(), Q::kLow},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(QualityForFrameTime(c.ms), c.quality);
  }
}

// Feeds `ms` to `pick` `frames` times; how many of them decided.
int Feed(FirstQualityPick& pick, Engine& engine, double ms, int frames) {
  int decided = 0;
  for (int i = 0; i < frames; ++i)
    decided += pick.Frame(engine, ms) ? 1 : 0;
  return decided;
}

TEST_F(DisplaySettingsTest, TheFirstStartPicksFromTheMedianOfTheSettledFrames) {
  FirstQualityPick pick;
  // The first frames (pictures being made) are slow whatever the device: left out.
  EXPECT_EQ(Feed(pick, engine, 500.0, FirstQualityPick::kSettleFrames), 0);
  // Then most frames at 24 ms and a few stalls: the median, not the mean, decides.
  EXPECT_EQ(Feed(pick, engine, 24.0, FirstQualityPick::kMeasuredFrames - 10), 0);
  EXPECT_FALSE(pick.done());
  EXPECT_EQ(Feed(pick, engine, 400.0, 10), 1);
  EXPECT_TRUE(pick.done());
  EXPECT_EQ(store().GetInt(keys::kGraphicsQuality, -1), 1);
  EXPECT_EQ(engine.graphicsQuality(), Q::kMedium);
  // Decided once: later frames change nothing, slow or not.
  EXPECT_EQ(Feed(pick, engine, 90.0, 500), 0);
  EXPECT_EQ(engine.graphicsQuality(), Q::kMedium);
  // And a later run finds the pick stored: its own pick does nothing.
  FirstQualityPick later;
  EXPECT_EQ(Feed(later, engine, 90.0, 500), 0);
  EXPECT_EQ(store().GetInt(keys::kGraphicsQuality, -1), 1);
}

TEST_F(DisplaySettingsTest, APlayersChoiceIsNeverOverwrittenByThePick) {
  FirstQualityPick pick;
  Feed(pick, engine, 60.0, FirstQualityPick::kSettleFrames + 5);
  // The player chooses high while the pick is still measuring a slow device.
  StoreGraphicsQuality(engine, Q::kHigh);
  EXPECT_EQ(Feed(pick, engine, 60.0, FirstQualityPick::kMeasuredFrames * 2), 0);
  EXPECT_TRUE(pick.done());
  EXPECT_EQ(store().GetInt(keys::kGraphicsQuality, -1), 2);
  EXPECT_EQ(engine.graphicsQuality(), Q::kHigh);
}

TEST_F(DisplaySettingsTest, ADamagedStoredQualityIsPickedAgain) {
  store().SetString(keys::kGraphicsQuality, "ultra");
  FirstQualityPick pick;
  EXPECT_EQ(Feed(pick, engine, 10.0,
                 FirstQualityPick::kSettleFrames + FirstQualityPick::kMeasuredFrames),
            1);
  EXPECT_EQ(store().GetInt(keys::kGraphicsQuality, -1), 2);
}

TEST_F(DisplaySettingsTest, NamesGoBothWays) {
  for (Q q : {Q::kLow, Q::kMedium, Q::kHigh})
    EXPECT_EQ(GraphicsQualityNamed(NameOf(q)), q);
  EXPECT_EQ(GraphicsQualityNamed("High"), std::nullopt);
  EXPECT_EQ(GraphicsQualityNamed(""), std::nullopt);
}

TEST_F(DisplaySettingsTest, AResetForgetsBothAndDrawsAtHigh) {
  Boot();
  StoreGraphicsQuality(engine, Q::kLow);
  StoreEdgeMargin(engine, 2);
  Preferences::Instance->Reset();
  EXPECT_EQ(engine.graphicsQuality(), Q::kHigh);
  EXPECT_EQ(engine.State<ScreenAsks>().edgeMarginMm, 0.0f);
  EXPECT_EQ(engine.askedInsets(), Insets{});
}

}  // namespace
}  // namespace scopeline::testing
