#include "sim_console.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string_view>

#include "content/content.h"
#include "platform/engine/ui.h"
#include "platform/games/sandbox_game_services.h"
#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/weapons.h"
#include "platform/render/overlay.h"
#include "platform/store/settings_store.h"
#include "state/level_manager.h"

namespace scopeline::sim {
namespace {

bool ParseInt(const std::string& text, int& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last;
}

bool ParseUnsigned(const std::string& text, uint32_t& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last && first != last;
}

// A plain decimal number: [-]digits[.digits][e[+-]digits], with a digit on at least one side of
// the point. No spaces, no hexadecimal, no inf or nan.
bool IsDecimalNumber(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
      ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// Not std::from_chars: not every standard library the game is built with reads floats with it.
// strtof, after the check above, reads the same numbers to the same nearest float.
bool ParseFloat(const std::string& text, float& out) {
  const std::string number = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  if (!IsDecimalNumber(number)) return false;
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(number.c_str(), &end);
  if (end != number.c_str() + number.size() || !std::isfinite(value)) return false;
  // Too small for a float: refused rather than read as 0.
  if (errno == ERANGE && value == 0.0f) return false;
  out = value;
  return true;
}

// The longest `run`: a day of frames at 60 per second, far beyond any scenario.
constexpr long kMaxRunFrames = 60L * 60 * 60 * 24 * 60;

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

std::string StoreLine(const std::string& key, const SettingsStore::Value* value) {
  std::string line = "store " + key + " ";
  if (!value) return line + "none";
  if (const auto* i = std::get_if<int32_t>(value)) return line + "int " + std::to_string(*i);
  if (const auto* f = std::get_if<float>(value)) return line + "float " + FormatNumber(*f);
  return line + "string " + Quote(std::get<std::string>(*value));
}

}  // namespace

std::string FormatNumber(float value) {
  if (value == 0.0f) return "0";  // also for -0
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, ptr) : "nan";
}

std::string Quote(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (c == '\n') {
      q += "\\n";
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::optional<std::vector<std::string>> SplitWords(const std::string& line, std::string& error) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size()) {
          const char next = line[i++];
          word += next == 'n' ? '\n' : next;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool haveScript = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--save") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "--save wants a folder, not ''";
        return std::nullopt;
      }
      o.save = v;
    } else if (a == "--fps") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.fps) || o.fps < 1 || o.fps > 10000) {
        error = "--fps wants a whole number of frames per second, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseUnsigned(v, o.seed)) {
        error = "--seed wants a whole number from 0 to 4294967295, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--clock") {
      if (!value(v)) return std::nullopt;
      o.clock = LocalDateTime::Parse(v);
      if (!o.clock) {
        error = "--clock wants YYYY-MM-DDTHH:MM:SS, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--offline") {
      o.offline = true;
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--screen") {
      if (!value(v)) return std::nullopt;
      const size_t x = v.find('x');
      if (x == std::string::npos || !ParseInt(v.substr(0, x), o.screenWidth) ||
          !ParseInt(v.substr(x + 1), o.screenHeight) || o.screenWidth < 1 || o.screenHeight < 1) {
        error = "--screen wants WIDTHxHEIGHT in pixels, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (!haveScript) {
      o.script = a;
      haveScript = true;
    } else {
      error = "only one script can run, got '" + o.script + "' and '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

// ---- the console ----

HostOptions HostOptionsOf(const Options& o) {
  HostOptions h;
  h.save = o.save;
  h.fps = o.fps;
  h.seed = o.seed;
  h.clock = o.clock;
  h.offline = o.offline;
  h.screenWidth = o.screenWidth;
  h.screenHeight = o.screenHeight;
  // Replays must repeat exactly, frame for frame.
  h.handOver = HandOver::kAtDueFrame;
  return h;
}

Console::Console(Host& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {
  host_.SetObservers({this, this, this, this, this});
}

Console::~Console() {
  host_.SetObservers({});
}

void Console::Emit(const std::string& line) {
  out_ << line << '\n';
}

void Console::OnLog(std::string_view line) {
  std::string text(line);
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.replace(at, 1, "\\n");
  }
  Emit("log " + text);
}
void Console::OnSceneLoaded(std::string_view name) {
  if (!creatingRunObjects_) Emit("scene " + std::string(name));
}
void Console::OnSound(std::string_view clip) {
  Emit("sound " + std::string(clip));
}
void Console::OnAnimatorTrigger(const GameObject& object, std::string_view trigger) {
  Emit("trigger " + PathOf(object) + " " + Quote(std::string(trigger)));
}
void Console::OnOpenUrl(std::string_view url) {
  Emit("url " + Quote(std::string(url)));
}
void Console::OnAdEvent(AdKind kind, AdEventKind event) {
  Emit("ad " + std::string(AdKindName(kind)) + " " + std::string(AdEventName(event)));
}
void Console::OnAchievementReported(std::string_view id, double progress) {
  Emit("achievement " + std::string(id) + " " + FormatNumber(static_cast<float>(progress)));
}
void Console::OnScoreReported(std::string_view id, int64_t score) {
  Emit("leaderboard " + std::string(id) + " " + std::to_string(score));
}
void Console::OnToast(Popup::ToastLength length, const std::string& shown) {
  Emit(std::string("toast ") + (length == Popup::ToastLength::Long ? "long " : "normal ") +
       Quote(shown));
}
void Console::OnNotificationSent(int32_t id, const Notification& n) {
  Emit("notification sent " + std::to_string(id) + " " + Quote(n.title) + " " + Quote(n.text) +
       " " + n.fireTime.ToString());
}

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
    const std::optional<Failure> failure = Execute(line);
    // The command's writes reach the save now, as at a frame's end.
    engine_->store().CommitFrame();
    if (failure) {
      out_.flush();
      if (failure->status == 1) {
        err_ << "expect failed " << number << ": " << failure->message << '\n';
      } else {
        err_ << "error " << number << ": " << failure->message << '\n';
      }
      err_.flush();
      return failure->status;
    }
    out_.flush();
    if (view_ && view_->Closed()) break;
  }
  return 0;
}

void Console::StepFrame() {
  host_.Step();
  if (view_) view_->Show(*engine_);
}

std::optional<Console::Failure> Console::Execute(const std::string& line) {
  size_t start = line.find_first_not_of(" \t\r");
  if (start == std::string::npos || line[start] == '#') return std::nullopt;
  std::string error;
  const auto words = SplitWords(line, error);
  if (!words) return Failure{2, error};
  return Command(*words, line.substr(start));
}

void Console::EnsureRunObjects() {
  if (booted_ || runObjects_) return;
  runObjects_ = true;
  // Made as the front screens would have made them; the script did not ask to see those.
  creatingRunObjects_ = true;
  content::CreateRunObjects(*engine_);
  creatingRunObjects_ = false;
}

std::optional<Console::Failure> Console::Command(const Words& w, const std::string& line) {
  const std::string& cmd = w[0];
  auto wantArgs = [&](size_t n, const char* usage) -> std::optional<Failure> {
    if (w.size() != n + 1) return Failure{2, std::string("usage: ") + usage};
    return std::nullopt;
  };
  auto object = [&](const std::string& name, GameObject*& out) -> std::optional<Failure> {
    out = Resolve(name);
    if (!out) return Failure{2, "no object named " + name};
    return std::nullopt;
  };

  if (cmd == "boot") {
    if (auto f = wantArgs(0, "boot")) return f;
    booted_ = true;
    host_.Boot();
    return std::nullopt;
  }
  if (cmd == "load") {
    if (auto f = wantArgs(1, "load NAME")) return f;
    if (!engine_->HasScene(w[1])) return Failure{2, "no scene named " + w[1]};
    EnsureRunObjects();
    engine_->LoadScene(w[1]);
    engine_->ApplyPendingLoad();
    return std::nullopt;
  }
  if (cmd == "step") {
    if (auto f = wantArgs(1, "step FRAMES")) return f;
    int frames = 0;
    if (!ParseInt(w[1], frames) || frames < 0) return Failure{2, "step wants a number of frames"};
    for (int i = 0; i < frames; ++i) {
      StepFrame();
      out_.flush();
    }
    return std::nullopt;
  }
  if (cmd == "run") {
    if (auto f = wantArgs(1, "run SECONDS")) return f;
    float seconds = 0;
    if (!ParseFloat(w[1], seconds) || seconds < 0) return Failure{2, "run wants seconds"};
    const double exact = static_cast<double>(seconds) * engine_->fps();
    if (exact > kMaxRunFrames) {
      return Failure{2, "run takes at most " + std::to_string(kMaxRunFrames / engine_->fps()) +
                            " seconds at " + std::to_string(engine_->fps()) +
                            " frames per second, not " + w[1]};
    }
    const long frames = static_cast<long>(std::ceil(exact - 1e-6));
    for (long i = 0; i < frames; ++i) {
      StepFrame();
      out_.flush();
    }
    return std::nullopt;
  }
  if (cmd == "clock") {
    if (auto f = wantArgs(1, "clock +SECONDS | clock -SECONDS")) return f;
    float seconds = 0;
    const std::string& s = w[1];
    if (s.size() < 2 || (s[0] != '+' && s[0] != '-') || !ParseFloat(s.substr(1), seconds) ||
        seconds < 0) {
      return Failure{2, "clock wants +SECONDS or -SECONDS"};
    }
    const double move = s[0] == '-' ? -static_cast<double>(seconds) : seconds;
    if (!engine_->clock().CanAdvance(move)) {
      return Failure{2, "clock " + s + " would move the clock out of the years 1 to 9999"};
    }
    engine_->clock().Advance(move);
    return std::nullopt;
  }
  if (cmd == "tap") {
    if (auto f = wantArgs(1, "tap NAME")) return f;
    GameObject* o = nullptr;
    if (auto f = object(w[1], o)) return f;
    Button* b = o->GetComponent<Button>();
    if (!b) return Failure{2, w[1] + " is not a button"};
    if (!b->Press()) Emit("refused " + w[1]);
    return std::nullopt;
  }
  if (cmd == "call") {
    if (w.size() < 2 || w.size() > 3) return Failure{2, "usage: call TYPE.OPERATION [ARG]"};
    const size_t dot = w[1].find('.');
    if (dot == std::string::npos) return Failure{2, "usage: call TYPE.OPERATION [ARG]"};
    const std::string typeName = w[1].substr(0, dot);
    const std::string opName = w[1].substr(dot + 1);
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) return Failure{2, "no component type " + typeName};
    const Operation* op = type->FindOperation(opName);
    if (!op) return Failure{2, typeName + " has no operation " + opName};
    OpArg arg;
    const bool given = w.size() == 3;
    if ((op->arg == ArgKind::kNone) == given) {
      return Failure{2, w[1] + (given ? " takes no argument" : " needs an argument")};
    }
    if (op->arg == ArgKind::kInt) {
      int v = 0;
      if (!ParseInt(w[2], v)) return Failure{2, w[1] + " wants a whole number, not '" + w[2] + "'"};
      arg = v;
    } else if (op->arg == ArgKind::kFloat) {
      float v = 0;
      if (!ParseFloat(w[2], v)) return Failure{2, w[1] + " wants a number, not '" + w[2] + "'"};
      arg = v;
    } else if (op->arg == ArgKind::kString) {
      arg = w[2];
    }
    Component* target = type->RegisteredInstance();
    if (!target) {
      engine_->ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        for (const auto& c : o.components()) {
          if (c->typeInfo() == type && c->isActiveAndEnabled()) {
            target = c.get();
            return false;
          }
        }
        return true;
      });
    }
    if (!target) return Failure{2, "no active " + typeName + " in the scene"};
    op->call(*target, arg);
    return std::nullopt;
  }
  if (cmd == "touch") {
    if (w.size() != 4 && w.size() != 5) return Failure{2, "usage: touch down|move|up X Y [FINGER]"};
    float x = 0, y = 0;
    int finger = 0;
    if (!ParseFloat(w[2], x) || !ParseFloat(w[3], y) ||
        (w.size() == 5 && (!ParseInt(w[4], finger) || finger < 0))) {
      return Failure{2, "usage: touch down|move|up X Y [FINGER]"};
    }
    Input& in = engine_->input();
    if (w[1] == "down") {
      in.TouchDown(finger, {x, y});
    } else if (w[1] == "move") {
      in.TouchMove(finger, {x, y});
    } else if (w[1] == "up") {
      in.TouchUp(finger, {x, y});
    } else {
      return Failure{2, "usage: touch down|move|up X Y [FINGER]"};
    }
    return std::nullopt;
  }
  if (cmd == "click" || cmd == "press" || cmd == "move" || cmd == "release") {
    // Real touches through the engine's event system; each runs the frame that delivers it.
    const std::string usage = "usage: " + cmd + " X Y [FINGER]";
    if (w.size() != 3 && w.size() != 4) return Failure{2, usage};
    float x = 0, y = 0;
    int finger = 0;
    if (!ParseFloat(w[1], x) || !ParseFloat(w[2], y) ||
        (w.size() == 4 && (!ParseInt(w[3], finger) || finger < 0))) {
      return Failure{2, usage};
    }
    const auto& touches = engine_->input().touches();
    const bool down = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) {
      return t.fingerId == finger && t.phase != TouchPhase::kEnded;
    });
    const bool lands = cmd == "click" || cmd == "press";
    if (lands && down) return Failure{2, "finger " + std::to_string(finger) + " is already down"};
    if (!lands && !down) return Failure{2, "finger " + std::to_string(finger) + " is not down"};
    Input& in = engine_->input();
    auto deliver = [&] {
      StepFrame();
      out_.flush();
    };
    if (lands) {
      in.TouchDown(finger, {x, y});
      deliver();
    } else if (cmd == "move") {
      in.TouchMove(finger, {x, y});
      deliver();
    }
    if (cmd == "click" || cmd == "release") {
      in.TouchUp(finger, {x, y});
      deliver();
    }
    return std::nullopt;
  }
  if (cmd == "drag") {
    if (auto f = wantArgs(3, "drag NAME X Y")) return f;
    float x = 0, y = 0;
    if (!ParseFloat(w[2], x) || !ParseFloat(w[3], y)) return Failure{2, "usage: drag NAME X Y"};
    DragHandler* handler = nullptr;
    engine_->ForEachObject([&](GameObject& o) {
      if (o.name != w[1] || !o.activeInHierarchy()) return true;
      for (const auto& c : o.components()) {
        if (auto* h = dynamic_cast<DragHandler*>(c.get()); h && c->isActiveAndEnabled()) {
          handler = h;
          return false;
        }
      }
      return true;
    });
    if (!handler) return Failure{2, "no active object named " + w[1] + " can be dragged"};
    engine_->input().SetPointer({x, y});
    handler->OnDrag(PointerEventData{{x, y}});
    return std::nullopt;
  }
  if (cmd == "key") {
    if (auto f = wantArgs(2, "key down|up KEY")) return f;
    const auto code = KeyCode(w[2]);
    if (!code) return Failure{2, "no key named " + w[2]};
    if (w[1] == "down") {
      engine_->input().KeyDown(*code);
    } else if (w[1] == "up") {
      engine_->input().KeyUp(*code);
    } else {
      return Failure{2, "usage: key down|up KEY"};
    }
    return std::nullopt;
  }
  if (cmd == "screenshot") {
    if (auto f = wantArgs(1, "screenshot FILE")) return f;
    if (!view_) return Failure{2, "screenshot needs --window"};
    std::string error;
    if (!view_->Screenshot(*engine_, w[1], error)) return Failure{2, error};
    return std::nullopt;
  }
  if (cmd == "net") {
    if (auto f = wantArgs(1, "net on|off")) return f;
    if (w[1] != "on" && w[1] != "off") return Failure{2, "usage: net on|off"};
    engine_->SetReachability(w[1] == "on" ? NetworkReachability::kViaLocalAreaNetwork
                                          : NetworkReachability::kNotReachable);
    return std::nullopt;
  }
  if (cmd == "ad") {
    if (auto f = wantArgs(2, "ad fill on|off | ad watch full|skip")) return f;
    if (w[1] == "fill" && (w[2] == "on" || w[2] == "off")) {
      host_.ads().policy().fill = w[2] == "on";
    } else if (w[1] == "watch" && (w[2] == "full" || w[2] == "skip")) {
      host_.ads().policy().watchFull = w[2] == "full";
    } else {
      return Failure{2, "usage: ad fill on|off | ad watch full|skip"};
    }
    return std::nullopt;
  }
  if (cmd == "set") {
    if (auto f = wantArgs(3, "set int|float|string KEY VALUE")) return f;
    SettingsStore& store = engine_->store();
    if (w[1] == "int") {
      int v = 0;
      if (!ParseInt(w[3], v)) return Failure{2, "set int wants a whole number, not '" + w[3] + "'"};
      store.SetInt(w[2], v);
    } else if (w[1] == "float") {
      float v = 0;
      if (!ParseFloat(w[3], v)) return Failure{2, "set float wants a number, not '" + w[3] + "'"};
      store.SetFloat(w[2], v);
    } else if (w[1] == "string") {
      store.SetString(w[2], w[3]);
    } else {
      return Failure{2, "usage: set int|float|string KEY VALUE"};
    }
    return std::nullopt;
  }
  if (cmd == "show" || cmd == "hide" || cmd == "reveal") {
    if (w.size() != 2) return Failure{2, "usage: " + cmd + " NAME"};
    GameObject* o = nullptr;
    if (auto f = object(w[1], o)) return f;
    if (cmd == "reveal") {
      std::vector<GameObject*> chain;
      for (GameObject* p = o; p; p = p->parent())
        chain.push_back(p);
      for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->SetActive(true);
    } else {
      o->SetActive(cmd == "show");
    }
    return std::nullopt;
  }
  if (cmd == "print") return Print(w);
  if (cmd == "expect") {
    const std::string wanted = line.substr(line.find("expect") + 6);
    const size_t from = wanted.find_first_not_of(" \t");
    if (from == std::string::npos) return Failure{2, "usage: expect LINE"};
    std::string trimmed = wanted.substr(from);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\r'))
      trimmed.pop_back();
    return Expect(trimmed);
  }
  if (cmd == "shoot" || cmd == "zoom" || cmd == "prone" || cmd == "walk" || cmd == "player") {
    return Mission(w);
  }
  if (cmd == "push") {
    if (auto f = wantArgs(1, "push SENDER")) return f;
    if (!host_.push().Deliver(w[1])) return Failure{2, "a push message needs a sender in plain text"};
    return std::nullopt;
  }
  return Failure{2, "unknown command " + cmd};
}

std::optional<Console::Failure> Console::Print(const Words& w) {
  std::vector<std::string> lines;
  if (auto f = Answer(Words(w.begin() + 1, w.end()), lines)) return f;
  for (const std::string& l : lines)
    Emit(l);
  return std::nullopt;
}

// `what` is the query after "print": "scene", "key score", "object NAME", ...
std::optional<Console::Failure> Console::Answer(const Words& what,
                                                std::vector<std::string>& lines) {
  if (what.empty()) return Failure{2, "usage: print WHAT"};
  const std::string& kind = what[0];
  auto one = [&](const char* usage) -> std::optional<Failure> {
    if (what.size() != 2) return Failure{2, std::string("usage: print ") + usage};
    return std::nullopt;
  };
  if (kind == "scene" && what.size() == 1) {
    const Scene* s = engine_->activeScene();
    lines.push_back("scene " + (s ? s->name() : std::string()));
    return std::nullopt;
  }
  if (kind == "clock" && what.size() == 1) {
    lines.push_back("clock " + engine_->clock().Now().ToString());
    return std::nullopt;
  }
  if (kind == "timescale" && what.size() == 1) {
    lines.push_back("timescale " + FormatNumber(engine_->timeScale()));
    return std::nullopt;
  }
  if (kind == "store" && what.size() == 1) {
    for (const auto& e : engine_->store().Entries())
      lines.push_back(StoreLine(e.key, &e.value));
    return std::nullopt;
  }
  if (kind == "key") {
    if (auto f = one("key KEY")) return f;
    std::optional<SettingsStore::Value> value;
    for (const auto& e : engine_->store().Entries()) {
      if (e.key == what[1]) value = e.value;
    }
    lines.push_back(StoreLine(what[1], value ? &*value : nullptr));
    return std::nullopt;
  }
  if (kind == "active" && what.size() == 1) {
    engine_->ForEachObject([&](GameObject& o) {
      if (o.activeInHierarchy()) lines.push_back("active " + PathOf(o));
      return true;
    });
    return std::nullopt;
  }
  if (kind == "object" || kind == "self" || kind == "text" || kind == "button" ||
      kind == "position" || kind == "rect") {
    if (auto f = one((kind + " NAME").c_str())) return f;
    GameObject* o = Resolve(what[1]);
    if (!o) return Failure{2, "no object named " + what[1]};
    const std::string path = PathOf(*o);
    if (kind == "object") {
      lines.push_back("object " + path + (o->activeInHierarchy() ? " active" : " inactive"));
    } else if (kind == "self") {
      lines.push_back("self " + path + (o->activeSelf() ? " on" : " off"));
    } else if (kind == "text") {
      const Text* t = o->GetComponent<Text>();
      if (!t) return Failure{2, what[1] + " has no text"};
      lines.push_back("text " + path + " " + Quote(t->text));
    } else if (kind == "button") {
      const Button* b = o->GetComponent<Button>();
      if (!b) return Failure{2, what[1] + " is not a button"};
      lines.push_back("button " + path + (b->interactable ? " interactable" : " locked"));
    } else if (kind == "rect") {
      const std::optional<render::Rect> r = render::ElementRect(*o);
      if (!r) return Failure{2, what[1] + " is not an interface element"};
      lines.push_back("rect " + path + " " + FormatNumber(r->x) + " " + FormatNumber(r->y) + " " +
                      FormatNumber(r->w) + " " + FormatNumber(r->h));
    } else {
      const Vec3 p = o->transform.position();
      lines.push_back("position " + path + " " + FormatNumber(p.x) + " " + FormatNumber(p.y) + " " +
                      FormatNumber(p.z));
    }
    return std::nullopt;
  }
  if (kind == "enemies" && what.size() == 1) {
    for (const GameObject* enemy : MissionEnemies()) {
      const auto* ragdoll = enemy->GetComponent<DamageReceiver>();
      const auto* soldier = enemy->GetComponent<SimpleEnemy>();
      const bool dead = ragdoll ? ragdoll->isDead() : soldier->isDead();
      lines.push_back("enemy " + enemy->name + (ragdoll ? " ragdoll" : " simple") +
                      (dead ? " dead" : " alive"));
    }
    return std::nullopt;
  }
  if (kind == "player" && what.size() == 1) {
    const FpsPlayer* player = FpsPlayer::instance;
    if (!player) return Failure{2, "there is no player in this scene"};
    lines.push_back("player hp " + FormatNumber(player->hitPoints) +
                    (player->isZoomed() ? " zoomed" : " unzoomed"));
    return std::nullopt;
  }
  if (kind == "weapon" && what.size() == 1) {
    const FpsPlayer* player = FpsPlayer::instance;
    if (!player) return Failure{2, "there is no player in this scene"};
    const FpsWeapon* weapon = player->CurrentWeapon();
    lines.push_back("weapon " + (weapon ? weapon->weaponName : std::string("none")));
    return std::nullopt;
  }
  if (kind == "notifications" && what.size() == 1) {
    for (const NotificationRecord& r : host_.notifications().Notifications()) {
      lines.push_back("notification " + std::to_string(r.id) + " " +
                      std::string(NotificationStateName(r.state)) + " " +
                      Quote(r.notification.title) + " " + Quote(r.notification.text) + " " +
                      r.notification.fireTime.ToString());
    }
    return std::nullopt;
  }
  return Failure{2, "cannot print " + kind};
}

std::optional<Console::Failure> Console::Expect(const std::string& wanted) {
  std::string error;
  const auto words = SplitWords(wanted, error);
  if (!words) return Failure{2, error};
  if (words->size() < 2) return Failure{2, "expect wants a line that print gives"};
  // The printed line starts with the word of its print command; `store KEY ...` is `print key`.
  Words query;
  const std::string& kind = (*words)[0];
  if (kind == "enemy") {
    query = {"enemies"};
  } else if (kind == "player") {
    query = {"player"};
  } else if (kind == "weapon") {
    query = {"weapon"};
  } else if (kind == "notification") {
    query = {"notifications"};
  } else if (kind == "scene" || kind == "timescale" || kind == "clock") {
    query = {kind};
  } else if (kind == "store") {
    query = {"key", (*words)[1]};
  } else if (kind == "active") {
    query = {"active"};
  } else {
    query = {kind, (*words)[1]};
  }
  std::vector<std::string> got;
  if (auto f = Answer(query, got)) return f;
  // A name with spaces is written in quotes in the script but printed as it is.
  std::string plain = wanted;
  if (words->size() >= 2 && (*words)[1].find(' ') != std::string::npos) {
    plain = kind + " " + (*words)[1];
    const size_t rest = wanted.find('"', wanted.find('"') + 1);
    plain += wanted.substr(rest + 1);
  }
  for (const std::string& g : got) {
    if (g == wanted || g == plain) return std::nullopt;
  }
  if (kind == "active") return Failure{1, "wanted " + wanted + " got no such active object"};
  return Failure{1, "wanted " + wanted + " got " + (got.empty() ? std::string() : got[0])};
}

// ---- missions ----

std::vector<GameObject*> Console::MissionEnemies() const {
  std::vector<GameObject*> enemies;
  const LevelManager* levels = engine_->FindObjectOfType<LevelManager>();
  if (!levels) return enemies;
  for (GameObject* mission : levels->Levels) {
    if (!mission || !mission->activeInHierarchy()) continue;
    for (const auto& child : mission->children()) {
      if (child->GetComponent<DamageReceiver>() || child->GetComponent<SimpleEnemy>()) {
        enemies.push_back(child.get());
      }
    }
  }
  return enemies;
}

namespace {
// Where a shot at `enemy` aims: its head, or the middle of its body.
Vec3 AimPoint(const GameObject& enemy, bool head) {
  for (const auto& part : enemy.children()) {
    const auto* zone = part->GetComponent<HitZone>();
    const auto* shape = part->GetComponent<Collider>();
    if (!zone || !shape || head != static_cast<bool>(zone->headShotSound)) continue;
    return part->transform.position() + part->transform.rotation() * shape->center;
  }
  if (const auto* shape = enemy.GetComponent<Collider>()) {
    const Vec3 middle = enemy.transform.position() + enemy.transform.rotation() * shape->center;
    return head ? enemy.transform.position() + Vec3(0.0f, 1.6f, 0.0f) : middle;
  }
  return enemy.transform.position() + Vec3(0.0f, head ? 1.7f : 1.0f, 0.0f);
}
}  // namespace

std::optional<Console::Failure> Console::Mission(const Words& w) {
  FpsPlayer* player = FpsPlayer::instance;
  if (!player) return Failure{2, "there is no player in this scene"};
  const std::string& cmd = w[0];
  if (cmd == "player") {
    float hp = 0;
    if (w.size() != 3 || w[1] != "hp" || !ParseFloat(w[2], hp))
      return Failure{2, "usage: player hp X"};
    player->hitPoints = hp;
    return std::nullopt;
  }
  if (cmd == "shoot") {
    if (w.size() != 2 && w.size() != 3) return Failure{2, "usage: shoot NAME [head|body]"};
    const bool head = w.size() == 3 && w[2] == "head";
    if (w.size() == 3 && w[2] != "head" && w[2] != "body") {
      return Failure{2, "usage: shoot NAME [head|body]"};
    }
    GameObject* enemy = nullptr;
    for (GameObject* e : MissionEnemies()) {
      if (e->name == w[1]) enemy = e;
    }
    if (!enemy) return Failure{2, "no enemy named " + w[1] + " in this mission"};
    FpsWeapon* weapon = player->CurrentWeapon();
    if (!weapon) return Failure{2, "the player holds no rifle"};
    GameObject& eye = player->cameraObject ? *player->cameraObject : player->gameObject();
    const Vec3 d = glm::normalize(AimPoint(*enemy, head) - eye.transform.position());
    const float yaw = glm::degrees(std::atan2(d.x, d.z));
    const float pitch = -glm::degrees(std::asin(std::clamp(d.y, -1.0f, 1.0f)));
    eye.transform.SetRotation(EulerDegrees({pitch, yaw, 0.0f}));
    weapon->Fire();
    return std::nullopt;
  }
  if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
    return Failure{2, "usage: " + cmd + " on|off"};
  const bool on = w[1] == "on";
  if (cmd == "zoom") player->SetZoomInput(on);
  if (cmd == "prone") player->SetProne(on);
  if (cmd == "walk") player->SetMoving(on);
  return std::nullopt;
}

// ---- names and paths ----

namespace {
std::vector<std::string> Segments(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', start)) {
    parts.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  parts.push_back(name.substr(start));
  return parts;
}

// Whether the object's own name and its nearest parents' names end with `parts`.
bool EndsWith(const GameObject& o, const std::vector<std::string>& parts) {
  const GameObject* at = &o;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!at || at->name != *it) return false;
    at = at->parent();
  }
  return true;
}
}  // namespace

GameObject* Console::Resolve(const std::string& name) const {
  const std::vector<std::string> parts = Segments(name);
  GameObject* active = nullptr;
  GameObject* inactive = nullptr;
  engine_->ForEachObject([&](GameObject& o) {
    if (!EndsWith(o, parts)) return true;
    if (o.activeInHierarchy()) {
      active = &o;
      return false;
    }
    if (!inactive) inactive = &o;
    return true;
  });
  return active ? active : inactive;
}

std::string Console::PathOf(const GameObject& object) const {
  std::vector<std::string> parts;
  for (const GameObject* p = &object; p; p = p->parent()) {
    parts.insert(parts.begin(), p->name);
    int matches = 0;
    engine_->ForEachObject([&](GameObject& o) {
      if (EndsWith(o, parts)) ++matches;
      return matches < 2;
    });
    if (matches == 1) break;
  }
  std::string path;
  for (const std::string& part : parts)
    path += (path.empty() ? "" : "/") + part;
  return path;
}

// ---- the command ----

int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
         std::ostream& err, const FrameViewFactory& makeView) {
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    err << "scopeline sim: " << error << '\n';
    return 2;
  }
  std::ifstream file;
  std::istream* script = &in;
  if (options->script != "-") {
    std::error_code ec;
    if (std::filesystem::is_directory(options->script, ec)) {
      err << "scopeline sim: cannot read the script " << options->script << " (it is a folder)\n";
      return 2;
    }
    file.open(options->script);
    if (!file) {
      err << "scopeline sim: cannot read the script " << options->script << '\n';
      return 2;
    }
    script = &file;
  }
  Host host(HostOptionsOf(*options));
  Console console(host, out, err);
  if (options->window) {
    if (!makeView) {
      err << "scopeline sim: --window: this build has no window\n";
      return 2;
    }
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
  if (script->bad()) {
    err << "scopeline sim: reading the script " << options->script << " failed\n";
    return status == 0 ? 2 : status;
  }
  return status;
}

}  // namespace scopeline::sim
