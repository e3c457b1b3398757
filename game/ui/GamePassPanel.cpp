/*
 * Plays the qualification banner on its header text. ShowPanel starts the ShowAnim coroutine,
 * which makes the header transparent, picks a full or a reduced animation from the settings, waits
 * for it and a short hold, then sets the flag behind AnimationDone.
 */
#include "game/ui/GamePassPanel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITween.h"
#include "game/core/ConfigModel.h"
#include "game/ui/WidgetLookup.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(GamePassPanel);

void GamePassPanel::Init() { m_Header = WidgetLookup::Ensure<engine::Text>(*this, "Header"); }

void GamePassPanel::ShowPanel(Callback callback) {
  BasePanel::ShowPanel(std::move(callback));
  StartCoroutine(ShowAnim());
}

engine::Routine GamePassPanel::ShowAnim() {
  if (!m_Header) co_return;
  engine::Text& header = *m_Header;
  engine::Transform& t = header.GetTransform();
  engine::Color c = header.GetColor();
  c.a = 0.0f;
  header.SetColor(c);
  // Real time: the banner plays while the game clock stands still.
  m_Anim = engine::Sequence::Create();
  if (GetModel<ConfigModel>().reducedMotion.Value()) {
    // Reduced motion: the banner fades in where it ends up, without the spin and the zoom.
    t.SetLocalScale({0.9f, 0.9f, 1.0f});
    // Matches the end of the full animation, which also turns by 45 degrees and settles at a scale
    // of 0.9.
    t.SetLocalEulerAngles(t.LocalEulerAngles() + engine::Vector3{0.0f, 0.0f, 45.0f});
    m_Anim.Append(engine::UITween::Fade(header, 1.0f, 0.5f)).SetUpdate(true).SetTarget(header.GetGameObject());
    co_await m_Anim.WaitForCompletion();
    co_await engine::WaitForSecondsRealtime(0.8f);
    m_AnimDone = true;
    co_return;
  }
  // Appended steps run in turn and joined ones alongside: 0.5 s of fade, zoom and turn, 0.3 s of
  // settling, then the 0.8 s hold, 1.6 s in all.
  m_Anim.Append(engine::UITween::Fade(header, 1.0f, 0.5f))
      .Join(engine::Tween::Scale(t, {1.0f, 1.0f, 0.0f}, 0.5f))
      .Join(engine::Tween::RotateBy(t, {0.0f, 0.0f, 45.0f}, 0.5f))
      .Append(engine::Tween::Scale(t, {0.9f, 0.9f, 1.0f}, 0.3f))
      .SetUpdate(true)
      .SetTarget(header.GetGameObject());
  co_await m_Anim.WaitForCompletion();
  co_await engine::WaitForSecondsRealtime(0.8f);
  m_AnimDone = true;
}

}  // namespace Quillmarch::UI
