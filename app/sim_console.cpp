/*
 * Runs a script of one-line commands against a Host and its engine, and turns the result into an
 * exit status. Main reads the options, opens the script, and hands it to Console::Run, which
 * passes each line to Execute; that looks the first word up in the command table and calls the
 * handler. A handler returns an empty Outcome for success and a Failure to end the run, with
 * status 1 for a failed expectation and 2 for an error. Handlers work on engine_, which Run sets
 * after opening the host, so none may be called before that.
 */
#include "sim_console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>

#include "content/content.h"
#include "platform/engine/screen_asks.h"
#include "platform/engine/ui.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"
#include "platform/store/settings_store.h"
#include "scene_names.h"
#include "state/display_settings.h"
#include "state/tutorial_offer.h"

namespace scopeline::sim {
namespace {

// A digit or lower-case letter is its own code, so "a" gives 97. Upper-case letters and words not
// in the map give nothing.
std::optional<int> KeyCode(const std::string& name) {
  if (name.size() == 1 &&
      ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return name[0];
  }
  static const std::map<std::string, int> named = {
      {"up", keycode::kUp},       {"down", keycode::kDown},     {"left", keycode::kLeft},
      {"right", keycode::kRight}, {"escape", keycode::kEscape}, {"space", keycode::kSpace}};
  auto it = named.find(name);
  if (it == named.end()) return std::nullopt;
  return it->second;
}

// Where a shot at `enemy` aims: its head, or the middle of its body.
Vec3 AimPoint(const GameObject& enemy, bool head) {
  // The first child with both a hit zone and a collider of the wanted kind wins. A zone that has a
  // headShotSound counts as the head, any other as the body.
  for (const auto& part : enemy.children()) {
    const auto* zone = part->GetComponent<HitZone>();
    const auto* shape = part->GetComponent<Collider>();
    if (!zone || !shape || head != static_cast<bool>(zone->headShotSound)) continue;
    return part->transform.position() + part->transform.rotation() * shape->center;
  }
  // No fitting child: the enemy's own collider gives the middle of the body, and the head is taken
  // as a fixed height above its position. The collider's center is relative to the object, hence
  // the turn by its rotation.
  if (const auto* shape = enemy.GetComponent<Collider>()) {
    const Vec3 middle = enemy.transform.position() + enemy.transform.rotation() * shape->center;
    return head ? enemy.transform.position() + Vec3(0.0f, 1.6f, 0.0f) : middle;
  }
  return enemy.transform.position() + Vec3(0.0f, head ? 1.7f : 1.0f, 0.0f);
}

// The first active, enabled component of `type` in the scene, for a type with no registered
// instance.
Component* FirstActive(const Engine& engine, const TypeInfo* type) {
  Component* target = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      // Compares the exact type, so a component with a different TypeInfo is passed over even if
      // its class derives from this one.
      if (c->typeInfo() == type && c->isActiveAndEnabled()) {
        target = c.get();
        return false;
      }
    }
    return true;
  });
  return target;
}

}  // namespace

// ---- the table ----

std::span<const Console::Command> Console::Commands() {
  // Each row holds the command's word, its usage text, the fewest and most arguments, and the
  // handler. Execute checks the counts before calling, so a handler may read the arguments its
  // minimum promises; rows with kAnyArgs check for themselves. Rows sharing a handler are told
  // apart there by words[0]. Keep the array's size in step with the rows: a larger size would add
  // empty rows at the end.
  static constexpr std::array<Command, 32> kCommands = {{
      {"boot", "boot", 0, 0, &Console::Boot},
      {"load", "load NAME", 1, 1, &Console::Load},
      {"step", "step FRAMES", 1, 1, &Console::Step},
      {"run", "run SECONDS", 1, 1, &Console::RunSeconds},
      {"clock", "clock +SECONDS | clock -SECONDS", 1, 1, &Console::Clock},
      {"tap", "tap NAME", 1, 1, &Console::Tap},
      {"call", "call TYPE.OPERATION [ARG]", 1, 2, &Console::Call},
      {"touch", "touch down|move|up X Y [FINGER]", 3, 4, &Console::Touch},
      {"click", "click X Y [FINGER]", 2, 3, &Console::RealTouch},
      {"press", "press X Y [FINGER]", 2, 3, &Console::RealTouch},
      {"move", "move X Y [FINGER]", 2, 3, &Console::RealTouch},
      {"release", "release X Y [FINGER]", 2, 3, &Console::RealTouch},
      {"drag", "drag NAME X Y", 3, 3, &Console::Drag},
      {"key", "key down|up KEY", 2, 2, &Console::Key},
      // The mission's commands check for a player before their words.
      {"shoot", "shoot NAME [head|body]", 0, kAnyArgs, &Console::Shoot},
      {"zoom", "zoom on|off", 0, kAnyArgs, &Console::PlayerSwitch},
      {"prone", "prone on|off", 0, kAnyArgs, &Console::PlayerSwitch},
      {"walk", "walk on|off", 0, kAnyArgs, &Console::PlayerSwitch},
      {"player", "player hp X", 0, kAnyArgs, &Console::SetPlayer},
      {"ad", "ad fill on|off | ad watch full|skip", 2, 2, &Console::Ad},
      {"net", "net on|off", 1, 1, &Console::Net},
      {"inset", "inset LEFT,TOP,RIGHT,BOTTOM", 1, 1, &Console::Inset},
      {"tutorial", "tutorial on|off", 1, 1, &Console::Tutorial},
      {"quality", "quality low|medium|high", 1, 1, &Console::Quality},
      {"push", "push SENDER", 1, 1, &Console::Push},
      {"set", "set int|float|string KEY VALUE", 3, 3, &Console::Set},
      {"show", "show NAME", 1, 1, &Console::ShowOrHide},
      {"hide", "hide NAME", 1, 1, &Console::ShowOrHide},
      {"reveal", "reveal NAME", 1, 1, &Console::ShowOrHide},
      {"print", "print WHAT", 0, kAnyArgs, &Console::Print},
      {"expect", "expect LINE", 0, kAnyArgs, &Console::Expect},
      // With --window only.
      {"screenshot", "screenshot FILE", 1, 1, &Console::Screenshot},
  }};
  return kCommands;
}

// ---- the run ----

Console::Console(Host& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err), reports_(out), answers_(host) {
  host_.SetObservers(reports_.Observers());
}

// The host outlives the console in Main, so its observers are emptied before reports_, which
// supplied them, is destroyed.
Console::~Console() {
  host_.SetObservers({});
}

// Executes the script until its end, its first failure or the closing of the window. With a
// window, Main has already opened the host, so the Open below is then a second call.
int Console::Run(std::istream& script) {
  if (!host_.Open()) {
    // Another running game holds the save folder: nothing there was touched.
    err_ << "scopeline sim: " << host_.openError() << '\n';
    err_.flush();
    return kExitFolderInUse;
  }
  engine_ = &host_.engine();
  out_.flush();
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    ++number;
    const Outcome failure = Execute(line);
    // The command's writes reach the save now, as at a frame's end.
    engine_->store().CommitFrame();
    // Tested only after the commit, so what a failing line wrote is saved too. Output is flushed
    // before the error goes out, which keeps the two in order when both streams end in one place.
    if (failure) {
      out_.flush();
      err_ << (failure->status == 1 ? "expect failed " : "error ") << number << ": "
           << failure->message << '\n';
      err_.flush();
      return failure->status;
    }
    out_.flush();
    // Looked at between lines, not between the frames of one command. Closing the window counts as
    // a normal end, with status 0.
    if (view_ && view_->Closed()) break;
  }
  return 0;
}

Outcome Console::Execute(const std::string& line) {
  // The \r in the set makes an empty line of a file with Windows line ends count as blank.
  size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos || line[start] == '#') return std::nullopt;
  std::string error;
  const auto words = SplitWords(line, error);
  if (!words) return Failure{2, error};
  const std::string& name = (*words)[0];
  // The text as typed, from the first word on. Expect needs it, because splitting into words loses
  // quotes and spacing.
  const std::string written = line.substr(start);
  for (const Command& command : Commands()) {
    if (command.name != name) continue;
    const Invocation c{*words, written, command.usage};
    // The wrong number of words is answered with the command's usage, before any handler runs.
    if (c.args() < command.minArgs || c.args() > command.maxArgs) return c.Usage();
    return (this->*command.run)(c);
  }
  return Failure{2, "unknown command " + name};
}

// Shared by step, run and the real touches. The window is drawn after the step, so it shows the
// frame just run, and the flush lets a reader of piped output follow frame by frame.
void Console::StepFrames(long frames) {
  for (long i = 0; i < frames; ++i) {
    host_.Step();
    if (view_) view_->Show(*engine_);
    out_.flush();
  }
}

// Does its work at most once, and not at all after `boot`. The quiet switch must be turned off
// again right after the objects are made, or the script's own scene loads would go unreported.
void Console::EnsureRunObjects() {
  if (booted_ || runObjects_) return;
  runObjects_ = true;
  // Made as the front screens would have made them; the script did not ask to see those.
  reports_.SetSceneLoadsQuiet(true);
  content::CreateRunObjects(*engine_);
  reports_.SetSceneLoadsQuiet(false);
}

// Returns the failure ready to pass on, so callers write `if (auto f = Find(name, o)) return f;`.
// After an empty result, out is not null.
Outcome Console::Find(const std::string& name, GameObject*& out) const {
  out = ResolveName(*engine_, name);
  if (!out) return Failure{2, "no object named " + name};
  return std::nullopt;
}

Outcome Console::NeedPlayer(FpsPlayer*& out) {
  out = FpsPlayer::instance;
  if (!out) return Failure{2, "there is no player in this scene"};
  return std::nullopt;
}

// ---- scene flow and time ----

Outcome Console::Boot(const Invocation&) {
  // Set so that a later `load` does not make the run's objects again.
  booted_ = true;
  host_.Boot();
  return std::nullopt;
}

Outcome Console::Load(const Invocation& c) {
  // Checked first, so a misspelt scene leaves everything as it was.
  if (!engine_->HasScene(c.arg(0))) return Failure{2, "no scene named " + c.arg(0)};
  EnsureRunObjects();
  engine_->LoadScene(c.arg(0));
  // Applies the load at once, so the script's next line already works on the new scene without a
  // `step` between.
  engine_->ApplyPendingLoad();
  return std::nullopt;
}

// Zero is allowed and runs nothing; kMaxRunFrames bounds a single command, not the whole script.
Outcome Console::Step(const Invocation& c) {
  int frames = 0;
  if (!ParseInt(c.arg(0), frames) || frames < 0) return Failure{2, "step wants a number of frames"};
  if (frames > kMaxRunFrames) {
    return Failure{2, "step takes at most " + std::to_string(kMaxRunFrames) + " frames, not " +
                          c.arg(0)};
  }
  StepFrames(frames);
  return std::nullopt;
}

Outcome Console::RunSeconds(const Invocation& c) {
  float seconds = 0;
  if (!ParseFloat(c.arg(0), seconds) || seconds < 0) return Failure{2, "run wants seconds"};
  const double exact = static_cast<double>(seconds) * engine_->fps();
  // Compared before the cast below: a number like 1e30 would not fit in a long.
  if (exact > kMaxRunFrames) {
    return Failure{2, "run takes at most " + std::to_string(kMaxRunFrames / engine_->fps()) +
                          " seconds at " + std::to_string(engine_->fps()) +
                          " frames per second, not " + c.arg(0)};
  }
  // Part of a frame counts as a whole one, but float rounding must not add one. At 60 frames per
  // second, 0.1 is stored slightly high and gives 6.00000009, which ceil alone would make 7; less
  // 1e-6 it gives 6. A real fraction still rounds up: 0.11 gives 6.6, so 7 frames.
  StepFrames(static_cast<long>(std::ceil(exact - 1e-6)));
  return std::nullopt;
}

Outcome Console::Clock(const Invocation& c) {
  float seconds = 0;
  const std::string& s = c.arg(0);
  // The sign is required and read here, apart from the number, so "clock 5" is refused. The size
  // test comes first because it guards the look at s[0]. A second minus, as in +-5, is caught by
  // the test for a negative number.
  if (s.size() < 2 || (s[0] != '+' && s[0] != '-') || !ParseFloat(s.substr(1), seconds) ||
      seconds < 0) {
    return Failure{2, "clock wants +SECONDS or -SECONDS"};
  }
  const double move = s[0] == '-' ? -static_cast<double>(seconds) : seconds;
  // Asked before moving, so a refused command leaves the clock where it was.
  if (!engine_->clock().CanAdvance(move)) {
    return Failure{2, "clock " + s + " would move the clock out of the years 1 to 9999"};
  }
  engine_->clock().Advance(move);
  return std::nullopt;
}

// ---- acting as the player ----

Outcome Console::Tap(const Invocation& c) {
  // Presses the button component directly, without a touch and without running a frame, unlike
  // `click`.
  GameObject* o = nullptr;
  if (auto f = Find(c.arg(0), o)) return f;
  Button* b = o->GetComponent<Button>();
  if (!b) return Failure{2, c.arg(0) + " is not a button"};
  // A button that refuses the press is something to report, not an error: the script goes on.
  if (!b->Press()) reports_.Emit("refused " + c.arg(0));
  return std::nullopt;
}

Outcome Console::Call(const Invocation& c) {
  const std::string& target = c.arg(0);
  // Splits at the first dot: the type comes before it, the operation after it.
  const size_t dot = target.find('.');
  if (dot == std::string::npos) return c.Usage();
  const std::string typeName = target.substr(0, dot);
  const std::string opName = target.substr(dot + 1);
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) return Failure{2, "no component type " + typeName};
  const Operation* op = type->FindOperation(opName);
  if (!op) return Failure{2, typeName + " has no operation " + opName};
  OpArg arg;
  const bool given = c.args() == 2;
  // True in both wrong cases: the operation takes nothing and a word was given, or it wants one
  // and none was. Past this test, c.arg(1) exists for each kind that reads it below.
  if ((op->arg == ArgKind::kNone) == given) {
    return Failure{2, target + (given ? " takes no argument" : " needs an argument")};
  }
  if (op->arg == ArgKind::kInt) {
    int v = 0;
    if (!ParseInt(c.arg(1), v)) {
      return Failure{2, target + " wants a whole number, not '" + c.arg(1) + "'"};
    }
    arg = v;
  } else if (op->arg == ArgKind::kFloat) {
    float v = 0;
    if (!ParseFloat(c.arg(1), v)) return Failure{2, target + " wants a number, not '" + c.arg(1) + "'"};
    arg = v;
  } else if (op->arg == ArgKind::kString) {
    arg = c.arg(1);
  }
  // The type's registered instance comes first, and the scene is searched only without one. By now
  // the words have been checked, so a bad argument is reported even when no such component is
  // active.
  Component* component = type->RegisteredInstance();
  if (!component) component = FirstActive(*engine_, type);
  if (!component) return Failure{2, "no active " + typeName + " in the scene"};
  op->call(*component, arg);
  return std::nullopt;
}

// Feeds the input without running a frame, so the script needs a `step` or `run` after it. Unlike
// the real touches, it does not check whether the finger is already down. The finger is 0 when
// left out.
Outcome Console::Touch(const Invocation& c) {
  float x = 0, y = 0;
  int finger = 0;
  if (!ParseFloat(c.arg(1), x) || !ParseFloat(c.arg(2), y) ||
      (c.args() == 4 && (!ParseInt(c.arg(3), finger) || finger < 0))) {
    return c.Usage();
  }
  Input& in = engine_->input();
  const std::string& phase = c.arg(0);
  if (phase == "down") {
    in.TouchDown(finger, {x, y});
  } else if (phase == "move") {
    in.TouchMove(finger, {x, y});
  } else if (phase == "up") {
    in.TouchUp(finger, {x, y});
  } else {
    return c.Usage();
  }
  return std::nullopt;
}

// Real touches through the engine's event system; each runs the frame that delivers it.
Outcome Console::RealTouch(const Invocation& c) {
  // One handler for click, press, move and release: press, move and release run one frame, click
  // runs two.
  const std::string& cmd = c.words[0];
  float x = 0, y = 0;
  int finger = 0;
  if (!ParseFloat(c.arg(0), x) || !ParseFloat(c.arg(1), y) ||
      (c.args() == 3 && (!ParseInt(c.arg(2), finger) || finger < 0))) {
    return c.Usage();
  }
  const auto& touches = engine_->input().touches();
  // A touch in the ended phase counts as up, so a finger just released can be pressed again at
  // once. The type is written scopeline::Touch because plain Touch here would find Console::Touch.
  const bool down = std::any_of(touches.begin(), touches.end(), [&](const scopeline::Touch& t) {
    return t.fingerId == finger && t.phase != TouchPhase::kEnded;
  });
  const bool lands = cmd == "click" || cmd == "press";
  // Pressing needs a finger that is up, moving and releasing one that is down. Both tests come
  // before any input is fed, so a refused command runs no frame.
  if (lands && down) return Failure{2, "finger " + std::to_string(finger) + " is already down"};
  if (!lands && !down) return Failure{2, "finger " + std::to_string(finger) + " is not down"};
  Input& in = engine_->input();
  if (lands) {
    in.TouchDown(finger, {x, y});
    StepFrames(1);
  } else if (cmd == "move") {
    in.TouchMove(finger, {x, y});
    StepFrames(1);
  }
  // The second half of a click, in a frame of its own: put into the same frame, the down would
  // never have a frame to itself.
  if (cmd == "click" || cmd == "release") {
    in.TouchUp(finger, {x, y});
    StepFrames(1);
  }
  return std::nullopt;
}

// Matches the plain name only, not a path as `tap` does. An object of that name without an enabled
// drag handler is passed over and the search goes on to the next.
Outcome Console::Drag(const Invocation& c) {
  const std::string& name = c.arg(0);
  float x = 0, y = 0;
  if (!ParseFloat(c.arg(1), x) || !ParseFloat(c.arg(2), y)) return c.Usage();
  DragHandler* handler = nullptr;
  engine_->ForEachObject([&](GameObject& o) {
    if (o.name != name || !o.activeInHierarchy()) return true;
    for (const auto& component : o.components()) {
      // DragHandler is reached by a cast across from Component, so whether it is enabled is asked
      // of the component.
      if (auto* h = dynamic_cast<DragHandler*>(component.get());
          h && component->isActiveAndEnabled()) {
        handler = h;
        return false;
      }
    }
    return true;
  });
  if (!handler) return Failure{2, "no active object named " + name + " can be dragged"};
  // Moved before the call, so a handler that reads the pointer from the input sees the same place
  // as the event gives.
  engine_->input().SetPointer({x, y});
  handler->OnDrag(PointerEventData{{x, y}});
  return std::nullopt;
}

Outcome Console::Key(const Invocation& c) {
  // The key is looked up before the first word is checked, so `key sideways Q` complains about Q,
  // and `key sideways q` prints the usage.
  const auto code = KeyCode(c.arg(1));
  if (!code) return Failure{2, "no key named " + c.arg(1)};
  if (c.arg(0) == "down") {
    engine_->input().KeyDown(*code);
  } else if (c.arg(0) == "up") {
    engine_->input().KeyUp(*code);
  } else {
    return c.Usage();
  }
  return std::nullopt;
}

// ---- in a mission ----

Outcome Console::Shoot(const Invocation& c) {
  FpsPlayer* player = nullptr;
  if (auto f = NeedPlayer(player)) return f;
  if (c.args() != 1 && c.args() != 2) return c.Usage();
  if (c.args() == 2 && c.arg(1) != "head" && c.arg(1) != "body") return c.Usage();
  const bool head = c.args() == 2 && c.arg(1) == "head";
  GameObject* enemy = nullptr;
  // There is no break, so of several enemies with the same name the last one is taken. The name is
  // compared whole, never as a path.
  for (GameObject* e : MissionEnemies(*engine_)) {
    if (e->name == c.arg(0)) enemy = e;
  }
  if (!enemy) return Failure{2, "no enemy named " + c.arg(0) + " in this mission"};
  FpsWeapon* weapon = player->CurrentWeapon();
  if (!weapon) return Failure{2, "the player holds no rifle"};
  GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
  // Brought to length 1, because the asin below reads d.y as the sine of the climb.
  const Vec3 d = glm::normalize(AimPoint(*enemy, head) - eye.transform.position());
  // Yaw is 0 towards +z and 90 towards +x. Pitch is negated because looking up is a negative turn:
  // a d of (0, 0.5, 0.866) gives yaw 0 and pitch -30. The clamp stops rounding just past 1 from
  // making asin return NaN. The eye keeps this rotation after the shot.
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
  eye.transform.SetRotation(EulerDegrees({pitch, yaw, 0.0f}));
  // A scripted shot goes exactly where it is aimed: the hands' sway and kick are the player's.
  weapon->FireFrom(eye.transform.position(), eye.transform.forward());
  return std::nullopt;
}

Outcome Console::PlayerSwitch(const Invocation& c) {
  FpsPlayer* player = nullptr;
  if (auto f = NeedPlayer(player)) return f;
  if (c.args() != 1 || (c.arg(0) != "on" && c.arg(0) != "off")) return c.Usage();
  const bool on = c.arg(0) == "on";
  // The word typed picks the one switch to set, so a new row using this handler needs a line here
  // as well.
  const std::string& cmd = c.words[0];
  if (cmd == "zoom") player->SetZoomInput(on);
  if (cmd == "prone") player->SetProne(on);
  if (cmd == "walk") player->SetMoving(on);
  return std::nullopt;
}

Outcome Console::SetPlayer(const Invocation& c) {
  FpsPlayer* player = nullptr;
  if (auto f = NeedPlayer(player)) return f;
  float hp = 0;
  if (c.args() != 2 || c.arg(0) != "hp" || !ParseFloat(c.arg(1), hp)) return c.Usage();
  // Written straight to the field, not dealt as damage, and with no range check: zero and negative
  // numbers are stored as given.
  player->hitPoints = hp;
  return std::nullopt;
}

// ---- service stand-ins, the store, the scene's objects ----

Outcome Console::Ad(const Invocation& c) {
  // Changes only the policy the host's ads answer by; the command itself shows no ad.
  const std::string& what = c.arg(0);
  const std::string& how = c.arg(1);
  if (what == "fill" && (how == "on" || how == "off")) {
    host_.ads().policy().fill = how == "on";
  } else if (what == "watch" && (how == "full" || how == "skip")) {
    host_.ads().policy().watchFull = how == "full";
  } else {
    return c.Usage();
  }
  return std::nullopt;
}

Outcome Console::Net(const Invocation& c) {
  if (c.arg(0) != "on" && c.arg(0) != "off") return c.Usage();
  engine_->SetReachability(c.arg(0) == "on" ? NetworkReachability::kViaLocalAreaNetwork
                                            : NetworkReachability::kNotReachable);
  return std::nullopt;
}

Outcome Console::Inset(const Invocation& c) {
  // Parsed into a local, so a bad list leaves the insets asked for before in place.
  Insets insets;
  std::string error;
  if (!ParseInsets(c.arg(0), insets, error)) return Failure{2, error};
  // Window pixels; without a window, pixels of the reference canvas.
  engine_->SetAskedInsets(insets);
  // Asked by the script: they stand over the player's edge margin.
  engine_->State<ScreenAsks>().insetsFromRun = true;
  return std::nullopt;
}

Outcome Console::Quality(const Invocation& c) {
  const auto quality = GraphicsQualityNamed(c.arg(0));
  if (!quality) return c.Usage();
  // As the settings' row chooses it: stored, and drawn from the next frame on.
  StoreGraphicsQuality(*engine_, *quality);
  return std::nullopt;
}

Outcome Console::Tutorial(const Invocation& c) {
  if (c.arg(0) != "on" && c.arg(0) != "off") return c.Usage();
  // From the next mission started on: one already under way keeps what it decided.
  engine_->State<TutorialOffer>().offered = c.arg(0) == "on";
  return std::nullopt;
}

Outcome Console::Push(const Invocation& c) {
  if (!host_.push().Deliver(c.arg(0))) {
    return Failure{2, "a push message needs a sender in plain text"};
  }
  return std::nullopt;
}

// The first word picks how the value is read and which setter stores it; a string is stored
// unread. The key is not checked here, so a misspelt one raises no error in this handler.
Outcome Console::Set(const Invocation& c) {
  SettingsStore& store = engine_->store();
  const std::string& kind = c.arg(0);
  const std::string& key = c.arg(1);
  const std::string& value = c.arg(2);
  if (kind == "int") {
    int v = 0;
    if (!ParseInt(value, v)) return Failure{2, "set int wants a whole number, not '" + value + "'"};
    store.SetInt(key, v);
  } else if (kind == "float") {
    float v = 0;
    if (!ParseFloat(value, v)) return Failure{2, "set float wants a number, not '" + value + "'"};
    store.SetFloat(key, v);
  } else if (kind == "string") {
    store.SetString(key, value);
  } else {
    return c.Usage();
  }
  return std::nullopt;
}

Outcome Console::ShowOrHide(const Invocation& c) {
  GameObject* o = nullptr;
  // Inactive objects are found too, which is what lets `show` reach a hidden one; an active object
  // of the same name is preferred.
  if (auto f = Find(c.arg(0), o)) return f;
  const std::string& cmd = c.words[0];
  if (cmd == "reveal") {
    std::vector<GameObject*> chain;
    for (GameObject* p = o; p; p = p->parent())
      chain.push_back(p);
    // From the root down, so an object's parents are already active when its own turn comes.
    // `show` sets just the object itself, which stays out of sight under an inactive parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      (*it)->SetActive(true);
  } else {
    o->SetActive(cmd == "show");
  }
  return std::nullopt;
}

// ---- checking ----

Outcome Console::Print(const Invocation& c) {
  std::vector<std::string> lines;
  // Passes on the words after `print`. Nothing is printed unless the whole question could be
  // answered.
  if (auto f = answers_.Answer(Words(c.words.begin() + 1, c.words.end()), lines)) return f;
  for (const std::string& l : lines)
    reports_.Emit(l);
  return std::nullopt;
}

Outcome Console::Expect(const Invocation& c) {
  // The line as written, after the command's name: its quotes and spaces are part of it.
  const std::string wanted = c.line.substr(c.line.find("expect") + 6);
  // Only the ends are trimmed: leading spaces and tabs, then trailing spaces and the \r of a
  // Windows line end. Spacing inside the line has to match as written, and a line with nothing
  // after the command gets the usage.
  const size_t from = wanted.find_first_not_of(" \t");
  if (from == std::string::npos) return c.Usage();
  std::string trimmed = wanted.substr(from);
  while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\r'))
    trimmed.pop_back();
  return answers_.Expect(trimmed);
}

Outcome Console::Screenshot(const Invocation& c) {
  // The view exists only when Main was given --window.
  if (!view_) return Failure{2, "screenshot needs --window"};
  std::string error;
  if (!view_->Screenshot(*engine_, c.arg(0), error)) return Failure{2, error};
  return std::nullopt;
}

// ---- the command ----

namespace {

// The script the options name, opened in `file`; standard input for "-". Null, with the
// reason printed, when it cannot be read.
std::istream* OpenScript(const Options& options, std::istream& in, std::ifstream& file,
                         std::ostream& err) {
  // The stream returned belongs to the caller: either in or file, so file must live as long as the
  // script is read.
  if (options.script == "-") return &in;
  std::error_code ec;
  // Asked separately because on some systems a folder opens like a file and fails only when read.
  // With the error code passed in, a missing path gives false instead of throwing, and the open
  // below reports it.
  if (std::filesystem::is_directory(options.script, ec)) {
    err << "scopeline sim: cannot read the script " << options.script << " (it is a folder)\n";
    return nullptr;
  }
  file.open(options.script);
  if (!file) {
    err << "scopeline sim: cannot read the script " << options.script << '\n';
    return nullptr;
  }
  return &file;
}

}  // namespace

// The options and the script are checked before the Host is made, so a mistake in either ends the
// command with status 2 before any save folder is opened.
int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
         std::ostream& err, const FrameViewFactory& makeView) {
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    err << "scopeline sim: " << error << '\n';
    return 2;
  }
  std::ifstream file;
  std::istream* script = OpenScript(*options, in, file, err);
  if (!script) return 2;
  Host host(HostOptionsOf(*options));
  // Declared after host on purpose: locals are destroyed in reverse, so the console, and the view
  // it takes over, go while the host and its engine still exist.
  Console console(host, out, err);
  if (options->window) {
    if (!makeView) {
      err << "scopeline sim: --window: this build has no window\n";
      return 2;
    }
    // The view is built from the engine, so the host has to be open before Run would open it.
    if (!host.Open()) {
      err << "scopeline sim: " << host.openError() << '\n';
      return kExitFolderInUse;
    }
    std::unique_ptr<FrameView> view = makeView(*options, host.engine(), error);
    if (!view) {
      err << "scopeline sim: --window: " << error << '\n';
      return 2;
    }
    console.SetView(std::move(view));
  }
  const int status = console.Run(*script);
  // A read error ends the line loop just as the end of the file does; only bad() tells them apart.
  // A status the run already failed with is kept, and a clean 0 becomes 2.
  if (script->bad()) {
    err << "scopeline sim: reading the script " << options->script << " failed\n";
    return status == 0 ? 2 : status;
  }
  return status;
}

}  // namespace scopeline::sim
