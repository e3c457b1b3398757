// character16: the player (through the keyboard, the sticks and its state machine) and
// 15 bodies made from the bot template, driven by scripted axes, running about the
// Playground for 60 simulated seconds headless. Prints one line:
//   character16 frames=<n> us_per_frame=<mean> ours_share=<fraction of the frame outside the physics step>
// With --with-ui the Playground's on-screen sticks and jump button are drawn as well.
// The physics step is timed by two modules around the physics world's fixed step, so the
// share counts the step's contact and trigger callbacks (the sensors' work) as physics.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/input/Input.h"
#include "engine/io/SettingsStore.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/ColliderCheck.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 3600;
constexpr int kBots = 15;

using WallClock = std::chrono::steady_clock;
WallClock::time_point g_StepStart;
double g_PhysicsNs = 0;

struct PhysicsTimerStart final : EngineModule {
  int Order() const override { return -101; }
  void OnFixedStep(float) override { g_StepStart = WallClock::now(); }
};
struct PhysicsTimerStop final : EngineModule {
  int Order() const override { return -99; }
  void OnFixedStep(float) override { g_PhysicsNs += std::chrono::duration<double, std::nano>(WallClock::now() - g_StepStart).count(); }
};

/// What a bot controller does each frame, driven by a circle of stick input: velocity,
/// facing, its animation flags from its ground probe, and a hop now and then.
class ScriptedBot final : public Component {
 public:
  float phase = 0, turnRate = 0.8f, speed = 4.0f;
  void Start() override {
    m_Body = GetComponent<Rigidbody>();
    m_Anim = GetComponent<Quillmarch::Character::Old_CharacterAnimController>();
    if (auto* t = GetTransform().Find("CharacterModel"))
      if (auto* probe = t->GetGameObject().GetComponent<ColliderCheck>()) {
        probe->onTrigger.AddListener([this] { m_Grounded = true; });
        probe->onExit.AddListener([this] { m_Grounded = false; });
      }
  }
  void Update() override {
    m_Time += Engine::Current().GetClock().DeltaTime();
    float a = phase + turnRate * m_Time;
    Vector3 dir{std::sin(a), 0, std::cos(a)};
    Vector3 v = m_Body->Velocity();
    bool hop = m_Grounded && std::fmod(m_Time + phase, 3.0f) < kFrame;
    m_Body->SetVelocity({dir.x * speed, hop ? 5.0f : v.y, dir.z * speed});
    GetTransform().SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
    m_Anim->SetBool("IsMoving", true);
    m_Anim->SetBool("IsGround", m_Grounded);
  }

 private:
  Rigidbody* m_Body = nullptr;
  Quillmarch::Character::Old_CharacterAnimController* m_Anim = nullptr;
  bool m_Grounded = true;
  float m_Time = 0;
};

/// The player's keys: a square walked relative to the view, with a jump every two seconds.
void PlayerKeys(Input& in, int frame) {
  static const Key sides[] = {Key::W, Key::D, Key::S, Key::A};
  int side = (frame / 90) % 4;
  if (frame % 90 == 0) {
    for (Key k : sides) in.InjectKey(k, false);
    in.InjectKey(sides[side], true);
  }
  if (frame % 120 == 0) in.InjectKey(Key::Space, true);
  if (frame % 120 == 1) in.InjectKey(Key::Space, false);
}

}  // namespace

int main(int argc, char** argv) {
  // The HUD's sticks draw through the UI module every frame; that cost is the UI's and is
  // left out unless asked for, so the figure is the characters' own.
  bool withUi = argc > 1 && std::string(argv[1]) == "--with-ui";
  SettingsStore store(":memory:");
  SettingsStore::SetCurrent(&store);
  double wallMs = 0;
  {
    Engine engine;
    engine.GetModule<PhysicsTimerStart>();
    engine.GetModule<PhysicsTimerStop>();
    engine.Scenes().LoadSceneAsync("Playground");
    for (int i = 0; i < 5; ++i) engine.Tick(kFrame);
    for (int i = 0; i < kBots; ++i) {
      GameObject* bot = Instantiate("Characters/Bot");
      bot->GetTransform().SetPosition({-10.0f + 5.0f * static_cast<float>(i % 5), 0.05f, -8.0f + 7.0f * static_cast<float>(i / 5)});
      auto* s = bot->AddComponent<ScriptedBot>();
      s->phase = 0.7f * static_cast<float>(i);
      s->turnRate = (i % 2 ? 0.8f : -0.8f);
    }
    Input& in = engine.GetModule<Input>();
    if (!withUi)
      if (GameObject* canvas = GameObject::Find("Canvas")) canvas->SetActive(false);  // the sticks still take the keys
    for (int f = 0; f < 60; ++f) engine.Tick(kFrame);  // settle
    g_PhysicsNs = 0;
    auto t0 = WallClock::now();
    for (int f = 0; f < kFrames; ++f) {
      PlayerKeys(in, f);
      engine.Tick(kFrame);
    }
    wallMs = std::chrono::duration<double, std::milli>(WallClock::now() - t0).count();
    // A check that the run did what it says, on stderr: where the player ended up.
    if (GameObject* p = GameObject::Find("Player")) {
      Vector3 at = p->GetTransform().Position();
      std::fprintf(stderr, "player at (%.1f, %.1f, %.1f)\n", at.x, at.y, at.z);
    }
  }
  SettingsStore::SetCurrent(nullptr);
  double physicsMs = g_PhysicsNs / 1e6;
  std::printf("character16 frames=%d us_per_frame=%.2f ours_share=%.3f\n", kFrames, wallMs * 1000.0 / kFrames,
              wallMs > 0 ? (wallMs - physicsMs) / wallMs : 0.0);
  return 0;
}
