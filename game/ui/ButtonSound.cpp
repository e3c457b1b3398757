#include "game/ui/ButtonSound.h"

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(ButtonSound);

void ButtonSound::Awake() {
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("ButtonSound on \"" + Name() + "\": the object has no Button");
    return;
  }
  // The button lives and dies with this object, so the handler needs no removal.
  button->OnClick().AddListener([] { GameProj::Interface().SendCommand(PlayAudioCommand("button_click", AudioType::Se)); });
}

}  // namespace Quillmarch::UI
