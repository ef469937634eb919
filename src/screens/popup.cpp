/*
 * Runs the shared toast and three small helpers that switch objects on or off. Popup claims the
 * static `instance` and the engine's Toasts slot in Awake and gives them up in OnDestroy; each
 * message is converted to upper case before the label and the observer get it. The two timed
 * helpers hide their objects through Delay, while offcanvas swaps two canvases on request.
 */
#include "screens/popup.h"

#include "platform/engine/engine.h"
#include "platform/i18n/utf8.h"

namespace scopeline {

// ---- Popup ----

Popup* Popup::instance = nullptr;

const TypeInfo& Popup::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("Popup");
    t.Clip(&Popup::toastSound).Instance([] { return instance; });
    return t;
  }();
  return type;
}

void Popup::Awake() {
  if (instance && instance != this) {
    // A later scene's toast gives way to the one that already lives for the run.
    engine().Destroy(gameObject());
    return;
  }
  instance = this;
  engine().State<Toasts>().current = this;
  engine().DontDestroyOnLoad(gameObject());
}

void Popup::OnDestroy() {
  // A duplicate turned away in Awake never owned these pointers, so its end must not clear the
  // surviving toast's registration.
  if (instance != this) return;
  instance = nullptr;
  Toasts& toasts = engine().State<Toasts>();
  if (toasts.current == this) toasts.current = nullptr;
}

void Popup::ShowToastMessage(std::string content, ToastLength length) {
  const std::string shown = ToUpperCase(content);
  if (textToastContent) textToastContent->text = shown;
  if (toastAnim) toastAnim->Play(length == ToastLength::Long ? "toast_message_long" : "toast_message");
  if (ToastObserver* observer = engine().State<Toasts>().observer) observer->OnToast(length, shown);
  PlayOneShotOn(gameObject(), toastSound);
}

namespace {

char32_t Upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  // 0xF7 is the division sign, which sits among the lower-case letters but has no case.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1
  // The capital of this letter lies outside Latin-1, so the fixed offset of 0x20 does not apply.
  if (c == 0xFF) return 0x178;
  // Latin Extended-A: case pairs side by side, upper first, except where the lower comes second
  // of an odd start.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
  // Capitals are odd in these ranges: 0x13A becomes 0x139, while 0x139 stays.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  // Final sigma (0x3C2) shares the capital 0x3A3 with the ordinary sigma; subtracting 0x20 would
  // give 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // Greek
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;                         // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

}  // namespace

std::string ToUpperCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the string is invalid here already, so the loop below does
    // not read past the end.
    bool valid = len > 0 && i + len <= s.size();
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; valid && k < len; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + k]);
      valid = (cont & 0xC0) == 0x80;
      // Each continuation byte adds six bits: for C3 A9, 0x03 shifted by six plus 0x29 gives 0xE9,
      // which Upper turns into 0xC9.
      c = (c << 6) | (cont & 0x3F);
    }
    if (!valid) {
      // Only one byte is skipped, so decoding picks up again at the next byte and intact
      // characters after a bad one are still converted.
      out += s[i++];  // not UTF-8: passed through as it is
      continue;
    }
    AppendUtf8(out, Upper(c));
    i += len;
  }
  return out;
}

// ---- textscript ----

const TypeInfo& textscript::Type() {
  static const TypeInfo type("textscript");
  return type;
}

void textscript::OnEnable() {
  // The wait starts anew each time the component becomes active; tasks of an earlier activation
  // ended when it was deactivated.
  armed_ = false;
  elapsed_ = false;
}

void textscript::Update() {
  if (elapsed_) {
    Hide();
    return;
  }
  if (armed_) return;
  // Without this flag every frame of the wait would start another delayed task.
  armed_ = true;
  Delay(timew8, [this] {
    elapsed_ = true;
    Hide();
  });
}

void textscript::Hide() {
  if (txtimage) txtimage->SetActive(false);
  if (parent) parent->SetActive(false);
}

// ---- textoffscript ----

textoffscript* textoffscript::instance = nullptr;

const TypeInfo& textoffscript::Type() {
  static const TypeInfo type("textoffscript");
  return type;
}

void textoffscript::Awake() { instance = this; }

void textoffscript::Start() {
  Delay(0.8f, [this] {
    if (txt) txt->SetActive(false);
  });
}

void textoffscript::OnDestroy() {
  // A newer component's Awake may have taken over `instance`, and that pointer must survive the
  // end of the older one.
  if (instance == this) instance = nullptr;
}

// ---- offcanvas ----

const TypeInfo& offcanvas::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("offcanvas");
    t.Op("CanvasSettingOff", &offcanvas::CanvasSettingOff);
    return t;
  }();
  return type;
}

void offcanvas::CanvasSettingOff() {
  if (Canvas2) Canvas2->SetActive(false);
  if (Canvas1) Canvas1->SetActive(true);
}

}  // namespace scopeline
