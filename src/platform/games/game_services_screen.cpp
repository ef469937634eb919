/*
 * Builds the platform's overlay screens out of engine objects and keeps their contents current.
 * OpenScreen creates the fixed frame once; FillScreen can then run any number of times, finding
 * the frame's parts by their shared names, so both must use the same constants. The close button
 * and the back key both end in Close, reached through the operation name that Type registers.
 */
#include "platform/games/game_services_screen.h"

#include <algorithm>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"

namespace scopeline {

const TypeInfo& GameServicesScreen::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GameServicesScreen");
    // OpenScreen binds the close button to this operation by name, so the two strings must stay
    // equal.
    t.Op("Close", &GameServicesScreen::Close);
    return t;
  }();
  return type;
}

void RegisterGameServicesTypes() {
  RegisterTypes<GameServicesScreen>();
}

void GameServicesScreen::Close() {
  // The object lives on until the flush point, so a second press in the same frame can still
  // arrive here.
  if (gameObject().isDestroyed()) return;
  engine().Destroy(gameObject());
  // Taken out first: whatever it does, it runs only once.
  if (auto notify = std::exchange(onClose, nullptr)) notify();
}

namespace games_internal {
namespace {

constexpr float kMargin = 80.0f;
constexpr float kLineHeight = 64.0f;
// The platform's own dark sheet and its accent, apart from the game's palette.
constexpr Color kSheet = Color::Hex(0x101418, 0.97f);
constexpr Color kAccent = Color::Hex(0x4FC3F7);

GameObject* Element(Engine& engine, GameObject& parent, std::string_view name, Vec2 at, Vec2 size) {
  GameObject* o = engine.CreateObject(std::string(name), &parent);
  o->transform.localPosition = Vec3(at, 0.0f);
  o->AddComponent<RectTransform>()->size = size;
  return o;
}

// A child or Text that is not there is passed over silently.
void SetText(GameObject& root, std::string_view child, const std::string& text) {
  if (GameObject* o = root.FindChild(child)) {
    if (Text* t = o->GetComponent<Text>()) t->text = text;
  }
}

}  // namespace

GameServicesScreen& OpenScreen(Engine& engine, std::string rootName) {
  // Laid out on the overlay canvas, which every window fits on its screen.
  const float width = static_cast<float>(kReferenceWidth);
  const float height = static_cast<float>(kReferenceHeight);
  GameObject* root = engine.CreateObject(std::move(rootName));
  // Set on the root alone; the title, list and button hang below it.
  engine.DontDestroyOnLoad(*root);
  // Covers the whole screen; children are placed from its centre.
  root->transform.localPosition = Vec3(width / 2.0f, height / 2.0f, 0.0f);
  root->AddComponent<RectTransform>()->size = Vec2(width, height);
  root->AddComponent<Image>()->color = kSheet;
  GameServicesScreen* screen = root->AddComponent<GameServicesScreen>();

  // Offsets count from the screen's centre with y upwards: at a height of 1080, top would be 540 -
  // 80 = 460.
  const float top = height / 2.0f - kMargin;
  Text* title = Element(engine, *root, kGameServicesTitle, {0.0f, top}, {width / 2.0f, kLineHeight})
                    ->AddComponent<Text>();
  title->fontSize = 56.0f;
  title->bold = true;
  Element(engine, *root, kGameServicesStatus, {0.0f, top - kLineHeight},
          {width / 2.0f, kLineHeight})
      ->AddComponent<Text>()
      ->color = Color::Hex(0x9AA7B4);
  Element(engine, *root, kGameServicesList, {0.0f, top - 2.5f * kLineHeight},
          {width / 2.0f, height / 2.0f});
  // The centre lies 160 in from the right edge and the button is 240 wide, which leaves a gap of
  // 40 beside it.
  GameObject* close = Element(engine, *root, kGameServicesClose,
                              {width / 2.0f - 2.0f * kMargin, top}, {3.0f * kMargin, 1.4f * kLineHeight});
  Image* face = close->AddComponent<Image>();
  face->color = kAccent;
  face->cornerRadius = 18.0f;
  Text* label = close->AddComponent<Text>();
  label->text = "Close";
  label->bold = true;
  label->fontSize = 36.0f;
  label->color = Color::Hex(0x101418);
  Button* closing = close->AddComponent<Button>();
  closing->Bind(*screen, "Close");
  // The back key leaves the screen as its close button does.
  root->AddComponent<BackTarget>()->button = closing;
  return *screen;
}

void FillScreen(GameServicesScreen& screen, const ScreenContent& content) {
  GameObject& root = screen.gameObject();
  Engine& engine = screen.engine();
  SetText(root, kGameServicesTitle, content.title);
  SetText(root, kGameServicesStatus, content.status);
  SetText(root, kGameServicesClose, content.close);
  GameObject* list = root.FindChild(kGameServicesList);
  if (!list) return;

  // Destruction waits for the flush point, so a row dropped earlier in the frame may still be
  // among the children; the isDestroyed test keeps it from being destroyed again.
  for (const auto& child : list->children()) {
    const bool listed = std::any_of(content.rows.begin(), content.rows.end(),
                                    [&](const ScreenRow& r) { return r.name == child->name; });
    if (!listed && !child->isDestroyed()) engine.Destroy(*child);
  }
  const float width = list->GetComponent<RectTransform>()->size.x;
  for (size_t i = 0; i < content.rows.size(); ++i) {
    const ScreenRow& row = content.rows[i];
    // Names must be unique within `content.rows`, or two rows would share one object and the later
    // text would win.
    GameObject* o = list->FindChild(row.name);
    if (!o) {
      o = Element(engine, *list, row.name, {}, {width, kLineHeight});
      o->AddComponent<Text>();
    }
    // Kept rows are placed again too, so they follow a changed order: the third row sits at -128.
    o->transform.localPosition = Vec3(0.0f, -kLineHeight * static_cast<float>(i), 0.0f);
    o->GetComponent<Text>()->text = row.text;
  }
}

}  // namespace games_internal
}  // namespace scopeline
