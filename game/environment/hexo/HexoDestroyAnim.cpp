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

engine::Routine HexoDestroyAnim::DoAnim(std::function<void()> callback) {
  engine::Transform& t = GetTransform();
  const float y0 = t.LocalPosition().y;
  engine::Ref<engine::MeshRenderer> face(Renderer());
  // The mesh stays hidden (renderer off) until it has something to show.
  if (face) face->SetEnabled(true);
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
  engine::Sequence seq = engine::Sequence::Create();
  seq.Append(engine::Tween::To(getColor, setColor, engine::Color::White(), downTime))
      .Join(engine::Tween::LocalMoveAxis(t, 1, y0 - 0.5f, downTime))
      .Append(engine::Tween::LocalMoveAxis(t, 1, y0, upTime))
      .Join(engine::Tween::To(getAlpha, setAlpha, 0.0f, upTime - 0.2f));
  seq.SetDelay(startDelay);
  seq.SetTarget(GetGameObject());
  co_await seq.WaitForCompletion();
  if (callback) callback();
}

}  // namespace Quillmarch::Environment::Hexo
