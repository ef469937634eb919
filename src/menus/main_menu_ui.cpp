#include "menus/main_menu_ui.h"

#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"

namespace scopeline {

MainMenuUI* MainMenuUI::instance = nullptr;

const TypeInfo& MainMenuUI::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("MainMenuUI");
    t.Op("PlaySound", &MainMenuUI::PlaySound)
        .Op("btn_Play", &MainMenuUI::btn_Play)
        .Op("OnLanguageChange", &MainMenuUI::OnLanguageChange)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}
SCOPELINE_REGISTER(MainMenuUI);

void MainMenuUI::Start() {
  instance = this;
  srcBtnClick = gameObject().AddComponent<AudioSource>();
}

void MainMenuUI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void MainMenuUI::PlaySound() {
  if (!srcBtnClick) return;
  srcBtnClick->clip = BtnClickClip;
  srcBtnClick->Play();
}

void MainMenuUI::btn_Play() {
  PlaySound();
  engine().LoadScene("LevelSelection");
}

}  // namespace scopeline

namespace scopeline {

void MainMenuUI::OnLanguageChange() {
  Localizer& localizer = engine().Service<Localizer>();
  const std::string current = localizer.CurrentLanguage();
  if (current == "English") {
    localizer.SetCurrentLanguage("Persian");
  } else if (current == "Persian") {
    localizer.SetCurrentLanguage("English");
  }
}

}  // namespace scopeline
