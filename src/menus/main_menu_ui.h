#pragma once
// The main menu's controller. For now it leads from the main menu to the level selection and
// switches the language; its panels, counters and showroom come with the menus.

#include "platform/engine/media.h"
#include "platform/engine/object.h"

namespace scopeline {

class MainMenuUI : public Component {
 public:
  SCOPELINE_COMPONENT(MainMenuUI)

  static MainMenuUI* instance;

  AudioClip BtnClickClip;
  AudioSource* srcBtnClick = nullptr;

  void Start() override;
  void OnDestroy() override;

  void PlaySound();
  void btn_Play();
  // Switches between English and Persian; any other language stays as it is.
  void OnLanguageChange();
};

}  // namespace scopeline
