#pragma once
// Whether this run offers the first mission's lessons to a player who has not had them (kept
// by the engine: Engine::State<TutorialOffer>()). A player's game always does; the simulation
// console's runs start without, so scripts that play mission 1 read as they always have, and a
// script asks for the lessons with `tutorial on`.

namespace scopeline {

struct TutorialOffer {
  bool offered = true;
};

}  // namespace scopeline
