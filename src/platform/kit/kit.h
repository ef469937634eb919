#pragma once
// The first-person shooter kit: the player, its rifles, the two kinds of enemy soldier and the
// minimap. It knows nothing of the game; the game adds its own steps by subclassing at the
// points marked "the game's step" in these headers (kills, head shots, the final shot, the scope).

#include "platform/kit/enemies.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/minimap.h"
#include "platform/kit/slow_motion.h"
#include "platform/kit/weapons.h"
