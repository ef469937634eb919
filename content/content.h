#pragma once
// The designer's work: every scene of the game, built from the game's components and the data
// files under content/data.

#include <span>
#include <string_view>

#include "platform/engine/player_actions.h"

namespace scopeline {
class Engine;
}

namespace scopeline::content {

// The scene a launch starts with: the studio splash.
inline constexpr std::string_view kFirstScene = "StudioSplash";

// Registers every component type of the game and of the platform with the console's
// registry, so `call TYPE.OPERATION` reaches any of them. The registry is one for the process:
// the first call fills it and later calls do nothing, so it is only read while runs go on.
// ConfigureServices and RegisterScenes both call it, so a host that calls either has every type.
void RegisterAllTypes();

// Gives the platform services the game's content: the translations, the game's entries on the
// game-services platform. Call once, after the app has provided its stand-ins.
void ConfigureServices(Engine& engine);

// Names the game's layers with the engine's physics and tells the kit which of them its rays
// pass through. RegisterScenes calls it; a host that builds mission scenes of its own calls it.
void ConfigureLayers(Engine& engine);

// Registers the builder of every scene with the engine, and the game's layers (ConfigureLayers).
void RegisterScenes(Engine& engine);

// What each key, mouse button and gamepad input does in a mission, for the window's input.
std::span<const InputBinding> DesktopBindings();

// Creates the objects that live for the whole run (the progress record, ...), as the front
// screens would have, for a run that starts in a later scene.
void CreateRunObjects(Engine& engine);

}  // namespace scopeline::content
