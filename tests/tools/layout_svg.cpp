// Draws what a console script leaves on the overlay canvas as an SVG, so a screen can be looked
// at before (and besides) the window: filled rectangles with their colour, corners and border,
// texts with their size, colour, weight and alignment, pictures as labelled boxes. Buttons that
// cannot be pressed are drawn faded. Texts that look too long for their box (wrapped, where it
// is tall enough for more than one line) are listed on standard error.
//
//   layout_svg OUT.svg "load MainMenu" "step 1" "call MainMenuUI.ShopPan" ...
//
// Convert with `rsvg-convert -o out.png out.svg`.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "content/style.h"
#include "host.h"
#include "platform/engine/media.h"
#include "sim_console.h"
#include "support/layout_scan.h"

namespace {

using scopeline::Color;
using scopeline::TextAlign;
using scopeline::testing::Drawn;

std::string Hex(const Color& c) {
  char buf[8];
  auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
  return buf;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// The text without its rich-text tags (<color=yellow> ... </color>).
std::string Plain(const std::string& text) {
  std::string out;
  bool inTag = false;
  for (char ch : text) {
    if (ch == '<') inTag = true;
    if (!inTag) out += ch;
    if (ch == '>') inTag = false;
  }
  return out;
}

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char ch : s)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: layout_svg OUT.svg [SCRIPT LINE]...\n";
    return 2;
  }
  std::string script;
  for (int i = 2; i < argc; ++i)
    script += std::string(argv[i]) + "\n";
  std::istringstream in(script);
  std::ostringstream said;
  scopeline::Host host(scopeline::HostOptions{});
  scopeline::sim::Console console(host, said, std::cerr);
  if (const int status = console.Run(in); status != 0) return status;

  const float height = scopeline::content::style::kCanvasHeight;
  std::ofstream svg(argv[1]);
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='"
      << scopeline::content::style::kCanvasWidth << "' height='" << height
      << "'>\n<rect width='100%' height='100%' fill='#000'/>\n";
  for (const Drawn& d : scopeline::testing::DrawList(host.engine())) {
    // The toast shows only while its clip plays, as the window draws it.
    if (const auto* anim = d.object->GetComponent<scopeline::Animator>();
        anim && d.object->name == "Toast" && !anim->isPlaying())
      continue;
    if (d.object->parent() && d.object->parent()->name == "Toast") {
      const auto* anim = d.object->parent()->GetComponent<scopeline::Animator>();
      if (anim && !anim->isPlaying()) continue;
    }
    const float x = d.box.left;
    const float y = height - d.box.top;
    const float w = d.box.width();
    const float h = d.box.height();
    const bool faded = d.button && !d.button->interactable;
    svg << "<g opacity='" << (faded ? 0.45 : 1.0) << "'>";
    if (d.image && (d.image->color.a > 0 || d.image->borderWidth > 0)) {
      svg << "<rect x='" << x << "' y='" << y << "' width='" << w << "' height='" << h << "' rx='"
          << d.image->cornerRadius << "' fill='" << Hex(d.image->color) << "' fill-opacity='"
          << d.image->color.a << "'";
      if (d.image->borderWidth > 0)
        svg << " stroke='" << Hex(d.image->borderColor) << "' stroke-opacity='"
            << d.image->borderColor.a << "' stroke-width='" << d.image->borderWidth << "'";
      svg << "/>";
    }
    if (d.image && !d.image->sprite.empty()) {
      svg << "<rect x='" << x + 2 << "' y='" << y + 2 << "' width='" << w - 4 << "' height='"
          << h - 4 << "' fill='none' stroke='#FFFFFF' stroke-opacity='0.5' stroke-dasharray='6 4'/>"
          << "<text x='" << x + w / 2 << "' y='" << y + h / 2
          << "' font-family='Noto Sans' font-size='16' fill='#FFFFFF' fill-opacity='0.7' "
             "text-anchor='middle'>"
          << Escape(d.image->sprite) << "</text>";
    }
    if (d.text && !d.text->text.empty()) {
      const scopeline::Text& t = *d.text;
      const float size = t.fontSize * d.scale;
      const char* anchor = t.alignment == TextAlign::kLeft    ? "start"
                           : t.alignment == TextAlign::kRight ? "end"
                                                              : "middle";
      const float tx = t.alignment == TextAlign::kLeft    ? x
                       : t.alignment == TextAlign::kRight ? x + w
                                                          : x + w / 2;
      const std::string plain = Plain(t.text);
      // Persian comes already in drawing order: no second reordering.
      svg << "<text x='" << tx << "' y='" << y + h / 2 + 0.35f * size
          << "' font-family='Noto Sans, Noto Sans Arabic' "
          << "font-size='" << size << "' font-weight='" << (t.bold ? "bold" : "normal")
          << "' fill='" << Hex(t.color) << "' fill-opacity='" << t.color.a << "' text-anchor='"
          << anchor << "' direction='ltr' unicode-bidi='bidi-override'>" << Escape(plain)
          << "</text>";
      const float estimate =
          static_cast<float>(CodePoints(plain)) * size * (t.bold ? 0.58f : 0.53f);
      // A box tall enough for several lines takes the text wrapped.
      const float lines = std::max(1.0f, std::floor(h / (1.3f * size)));
      if (estimate > w * lines)
        std::cerr << "long text: " << d.object->Path() << " \"" << plain << "\" ~" << estimate
                  << " px in " << w << " px\n";
    }
    svg << "</g>\n";
  }
  svg << "</svg>\n";
  return 0;
}
