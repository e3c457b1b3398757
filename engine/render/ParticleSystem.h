#pragma once
// CPU particles: bursts and a steady rate, simulated in game time in Update (headless
// too, so game logic that waits on an effect behaves the same everywhere), drawn by the
// GL back end as soft round camera-facing sprites. Particles live in world space once
// emitted. Scene fields (ranges are [min, max]):
//   { "type": "ParticleSystem", "duration": 1.0, "loop": false, "playOnAwake": true,
//     "startLifetime": [0.6, 1.0], "startSpeed": [3, 6], "startSize": [0.2, 0.4],
//     "endSize": 0.0, "startColor": "#ffd23f", "endColor": "#ff5a5f00",
//     "gravity": 1.0, "drag": 0.5, "rate": 0, "bursts": [{ "time": 0, "count": 30 }],
//     "shape": "sphere" | "cone", "radius": 0.2, "angle": 25, "maxParticles": 200, "seed": 0 }
// A cone opens around the object's +y axis with half-angle `angle` in degrees.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 10;
  void Reflect(FieldVisitor& v) {
    v("time", time);
    v("count", count);
  }
};

class ParticleSystem final : public Renderer {
 public:
  struct Particle {
    Vector3 position;  // world space
    Vector3 velocity;  // world space, m/s
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.3f;  // diameter at birth, metres
  };

  /// Length of one emission cycle in seconds (what effect pools wait before parking it).
  float Duration() const { return m_Duration; }
  /// Starts emitting from the beginning of the cycle (clears living particles).
  void Play();
  /// Stops emitting; living particles run out their lives.
  void Stop();
  /// Emitting, or particles still alive.
  bool IsPlaying() const { return m_Playing; }
  /// Emits `count` particles now, playing or not.
  void Emit(int count);
  int ParticleCount() const { return m_Count; }
  const Particle* Particles() const { return m_Particles.data(); }
  /// Colour and size of a living particle at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  bool Loop() const { return m_Loop; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  bool UpdateWorldBounds() override;

  /// Advances the simulation by `dt` seconds (Update does this with the game step).
  void Simulate(float dt);

 private:
  float Random01();
  float Range(const Vector2& r) { return r.x + (r.y - r.x) * Random01(); }
  void EmitOne();

  static constexpr float kMinDuration = 0.01f;  // seconds per cycle
  static constexpr float kMaxDuration = 3600.0f;
  static constexpr float kMaxRate = 100000.0f;  // particles per second
  float m_Duration = 1.0f;
  bool m_Loop = false;
  bool m_PlayOnAwake = true;
  Vector2 m_StartLifetime{0.6f, 1.0f};
  Vector2 m_StartSpeed{2.0f, 4.0f};
  Vector2 m_StartSize{0.2f, 0.4f};
  float m_EndSize = 0.0f;  // fraction of the start size at the end of life
  Color m_StartColor = Color::White();
  Color m_EndColor = Color::White().WithAlpha(0.0f);
  float m_Gravity = 0.0f;  // multiples of 9.81 m/s^2, downwards
  float m_Drag = 0.0f;     // 1/s
  float m_Rate = 0.0f;     // particles per second while emitting
  std::vector<ParticleBurst> m_Bursts;
  std::string m_Shape = "sphere";
  float m_Radius = 0.1f;
  float m_Angle = 25.0f;
  int m_MaxParticles = 200;
  int m_Seed = 0;

  std::vector<Particle> m_Particles;  // sized to maxParticles once; the first m_Count live
  int m_Count = 0;
  float m_Time = 0.0f;
  float m_RateCarry = 0.0f;
  size_t m_NextBurst = 0;
  bool m_Emitting = false;
  bool m_Playing = false;
  uint32_t m_Rng = 1;
  uint32_t m_Plays = 0;
};

}  // namespace engine
