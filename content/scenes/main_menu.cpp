#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "menus/main_menu_ui.h"

namespace scopeline::content {

void BuildMainMenu(Scene& scene) {
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  auto* menu = canvas->AddComponent<MainMenuUI>();
  menu->BtnClickClip = {"BtnClickClip"};
  GameObject* mainPanel = Panel(scene, canvas, "MainmenuPanel");
  OpButton(scene, mainPanel, *menu, "btn_Play", {960, 200});
}

}  // namespace scopeline::content
