// The game drawn: a scripted walk from the splash into a mission, with screenshots whose pixels
// show what a player would see.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/render/overlay.h"
#include "platform/render/text_layout.h"
#include "platform/render/world_view.h"
#include "support/temp_folder.h"
#include "window_front.h"
#include "xvfb.h"

namespace scopeline {
namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Picture Load(const std::filesystem::path& file) {
  Picture p;
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  EXPECT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
  if (!loaded) return p;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  p.w = s->w;
  p.h = s->h;
  p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
  for (int y = 0; y < p.h; ++y)
    std::memcpy(&p.rgba[static_cast<size_t>(y) * p.w * 4],
                static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(p.w) * 4);
  SDL_FreeSurface(s);
  return p;
}

// The window pixels where two pictures differ: their bounding box, empty when none.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};
Box Difference(const Picture& a, const Picture& b, const render::Rect* within = nullptr) {
  Box box;
  int x0 = 0, y0 = 0, x1 = a.w, y1 = a.h;
  if (within) {
    x0 = std::max(0, static_cast<int>(within->x));
    y0 = std::max(0, static_cast<int>(within->y));
    x1 = std::min(a.w, static_cast<int>(within->x + within->w) + 1);
    y1 = std::min(a.h, static_cast<int>(within->y + within->h) + 1);
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = a.At(x, y);
      const uint8_t* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) {
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
    }
  }
  return box;
}

bool Inside(const Box& box, const render::Rect& r, float slack = 1.0f) {
  auto f = [](int v) { return static_cast<float>(v); };
  return f(box.x0) >= r.x - slack && f(box.y0) >= r.y - slack && f(box.x1) <= r.x + r.w + slack &&
         f(box.y1) <= r.y + r.h + slack;
}

class WindowWalk : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280, kHeight = 720;
  void SetUp() override {
    SCOPELINE_NEED_DISPLAY();
    sim::Options options;
    options.save = folder.path();
    options.screenWidth = kWidth;
    options.screenHeight = kHeight;
    options.clock = LocalDateTime::Parse("2026-03-01T10:00:00");
    options.window = true;
    host = std::make_unique<Host>(sim::HostOptionsOf(options));
    console = std::make_unique<sim::Console>(*host, out, err);
    host->Open();
    std::string error;
    auto view = MakeConsoleView(options, host->engine(), error);
    ASSERT_TRUE(view) << error;
    console->SetView(std::move(view));
  }
  // Runs script lines; fails the test on a bad line.
  void Run(const std::string& lines) {
    std::istringstream script(lines);
    ASSERT_EQ(console->Run(script), 0) << err.str() << "\n--- script:\n" << lines;
  }
  Picture Shot(const std::string& name) {
    const auto file = folder.path() / (name + ".png");
    Run("screenshot " + file.string() + "\n");
    // To look at them: SCOPELINE_TEST_SHOTS=FOLDER keeps a copy of every screenshot.
    if (const char* keep = std::getenv("SCOPELINE_TEST_SHOTS"); keep && *keep) {
      std::error_code ignored;
      std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    }
    Picture p = Load(file);
    EXPECT_EQ(p.w, kWidth);
    EXPECT_EQ(p.h, kHeight);
    return p;
  }
  // The element's rectangle in window pixels.
  render::Rect WindowRect(const std::string& name) {
    GameObject* o = host->engine().Find(name);
    if (!o) {
      ADD_FAILURE() << "no active " << name;
      return {};
    }
    const auto r = render::ElementRect(*o);
    EXPECT_TRUE(r) << name;
    return render::CanvasFit::For(kWidth, kHeight).ToWindow(r ? *r : render::Rect{});
  }

  testing::TempFolder folder;
  std::ostringstream out, err;
  std::unique_ptr<Host> host;
  std::unique_ptr<sim::Console> console;
};

TEST_F(WindowWalk, FromTheSplashIntoAMission) {
  Run("boot\nrun 3.6\n");
  ASSERT_EQ(host->engine().activeScene()->name(), "GameTitle");

  // The consent panel: its notice is drawn, and once the script hides the panel it is gone.
  const Picture consent = Shot("consent");
  const render::Rect notice = WindowRect("PrivacyNotice");
  ASSERT_TRUE(host->engine().Find("PrivacyNotice")->GetComponent<Text>());
  Run("hide PrivacyPolicyPan\n");
  const Picture hidden = Shot("consent_hidden");
  // The notice's text was drawn in its box, and with the panel hidden no pixel of it is left:
  // the box shows what lies behind the panel, the same everywhere in it.
  const Box gone = Difference(consent, hidden);
  ASSERT_FALSE(gone.empty()) << "hiding the consent panel changed nothing";
  // Inside the notice's box the picture changed: its text was drawn there and is gone.
  EXPECT_FALSE(Difference(consent, hidden, &notice).empty());
  Run("show PrivacyPolicyPan\n");
  EXPECT_TRUE(Difference(consent, Shot("consent_again")).empty());

  // The player accepts: the game hides the panel itself, and the picture is the one the script
  // left with the panel hidden, nothing of the panel remaining.
  Run("tap btn_Accept\n");
  EXPECT_TRUE(Difference(hidden, Shot("accepted")).empty());
  Run("tap loadSplashScreen\nrun 3.3\ntap BacktoMainMenuPan\nstep 2\n");
  ASSERT_EQ(host->engine().activeScene()->name(), "MainMenu");

  // The coin counter's digits are drawn, inside the counter's frame.
  const Picture menu = Shot("menu");
  GameObject* coins = host->engine().Find("TotalCoins");
  ASSERT_TRUE(coins);
  const GameObject* frame = coins->parent() && render::ElementRect(*coins->parent()) &&
                                    coins->parent()->GetComponent<Image>()
                                ? coins->parent()
                                : coins;
  const render::Rect frameRect =
      render::CanvasFit::For(kWidth, kHeight).ToWindow(*render::ElementRect(*frame));
  Run("hide TotalCoins\n");
  const Box digits = Difference(menu, Shot("menu_nocoins"));
  Run("show TotalCoins\n");
  ASSERT_FALSE(digits.empty()) << "the coin counter draws nothing";
  EXPECT_TRUE(Inside(digits, frameRect))
      << "digits at " << digits.x0 << "," << digits.y0 << "-" << digits.x1 << "," << digits.y1;

  // The shop, then the seven-day chests: each opens over the menu and changes the picture.
  Run("tap ShopPan\nstep 2\n");
  const Picture shop = Shot("shop");
  EXPECT_FALSE(Difference(menu, shop).empty());
  // A toast (a refusal for want of coins): its text fades in in the toast's place, stands, fades
  // out and is gone.
  const Picture before = Shot("before_toast");
  const render::Rect toastBox = WindowRect("Toast");
  Run("call DeductionMoney.DeductCoin Sks\nrun 1\n");
  const Picture shown = Shot("toast");
  // The chests' countdowns tick on the screen meanwhile: only the toast's lower band is compared.
  const render::Rect band{0, toastBox.y - 40, kWidth, kHeight - toastBox.y + 40};
  const Box toast = Difference(before, shown, &band);
  ASSERT_FALSE(toast.empty()) << "the toast draws nothing";
  EXPECT_TRUE(Inside(toast, toastBox, 2.0f));
  // The brightest pixel of the toast's text, standing and half faded.
  auto brightest = [&](const Picture& p) {
    int best = 0;
    for (int y = toast.y0; y <= toast.y1; ++y) {
      for (int x = toast.x0; x <= toast.x1; ++x) {
        const uint8_t* c = p.At(x, y);
        best = std::max(best, c[0] + c[1] + c[2]);
      }
    }
    return best;
  };
  Run("run 2.25\n");  // the long toast: 3.5 s, the last half second fading
  const Picture fading = Shot("toast_fading");
  EXPECT_LT(brightest(fading), brightest(shown) * 3 / 4) << "the toast does not fade";
  EXPECT_FALSE(Difference(before, fading, &band).empty()) << "the toast is gone before it faded";
  Run("run 0.5\n");
  EXPECT_TRUE(Difference(before, Shot("toast_gone"), &band).empty()) << "the toast stays";

  Run("tap ShopBacktoMainMenuPan\nstep 2\ntap DailyBonusPan\nstep 2\n");
  EXPECT_FALSE(Difference(menu, Shot("chests")).empty());

  // Level selection: a locked mission shows its padlock, the open one shows none.
  Run("tap BacktoMainMenuPan\nstep 2\ntap btn_Play\nstep 2\n");
  ASSERT_EQ(host->engine().activeScene()->name(), "LevelSelection");
  const Picture levels = Shot("levels");
  Run("hide Level2/lock\n");
  const Box padlock = Difference(levels, Shot("levels_nolock"));
  EXPECT_FALSE(padlock.empty()) << "the locked mission's padlock is not drawn";
  EXPECT_TRUE(Inside(padlock, WindowRect("Level2")));
  Run("show Level2/lock\nshow Level1/lock\n");
  const Box wouldBe = Difference(levels, Shot("levels_open_locked"));
  EXPECT_FALSE(wouldBe.empty()) << "the open mission already showed a padlock";
  Run("hide Level1/lock\n");

  // Into mission 1: the HUD over the chapter's world, its sky at the top of the view.
  Run("tap Level1\ntap playbutton\nrun 2.1\n");
  ASSERT_EQ(host->engine().activeScene()->name(), "GamePlay");
  const Picture mission = Shot("mission");
  const auto world = render::CollectWorld(host->engine(), static_cast<float>(kWidth) / kHeight);
  ASSERT_TRUE(world) << "the mission has no camera";
  const uint8_t* sky = mission.At(kWidth / 2, 3);
  const Color top = world->air.skyTop, bottom = world->air.skyBottom;
  const float tops[3] = {top.r, top.g, top.b}, bottoms[3] = {bottom.r, bottom.g, bottom.b};
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(sky[c], std::min(tops[c], bottoms[c]) * 255 - 3) << "channel " << c;
    EXPECT_LE(sky[c], std::max(tops[c], bottoms[c]) * 255 + 3) << "channel " << c;
  }
}

TEST_F(WindowWalk, TheTitlesViewTurnsBehindAStillName) {
  Run("load GameTitle\ntap btn_Accept\nrun 1\n");
  const Picture first = Shot("title");
  Run("run 1\n");
  const Picture later = Shot("title_later");
  EXPECT_FALSE(Difference(first, later).empty()) << "the landscape behind the title stands still";
  // The button stays as it was (inside its rounded corners, where the view shows through).
  render::Rect start = WindowRect("loadSplashScreen");
  start = {start.x + 16, start.y + 16, start.w - 32, start.h - 32};
  const Box button = Difference(first, later, &start);
  EXPECT_TRUE(button.empty()) << "the Start button changed at " << button.x0 << "," << button.y0;
  // So does every pixel of the name's letters (their light fill) over the moving view.
  const render::Rect logo = WindowRect("Logo");
  int letters = 0, moved = 0;
  auto fill = [](const uint8_t* c) {
    return std::abs(c[0] - 0xE8) + std::abs(c[1] - 0xED) + std::abs(c[2] - 0xF2) <= 12;
  };
  for (int y = static_cast<int>(logo.y); y < static_cast<int>(logo.y + logo.h); ++y) {
    for (int x = static_cast<int>(logo.x); x < static_cast<int>(logo.x + logo.w); ++x) {
      if (!fill(first.At(x, y))) continue;
      ++letters;
      if (!fill(later.At(x, y))) ++moved;
    }
  }
  EXPECT_GT(letters, 5000) << "the name is not drawn";
  EXPECT_EQ(moved, 0) << "the name moved with the view";
}

TEST_F(WindowWalk, PersianTextIsRightAlignedAndDrawnFromTheArabicFont) {
  // The main menu in Persian, its texts as the Localizer hands them over.
  Run("load MainMenu\nstep 2\ncall MainMenuUI.OnLanguageChange\nstep 2\n");
  // The widest right-to-left text on the screen that its layout puts to one side (a centred
  // one, a button's label, stays centred).
  const Text* persian = nullptr;
  host->engine().ForEachObject([&](GameObject& o) {
    const Text* t = o.GetComponent<Text>();
    if (t && o.activeInHierarchy() && render::IsRightToLeft(t->text) &&
        t->alignment != TextAlign::kCenter && (!persian || t->text.size() > persian->text.size())) {
      persian = t;
    }
    return true;
  });
  ASSERT_TRUE(persian) << "no Persian text on the screen";
  const std::string name = persian->gameObject().name;
  const render::Rect box = WindowRect(name);
  const Picture with = Shot("persian");
  Run("hide " + persian->gameObject().Path() + "\n");
  const Box drawn = Difference(with, Shot("persian_hidden"));
  ASSERT_FALSE(drawn.empty());
  // Right-aligned: the glyphs end at the box's right edge.
  EXPECT_NEAR(static_cast<float>(drawn.x1), box.x + box.w, 4.0f) << persian->text;
  // From the Arabic font: the drawn width is the width of its runs in Noto Sans Arabic, and
  // every Arabic-script code point is one the Arabic font provides.
  std::string error;
  auto fonts = render::FontSet::Open(error);
  ASSERT_TRUE(fonts) << error;
  const int size = static_cast<int>(std::lround(persian->fontSize * 2.0f / 3.0f));
  const std::string plain = render::StripTags(persian->text);
  for (char32_t c : DecodeUtf8(plain)) {
    if (!render::IsArabicScript(c)) continue;
    EXPECT_EQ(fonts->Choose(c, persian->bold), static_cast<int>(render::Face::kArabic));
    EXPECT_TRUE(fonts->Provides(render::Face::kArabic, persian->bold, c));
  }
  const float width = fonts->Measure(plain, persian->bold, size);
  if (width <= box.w) {
    EXPECT_NEAR(static_cast<float>(drawn.x1 - drawn.x0 + 1), width, 6.0f) << persian->text;
  }
}

// A screenshot replaces whatever stood at its name with a whole new picture: a link there is
// replaced, never written through, and the file takes 0644 or what a stricter umask leaves.
TEST_F(WindowWalk, AScreenshotReplacesItsFileAndNeverWritesThroughALink) {
  namespace fs = std::filesystem;
  Run("load LevelSelection\nstep 1\n");
  const fs::path elsewhere = folder / "elsewhere.txt";
  testing::WriteFile(elsewhere, "not a picture");
  const fs::path linked = folder / "linked.png";
  fs::create_symlink(elsewhere, linked);
  const fs::path plain = folder / "plain.png";
  testing::WriteFile(plain, "an older file");
  struct Case {
    fs::path file;
    mode_t umask;
    fs::perms mode;
  };
  const Case cases[] = {
      {linked, 022, fs::perms(0644)},
      {plain, 077, fs::perms(0600)},
      {folder / "new.png", 027, fs::perms(0640)},
      {folder / "open.png", 0, fs::perms(0644)},
  };
  for (const Case& c : cases) {
    const mode_t was = ::umask(c.umask);
    Run("screenshot " + c.file.string() + "\n");
    ::umask(was);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.file))) << c.file;
    EXPECT_EQ(fs::status(c.file).permissions() & fs::perms::all, c.mode) << c.file;
    const Picture shot = Load(c.file);
    EXPECT_EQ(shot.w, kWidth) << c.file;
  }
  EXPECT_EQ(testing::ReadFile(elsewhere), "not a picture");
  // Nothing is left beside them, and a folder at the name stays a folder.
  const fs::path taken = folder / "taken.png";
  fs::create_directory(taken);
  std::istringstream script("screenshot " + taken.string() + "\n");
  EXPECT_EQ(console->Run(script), 2);
  EXPECT_NE(err.str().find("screenshot: cannot write " + taken.string()), std::string::npos)
      << err.str();
  EXPECT_TRUE(fs::is_directory(taken));
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace scopeline
