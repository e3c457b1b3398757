#include "engine/ui/UITween.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Raw pointers in the lambdas are safe: each tween targets the component it changes and
// is swept before it could run against a destroyed one.
Tween UITween::Fade(Graphic& g, float alpha, float duration) {
  Graphic* p = &g;
  return Tween::To([p] { return p->GetAlpha(); }, [p](float a) { p->SetAlpha(a); }, alpha, duration).SetTarget(g);
}

Tween UITween::ColorTo(Graphic& g, const Color& color, float duration) {
  Graphic* p = &g;
  return Tween::To([p] { return p->GetColor(); }, [p](Color c) { p->SetColor(c); }, color, duration).SetTarget(g);
}

Tween UITween::Fade(CanvasGroup& group, float alpha, float duration) {
  CanvasGroup* p = &group;
  return Tween::To([p] { return p->Alpha(); }, [p](float a) { p->SetAlpha(a); }, alpha, duration).SetTarget(group);
}

Tween UITween::AnchorPos(RectTransform& rt, Vector2 end, float duration) {
  RectTransform* p = &rt;
  return Tween::To([p] { return p->AnchoredPosition(); }, [p](Vector2 v) { p->SetAnchoredPosition(v); }, end, duration).SetTarget(rt);
}

Tween UITween::SizeDelta(RectTransform& rt, Vector2 end, float duration) {
  RectTransform* p = &rt;
  return Tween::To([p] { return p->SizeDelta(); }, [p](Vector2 v) { p->SetSizeDelta(v); }, end, duration).SetTarget(rt);
}

}  // namespace engine
