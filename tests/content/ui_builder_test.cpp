// The builders' placing: an element stands relative to its parent, so a card moved carries
// everything on it; panels cover the screen and dialogs sit in its middle wherever their parent
// stands; a look given by name reaches the text.

#include "content/ui_builder.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.h"

namespace scopeline {
namespace {

using content::Place;

class UiBuilderTest : public ::testing::Test {
 protected:
  // Builds a scene with `build` and keeps it loaded.
  void Build(std::function<void(Scene&)> build) {
    // The callbacks capture the test's local pointers by reference. The scene is built before
    // Build returns, so the pointers are set by then, and they stay good while the scene is
    // loaded.
    engine.RegisterScene("Built", std::move(build));
    engine.LoadScene("Built");
    // Carries out the load at once, so no frame has to run and nothing moves between building and
    // measuring.
    engine.ApplyPendingLoad();
  }
  // The position in the world, not the offset from the parent, with the depth dropped.
  static Vec2 At(const GameObject* o) { return Vec2(o->transform.position()); }

  Engine engine;
};

TEST_F(UiBuilderTest, AChildStandsAtItsOffsetFromItsParentAndMovesWithIt) {
  GameObject* card = nullptr;
  GameObject* icon = nullptr;
  Text* label = nullptr;
  Build([&](Scene& s) {
    GameObject* canvas = content::Element(
        s, nullptr, "Canvas", {.at = content::kCanvasCentre, .size = content::kCanvasSize});
    card = content::Card(s, canvas, "Card", {.at = {-300, 100}, .size = {400, 300}});
    icon = content::Picture(s, card, "Icon", "coin", {.at = {-150, 50}, .size = {48, 48}});
    label = content::Label(s, icon, "Count", "12", {.at = {100, 0}, .size = {120, 50}});
  });
  // Offsets add up from the canvas centre at (960, 540): the card is at 960 - 300 and 540 + 100,
  // the icon at 660 - 150 and 640 + 50, and the label 100 to the right of the icon.
  EXPECT_EQ(At(card), Vec2(660, 640));
  EXPECT_EQ(At(icon), Vec2(510, 690));
  EXPECT_EQ(At(&label->gameObject()), Vec2(610, 690));
  EXPECT_EQ(card->GetComponent<RectTransform>()->size, Vec2(400, 300));

  // Moved after building, to show that the children follow through the hierarchy and were not
  // given fixed places. The icon goes from (510, 690) to (710, 650), and the label, two levels
  // down, shifts by the same amount.
  card->transform.localPosition += Vec3(200, -40, 0);
  EXPECT_EQ(At(icon), Vec2(710, 650));
  EXPECT_EQ(At(&label->gameObject()), Vec2(810, 650));
}

TEST_F(UiBuilderTest, PanelsCoverTheScreenAndDialogsAndTheirCloseButtonFollowTheirCard) {
  GameObject* panel = nullptr;
  GameObject* card = nullptr;
  Button* close = nullptr;
  Build([&](Scene& s) {
    // A frame off the screen's centre, as the shop's under the top bar.
    GameObject* frame =
        content::Element(s, nullptr, "Frame", {.at = {960, 480}, .size = {1920, 960}});
    // The frame's centre is at height 480, the screen's at 540, so a panel placed simply at its
    // parent's centre would sit 60 too low.
    panel = content::Panel(s, frame, "Popup", {.hidden = true});
    card = content::DialogCard(s, panel, {800, 500}, "UI.OK");
    close = content::CloseButton(s, card, *panel->GetComponent<Image>(), "Close");
  });
  EXPECT_EQ(At(panel), content::kCanvasCentre);
  EXPECT_EQ(panel->GetComponent<RectTransform>()->size, content::kCanvasSize);
  // Hidden means inactive, yet the places checked here hold without the panel having been shown.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(At(card), content::kCanvasCentre);
  const GameObject* bar = card->FindChild("TitleBar");
  ASSERT_NE(bar, nullptr);
  // The card is 500 high, so its top edge is at 540 + 250 = 790, and the bar's centre lies 55
  // below it, at 735.
  EXPECT_EQ(At(bar), Vec2(960.0f, 540.0f + 250 - 55));
  // In line with the title bar and 65 in from the card's right edge: 960 + 400 - 65 = 1295. A
  // change to the card's size should move both.
  EXPECT_EQ(At(&close->gameObject()), Vec2(960.0f + 400 - 65, 540.0f + 250 - 55));
  const GameObject* icon = close->gameObject().FindChild("Icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(At(icon), At(&close->gameObject()));
}

TEST_F(UiBuilderTest, ALookGivenByNameReachesTheTextAndTheRestKeepsTheBodyLook) {
  Text* styled = nullptr;
  Text* plain = nullptr;
  // The two labels differ in the look alone: one is given a size, colour and alignment, the other
  // takes the defaults.
  Build([&](Scene& s) {
    GameObject* root = content::Element(s, nullptr, "Root", {.at = {100, 100}});
    styled =
        content::Label(s, root, "Styled", "x", Place{},
                       {.size = 44.0f, .color = content::style::kCoins, .align = TextAlign::kLeft});
    plain = content::Label(s, root, "Plain", "y", Place{});
  });
  EXPECT_EQ(styled->fontSize, 44.0f);
  EXPECT_EQ(styled->color, content::style::kCoins);
  // Bold was not named in the look, so it keeps its default while the named fields change.
  EXPECT_FALSE(styled->bold);
  EXPECT_EQ(styled->alignment, TextAlign::kLeft);
  // The second label is made after the styled one, so this also shows that a look does not carry
  // over to the next text.
  EXPECT_EQ(plain->fontSize, content::style::kBody);
  EXPECT_EQ(plain->color, content::style::kText);
  EXPECT_EQ(plain->alignment, TextAlign::kCenter);
}

}  // namespace
}  // namespace scopeline
