#pragma once
// The sandbox platform's own screens (achievements, leaderboards): overlay objects that cover
// the game, survive scene changes and go only when the player closes them.
//
//   GameServicesAchievements            the screen's root (GameServicesScreen)
//     GameServicesTitle                 Text: "Achievements"
//     GameServicesStatus                Text: "2 of 10 earned", or that nobody is signed in
//     GameServicesList                  one Text per catalogue entry, named by its id
//     GameServicesClose                 Button (and its Text) bound to GameServicesScreen.Close

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace scopeline {

class Engine;

inline constexpr std::string_view kGameServicesAchievementsScreen = "GameServicesAchievements";
inline constexpr std::string_view kGameServicesLeaderboardScreen = "GameServicesLeaderboard";
inline constexpr std::string_view kGameServicesTitle = "GameServicesTitle";
inline constexpr std::string_view kGameServicesStatus = "GameServicesStatus";
inline constexpr std::string_view kGameServicesList = "GameServicesList";
inline constexpr std::string_view kGameServicesClose = "GameServicesClose";

// The root component of an open platform screen.
class GameServicesScreen : public Component {
 public:
  SCOPELINE_COMPONENT(GameServicesScreen)

  // The player leaves the screen (its close button): the screen is destroyed at this frame's
  // flush point and `onClose` runs once. Nothing happens on a screen already closing.
  void Close();

  std::function<void()> onClose;
};

// Registers GameServicesScreen with the TypeRegistry, so the console's `call` reaches it.
void RegisterGameServicesTypes();

namespace games_internal {

struct ScreenRow {
  std::string name;  // the row object's name: the entry's id
  std::string text;
};

struct ScreenContent {
  std::string title;
  std::string status;
  std::string close = "Close";  // the close button's label
  std::vector<ScreenRow> rows;
};

// Creates a screen named `rootName` among the objects that survive scene changes, with its
// title, status line, empty list and close button, laid out for the engine's screen size.
GameServicesScreen& OpenScreen(Engine& engine, std::string rootName);

// Shows `content` on an open screen. Rows are matched by name: a row still listed keeps its
// object, new ones are added, and rows no longer listed are destroyed.
void FillScreen(GameServicesScreen& screen, const ScreenContent& content);

}  // namespace games_internal
}  // namespace scopeline
