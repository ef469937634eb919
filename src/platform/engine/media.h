#pragma once
// Animation and audio together, for the many parts of the game that use both.

#include "platform/engine/animator.h"
#include "platform/engine/audio_source.h"
