#pragma once
// What the mission under way has paid so far: its kills, its head shots and the coins its kills
// earned. Kept by the engine (Engine::State<MissionTally>()) for the run; the kill awards reset it
// as a mission starts and count into it, and the won panel shows it.

namespace scopeline {

struct MissionTally {
  int kills = 0;
  int headShots = 0;  // player hits on the head of an enemy still standing
  int coins = 0;
};

}  // namespace scopeline
