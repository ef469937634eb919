// The game's pictures and sounds against the names it asks for: every clip any scene, field or
// golden scenario names has a recipe that renders well, and every picture a scene names is in
// the built atlas at the size its SVG gives.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "../services/services_fixture.h"
#include "content/data_files.h"
#include "platform/audio/synth.h"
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
  const auto text = content::SoundFile("recipes.json");
  EXPECT_TRUE(text) << "content/sounds/recipes.json is not built in";
  auto book = audio::SoundBook::Parse(text.value_or(""), error);
  EXPECT_TRUE(book) << error;
  return book ? *book : audio::SoundBook{};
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
  Walk([&](GameObject& o) {
    for (const auto& c : o.components())
      if (auto* source = dynamic_cast<AudioSource*>(c.get()); source && source->clip)
        clips.insert(source->clip.name);
  });
  // What the builders put into the components' clip fields (declared as AudioClip anywhere).
  std::set<std::string> fields;
  const std::regex declared(R"re(AudioClip\s+(\w+)\s*(;|=|\{))re");
  for (const fs::path& header : Files(kSource / "src", ".h")) {
    const std::string text = ReadText(header);
    for (std::sregex_iterator m(text.begin(), text.end(), declared), end; m != end; ++m)
      fields.insert((*m)[1]);
  }
  ASSERT_TRUE(fields.count("clip") && fields.count("headShotSound"));
  const std::regex assigned(R"re((\w+)\s*=\s*\{\s*"([^"]+)"\s*\})re");
  for (const fs::path& source : Files(kSource / "content", ".cpp")) {
    const std::string text = ReadText(source);
    for (std::sregex_iterator m(text.begin(), text.end(), assigned), end; m != end; ++m)
      if (fields.count((*m)[1])) clips.insert((*m)[2]);
  }
  // What the golden scenarios heard.
  for (const fs::path& golden : Files(kSource / "tests/scenarios", ".out")) {
    std::istringstream lines(ReadText(golden));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("sound ", 0) == 0) clips.insert(line.substr(6));
  }
  ASSERT_TRUE(clips.count("KeySound") && clips.count("GameMusic") && clips.count("buyFail"));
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

#ifdef SCOPELINE_ATLAS_DIR
// The size an SVG asks to be drawn at: its width and height attributes.
std::pair<int, int> SvgSize(const fs::path& svg) {
  const std::string text = ReadText(svg);
  std::smatch m;
  const std::regex size(R"re(<svg[^>]*\swidth="(\d+)"\s+height="(\d+)")re");
  if (!std::regex_search(text, m, size)) return {0, 0};
  return {std::stoi(m[1]), std::stoi(m[2])};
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
  EXPECT_EQ(PngSize(fs::path(SCOPELINE_ATLAS_DIR) / "ui.png"),
            std::make_pair(index.width, index.height));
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
