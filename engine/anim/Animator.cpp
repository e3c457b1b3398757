/*
 * Plays an animation set by adding weighted offsets to the pose its targets had when they were
 * bound. Binding resolves the set's names once into vectors that share the set's indices, so they
 * have to be rebuilt together whenever the set changes. Between frames callers change parameters;
 * Advance turns those into layer weights, sums the channel values per target and writes the
 * result. A visibility test and a record of the settled state let off-screen frames skip most of
 * that work.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include <fmt/core.h>

#include "engine/anim/AnimationSet.h"
#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace engine {

QM_REGISTER_COMPONENT(Animator);

void Animator::Reflect(FieldVisitor& v) {
  v("animationSet", m_SetPath);
  v("bind", m_Bind);
}

void Animator::SetAnimationSet(const std::string& path) {
  m_SetPath = path;
  if (HasAwoken()) Bind();
}

void Animator::Awake() { Bind(); }

// m_Params and m_ValueBits survive a rebind, so values set earlier, even before the first bind,
// still apply to the new set.
void Animator::Bind() {
  // Put the previous targets back to rest before taking new ones.
  for (auto& t : m_Targets)
    if (auto* go = t.object.Get()) {
      // Without this the rest values read below would include the old set's offsets, and the new
      // ones would be added on top.
      go->GetTransform().SetLocalPosition(t.restPosition);
      go->GetTransform().SetLocalEulerAngles(t.restEuler);
      go->GetTransform().SetLocalScale(t.restScale);
    }
  m_Set.reset();
  m_Targets.clear();
  m_Sums.clear();
  m_Renderers.clear();
  m_Layers.clear();
  m_ParamOfSetParam.clear();
  m_Settled = false;
  if (m_SetPath.empty()) return;
  try {
    m_Set = AnimationSet::Load(m_SetPath);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("object \"{}\" (Animator): {}", Name(), e.what()));
    // m_Set stays null here, which makes Advance and LayerWeight return early.
    return;
  }
  for (const std::string& name : m_Set->targets) {
    std::string path = name;
    // For the name "Body", the entry "Body=Raredi11" has '=' at index 4, so the path becomes
    // "Raredi11". With several entries for one name the last wins, and "Body=" gives the empty
    // path, the animator's own object.
    for (const std::string& b : m_Bind)
      if (b.size() > name.size() && b.compare(0, name.size(), name) == 0 && b[name.size()] == '=') path = b.substr(name.size() + 1);
    Target target;
    if (path == "-") {
      // The empty target still takes a slot, because channels address m_Targets by the set's
      // index.
      m_Targets.push_back(target);
      continue;
    }
    Transform* t = path.empty() ? &GetTransform() : GetTransform().Find(path);
    if (t) {
      target.object = &t->GetGameObject();
      target.restPosition = t->LocalPosition();
      target.restEuler = t->LocalEulerAngles();
      target.restScale = t->LocalScale();
      for (Renderer* r : t->GetGameObject().GetComponentsInChildren<Renderer>(true)) m_Renderers.emplace_back(r);
    } else {
      Log::Warning(fmt::format("object \"{}\" (Animator): \"{}\" animates \"{}\", but there is no child \"{}\"", Name(), m_SetPath, name, path));
    }
    m_Targets.push_back(target);
  }
  for (const std::string& p : m_Set->parameters) {
    int i = ParamIndex(p);
    if (i < 0) {
      m_Params.push_back({p, false, false});
      i = static_cast<int>(m_Params.size() - 1);
    }
    m_ParamOfSetParam.push_back(i);
  }
  m_Layers.resize(m_Set->layers.size());
  for (size_t i = 0; i < m_Layers.size(); ++i) {
    const AnimationLayer& layer = m_Set->layers[i];
    LayerState& st = m_Layers[i];
    for (const AnimationChannel& c : layer.channels)
      if (c.property == AnimationChannel::Property::Active) st.hasActive = true;
    st.masks = true;
    auto bits = [&](const std::vector<int>& params) {
      uint64_t m = 0;
      for (int p : params) {
        const int at = m_ParamOfSetParam[static_cast<size_t>(p)];
        // Shifting a 64-bit value by 64 or more is undefined, so such a layer falls back to
        // walking its lists. Otherwise parameters at 0 and 2 give 1 | 4 = 5.
        if (at >= 64) st.masks = false;
        else m |= uint64_t{1} << at;
      }
      return m;
    };
    st.when = bits(layer.when);
    st.unless = bits(layer.unless);
  }
  m_Sums.resize(m_Targets.size());
}

int Animator::ParamIndex(std::string_view name) const {
  for (size_t i = 0; i < m_Params.size(); ++i)
    if (m_Params[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (name.empty()) return;
  int i = ParamIndex(name);
  if (i < 0) {
    m_Params.push_back({std::string(name), value, value});
    i = static_cast<int>(m_Params.size() - 1);
    if (value) m_AnyRose = true;
  } else {
    Param& p = m_Params[static_cast<size_t>(i)];
    // Setting false leaves rose alone, so a parameter that goes true and then false between two
    // frames still fires its one-shot.
    if (value && !p.value) p.rose = m_AnyRose = true;
    p.value = value;
  }
  if (i < 64) {
    const uint64_t bit = uint64_t{1} << i;
    m_ValueBits = value ? (m_ValueBits | bit) : (m_ValueBits & ~bit);
  }
}

bool Animator::GetBool(std::string_view name) const {
  int i = ParamIndex(name);
  return i >= 0 && m_Params[static_cast<size_t>(i)].value;
}

float Animator::LayerWeight(std::string_view layer) const {
  if (!m_Set) return 0.0f;
  for (size_t i = 0; i < m_Set->layers.size(); ++i)
    if (m_Set->layers[i].name == layer) return m_Layers[i].weight;
  return 0.0f;
}

void Animator::Update() { Advance(Engine::Current().GetClock().DeltaTime()); }

bool Animator::OffScreen() const {
  // The margin covers how far a pose moves a part (a few centimetres) and how far a
  // camera's view moves in a frame, so a part never enters the view with a stale pose.
  constexpr float kMargin = 2.0f;
  bool far = false;
  for (const Ref<Renderer>& ref : m_Renderers) {
    const Renderer* r = ref.Get();
    const RenderModule* module = r ? r->Module() : nullptr;
    if (!module) continue;  // switched off or hidden: not drawn either way
    switch (module->SeenBy(*r, kMargin)) {
      case RenderModule::Seen::Far: far = true; break;
      case RenderModule::Seen::Near:
      case RenderModule::Seen::Unknown: return false;
    }
  }
  // Without a single Far renderer the answer is false, so targets with nothing placed are posed as
  // usual.
  return far;
}

void Animator::WritePose(Target& target, Transform& tr, const Vector3& dPos, const Vector3& dRot, const Vector3& dScale) {
  const Vector3 pos = target.restPosition + dPos;
  const Vector3 euler = target.restEuler + dRot;
  // Scale offsets are relative to rest: a rest of 2 with an offset of 0.1 gives 2.2, while
  // position and rotation offsets are simply added.
  const Vector3 scale{target.restScale.x * (1 + dScale.x), target.restScale.y * (1 + dScale.y),
                      target.restScale.z * (1 + dScale.z)};
  // Written whole when something else moved the target since; otherwise only the values
  // that changed (an idle sway turns a part and leaves its place and size alone).
  const bool whole = !target.shown || tr.ChangeCount() != target.shownCount;
  if (!whole && pos == target.shownPosition && euler == target.shownEuler && scale == target.shownScale) return;
  if (whole || pos != target.shownPosition) tr.SetLocalPosition(pos);
  if (whole || euler != target.shownEuler) tr.SetLocalEulerAngles(euler);
  if (whole || scale != target.shownScale) tr.SetLocalScale(scale);
  target.shownPosition = pos;
  target.shownEuler = euler;
  target.shownScale = scale;
  // Read after the setters, so that the animator's own writes are not taken for outside changes
  // next time.
  target.shownCount = tr.ChangeCount();
  target.shown = true;
}

void Animator::Advance(float dt) {
  if (!m_Set || dt <= 0.0f) return;
  // Runs before the off-screen return below, so looping waves keep their phase while nothing is
  // posed.
  m_Time += dt;
  const AnimationSet& set = *m_Set;
  auto param = [&](int setIndex) -> const Param& { return m_Params[static_cast<size_t>(m_ParamOfSetParam[static_cast<size_t>(setIndex)])]; };
  // With dt 0.03 and a blend time of 0.12 the step is 0.25, so a layer fades in over four frames;
  // a blend time of 0 switches at once.
  const float step = set.blendTime > 0 ? dt / set.blendTime : 1.0f;

  // Off screen only the "active" channels are sampled; the pose waits for a camera.
  const bool posed = !OffScreen();
  // Settled and off screen, the frame below would leave every weight, one-shot and part
  // as it is.
  if (!posed && m_Settled && m_ValueBits == m_SettledBits && !m_AnyRose) return;

  // Offsets per target, summed over layers: position, euler, scale, shown.
  const size_t targets = m_Targets.size();
  for (Sums& s : m_Sums) s = Sums{};

  for (size_t li = 0; li < set.layers.size(); ++li) {
    const AnimationLayer& layer = set.layers[li];
    LayerState& st = m_Layers[li];
    float u = 0.0f, t = m_Time;
    if (layer.trigger >= 0) {
      const Param& p = param(layer.trigger);
      bool on = p.value;
      // Either test restarts a shot that is already playing. The first compares with the previous
      // full frame; rose also catches a parameter that went false and true again since then.
      if ((on && !st.lastTrigger) || p.rose) st.shotTime = 0.0f;
      st.lastTrigger = on;
      if (st.shotTime >= 0.0f) {
        st.shotTime += dt;
        // Time is added before sampling: with a duration of 0.25 and dt 0.1 the shot is sampled at
        // 0.1 and 0.2 and ends at 0.3, so u stays below 1.
        if (st.shotTime >= layer.duration) st.shotTime = -1.0f;
      }
      st.weight = st.shotTime >= 0.0f ? 1.0f : 0.0f;
      t = std::max(st.shotTime, 0.0f);
      u = t / layer.duration;
    } else {
      bool holds = true;
      if (st.masks) {
        holds = (m_ValueBits & st.when) == st.when && (m_ValueBits & st.unless) == 0;
      } else {
        for (int p : layer.when) holds = holds && param(p).value;
        for (int p : layer.unless) holds = holds && !param(p).value;
      }
      // The clamps land on exactly 0 and 1, which the settled test below relies on when it
      // compares weights with ==.
      st.weight = holds ? std::min(1.0f, st.weight + step) : std::max(0.0f, st.weight - step);
    }
    if (st.weight <= 0.0f || (!posed && !st.hasActive)) continue;
    using P = AnimationChannel::Property;
    for (const AnimationChannel& c : layer.channels) {
      size_t ti = static_cast<size_t>(c.target);
      if (ti >= targets || (!posed && c.property != P::Active)) continue;
      float v = c.Value(t, u) * st.weight;
      switch (c.property) {
        case P::PositionX: m_Sums[ti].pos.x += v; break;
        case P::PositionY: m_Sums[ti].pos.y += v; break;
        case P::PositionZ: m_Sums[ti].pos.z += v; break;
        case P::RotationX: m_Sums[ti].rot.x += v; break;
        case P::RotationY: m_Sums[ti].rot.y += v; break;
        case P::RotationZ: m_Sums[ti].rot.z += v; break;
        case P::ScaleX: m_Sums[ti].scale.x += v; break;
        case P::ScaleY: m_Sums[ti].scale.y += v; break;
        case P::ScaleZ: m_Sums[ti].scale.z += v; break;
        case P::Squash:
          m_Sums[ti].scale.y += v;
          // A squash of 0.2 makes the part 1.2 times its rest height and 0.9 times its rest width
          // and depth.
          m_Sums[ti].scale.x -= 0.5f * v;
          m_Sums[ti].scale.z -= 0.5f * v;
          break;
        // The largest value wins instead of the sum, so one layer is enough to show a part. The
        // layer's weight counts: a constant 1 at weight 0.4 falls below the 0.5 threshold, at 0.6
        // above it.
        case P::Active: m_Sums[ti].active = std::max(m_Sums[ti].active, v); break;
      }
    }
  }

  // Cleared only after the layer loop, so every layer sharing a trigger sees the same rise.
  for (Param& p : m_Params) p.rose = false;
  m_AnyRose = false;
  // Whether the next frames rest (see m_Settled), judged before the parts are shown or
  // hidden below: a handler of that may set a parameter, which then counts as a change.
  bool settled = true;
  for (size_t li = 0; li < set.layers.size() && settled; ++li) {
    const AnimationLayer& layer = set.layers[li];
    const LayerState& st = m_Layers[li];
    // A weighted layer with an active channel must be sampled even off screen. A layer without
    // masks reads parameters whose changes m_ValueBits cannot show, so skipping frames could miss
    // them.
    if (!st.masks || (st.weight > 0.0f && st.hasActive)) settled = false;
    else if (layer.trigger >= 0)
      settled = st.shotTime < 0.0f && m_ParamOfSetParam[static_cast<size_t>(layer.trigger)] < 64;
    else
      settled = ((m_ValueBits & st.when) == st.when && (m_ValueBits & st.unless) == 0) ? st.weight == 1.0f
                                                                                     : st.weight == 0.0f;
  }
  m_Settled = settled;
  m_SettledBits = m_ValueBits;
  for (size_t i = 0; i < targets; ++i) {
    // Slots bound to nothing hold no object and are passed over.
    GameObject* go = m_Targets[i].object.Get();
    if (!go) continue;
    Target& target = m_Targets[i];
    const Sums& sum = m_Sums[i];
    if (posed) WritePose(target, go->GetTransform(), sum.pos, sum.rot, sum.scale);
    if (sum.active >= 0.0f) {
      bool show = sum.active > 0.5f;
      if (go->ActiveSelf() != show) go->SetActive(show);
    }
  }
}

}  // namespace engine
