/*
 * Start and every Update run the same Apply, which finds the key's text through a cached pointer
 * and writes the label only when it differs.
 */
#include "game/core/LocalizationText.h"

#include "engine/io/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/LocalizationManager.h"

QM_REGISTER_COMPONENT(LocalizationText);

void LocalizationText::Awake() {
  m_Text = GetComponent<engine::Text>();
  if (!m_Text) engine::Log::Warning("LocalizationText on \"" + Name() + "\": the object has no Text label");
}

void LocalizationText::Start() { Apply(); }

void LocalizationText::Update() { Apply(); }

void LocalizationText::Apply() {
  if (!m_Text) return;
  // A key the table lacks shows as empty text. Checked every frame: no copies.
  static const std::string empty;
  const LocalizationManager& loc = LocalizationManager::GetInstance();
  const void* table = &loc.CurrentTable();
  // The cached text pointer points into a table the manager owns, so a new serial forces a fresh
  // look-up even if a new instance's table sits at the old address. A language switch shows as a
  // different table address.
  if (m_Looked.serial != loc.Serial() || m_Looked.table != table || m_Looked.key != key) {
    m_Looked.serial = loc.Serial();
    m_Looked.table = table;
    m_Looked.key = key;
    m_Looked.text = loc.Lookup(key);
  }
  const std::string& wanted = m_Looked.text ? *m_Looked.text : empty;
  if (m_Text->GetText() != wanted) m_Text->SetText(wanted);
}
