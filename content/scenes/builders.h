#pragma once
// The builder of each scene; scenes.cpp registers them under the scene names.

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

}  // namespace scopeline::content
