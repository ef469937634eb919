/*
 * Resets the time scale before requesting the gameplay scene, so a pause or slow motion left by an
 * earlier screen is not carried into it.
 */
#include "screens/loading_scene.h"

#include "platform/engine/engine.h"

namespace scopeline {

// ---- LoadingScene ----

const TypeInfo& LoadingScene::Type() {
  static const TypeInfo type("LoadingScene");
  return type;
}

void LoadingScene::Start() {
  engine().SetTimeScale(1.0f);
  engine().LoadScene("GamePlay");
}

}  // namespace scopeline
