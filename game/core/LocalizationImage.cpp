/*
 * Shows the sprite for the current language. Start applies it once, and Update then compares the
 * manager's language with the last one applied, so a change is noticed without an event.
 */
#include "game/core/LocalizationImage.h"

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/LocalizationManager.h"

QM_REGISTER_COMPONENT(LocalizationImage);

void LocalizationImage::Reflect(engine::FieldVisitor& v) {
  v("key", key);
  v("zh", zh);
  v("en", en);
}

void LocalizationImage::Awake() {
  m_Image = GetComponent<engine::Image>();
  if (!m_Image) engine::Log::Warning("LocalizationImage on \"" + Name() + "\": the object has no Image");
}

void LocalizationImage::Start() { Apply(); }

void LocalizationImage::Update() {
  if (key != LocalizationManager::GetInstance().language) Apply();
}

void LocalizationImage::Apply() {
  // Recorded before the checks below, so that a missing image or a language without a picture does
  // not make Update call this again every frame.
  key = LocalizationManager::GetInstance().language;
  if (!m_Image) return;
  // Any other language leaves the picture as it is.
  if (key == "zh") m_Image->SetSprite(zh);
  else if (key == "en") m_Image->SetSprite(en);
}
