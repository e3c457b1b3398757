/*
 * Shows or hides one store button and passes its click on. Start hides the object, hooks the click
 * and asks the SDK bridge whether this kind of button belongs in the current channel. Forward
 * later sends the click to the matching bridge call, or to the button's own reward and language
 * methods.
 */
#include "game/services/ButtonMgr.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/io/SettingsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/LocalizationManager.h"
#include "game/services/Constant.h"

QM_REGISTER_COMPONENT(ButtonMgr);

// The visitor works on an int, so the enum is copied out and back; this serves both reading and
// writing. The number is not checked against the enum.
void ButtonMgr::Reflect(engine::FieldVisitor& v) {
  int n = static_cast<int>(name);
  v("name", n);
  name = static_cast<BTN>(n);
}

void ButtonMgr::Start() {
  // Hidden first, so that each early return below, and a number that matches no case, leaves the
  // button hidden.
  GetGameObject().SetActive(false);
  btn = GetComponent<engine::Button>();
  if (btn) btn->OnClick().AddListener([this] { Forward(); });
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    engine::Log::Warning("ButtonMgr: no SDK bridge in this scene; \"" + GetGameObject().Name() + "\" stays hidden");
    return;
  }
  // The channel is asked anew for every comparison, as the bridge's log shows.
  bool show = false;
  switch (name) {
    case BTN::REWARD: show = bridge->getReward(); break;
    case BTN::MOREGAME: show = bridge->getChannel() == "oppo"; break;
    case BTN::YINSI: show = bridge->getChannel() != "none" && bridge->getChannel() != "overseas"; break;
    case BTN::KEFU: show = bridge->getChannel() == "oppo" || bridge->getChannel() == "vivo" || bridge->getChannel() == "hwedu"; break;
    case BTN::EXIT: show = true; break;
    // The age mark needs its picture or text chosen after it is shown, so this case does its own
    // activation and returns before the common one.
    case BTN::AGE:
      if (bridge->getChannel() == "vivo" || bridge->getChannel() == "xiaomi") {
        GetGameObject().SetActive(true);
        ShowAgeMark();
      }
      return;
    case BTN::LANG: show = bridge->getChannel() == "hw"; break;
  }
  if (show) GetGameObject().SetActive(true);
}

// Ages above 17 keep the text child and hide the picture; lower ages do the reverse and take the
// sprite named by the number. Age 12 looks for "My/Textrues/12" with the extension .png, while 18
// loads no sprite.
void ButtonMgr::ShowAgeMark() {
  engine::Transform* img = GetTransform().Find("img");
  engine::Transform* text = GetTransform().Find("Text");
  const int age = Constant::instance->getAge();
  if (age > 17) {
    if (img) img->GetGameObject().SetActive(false);
    return;
  }
  if (text) text->GetGameObject().SetActive(false);
  if (!img) return;
  auto* image = img->GetGameObject().GetComponent<engine::Image>();
  const std::string sprite = "My/Textrues/" + std::to_string(age);
  // A missing sprite leaves the mark without a picture.
  if (image && engine::Resources::Exists(sprite, {".png"})) image->SetSprite(sprite);
}

void ButtonMgr::Forward() {
  // Fetched again at click time instead of being kept from Start, as the bridge may have gone
  // since then.
  Constant* bridge = Constant::instance.Get();
  if (!bridge) return;
  switch (name) {
    case BTN::MOREGAME: bridge->moreGame(); break;
    case BTN::YINSI: bridge->clickYS(); break;
    case BTN::KEFU: bridge->clickKF(); break;
    case BTN::EXIT: bridge->exit(); break;
    // A shown button should do what it says: the video and language buttons act too.
    case BTN::REWARD: clickReward(); break;
    case BTN::LANG: changeLang(); break;
    // The age mark ends up here: it has no click action.
    default: break;
  }
}

void ButtonMgr::exit() {
  if (Constant::instance) Constant::instance->exit();
}
void ButtonMgr::clickYS() {
  if (Constant::instance) Constant::instance->clickYS();
}
void ButtonMgr::more() {
  if (Constant::instance) Constant::instance->moreGame();
}

void ButtonMgr::clickReward() {
  if (Constant::instance) Constant::instance->openVideo([] { engine::Log::Info("激励回调成功"); });
}

void ButtonMgr::changeLang() {
  const std::string current = engine::SettingsStore::Current().GetString("lang", "");
  // Anything other than "zh", including a language never stored, switches to "zh"; only "zh"
  // itself gives "en".
  const std::string next = current == "zh" ? "en" : "zh";
  engine::SettingsStore::Current().SetString("lang", next);
  LocalizationManager::GetInstance().setLang(next);
}
