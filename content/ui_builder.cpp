#include "content/ui_builder.h"

#include "screens/localized_text.h"
#include "screens/pressable_look.h"

namespace scopeline::content {

GameObject* Element(Scene& scene, GameObject* parent, std::string name, Vec2 at, Vec2 size) {
  GameObject* o = scene.CreateObject(std::move(name), parent);
  o->transform.SetPosition(Vec3(at, 0.0f));
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

GameObject* Panel(Scene& scene, GameObject* parent, std::string name, bool active) {
  GameObject* o = Element(scene, parent, std::move(name), kCanvasCentre, kCanvasSize);
  o->AddComponent<Image>();
  o->SetActive(active);
  return o;
}

Text* Label(Scene& scene, GameObject* parent, std::string name, std::string text, Vec2 at) {
  GameObject* o = Element(scene, parent, std::move(name), at, {300.0f, 60.0f});
  Text* t = o->AddComponent<Text>();
  t->text = std::move(text);
  return t;
}

Button* MakeButton(Scene& scene, GameObject* parent, std::string name, Vec2 at, Vec2 size,
                   Sprite picture) {
  GameObject* o = Element(scene, parent, std::move(name), at, size);
  o->AddComponent<Image>()->sprite = std::move(picture);
  return o->AddComponent<Button>();
}

Button* OpButton(Scene& scene, GameObject* parent, const Component& target, std::string op, Vec2 at,
                 OpArg arg) {
  Button* b = MakeButton(scene, parent, op, at);
  b->Bind(target, std::move(op), std::move(arg));
  return b;
}

Image* Fill(GameObject* o, Color color, float radius, Color border, float borderWidth) {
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

GameObject* Card(Scene& scene, GameObject* parent, std::string name, Vec2 at, Vec2 size) {
  GameObject* card = Element(scene, parent, std::move(name), at, size);
  Fill(card, style::kPanel, style::kRadius, style::kPanelBorder, style::kBorder);
  return card;
}

GameObject* MirrorInRightToLeft(GameObject* element, float axisX) {
  element->AddComponent<MirroredInRightToLeft>()->axisX = axisX;
  return element;
}

GameObject* Picture(Scene& scene, GameObject* parent, std::string name, Sprite picture, Vec2 at,
                    Vec2 size) {
  GameObject* o = Element(scene, parent, std::move(name), at, size);
  Image* image = o->AddComponent<Image>();
  image->sprite = std::move(picture);
  image->raycastTarget = false;
  return o;
}

Text* Style(Text* text, float fontSize, Color color, bool bold, TextAlign alignment) {
  text->fontSize = fontSize;
  text->color = color;
  text->bold = bold;
  text->alignment = alignment;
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

Text* TermLabel(Scene& scene, GameObject* parent, std::string name, std::string term, Vec2 at,
                Vec2 size, float fontSize, Color color, bool bold, TextAlign alignment) {
  GameObject* o = Element(scene, parent, std::move(name), at, size);
  Text* text = Style(o->AddComponent<Text>(), fontSize, color, bold, alignment);
  return Localise(text, std::move(term));
}

GameObject* TitleBar(Scene& scene, GameObject* card, std::string term, std::string name) {
  const Vec3 centre = card->transform.position();
  const Vec2 size = card->GetComponent<RectTransform>()->size;
  constexpr float kHeight = 110.0f;
  GameObject* bar = Element(scene, card, std::move(name),
                            {centre.x, centre.y + size.y / 2 - kHeight / 2}, {size.x, kHeight});
  Fill(bar, style::kHeader, style::kRadius)->raycastTarget = false;
  Text* title = Style(bar->AddComponent<Text>(), style::kTitle, style::kText, true);
  Localise(title, std::move(term));
  return bar;
}

GameObject* DialogCard(Scene& scene, GameObject* panel, Vec2 size, std::string titleTerm,
                       std::string titleName) {
  Scrim(panel);
  GameObject* card = Card(scene, panel, "Frame", {960.0f, 540.0f}, size);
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
      radius = size.y / 2;
      break;
  }
  Fill(&o, fill, radius, look == Look::kTab ? style::kPanelBorder : Color::Hex(0, 0.0f),
       look == Look::kTab ? 2.0f : 0.0f);
  if (!term.empty()) {
    Text* label = o.GetComponent<Text>();
    if (!label) label = o.AddComponent<Text>();
    Localise(Style(label, style::kButtonText, ink, true), std::move(term));
  }
  return button;
}

Button* ActionButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                     Vec2 at, Vec2 size, Look look, std::string term, OpArg arg) {
  Button* b = MakeButton(scene, parent, op, at, size);
  b->Bind(target, std::move(op), std::move(arg));
  return Styled(b, look, std::move(term));
}

Button* IconButton(Scene& scene, GameObject* parent, const Component& target, std::string op,
                   Vec2 at, float side, Sprite picture, OpArg arg) {
  Button* b = MakeButton(scene, parent, op, at, {side, side});
  b->Bind(target, std::move(op), std::move(arg));
  Fill(&b->gameObject(), style::kSecondary, style::kRadius, style::kPanelBorder, style::kBorder);
  Picture(scene, &b->gameObject(), "Icon", std::move(picture), at, {side * 0.62f, side * 0.62f});
  return b;
}

Button* CloseButton(Scene& scene, GameObject* card, const Component& target, std::string op) {
  const Vec3 c = card->transform.position();
  const Vec2 size = card->GetComponent<RectTransform>()->size;
  return IconButton(scene, card, target, std::move(op),
                    {c.x + size.x / 2 - 65.0f, c.y + size.y / 2 - 55.0f}, 88.0f, "close");
}

void FollowPressable(Button* button, GameObject* frame, Text* label, bool glow, bool dim) {
  auto* look = frame->AddComponent<PressableLook>();
  look->button = button;
  look->image = frame->GetComponent<Image>();
  look->label = label;
  const Image& now = *look->image;
  const Color ink = label ? label->color : style::kText;
  look->pressable = {now.color, now.borderColor, now.borderWidth, ink};
  if (glow) {
    look->pressable.border = style::kSuccess;
    look->pressable.borderWidth = 4.0f;
  }
  look->closed = {now.color, now.borderColor, now.borderWidth, ink};
  if (dim)
    look->closed = {style::kDisabled, style::kPanelBorder, style::kBorder, style::kDisabledText};
}

void CounterPill(Scene& scene, GameObject* frame, Text* counter, Sprite icon, Color accent) {
  const Vec3 centre = frame->transform.position();
  const Vec2 size = frame->GetComponent<RectTransform>()->size;
  Fill(frame, style::kPanel, size.y / 2, accent, 2.0f)->raycastTarget = false;
  const float iconSide = size.y - 16.0f;
  const float left = centre.x - size.x / 2;
  Picture(scene, frame, "Icon", std::move(icon), {left + 8.0f + iconSide / 2, centre.y},
          {iconSide, iconSide});
  // The digits fill the pill right of the icon, with the pill's rounding as margin on the right.
  const float textLeft = left + 16.0f + iconSide;
  const float textRight = centre.x + size.x / 2 - size.y / 2;
  GameObject& label = counter->gameObject();
  label.transform.SetPosition(Vec3((textLeft + textRight) / 2, centre.y, 0.0f));
  label.GetComponent<RectTransform>()->size = {textRight - textLeft, size.y - 12.0f};
  Style(counter, 36.0f, style::kText, true);
}

}  // namespace scopeline::content
