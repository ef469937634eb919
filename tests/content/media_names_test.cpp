// The game's pictures and sounds against the names it asks for: every clip any scene, field or
// golden scenario names has a recipe that renders well, and every picture a scene names is in
// the built atlas at the size its SVG gives.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/services_fixture.h"
#include "content/data_files.h"
#include "content/rifles.h"
#include "platform/audio/mix_plan.h"
#include "platform/audio/synth.h"
#ifdef SCOPELINE_AUDIO
#include "platform/audio/audio_player.h"
#endif
#include "platform/engine/media.h"
#include "platform/engine/ui.h"
#include "platform/render/atlas.h"

namespace scopeline {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = SCOPELINE_SOURCE_DIR;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> Files(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> found;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && e.path().extension() == extension) found.push_back(e.path());
  return found;
}

audio::SoundBook Book() {
  std::string error;
  // The clips of recipes.json and the rifles' shots, as the game plays them.
  const auto text = content::SoundRecipes(error);
  EXPECT_TRUE(text) << error;
  auto book = audio::SoundBook::Parse(text.value_or(""), error);
  EXPECT_TRUE(book) << error;
  return book ? *book : audio::SoundBook{};
}

audio::MixPlan Plan() {
  std::string error;
  const auto text = content::SoundFile("mix.json");
  EXPECT_TRUE(text) << "no mix.json";
  auto plan = audio::MixPlan::Parse(text.value_or(""), error);
  EXPECT_TRUE(plan) << error;
  return plan ? *plan : audio::MixPlan{};
}

// Every scene as its builder makes it, walked for what it names.
class EveryScene : public testing::ServicesTest {
 public:
  EveryScene() {
    content::RegisterScenes(engine);
    content::CreateRunObjects(engine);
  }
  void Walk(const std::function<void(GameObject&)>& visit) {
    for (const std::string& name : engine.SceneNames()) {
      Load(name.c_str());
      engine.ForEachObject([&](GameObject& o) {
        visit(o);
        return true;
      });
    }
  }
};

TEST_F(EveryScene, EveryClipTheGameNamesHasARecipe) {
  std::set<std::string> clips;
  // What the scenes' audio sources hold.
  // What the scenes' audio sources hold, and what the builders put into the clip fields the
  // components' types name (a weapon's shot, a chest's opening, a splash's keys).
  std::set<std::string> typesWithClips;
  Walk([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (auto* source = dynamic_cast<AudioSource*>(c.get()); source && source->clip)
        clips.insert(source->clip.name);
      if (const TypeInfo* type = c->typeInfo()) {
        for (std::string& name : type->ClipNames(*c)) {
          typesWithClips.insert(type->name());
          if (!name.empty()) clips.insert(std::move(name));
        }
      }
    }
  });
  // Each kind of holder is reached, or the walk above would pass on nothing.
  for (const char* type : {"MissionWeapon", "MissionHitZone", "DailyReward", "Splash", "Popup",
                           "DeductionMoney", "MainMenuUI", "MissionPlayer"})
    EXPECT_TRUE(typesWithClips.count(type)) << type << "'s clips were not read";
  // What the golden scenarios heard.
  for (const fs::path& golden : Files(kSource / "tests/scenarios", ".out")) {
    std::istringstream lines(ReadText(golden));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("sound ", 0) == 0) clips.insert(line.substr(6));
  }
  ASSERT_TRUE(clips.count("KeySound") && clips.count("GameMusic") && clips.count("buyFail") &&
              clips.count("HeadShotSound") && clips.count("Bolt"));
  const audio::SoundBook book = Book();
  for (const std::string& clip : clips) EXPECT_TRUE(book.Find(clip)) << clip << " has no recipe";
}

TEST(SoundRecipes, EveryRecipeRendersWell) {
  const audio::SoundBook book = Book();
  ASSERT_TRUE(book.Find(book.fallback()));
  for (const auto& [name, recipe] : book.recipes()) {
    SCOPED_TRACE(name);
    const std::vector<int16_t> s = audio::Render(recipe);
    ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(recipe.length * audio::kSampleRate)));
    int peak = 0;
    int step = 0;
    double energy = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
      energy += static_cast<double>(s[i]) * s[i];
      if (i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    }
    const double rms = std::sqrt(energy / static_cast<double>(s.size())) / 32767.0;
    EXPECT_LE(peak, static_cast<int>(audio::kPeak * 32767) + 1) << "louder than a clip may be";
    EXPECT_GT(peak, 3000) << "too quiet to hear";
    EXPECT_GT(rms, 0.005) << "hardly there";
    if (recipe.loop) {
      EXPECT_LE(std::abs(s.back() - s.front()), std::max(step, 1)) << "clicks where it loops";
      EXPECT_LT(std::abs(s.back() - s.front()), 1500) << "clicks where it loops";
    } else {
      // A one-shot starts and stops at silence, or it clicks.
      EXPECT_LT(std::abs(s.front()), 330) << "starts with a click";
      EXPECT_LT(std::abs(s.back()), 330) << "ends with a click";
    }
  }
}

// The loudness plan names clips that are there, and puts each kind of clip where it belongs: the
// rifles' shots loudest, every music on the music bus, the clicks quieter than the effects.
TEST(SoundRecipes, TheLoudnessPlanFitsTheClips) {
  const audio::SoundBook book = Book();
  const audio::MixPlan plan = Plan();
  const std::string text(*content::SoundFile("mix.json"));
  for (const auto& [name, recipe] : book.recipes()) {
    SCOPED_TRACE(name);
    const audio::LoudnessClass& c = plan.ClassOf(name);
    EXPECT_EQ(c.bus == audio::Bus::kMusic, recipe.loop || name == "BackGroundSFX");
    if (name.rfind("Shot_", 0) == 0) {
      for (const auto& [other, oc] : plan.classes())
        if (other != plan.ClassNameOf(name)) {
          EXPECT_GT(c.peak, oc.peak) << other;
        }
    }
  }
  EXPECT_LT(plan.ClassOf("BtnClickClip").peak, plan.ClassOf("Zoom").peak);
  EXPECT_LT(plan.ClassOf("GameMusic").peak, plan.ClassOf("Zoom").peak);
  EXPECT_EQ(plan.ClassNameOf("ANewClipNobodyNamed"), "effect");
  // Every clip the plan names by its whole name has a recipe.
  auto doc = nlohmann::json::parse(text);
  for (const auto& [clip, cls] : doc["clips"].items()) {
    if (clip.back() != '*') {
      EXPECT_TRUE(book.Find(clip)) << clip << " is not a clip";
    }
  }
}

#ifdef SCOPELINE_AUDIO
TEST(SoundRecipes, ThePlayerTakesEveryClip) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  struct Logs : EngineObserver {
    std::vector<std::string> lines;
    void OnLog(std::string_view line) override { lines.emplace_back(line); }
  } logs;
  engine.AddObserver(&logs);
  {
    audio::AudioPlayer player(engine, Book(), Plan());
    ASSERT_TRUE(player.hasDevice());
    engine.ReportSound("Shot_vss199");
    // The sounds of the scope, the chests, the toast, a wounding hit and the feet are their own.
    for (const char* clip : {"Zoom", "ChestOpen", "Toast", "Hit", "Footstep"}) {
      engine.ReportSound(clip);
      EXPECT_EQ(player.lastPlayed(), clip);
    }
    engine.ReportSound("MenuMusic");
    player.Update();
    EXPECT_EQ(player.music(), "MenuMusic");
  }
  engine.RemoveObserver(&logs);
  EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
}
#endif

#ifdef SCOPELINE_ATLAS_DIR
// The size an SVG asks to be drawn at: its width and height attributes.
std::pair<int, int> SvgSize(const fs::path& svg) {
  const std::string text = ReadText(svg);
  const size_t tag = text.find("<svg");
  const size_t tagEnd = text.find('>', tag);
  auto attribute = [&](const std::string& name) {
    const size_t at = text.find(" " + name + "=\"", tag);
    return at < tagEnd ? std::atoi(text.c_str() + at + name.size() + 3) : 0;
  };
  if (tag == std::string::npos) return {0, 0};
  return {attribute("width"), attribute("height")};
}

// The width and height a PNG's header gives.
std::pair<int, int> PngSize(const fs::path& png) {
  const std::string bytes = ReadText(png);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

AtlasIndex BuiltAtlas() {
  std::string error;
  auto index = AtlasIndex::Parse(ReadText(fs::path(SCOPELINE_ATLAS_DIR) / "ui.json"), error);
  EXPECT_TRUE(index) << error;
  return index ? *index : AtlasIndex{};
}

TEST(PictureAtlas, HoldsEverySvgAtItsSize) {
  const AtlasIndex index = BuiltAtlas();
  // Every page is the size its index gives, and no larger than every phone takes.
  ASSERT_FALSE(index.pages.empty());
  for (size_t page = 0; page < index.pages.size(); ++page) {
    EXPECT_EQ(PngSize(fs::path(SCOPELINE_ATLAS_DIR) / AtlasIndex::PageFile(page)),
              std::make_pair(index.pages[page].width, index.pages[page].height))
        << page;
    EXPECT_LE(index.pages[page].width, kAtlasPageSide) << page;
    EXPECT_LE(index.pages[page].height, kAtlasPageSide) << page;
  }
  const auto svgs = Files(kSource / "content/art", ".svg");
  ASSERT_FALSE(svgs.empty());
  EXPECT_EQ(index.pictures.size(), svgs.size());
  for (const fs::path& svg : svgs) {
    const std::string name = svg.stem().string();
    const AtlasRect* rect = index.Find(name);
    ASSERT_TRUE(rect) << name;
    EXPECT_EQ(std::make_pair(rect->w, rect->h), SvgSize(svg)) << name;
  }
}

TEST_F(EveryScene, EveryPictureAScreenNamesIsInTheAtlas) {
  const AtlasIndex index = BuiltAtlas();
  std::set<std::string> named;
  Walk([&](GameObject& o) {
    if (auto* image = o.GetComponent<Image>(); image && !image->sprite.empty())
      named.insert(image->sprite);
  });
  ASSERT_TRUE(named.count("logo") && named.count("scope"));
  for (const std::string& name : named) EXPECT_TRUE(index.Find(name)) << name << " has no picture";
}
#endif

}  // namespace
}  // namespace scopeline
