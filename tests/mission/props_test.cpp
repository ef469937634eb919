// The props that make each chapter's place: they block where they are drawn, stand on the
// ground, keep out of every line of fire a mission needs, move where they should, and only the
// decoration follows the graphics quality.

#include "content/scenes/props.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

#include "platform/engine/terrain.h"
#include "platform/engine/world.h"
#include "platform/kit/enemies.h"
#include "platform/render/world_view.h"
#include "state/display_settings.h"
#include "support/mission_fixture.h"

namespace scopeline {
namespace {

using content::PropMotion;
using testing::MissionTest;

class PropsTest : public MissionTest {
 public:
  GameObject* Mission(int m) const { return Find("Mission" + std::to_string(m)); }
  GameObject* PropsOf(int m) const {
    GameObject* world = Mission(m)->FindChild("World");
    return world ? world->FindChild("Props") : nullptr;
  }
  const Heightfield& GroundOf(int m) const {
    return *Mission(m)
                ->FindChild("World")
                ->FindChild("Ground")
                ->GetComponent<TerrainCollider>()
                ->field;
  }
  static void Each(GameObject& root, const std::function<void(GameObject&)>& visit) {
    visit(root);
    for (const auto& c : root.children())
      Each(*c, visit);
  }
  static Bounds BoundsOf(const MeshRenderer& look) {
    const glm::mat4 m = render::WorldMatrix(look.gameObject());
    Bounds b{Vec3(1e9f), Vec3(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 local =
          look.center +
          look.size * 0.5f * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
      const Vec3 at = Vec3(m * glm::vec4(local, 1.0f));
      b.min = glm::min(b.min, at);
      b.max = glm::max(b.max, at);
    }
    return b;
  }
  static bool Blocks(const GameObject& prop) {
    bool solid = false;
    Each(const_cast<GameObject&>(prop), [&](GameObject& o) {
      if (o.GetComponent<Collider>()) solid = true;
    });
    return solid;
  }
  // The prop (a child of Props) that `o` belongs to, if any.
  static const GameObject* PropOf(const GameObject* o) {
    for (; o && o->parent(); o = o->parent())
      if (o->parent()->name == "Props") return o;
    return nullptr;
  }
  static std::string KindOf(const std::string& name) {
    return name.substr(0, name.find_last_not_of("0123456789") + 1);
  }
};

// A ray dropped onto every part that blocks meets it where it is drawn: its collider is its look.
TEST_F(PropsTest, TheBlockingPropsStopARayWhereTheyAreDrawn) {
  for (int m : {1, 9, 17, 25, 33}) {
    Play(m, m);
    int parts = 0;
    std::set<std::string> kinds;
    for (const auto& prop : PropsOf(m)->children()) {
      Each(*prop, [&](GameObject& o) {
        const auto* shape = o.GetComponent<Collider>();
        if (!shape) return;
        ++parts;
        kinds.insert(KindOf(prop->name));
        const auto* look = o.GetComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr) << o.Path();
        const Bounds drawn = BoundsOf(*look);
        const Vec3 middle = (drawn.min + drawn.max) * 0.5f;
        const auto hit =
            engine.physics().Raycast(middle + Vec3(0, 80, 0), {0, -1, 0}, 160.0f,
                                     layers::kDefaultRaycastMask & ~(1u << layers::kPlayer));
        ASSERT_TRUE(hit) << o.Path() << " lets a ray through";
        // A part sunk into a slope is under the ground there, which is drawn where it blocks.
        if (hit->gameObject().GetComponent<TerrainLook>()) {
          EXPECT_GE(hit->point.y, drawn.min.y - 0.02f) << o.Path() << ": the ray passed through it";
          return;
        }
        // Whatever it meets first is drawn there: this part, or a part of a prop above it.
        const auto* met = hit->gameObject().GetComponent<MeshRenderer>();
        ASSERT_NE(met, nullptr) << hit->gameObject().Path() << " blocks unseen";
        const Bounds there = BoundsOf(*met);
        for (int a = 0; a < 3; ++a) {
          EXPECT_GE(hit->point[a], there.min[a] - 0.02f)
              << o.Path() << " met at " << hit->gameObject().Path();
          EXPECT_LE(hit->point[a], there.max[a] + 0.02f)
              << o.Path() << " met at " << hit->gameObject().Path();
        }
        EXPECT_GE(hit->point.y, drawn.min.y - 0.02f) << o.Path() << ": the ray passed through it";
      });
    }
    EXPECT_GT(parts, 20) << "mission " << m;
    EXPECT_GE(kinds.size(), 3u) << "mission " << m << ": a place of one kind of prop";
  }
}

// Every prop's foot is on the ground: its parts at the foot touch it, and none hangs above it or
// is buried far below.
TEST_F(PropsTest, NoPropFloatsOrSinks) {
  for (int m : {1, 9, 17, 25, 33, 40}) {
    Play(m, m);
    const Heightfield& ground = GroundOf(m);
    int props = 0;
    for (const auto& prop : PropsOf(m)->children()) {
      ++props;
      const Vec3 foot = prop->transform.position();
      const float under = ground.HeightAt(foot.x, foot.z);
      EXPECT_LE(foot.y, under + 1e-3f) << prop->Path() << " floats";
      EXPECT_GE(foot.y, under - 2.5f) << prop->Path() << " is buried";
      bool touches = false, flies = true;
      Each(*prop, [&](GameObject& o) {
        const auto* look = o.GetComponent<MeshRenderer>();
        if (!look || o.GetComponentInParent<PropMotion>()) return;
        flies = false;
        const Bounds b = BoundsOf(*look);
        if (b.min.y > foot.y + 0.08f) return;  // held up by the parts below it
        const Vec3 c = (b.min + b.max) * 0.5f;
        EXPECT_LE(b.min.y, ground.HeightAt(c.x, c.z) + 0.05f)
            << o.Path() << " hangs above the ground";
        touches = true;
      });
      EXPECT_TRUE(touches || flies) << prop->Path() << " has nothing on the ground";
    }
    EXPECT_GT(props, 30) << "mission " << m;
  }
}

// From the player's eye, every step of every enemy's walk, at his feet, waist and head, is seen
// past the props: whatever stops the line first is never a prop.
TEST_F(PropsTest, NoPropStandsInALineOfFire) {
  for (int m = 1; m <= 40; ++m) {
    Play(m, m);
    const Vec3 eye = FpsPlayer::instance->cameraObject->transform.position();
    int lines = 0;
    for (GameObject* e : Enemies()) {
      std::vector<Vec3> walk;
      if (const auto* ai = e->GetComponent<EnemyAI>()) walk = ai->patrol;
      if (const auto* simple = e->GetComponent<SimpleEnemy>()) walk = simple->patrol;
      if (walk.empty()) walk.push_back(e->transform.position());
      for (size_t i = 0; i < walk.size(); ++i) {
        const Vec3 a = walk[i], b = walk[(i + 1) % walk.size()];
        const int steps = std::max(1, static_cast<int>(glm::length(b - a) / 1.5f));
        for (int k = 0; k <= steps; ++k) {
          const Vec3 feet = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
          for (float up : {0.4f, 1.0f, 1.7f}) {
            const Vec3 to = feet + Vec3(0, up, 0);
            const auto hit =
                engine.physics().Raycast(eye, to - eye, glm::length(to - eye),
                                         layers::kDefaultRaycastMask & ~(1u << layers::kPlayer));
            ++lines;
            if (!hit) continue;
            EXPECT_EQ(PropOf(&hit->gameObject()), nullptr)
                << "mission " << m << ": " << hit->gameObject().Path()
                << " stands between the tower and " << e->name;
          }
        }
      }
    }
    EXPECT_GT(lines, 20) << "mission " << m;
  }
}

// Each place has something of its own that moves: a flag, a crane's jib, birds, smoke.
TEST_F(PropsTest, EachPlaceHasSomethingThatMoves) {
  for (int m : {1, 9, 17, 25, 33}) {
    Play(m, m);
    std::vector<std::pair<GameObject*, glm::mat4>> movers;
    Each(*PropsOf(m), [&](GameObject& o) {
      if (o.GetComponent<PropMotion>()) movers.push_back({&o, render::WorldMatrix(o)});
    });
    ASSERT_FALSE(movers.empty()) << "mission " << m << " stands still";
    Run(0.5);
    for (const auto& [o, before] : movers) {
      const glm::mat4 now = render::WorldMatrix(*o);
      float moved = 0.0f;
      for (int c = 0; c < 4; ++c)
        moved = std::max(moved, glm::length(now[c] - before[c]));
      EXPECT_GT(moved, 1e-3f) << o->Path() << " does not move";
    }
  }
}

// The decoration thins at a lower quality; what blocks stands where it stood, so a mission
// plays the same on every device.
TEST_F(PropsTest, OnlyTheDecorationFollowsTheQuality) {
  // Chosen as a player does, in the settings: a mission's start reads the stored choice.
  const auto take = [&](GraphicsQuality quality) {
    StoreGraphicsQuality(engine, quality);
    Play(17, 17);
    std::map<std::string, Vec3> blocking;
    int decoration = 0;
    for (const auto& prop : PropsOf(17)->children()) {
      if (Blocks(*prop)) {
        blocking[prop->name] = prop->transform.position();
      } else {
        ++decoration;
      }
    }
    return std::pair(blocking, decoration);
  };
  const auto [high, highDecoration] = take(GraphicsQuality::kHigh);
  const auto [low, lowDecoration] = take(GraphicsQuality::kLow);
  EXPECT_FALSE(high.empty());
  EXPECT_EQ(low, high);
  EXPECT_GT(lowDecoration, 0) << "the moving things stay at every quality";
  EXPECT_LT(lowDecoration, highDecoration);
  StoreGraphicsQuality(engine, GraphicsQuality::kHigh);
}

// No two props of a kind stand alike: each is turned and sized its own way.
TEST_F(PropsTest, NoPropIsACopyOfTheOneBesideIt) {
  for (int m : {1, 9, 17, 25, 33}) {
    Play(m, m);
    std::map<std::string, std::vector<const GameObject*>> kinds;
    for (const auto& prop : PropsOf(m)->children())
      kinds[KindOf(prop->name)].push_back(prop.get());
    for (const auto& [kind, props] : kinds) {
      std::set<float> turns;
      for (const GameObject* p : props)
        turns.insert(std::round(glm::degrees(glm::eulerAngles(p->transform.rotation()).y) * 10.0f));
      EXPECT_GE(turns.size(), props.size() * 3 / 4)
          << "mission " << m << ": the " << kind << "s face alike";
    }
  }
}

// A broken props block says what is wrong and where, and the rest of it still stands.
TEST_F(PropsTest, ABrokenPropsBlockSaysWhatIsWrong) {
  const auto block = nlohmann::json::parse(R"({
    "seed": 3,
    "areas": [{"from": [0, 0]}, {"from": [-10, 10], "to": [10, 40]}],
    "scatter": [{"model": "unicorn", "count": 2},
                {"model": "rock", "count": 2, "colors": {"main": ["tan"]}},
                {"model": "tuft", "count": 3, "surfaces": {"main": "velvet"}}]
  })");
  log.clear();
  const content::PlaceProps props = content::ReadProps(block, "worlds.json, chapters[0]", engine);
  EXPECT_EQ(props.areas.size(), 1u);
  ASSERT_EQ(props.scatter.size(), 2u);
  EXPECT_EQ(props.scatter[0].model, "rock");
  const auto said = [&](const std::string& what) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) {
      return l.find("worlds.json, chapters[0]") != std::string::npos &&
             l.find(what) != std::string::npos;
    });
  };
  EXPECT_TRUE(said("\"from\" and \"to\""));
  EXPECT_TRUE(said("unicorn"));
  EXPECT_TRUE(said("#RRGGBB"));
  EXPECT_TRUE(said("names no surface"));
  log.clear();
  const content::PlaceProps wrong = content::ReadProps(nlohmann::json::parse(R"({"seed": "x"})"),
                                                       "worlds.json, chapters[2]", engine);
  EXPECT_TRUE(wrong.scatter.empty());
  EXPECT_FALSE(log.empty());
}

}  // namespace
}  // namespace scopeline
