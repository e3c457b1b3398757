/*
 * Runs a particle effect on the CPU from a fixed pool. Living particles fill the front of
 * m_Particles and m_Count marks where they end, so emitting takes the next slot and a death gives
 * one back. Awake corrects the fields and sizes the pool, Play rewinds the cycle and reseeds the
 * random numbers, and Update then steps Simulate while m_Playing holds. Between steps m_Time,
 * m_RateCarry and m_NextBurst remember how far the current cycle has got.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"

namespace engine {

QM_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Reflect(FieldVisitor& v) {
  v("duration", m_Duration);
  v("loop", m_Loop);
  v("playOnAwake", m_PlayOnAwake);
  v("startLifetime", m_StartLifetime);
  v("startSpeed", m_StartSpeed);
  v("startSize", m_StartSize);
  v("endSize", m_EndSize);
  v("startColor", m_StartColor);
  v("endColor", m_EndColor);
  v("gravity", m_Gravity);
  v("drag", m_Drag);
  v("rate", m_Rate);
  v("bursts", m_Bursts);
  v("shape", m_Shape);
  v("radius", m_Radius);
  v("angle", m_Angle);
  v("maxParticles", m_MaxParticles);
  v("seed", m_Seed);
}

void ParticleSystem::Awake() {
  if (m_Shape != "sphere" && m_Shape != "cone") {
    Log::Warning(fmt::format("object \"{}\" (ParticleSystem): shape \"{}\" is unknown (sphere or cone); using sphere", Name(), m_Shape));
    m_Shape = "sphere";
  }
  if (m_MaxParticles < 1 || m_MaxParticles > 100000) {
    Log::Warning(fmt::format("object \"{}\" (ParticleSystem): maxParticles {} is out of 1..100000; using 200", Name(), m_MaxParticles));
    m_MaxParticles = 200;
  }
  // Values a frame cannot simulate: a cycle shorter than 10 ms loops thousands of times a
  // frame, and a rate past what the pool can ever hold only spins the emitter.
  auto clampField = [this](const char* field, float& value, float lo, float hi) {
    if (value >= lo && value <= hi) return;
    const float fixed = value > hi ? hi : lo;  // NaN and values below fall to lo
    Log::Warning(fmt::format("object \"{}\" (ParticleSystem): field \"{}\" {} is out of {}..{}; using {}", Name(), field, value, lo, hi, fixed));
    value = fixed;
  };
  clampField("duration", m_Duration, kMinDuration, kMaxDuration);
  clampField("rate", m_Rate, 0.0f, kMaxRate);
  // Needs m_MaxParticles already corrected above, as it is the upper limit here.
  for (auto& burst : m_Bursts) {
    if (burst.count < 0 || burst.count > m_MaxParticles) burst.count = std::clamp(burst.count, 0, m_MaxParticles);
  }
  // Simulate walks the bursts with one forward index, so a burst out of time order would hold back
  // those after it.
  std::sort(m_Bursts.begin(), m_Bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  m_Particles.resize(static_cast<size_t>(m_MaxParticles));
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (m_PlayOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  m_Count = 0;
  m_Emitting = m_Playing = false;
}

void ParticleSystem::Play() {
  if (m_Particles.size() != static_cast<size_t>(m_MaxParticles)) m_Particles.resize(static_cast<size_t>(std::max(m_MaxParticles, 1)));
  // Same seed, name and play count give the same particles in every front end.
  uint32_t h = 2166136261u;
  for (char ch : GetGameObject().Name()) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
  // The last bit is forced on because Random01 could never leave a state of zero.
  m_Rng = (h ^ static_cast<uint32_t>(m_Seed) * 2654435761u ^ (++m_Plays * 40503u)) | 1u;
  m_Count = 0;
  m_Time = 0.0f;
  m_RateCarry = 0.0f;
  m_NextBurst = 0;
  m_Emitting = m_Playing = true;
  // Bursts at time 0 go out at once, so an effect placed and started this frame shows.
  Simulate(0.0f);
}

// m_Playing stays set while particles live, so Update keeps ageing them; Simulate clears it after
// the last one dies.
void ParticleSystem::Stop() {
  m_Emitting = false;
  m_Playing = m_Count > 0;
}

// A xorshift step, whose top 24 bits fit a float exactly: the result runs from 0 up to, but not
// including, 1.
float ParticleSystem::Random01() {
  m_Rng ^= m_Rng << 13;
  m_Rng ^= m_Rng >> 17;
  m_Rng ^= m_Rng << 5;
  return static_cast<float>(m_Rng >> 8) * (1.0f / 16777216.0f);
}

// A full pool drops the request before any random number is drawn. The order of the draws below
// decides what a given seed looks like.
void ParticleSystem::EmitOne() {
  if (m_Count >= static_cast<int>(m_Particles.size())) return;
  Transform& t = GetTransform();
  Vector3 dir;
  if (m_Shape == "cone") {
    float half = Mathf::Clamp(m_Angle, 0.0f, 90.0f) * Mathf::Deg2Rad;
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap: at 60
    // degrees it runs from 1 down to 0.5.
    float cosA = 1.0f - Random01() * (1.0f - std::cos(half));
    float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    float phi = Random01() * 2.0f * Mathf::PI;
    dir = Vector3(sinA * std::cos(phi), cosA, sinA * std::sin(phi));
  } else {
    float z = Random01() * 2.0f - 1.0f;
    float phi = Random01() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    dir = Vector3(r * std::cos(phi), z, r * std::sin(phi));
  }
  Vector3 worldDir = t.TransformDirection(dir);
  Particle& p = m_Particles[static_cast<size_t>(m_Count++)];
  // The same direction serves offset and velocity, so particles fly straight out from the centre.
  p.position = t.Position() + worldDir * (m_Radius * Random01());
  p.velocity = worldDir * Range(m_StartSpeed);
  p.age = 0.0f;
  // The floor keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
  p.lifetime = std::max(0.01f, Range(m_StartLifetime));
  p.size = Range(m_StartSize);
}

// Setting m_Playing lets Update move these particles even when the cycle is not running.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
  if (m_Count > 0) m_Playing = true;
}

void ParticleSystem::Update() {
  if (m_Playing) Simulate(Clock::Current() ? Clock::Current()->DeltaTime() : 0.0f);
}

void ParticleSystem::Simulate(float dt) {
  // Age and move the living first, so particles born this step start at their origin.
  const float g = 9.81f * m_Gravity;
  // Held at zero so that a long step stops a particle instead of reversing it: drag 2 over 1 s
  // would give -1.
  const float damp = m_Drag > 0 ? std::max(0.0f, 1.0f - m_Drag * dt) : 1.0f;
  for (int i = 0; i < m_Count;) {
    Particle& p = m_Particles[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last living particle fills the gap, and i stays put because that one has not been
      // stepped yet.
      p = m_Particles[static_cast<size_t>(--m_Count)];
      continue;
    }
    p.velocity.y -= g * dt;
    p.velocity *= damp;
    p.position += p.velocity * dt;
    ++i;
  }
  if (m_Emitting) {
    // May lie past the cycle's end; each pass handles one cycle's share. With duration 1, time 0.9
    // and dt 0.3, the passes cover 0.9 to 1.0, then 0 to 0.2.
    float end = m_Time + dt;
    for (;;) {
      float cycleEnd = std::min(end, m_Duration);
      while (m_NextBurst < m_Bursts.size() && m_Bursts[m_NextBurst].time <= cycleEnd) {
        Emit(m_Bursts[m_NextBurst].count);
        ++m_NextBurst;
      }
      // Fractions carry over: 0.48 a step gives 0.48, 0.96, 1.44, so the third step emits one and
      // keeps 0.44.
      m_RateCarry += m_Rate * (cycleEnd - m_Time);
      if (m_RateCarry >= 1.0f) {
        // Never more than the pool can take, however large the carry has grown.
        const float whole = std::floor(m_RateCarry);
        const int room = static_cast<int>(m_Particles.size()) - m_Count;
        // Compared as floats first, so only a number below the free room is cast to int.
        const int n = whole >= static_cast<float>(room) ? room : static_cast<int>(whole);
        for (int i = 0; i < n; ++i) EmitOne();
        // Takes off the whole part even when the pool was full, so missed particles are not made
        // up later.
        m_RateCarry -= whole;
      }
      if (end < m_Duration) {
        m_Time = end;
        break;
      }
      if (!m_Loop) {
        m_Time = m_Duration;
        m_Emitting = false;
        break;
      }
      end -= m_Duration;  // next cycle
      // A step many cycles long (a hitch) only needs its last few cycles.
      if (end > m_Duration * 4.0f) end = m_Duration * 3.0f + std::fmod(end, m_Duration);
      m_Time = 0.0f;
      m_NextBurst = 0;
      // The step ended exactly on the boundary; bursts at time 0 of the new cycle go out in the
      // next step.
      if (end <= 0.0f) break;
    }
  }
  m_Playing = m_Emitting || m_Count > 0;
}

Color ParticleSystem::ColorOf(const Particle& p) const { return Color::Lerp(m_StartColor, m_EndColor, p.age / p.lifetime); }

float ParticleSystem::SizeOf(const Particle& p) const {
  float t = p.age / p.lifetime;
  // With size 0.4 and end size 0.5, halfway through life gives 0.4 * 0.75 = 0.3.
  return p.size * (1.0f + (m_EndSize - 1.0f) * t);
}

bool ParticleSystem::UpdateWorldBounds() {
  m_World = WorldMatrix(GetTransform());
  Vector3 origin = m_World.MultiplyPoint3x4(Vector3::Zero());
  // Starts from the emitter's own box, so the bounds are valid with no particles alive.
  m_WorldBounds = {origin - Vector3::One() * m_Radius, origin + Vector3::One() * m_Radius};
  for (int i = 0; i < m_Count; ++i) {
    const Particle& p = m_Particles[static_cast<size_t>(i)];
    Vector3 half = Vector3::One() * (p.size * 0.5f);
    m_WorldBounds.Encapsulate(p.position - half);
    m_WorldBounds.Encapsulate(p.position + half);
  }
  return true;
}

}  // namespace engine
