#include "game/environment/hexo/HexoDestroyAnim.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Sequence.h"

namespace Quillmarch::Environment::Hexo {

QM_REGISTER_COMPONENT(HexoDestroyAnim);

void HexoDestroyAnim::Awake() { mr = GetComponent<engine::MeshRenderer>(); }

engine::MeshRenderer* HexoDestroyAnim::Renderer() {
  if (!mr) mr = GetComponent<engine::MeshRenderer>();
  return mr.Get();
}

void HexoDestroyAnim::Start() { Prepare(); }

void HexoDestroyAnim::Prepare() {
  engine::Transform& t = GetTransform();
  const float y0 = t.LocalPosition().y;
  engine::MeshRenderer* renderer = Renderer();
  // A sequence made for this height and renderer is played again (it is rewound then);
  // one that is playing is left alone (the mesh is away from its height meanwhile).
  const engine::TweenCore* made = m_Seq.Core().get();
  if (made && made->scheduled && made->IsActive()) return;
  if (made && !made->killed && !made->TargetGone() && y0 == m_PreparedY && renderer == m_PreparedFor.Get()) return;
  m_Seq.Kill();
  m_PreparedY = y0;
  m_PreparedFor = renderer;
  engine::Ref<engine::MeshRenderer> face(renderer);
  auto getColor = [face] { return face ? face->GetColor() : engine::Color::White(); };
  auto setColor = [face](engine::Color c) {
    if (face) face->SetColor(c);
  };
  auto getAlpha = [face] { return face ? face->GetColor().a : 0.0f; };
  auto setAlpha = [face](float a) {
    if (!face) return;
    engine::Color c = face->GetColor();
    c.a = a;
    face->SetColor(c);
  };
  m_Seq = engine::Sequence::Prepare();
  m_Seq.Append(engine::Tween::To(getColor, setColor, engine::Color::White(), downTime))
      .Join(engine::Tween::LocalMoveAxis(t, 1, y0 - 0.5f, downTime))
      .Append(engine::Tween::LocalMoveAxis(t, 1, y0, upTime))
      .Join(engine::Tween::To(getAlpha, setAlpha, 0.0f, upTime - 0.2f));
  m_Seq.SetDelay(startDelay);
  m_Seq.SetTarget(GetGameObject());
}

engine::Routine HexoDestroyAnim::DoAnim(std::function<void()> callback) {
  Prepare();
  // The mesh stays hidden (renderer off) until it has something to show.
  if (engine::MeshRenderer* face = Renderer()) face->SetEnabled(true);
  m_Seq.Restart();
  co_await m_Seq.WaitForCompletion();
  if (callback) callback();
}

}  // namespace Quillmarch::Environment::Hexo
