/*
 * Builds interface elements in layers: Element makes an object with a rectangle, the helpers above
 * it add an Image, Text or Button, and Fill and Style set the looks. Larger pieces such as
 * DialogCard, ActionButton and CounterPill are put together from these. Several helpers read the
 * size, position or colours an element has at the moment of the call and do not look again, so
 * place and style an element before handing it to them.
 */
#include "content/ui_builder.h"

#include "screens/localized_text.h"
#include "screens/pressable_look.h"

namespace scopeline::content {

GameObject* Element(Scene& scene, GameObject* parent, std::string name, Place place) {
  GameObject* o = scene.CreateObject(std::move(name), parent);
  o->transform.localPosition = Vec3(place.at, 0.0f);
  o->AddComponent<RectTransform>()->size = place.size;
  return o;
}

GameObject* Panel(Scene& scene, GameObject* parent, std::string name, PanelOptions options) {
  GameObject* o = Element(scene, parent, std::move(name), {.size = kCanvasSize});
  // Over the whole screen, wherever the parent stands.
  o->transform.SetPosition(Vec3(kCanvasCentre, 0.0f));
  o->AddComponent<Image>();
  // Hidden only once it is placed and has its Image; what is built on it later goes under an
  // inactive object.
  o->SetActive(!options.hidden);
  return o;
}

Text* Label(Scene& scene, GameObject* parent, std::string name, std::string text, Place place,
            TextLook look) {
  GameObject* o = Element(scene, parent, std::move(name), place);
  Text* t = Style(o->AddComponent<Text>(), look);
  t->text = std::move(text);
  return t;
}

Button* MakeButton(Scene& scene, GameObject* parent, std::string name, Place place,
                   Sprite picture) {
  GameObject* o = Element(scene, parent, std::move(name), place);
  o->AddComponent<Image>()->sprite = std::move(picture);
  return o->AddComponent<Button>();
}

Button* OpButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                 Place place, OpArg arg) {
  // The name takes a copy of `op`, because the next line moves the string into the binding.
  Button* b = MakeButton(scene, parent, op, place);
  b->Bind(target, std::move(op), std::move(arg));
  return b;
}

Image* Fill(GameObject* o, Color color, float radius, Color border, float borderWidth) {
  // An Image already there is reused and keeps its sprite, so a button made with a picture can
  // still be filled. Colour, radius and border are all overwritten, those left at their defaults
  // too.
  Image* image = o->GetComponent<Image>();
  if (!image) image = o->AddComponent<Image>();
  image->color = color;
  image->cornerRadius = radius;
  image->borderColor = border;
  image->borderWidth = borderWidth;
  return image;
}

void Scrim(GameObject* panel) {
  Fill(panel, style::kScrim);
}

void Backdrop(GameObject* panel) { Fill(panel, style::kBackdrop); }

GameObject* Card(Scene& scene, GameObject* parent, std::string name, Place place) {
  GameObject* card = Element(scene, parent, std::move(name), place);
  Fill(card, style::kPanel, style::kRadius, style::kPanelBorder, style::kBorder);
  return card;
}

void MirrorRowsInRightToLeft(GameObject* column, float axisX) {
  // Walks the children present now, so call it once the column is filled; a row added later is not
  // mirrored.
  for (const auto& child : column->children()) {
    GameObject* c = child.get();
    if (c->GetComponent<Image>() || c->GetComponent<Text>()) {
      MirrorInRightToLeft(c, axisX);
    } else {
      // Only groups are entered. The children of an element that draws, such as a button's icon,
      // get no mirroring of their own.
      MirrorRowsInRightToLeft(c, axisX);
    }
  }
}

GameObject* MirrorInRightToLeft(GameObject* element, float axisX) {
  element->AddComponent<MirroredInRightToLeft>()->axisX = axisX;
  return element;
}

GameObject* Picture(Scene& scene, GameObject* parent, std::string name, Sprite picture,
                    Place place) {
  GameObject* o = Element(scene, parent, std::move(name), place);
  Image* image = o->AddComponent<Image>();
  image->sprite = std::move(picture);
  image->raycastTarget = false;
  return o;
}

// Sets all four properties: a look that names only a size also puts the colour, weight and
// alignment back to TextLook's defaults.
Text* Style(Text* text, TextLook look) {
  text->fontSize = look.size;
  text->color = look.color;
  text->bold = look.bold;
  text->alignment = look.align;
  return text;
}

Text* Localise(Text* text, std::string term, std::string value) {
  auto* localized = text->gameObject().AddComponent<LocalizedText>();
  localized->text = text;
  localized->term = std::move(term);
  localized->value = std::move(value);
  // Filled now too, so the first frame already reads right.
  localized->Refresh();
  return text;
}

Text* TermLabel(Scene& scene, GameObject* parent, std::string name, std::string term, Place place,
                TextLook look) {
  GameObject* o = Element(scene, parent, std::move(name), place);
  return Localise(Style(o->AddComponent<Text>(), look), std::move(term));
}

// The strip's centre lies half its height under the card's top edge: on a card 600 high it is at
// 300 - 55 = 245, so the strip spans 190 to 300. The card needs its RectTransform already.
GameObject* TitleBar(Scene& scene, GameObject* card, std::string term, std::string name) {
  const Vec2 size = card->GetComponent<RectTransform>()->size;
  constexpr float kHeight = 110.0f;
  GameObject* bar = Element(scene, card, std::move(name),
                            {.at = {0.0f, size.y / 2 - kHeight / 2}, .size = {size.x, kHeight}});
  Fill(bar, style::kHeader, style::kRadius)->raycastTarget = false;
  Text* title = Style(bar->AddComponent<Text>(), {.size = style::kTitle, .bold = true});
  Localise(title, std::move(term));
  return bar;
}

GameObject* DialogCard(Scene& scene, GameObject* panel, Vec2 size, std::string titleTerm,
                       std::string titleName) {
  Scrim(panel);
  // Centred on the screen, which the panel covers.
  const Vec2 centre = kCanvasCentre - Vec2(panel->transform.position());
  GameObject* card = Card(scene, panel, "Frame", {.at = centre, .size = size});
  TitleBar(scene, card, std::move(titleTerm), std::move(titleName));
  return card;
}

Button* Styled(Button* button, Look look, std::string term) {
  GameObject& o = button->gameObject();
  const Vec2 size = o.GetComponent<RectTransform>()->size;
  Color fill = style::kSecondary;
  Color ink = style::kText;
  float radius = style::kRadius;
  switch (look) {
    case Look::kPrimary:
      fill = style::kPrimary;
      ink = style::kPrimaryText;
      break;
    case Look::kSecondary:
      break;
    case Look::kTab:
      fill = style::kHeader;
      // Half the height rounds the ends fully: a tab 80 high gets a radius of 40.
      radius = size.y / 2;
      break;
  }
  Fill(&o, fill, radius, look == Look::kTab ? style::kPanelBorder : Color::Hex(0, 0.0f),
       look == Look::kTab ? 2.0f : 0.0f);
  // With no term, a Text already on the button keeps its words and its colour; `ink` goes unused.
  if (!term.empty()) {
    Text* label = o.GetComponent<Text>();
    if (!label) label = o.AddComponent<Text>();
    Localise(Style(label, {.size = style::kButtonText, .color = ink, .bold = true}),
             std::move(term));
  }
  return button;
}

Button* ActionButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                     Place place, Look look, std::string term, OpArg arg) {
  Button* b = OpButton(scene, parent, target, std::move(op), place, std::move(arg));
  return Styled(b, look, std::move(term));
}

Button* IconButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                   Place place, Sprite picture, OpArg arg) {
  Button* b = OpButton(scene, parent, target, std::move(op), place, std::move(arg));
  Fill(&b->gameObject(), style::kSecondary, style::kRadius, style::kPanelBorder, style::kBorder);
  // The icon takes 0.62 of each side: about 55 pixels on a button of 88. As a Picture it lets the
  // press through to the button.
  Picture(scene, &b->gameObject(), "Icon", std::move(picture), {.size = place.size * 0.62f});
  return b;
}

Button* InItsCorner(Button* button) {
  if (auto* rect = button->gameObject().GetComponent<RectTransform>()) rect->alone = true;
  return button;
}

Button* CloseButton(Scene& scene, GameObject* card, const Component& target, std::string op) {
  const Vec2 size = card->GetComponent<RectTransform>()->size;
  // 55 under the card's top is the middle of the 110-high title bar. With sides of 88, the button
  // ends 21 pixels from the card's right edge and 11 from its top.
  return IconButton(scene, card, target, std::move(op),
                    {.at = {size.x / 2 - 65.0f, size.y / 2 - 55.0f}, .size = {88.0f, 88.0f}},
                    "close");
}

void FollowPressable(Button* button, GameObject* frame, Text* label, PressableShown shown) {
  auto* look = frame->AddComponent<PressableLook>();
  look->button = button;
  look->image = frame->GetComponent<Image>();
  look->label = label;
  // Both looks start from the frame's present colours, so Fill or Styled must have run before; the
  // frame must have an Image, which is read here without a check.
  const Image& now = *look->image;
  const Color ink = label ? label->color : style::kText;
  look->pressable = {now.color, now.borderColor, now.borderWidth, ink};
  // Glow changes only the pressable look and dim only the closed one; with neither set the two
  // looks are equal.
  if (shown.glow) {
    look->pressable.border = style::kSuccess;
    look->pressable.borderWidth = 4.0f;
  }
  look->closed = {now.color, now.borderColor, now.borderWidth, ink};
  if (shown.dim)
    look->closed = {style::kDisabled, style::kPanelBorder, style::kBorder, style::kDisabledText};
}

void CounterPill(Scene& scene, GameObject* frame, Text* counter, Sprite icon, Color accent) {
  const Vec2 size = frame->GetComponent<RectTransform>()->size;
  Fill(frame, style::kPanel, size.y / 2, accent, 2.0f)->raycastTarget = false;
  // Leaves 8 pixels above, below and left of the icon. On a pill of 200 by 60 the side is 44 and
  // the icon's centre is at -100 + 8 + 22 = -70.
  const float iconSide = size.y - 16.0f;
  Picture(scene, frame, "Icon", std::move(icon),
          {.at = {-size.x / 2 + 8.0f + iconSide / 2, 0.0f}, .size = {iconSide, iconSide}});
  // The digits fill the pill right of the icon, with the pill's rounding as margin on the right.
  // The counter may stand elsewhere in the tree: it is put where the pill is.
  const Vec3 centre = frame->transform.position();
  // On the same pill, centred at x = 0, the digits run from -100 + 16 + 44 = -40, 8 past the icon,
  // to 100 - 30 = 70: a box 110 wide centred at 15.
  const float textLeft = centre.x - size.x / 2 + 16.0f + iconSide;
  const float textRight = centre.x + size.x / 2 - size.y / 2;
  GameObject& label = counter->gameObject();
  // A screen position, worked out once: moving the frame afterwards leaves behind a counter that
  // is not under it.
  label.transform.SetPosition(Vec3((textLeft + textRight) / 2, centre.y, 0.0f));
  label.GetComponent<RectTransform>()->size = {textRight - textLeft, size.y - 12.0f};
  Style(counter, {.size = 36.0f, .bold = true});
}

}  // namespace scopeline::content
