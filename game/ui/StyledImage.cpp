/*
 * Carries an image's look as plain fields that a file can fill, then applies them once, on waking,
 * to the Image on the same object. Later changes to the fields do not reach the Image.
 */
#include "game/ui/StyledImage.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace Quillmarch::UI {

QM_REGISTER_COMPONENT(StyledImage);

// The strings are the keys used in files; renaming one cuts off the values already stored under
// it.
void StyledImage::Reflect(engine::FieldVisitor& v) {
  v("sprite", sprite);
  v("color", color);
  v("raycastTarget", raycastTarget);
  v("shape", shape);
  v("cornerRadius", cornerRadius);
  v("outlineWidth", outlineWidth);
  v("outlineColor", outlineColor);
  v("useGradient", useGradient);
  v("gradientTop", gradientTop);
  v("gradientBottom", gradientBottom);
  v("shadowOffset", shadowOffset);
  v("shadowColor", shadowColor);
  v("preserveAspect", preserveAspect);
}

void StyledImage::Awake() {
  auto* image = GetComponent<engine::Image>();
  // An Image already on the object is reused and restyled.
  if (!image) image = GetGameObject().AddComponent<engine::Image>();
  // An empty name leaves the Image's sprite as it was.
  if (!sprite.empty()) image->SetSprite(sprite);
  image->SetColor(color);
  image->SetRaycastTarget(raycastTarget);
  // The number is cast without a range check, so the file must hold one of the listed shapes.
  image->SetShape(static_cast<engine::ImageShape>(shape));
  image->SetCornerRadius(cornerRadius);
  image->SetOutlineWidth(outlineWidth);
  image->SetOutlineColor(outlineColor);
  // The two gradient colours have no effect unless useGradient is set.
  if (useGradient) image->SetGradient(gradientTop, gradientBottom);
  image->SetShadow(shadowOffset, shadowColor);
  image->SetPreserveAspect(preserveAspect);
}

}  // namespace Quillmarch::UI
