#include "content/ui_builder.h"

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

}  // namespace scopeline::content
