#pragma once
// While one of these lives, Renderer::WorldMatrix keeps the matrices it composes, so the
// renderers of one object tree share their ancestors' matrices. The visibility pass opens
// one around its walk over the renderers; nothing is kept outside it.
namespace engine::detail {

class KeptWorldPass {
 public:
  KeptWorldPass();
  ~KeptWorldPass();
  KeptWorldPass(const KeptWorldPass&) = delete;
  KeptWorldPass& operator=(const KeptWorldPass&) = delete;
};

}  // namespace engine::detail
