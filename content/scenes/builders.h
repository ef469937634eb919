#pragma once
// The builder of each scene; scenes.cpp registers them under the scene names.

#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace scopeline::content {

void BuildStudioSplash(Scene& scene);
void BuildGameTitle(Scene& scene);
void BuildSplashScene(Scene& scene);
void BuildMainMenu(Scene& scene);
void BuildLevelSelection(Scene& scene);
void BuildLoadingScene(Scene& scene);
void BuildGamePlay(Scene& scene);

// The progress record's object, as the first scene holds it.
GameObject* AddProgressRecord(Scene& scene);
// The toast of the run; scenes after the first that has one bring their own, which gives way.
GameObject* AddToast(Scene& scene);
// The settings' music and effects volume rows on `card`, two rows of 100 reference pixels
// from `top` down.
void AddVolumeRows(Scene& scene, GameObject* card, float top);
// The ads manager with its configured ad units and tap count.
GameObject* AddAdsManager(Scene& scene);
// The address `key` of links.json; empty when the file is broken or the address is not a text
// (both logged), or when an address that is not `required` is absent or empty (not configured).
std::string ConfiguredLink(Scene& scene, std::string_view key, bool required = false);
// The scene's back key. With `quitOn` (a canvas), where nothing else leads back it asks, on a
// pop-up of that canvas made now (so build it last), whether to leave the game.
void AddBackKey(Scene& scene, GameObject* quitOn);
// While `element` is up, the back key presses `button`; with none it hides `element`.
GameObject* LeadsBack(GameObject* element, Button* button);

}  // namespace scopeline::content
