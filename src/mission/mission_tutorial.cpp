#include "mission/mission_tutorial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "mission/mission_controls.h"
#include "platform/i18n/localizer.h"
#include "platform/kit/fps_player.h"
#include "state/keys.h"
#include "state/level_manager.h"
#include "state/tutorial_offer.h"

namespace scopeline {
namespace {

// A rectangle on the reference canvas by its corners.
struct Box {
  Vec2 low{0.0f};
  Vec2 high{0.0f};
  bool Overlaps(const Box& o) const {
    return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
  }
  Box Grown(float by) const { return {low - Vec2(by), high + Vec2(by)}; }
  // The point of the box nearest `p`.
  Vec2 Nearest(Vec2 p) const { return glm::clamp(p, low, high); }
};

Box BoxOf(const GameObject& o) {
  const Vec3 at = o.transform.position();
  const auto* rect = o.GetComponent<RectTransform>();
  const Vec2 half = (rect ? rect->size : Vec2(0.0f)) * 0.5f;
  return {Vec2(at) - half, Vec2(at) + half};
}

// The canvas the window shows, in the coordinates its elements stand at once laid out: the
// window's own shape (the reference canvas itself on a 16:9 screen).
Box VisibleCanvas(const Engine& engine) {
  return {Vec2(0.0f), engine.layout().canvas};
}

const char* InputName(InputKind kind) {
  switch (kind) {
    case InputKind::kTouch:
      return "Touch";
    case InputKind::kMouse:
      return "Mouse";
    case InputKind::kGamepad:
      return "Gamepad";
    case InputKind::kUnknown:
      break;
  }
  return "Any";
}

const char* IconOf(MissionTutorial::Step step) {
  switch (step) {
    case MissionTutorial::Step::kLook:
      return "glyph_look";
    case MissionTutorial::Step::kZoom:
      return "glyph_zoom";
    case MissionTutorial::Step::kBreath:
      return "glyph_breath";
    case MissionTutorial::Step::kFire:
    case MissionTutorial::Step::kDone:
      break;
  }
  return "glyph_fire";
}

constexpr Color kDone = Color::Hex(0x3DDC84);
constexpr Color kNow = Color::Hex(0xF2A81D);
constexpr Color kLater = Color::Hex(0x3A4754);

}  // namespace

const TypeInfo& MissionTutorial::Type() {
  static const TypeInfo type("MissionTutorial");
  return type;
}

std::string_view MissionTutorial::NameOf(Step step) {
  switch (step) {
    case Step::kLook:
      return "look";
    case Step::kZoom:
      return "zoom";
    case Step::kBreath:
      return "breath";
    case Step::kFire:
      return "fire";
    case Step::kDone:
      break;
  }
  return "none";
}

MissionTutorial::Step MissionTutorial::shown() const {
  if (!teaching_) return Step::kDone;
  const FpsPlayer* player = controls ? controls->player : nullptr;
  if (step_ == Step::kBreath && player && !player->isZoomed()) return Step::kZoom;
  return step_;
}

int MissionTutorial::Fired() const {
  int shots = 0;
  if (const FpsPlayer* player = controls ? controls->player : nullptr) {
    for (const FpsWeapon* rifle : player->weapons)
      if (rifle) shots += rifle->shotsFired();
  }
  return shots;
}

void MissionTutorial::Begin() {
  if (overlay) overlay->SetActive(false);
  if (!engine().State<TutorialOffer>().offered || !levels || levels->curLevel != 1 || !controls ||
      !controls->player || keys::TutorialSeen(engine().store())) {
    return;
  }
  teaching_ = true;
  step_ = Step::kLook;
  lookedAtStart_ = controls->lookedPixels();
  pulseStart_ = engine().unscaledTime();
  if (overlay) overlay->SetActive(true);
}

void MissionTutorial::Advance() {
  const FpsPlayer& player = *controls->player;
  bool done = false;
  switch (step_) {
    case Step::kLook:
      done = controls->lookedPixels() - lookedAtStart_ >= lookPixels;
      break;
    case Step::kZoom:
      done = player.isZoomed();
      break;
    case Step::kBreath:
      done = player.isHoldingBreath();
      break;
    case Step::kFire:
      done = Fired() > firedAtStart_;
      break;
    case Step::kDone:
      return;
  }
  if (!done) return;
  if (step_ == Step::kFire) return Finish();
  step_ = static_cast<Step>(static_cast<int>(step_) + 1);
  // Only a shot fired once the fire step is shown counts for it.
  if (step_ == Step::kFire) firedAtStart_ = Fired();
  pulseStart_ = engine().unscaledTime();
}

void MissionTutorial::Finish() {
  teaching_ = false;
  step_ = Step::kDone;
  engine().store().SetInt(keys::kTutorialSeen, 1);
  if (overlay) overlay->SetActive(false);
}

void MissionTutorial::Update() {
  if (!decided_) {
    // The mission is known once the level manager has started.
    if (!levels || levels->curLevel == 0) return;
    decided_ = true;
    Begin();
  }
  if (!teaching_) return;
  Advance();
  if (!teaching_) return;
  const Step now = shown();
  Localizer& words = engine().Service<Localizer>();
  const InputKind kind = engine().State<InputInUse>().kind;
  if (now != drawn_ || kind != drawnFor_ || words.CurrentLanguage() != drawnLanguage_) Show(now);
  Place(now);
}

GameObject* MissionTutorial::Target(Step step) const {
  switch (step) {
    case Step::kLook:
      return lookArea;
    case Step::kZoom:
      return controls->controls[static_cast<size_t>(ControlId::kZoom)];
    case Step::kBreath:
      return controls->breathButton;
    case Step::kFire:
      return controls->controls[static_cast<size_t>(ControlId::kFire)];
    case Step::kDone:
      break;
  }
  return nullptr;
}

void MissionTutorial::Show(Step step) {
  drawn_ = step;
  drawnFor_ = engine().State<InputInUse>().kind;
  Localizer& words = engine().Service<Localizer>();
  drawnLanguage_ = words.CurrentLanguage();
  const std::string name = "Tutorial." + std::string(NameOf(step));
  const bool rightToLeft = words.IsRightToLeft(drawnLanguage_);
  const TextAlign align = rightToLeft ? TextAlign::kRight : TextAlign::kLeft;
  if (title) {
    title->text = words.Translate(name + ".Title");
    title->alignment = align;
  }
  if (body) {
    body->text = words.Translate(name + "." + InputName(drawnFor_));
    body->alignment = align;
  }
  if (icon) icon->sprite = IconOf(step);
  // The disc leads the texts: at the left end of the card, or the right end in Persian; the
  // texts and the step dots stand on its other side. Each was laid out for left to right.
  if (card) {
    for (GameObject* part : {iconDisc, title ? &title->gameObject() : nullptr,
                             body ? &body->gameObject() : nullptr}) {
      if (!part) continue;
      Vec3& at = part->transform.localPosition;
      at.x = (rightToLeft ? -1.0f : 1.0f) * std::abs(at.x);
      if (part == iconDisc) at.x = -at.x;
    }
    for (Image* dot : stepDots) {
      Vec3& at = dot->gameObject().transform.localPosition;
      at.x = (rightToLeft ? -1.0f : 1.0f) * std::abs(at.x);
    }
  }
  // The dots count the steps from the leading side (mirrored above in Persian).
  const int index = static_cast<int>(step);
  for (size_t i = 0; i < stepDots.size(); ++i) {
    const int place = static_cast<int>(i);
    stepDots[i]->color = place < index ? kDone : place == index ? kNow : kLater;
  }
  for (GameObject* arrow : lookArrows)
    arrow->SetActive(step == Step::kLook);
}

void MissionTutorial::Place(Step step) {
  GameObject* target = Target(step);
  if (!card || !ring || !target) return;
  // The ring round the control where it stands now, breathing a little to draw the eye.
  const Box at = BoxOf(*target);
  const Vec2 centre = (at.low + at.high) * 0.5f;
  const float side = std::max(at.high.x - at.low.x, at.high.y - at.low.y);
  const float pulse =
      0.5f + 0.5f * std::sin(static_cast<float>(engine().unscaledTime() - pulseStart_) * 4.2f);
  // In whole steps of two pixels, so the ring's edge stays sharp as it breathes.
  const float ringSide =
      (step == Step::kLook ? 220.0f : side + 34.0f) + 2.0f * std::round(7.0f * pulse);
  ring->transform.SetPosition(Vec3(centre, 0.0f));
  if (auto* rect = ring->GetComponent<RectTransform>()) rect->size = Vec2(ringSide);
  if (auto* image = ring->GetComponent<Image>()) image->cornerRadius = ringSide / 2.0f;
  const float ringRadius = ringSide / 2.0f;
  const float restRadius = (step == Step::kLook ? 220.0f : side + 34.0f) / 2.0f + 7.0f;
  for (size_t i = 0; i < lookArrows.size(); ++i) {
    const float sideOf = i == 0 ? -1.0f : 1.0f;
    lookArrows[i]->transform.SetPosition(
        Vec3(centre.x + sideOf * (ringRadius + 40.0f + 10.0f * pulse), centre.y, 0.0f));
  }

  // The card: the place nearest a little way off the ring that keeps clear of the screen's
  // edges, the ring, every control shown and the HUD's own elements.
  const auto* cardRect = card->GetComponent<RectTransform>();
  const Vec2 half = (cardRect ? cardRect->size : Vec2(600.0f, 160.0f)) * 0.5f;
  const Box screen = VisibleCanvas(engine());
  std::vector<Box> clear;
  clear.push_back(Box{centre - Vec2(restRadius + 40.0f), centre + Vec2(restRadius + 40.0f)});
  if (step == Step::kLook) {
    // Beside the look ring its arrows.
    clear.push_back(Box{centre - Vec2(restRadius + 100.0f, 40.0f),
                        centre + Vec2(restRadius + 100.0f, 40.0f)});
  }
  // The aim point stays in sight: what the player looks at (or through the scope) is the mission.
  const Vec2 middle = (screen.low + screen.high) * 0.5f;
  if (step != Step::kLook) clear.push_back(Box{middle - Vec2(170.0f), middle + Vec2(170.0f)});
  const size_t ownBoxes = clear.size();  // the ring's and the aim's, which the leader may cross
  auto avoid = [&](const GameObject* o) {
    if (!o || !o->activeInHierarchy() || o == overlay) return;
    const Box b = BoxOf(*o);
    const Vec2 size = b.high - b.low;
    // A panel or picture over the whole screen (the scope, a flash) is no place to keep clear of.
    if (size.x <= 0.0f || size.y <= 0.0f || size.x * size.y > 0.25f * kReferenceWidth * kReferenceHeight)
      return;
    clear.push_back(b.Grown(margin));
  };
  for (GameObject* control : controls->controls)
    avoid(control);
  avoid(controls->breathButton);
  for (const GameObject* group : keepClearOf) {
    if (!group || !group->activeInHierarchy()) continue;
    if (group->GetComponent<RectTransform>() &&
        BoxOf(*group).high.x - BoxOf(*group).low.x < kReferenceWidth * 0.5f) {
      avoid(group);
      continue;
    }
    for (const auto& child : group->children())
      avoid(child.get());
  }
  // The search is only made again when something it keeps clear of has moved.
  float signature = screen.low.x + 3.0f * screen.high.y + half.x + static_cast<float>(step);
  for (const Box& b : clear)
    signature = signature * 1.0001f + b.low.x + 2.0f * b.low.y + 3.0f * b.high.x + 5.0f * b.high.y;
  if (placedAt_ && signature == placedFor_) return Lead(*placedAt_, half, centre, ringRadius);
  const float want = restRadius + 110.0f;  // room for the leader between ring and card
  Vec2 best = Vec2(screen.low + screen.high) * 0.5f + Vec2(0.0f, 220.0f);
  float bestScore = std::numeric_limits<float>::max();
  bool crosses = false;
  constexpr float kStep = 20.0f;
  // On the canvas's own grid, so a wider window only adds places, and the card stands where it
  // would on a narrower one when that is still the best.
  const auto first = [&](float from) { return std::ceil(from / kStep) * kStep; };
  // Whether the leader from the ring to the card's nearest point `edge` runs under a control.
  const auto leaderUnderControl = [&](Vec2 edge, float distance) {
    if (distance <= restRadius) return false;
    const Vec2 from = centre + (edge - centre) * (restRadius / distance);
    const auto under = [&](Vec2 p, const Box& b) {
      const Box tight = b.Grown(-margin + 8.0f);
      const Vec2 size = tight.high - tight.low;
      // A round control is crossed inside its circle.
      if (std::abs(size.x - size.y) < 1.0f)
        return glm::length(p - (tight.low + tight.high) * 0.5f) < size.x * 0.5f;
      return p.x > tight.low.x && p.x < tight.high.x && p.y > tight.low.y && p.y < tight.high.y;
    };
    for (int k = 1; k < 12; ++k) {
      const Vec2 p = from + (edge - from) * (static_cast<float>(k) / 12.0f);
      if (std::any_of(clear.begin() + static_cast<std::ptrdiff_t>(ownBoxes), clear.end(),
                      [&](const Box& b) { return under(p, b); }))
        return true;
    }
    return false;
  };
  // `slack`: how far into the margins round what it keeps clear of the card may reach. A
  // crowded screen (a 4:3 tablet's) may have no place with the whole margin; then the card goes
  // as near as it must, and where even that fails, where it covers the least.
  const auto search = [&](float slack, bool leastCovered) {
    for (float y = first(screen.low.y + margin + half.y); y <= screen.high.y - margin - half.y;
         y += kStep) {
      for (float x = first(screen.low.x + margin + half.x); x <= screen.high.x - margin - half.x;
           x += kStep) {
        const Box box{Vec2(x, y) - half, Vec2(x, y) + half};
        float covered = 0.0f;
        for (const Box& b : clear) {
          const Box near = b.Grown(-slack);
          if (!near.Overlaps(box)) continue;
          if (!leastCovered) {
            covered = 1.0f;
            break;
          }
          const Vec2 low = glm::max(near.low, box.low), high = glm::min(near.high, box.high);
          covered += (high.x - low.x) * (high.y - low.y);
        }
        if (covered > 0.0f && !leastCovered) continue;
        const Vec2 edge = box.Nearest(centre);
        const float distance = glm::length(edge - centre);
        // Near the wanted distance, and a little toward the screen's middle, where the eye is; a
        // leader that would run under a control is a poor last resort.
        float score = covered + std::abs(distance - want) + 0.05f * glm::length(Vec2(x, y) - middle);
        const bool underControl = leaderUnderControl(edge, distance);
        if (underControl) score += 5000.0f;
        if (score < bestScore) {
          bestScore = score;
          best = {x, y};
          crosses = underControl;
        }
      }
    }
    return bestScore < std::numeric_limits<float>::max();
  };
  if (!search(0.0f, false) && !search(margin - 6.0f, false)) search(margin, true);
  card->transform.SetPosition(Vec3(best, 0.0f));
  placedFor_ = signature;
  placedAt_ = best;
  // Where no leader runs clear of the controls, the ring alone points.
  leaderCrosses_ = crosses;
  Lead(best, half, centre, ringRadius);
}

void MissionTutorial::Lead(Vec2 best, Vec2 half, Vec2 centre, float ringRadius) {
  // The leader: dots from the ring's edge to the card's, on the line between them.
  const Box cardBox{best - half, best + half};
  const Vec2 end = cardBox.Nearest(centre);
  const Vec2 line = end - centre;
  const float length = glm::length(line);
  const float from = ringRadius + 22.0f, to = length - 16.0f;
  const bool room = length > 0.0f && to - from > 30.0f && !leaderCrosses_;
  for (size_t i = 0; i < leader.size(); ++i) {
    GameObject* dot = leader[i];
    if (dot->activeSelf() != room) dot->SetActive(room);
    if (!room) continue;
    const float share = leader.size() < 2 ? 0.5f
                                          : static_cast<float>(i) /
                                                static_cast<float>(leader.size() - 1);
    dot->transform.SetPosition(Vec3(centre + line / length * (from + (to - from) * share), 0.0f));
  }
}

}  // namespace scopeline
