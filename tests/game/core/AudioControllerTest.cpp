// Music and effects by name, the effect-source pool and the two sound switches.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/SceneManager.h"
#include "game/core/AudioController.h"
#include "game/core/ConfigModel.h"
#include "game/core/GameProj.h"
#include "game/core/PlayAudioCommand.h"
#include "game/core/RealAssets.h"
#include "game/core/TestWav.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

// Runs against the real controller template and configuration, but with generated clips of known
// length. Those lengths, 0.5 s for the effect and 2 s for the music, decide the step counts in the
// tests, so changing one means working out the others again.
class AudioControllerTest : public qmtest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    qmtest::CopyRealAssets({"GameConfig", "Controller"}, [&](auto& p, auto& t) { WriteAsset(p, t); });
    WriteAsset("Audio/character_jump.wav", qmtest::Wav(0.5f));
    WriteAsset("Audio/music_gameplay.wav", qmtest::Wav(2.0f));
    // This scene places its own controller from the same template under another name, which lets a
    // test tell it from one made on demand.
    WriteAsset("Scenes/Placed.json",
               R"({"objects":[{"template":"Controller/AudioController","name":"PlacedAudio"}]})");
  }
  AudioController& Audio() { return *AudioController::Instance(); }
  ConfigModel& Config() { return GameProj::Interface().GetModel<ConfigModel>(); }
  void Se() { GameProj::Interface().SendCommand(PlayAudioCommand("character_jump", AudioType::Se)); }
};

TEST_F(AudioControllerTest, ControllerComesFromTheTemplateOrTheScene) {
  // Nothing in the scene provides a controller yet, so this call has to build one from the
  // template.
  AudioController* made = AudioController::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetGameObject().Name(), "AudioController");
  EXPECT_TRUE(made->bgmAS);
  EXPECT_TRUE(made->seAS);
  EXPECT_EQ(AudioController::Instance(), made);

  Eng().Scenes().LoadSceneAsync("Placed");
  Step(3);
  AudioController* placed = AudioController::Instance();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetGameObject().Name(), "PlacedAudio");
  // A count of one shows that the controller made earlier did not live on beside the placed one.
  EXPECT_EQ(engine::FindObjectsOfType<AudioController>().size(), 1u);
}

TEST_F(AudioControllerTest, EffectsOverlapOnPooledSourcesThatAreReusedOnceFree) {
  // No frame passes between the three requests, so each finds the earlier sources busy and the
  // pool has to grow to three.
  Se();
  Se();
  Se();
  auto& pool = Audio().seAudioSourcePool;
  ASSERT_EQ(pool.size(), 3u);
  for (auto& s : pool) EXPECT_TRUE(s->IsPlaying());
  // Forty frames at 60 per second are about 0.67 s, longer than the clip.
  Step(40);  // the 0.5 s clips have ended
  EXPECT_FALSE(pool[0]->IsPlaying());
  // All three sources are free by now; the first in the pool is taken, the second stays idle and
  // no fourth is made.
  Se();
  EXPECT_EQ(pool.size(), 3u);
  EXPECT_TRUE(pool[0]->IsPlaying());
  EXPECT_FALSE(pool[1]->IsPlaying());
  EXPECT_EQ(pool[0]->Clip()->Name(), "Audio/character_jump");
}

TEST_F(AudioControllerTest, EffectSwitchReachesEverySourceIncludingOnesMadeWhileOff) {
  Se();
  // The switch has to reach seAS as well as the pooled sources, since both can carry effects.
  Config().seVolume.SetValue(0.0f);
  EXPECT_EQ(Audio().seAS->Volume(), 0.0f);
  EXPECT_EQ(Audio().seAudioSourcePool[0]->Volume(), 0.0f);
  Se();  // the first is still playing: a new source, made while off
  ASSERT_EQ(Audio().seAudioSourcePool.size(), 2u);
  EXPECT_EQ(Audio().seAudioSourcePool[1]->Volume(), 0.0f);
  Config().seVolume.SetValue(1.0f);
  for (auto& s : Audio().seAudioSourcePool) EXPECT_EQ(s->Volume(), 1.0f);
}

TEST_F(AudioControllerTest, MusicSwitchCountsOnlyZeroAsOffAndMusicRestarts) {
  // A switch value of 0.5 is stored as given, yet the source plays at full volume: anything but
  // zero means on.
  Config().bgmVolume.SetValue(0.5f);
  EXPECT_EQ(Audio().bgmAS->Volume(), 1.0f);
  EXPECT_EQ(Store().GetFloat("bgmVolume"), 0.5f);
  Config().bgmVolume.SetValue(0.0f);
  EXPECT_EQ(Audio().bgmAS->Volume(), 0.0f);
  Config().bgmVolume.SetValue(1.0f);

  GameProj::Interface().SendCommand(PlayAudioCommand("music_gameplay", AudioType::Bgm));
  EXPECT_TRUE(Audio().bgmAS->IsPlaying());
  Step(60);
  // Sixty frames have used up 1 s of the 2 s tune. If it simply ran on without looping, 75 more
  // frames would take it to 2.25 s, past its end; after a restart it is only 1.25 s in.
  GameProj::Interface().SendCommand(PlayAudioCommand("music_gameplay", AudioType::Bgm));
  Step(75);  // 1.25 s after the restart the 2 s tune still plays
  EXPECT_TRUE(Audio().bgmAS->IsPlaying());
  // A request with a kind made from 7 must not fall through to the effects. Only music was
  // requested before it, so the pool must still be empty.
  GameProj::Interface().SendCommand(PlayAudioCommand("character_jump", static_cast<AudioType>(7)));
  EXPECT_TRUE(Audio().seAudioSourcePool.empty());
}

TEST_F(AudioControllerTest, SwitchedOffAtStartTheNewControllerIsSilentFromItsFirstSound) {
  // Both values are stored before the test first uses the container or the controller, so they are
  // picked up at start-up and not through a change notification.
  Store().SetFloat("seVolume", 0.0f);
  Store().SetFloat("bgmVolume", 0.0f);
  Se();
  EXPECT_EQ(Audio().bgmAS->Volume(), 0.0f);
  EXPECT_EQ(Audio().seAudioSourcePool[0]->Volume(), 0.0f);
}

TEST_F(AudioControllerTest, MissingClipOrTemplateIsAWarningNeverACrash) {
  engine::LogCapture cap;
  GameProj::Interface().SendCommand(PlayAudioCommand("no_such_sound", AudioType::Se));
  EXPECT_TRUE(cap.Contains("[warning] sound \"Audio/no_such_sound\" not found"));
  // The failed request still leaves a source in the pool, but that source is not playing.
  EXPECT_FALSE(Audio().seAudioSourcePool[0]->IsPlaying());

  AudioController::Reset();
  engine::Object::Destroy(&Audio().GetGameObject());
  // Destruction takes effect as the engine steps, so the old controller is gone before the
  // template is removed.
  Step(1);
  std::filesystem::remove(m_AssetRoot / "Controller/AudioController.json");
  // Deleting the file is not enough: a cached template could still build a controller.
  engine::SceneLoader::ClearTemplateCache();
  Se();
  Se();
  EXPECT_EQ(AudioController::Instance(), nullptr);
  // Two requests and a direct Instance() call all fail to get a controller, but the warning is
  // given once, so a game without sound does not flood the log.
  EXPECT_EQ(cap.Count("AudioController: the game plays no sound"), 1);
}

}  // namespace

namespace {

// Output is the switch times the level: 1 × 0.4 gives 0.4, and 0 × 0.4 gives silence while the
// level itself stays at 0.4.
TEST_F(AudioControllerTest, VolumesScaleTheSwitchesAndOutliveAMute) {
  Se();
  Config().musicLevel.SetValue(0.4f);
  Config().effectsLevel.SetValue(0.25f);
  EXPECT_FLOAT_EQ(Audio().bgmAS->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(Audio().seAudioSourcePool[0]->Volume(), 0.25f);
  // Muting silences without losing the volume; unmuting brings it back.
  Config().bgmVolume.SetValue(0.0f);
  Config().seVolume.SetValue(0.0f);
  EXPECT_EQ(Audio().bgmAS->Volume(), 0.0f);
  EXPECT_EQ(Audio().seAudioSourcePool[0]->Volume(), 0.0f);
  EXPECT_FLOAT_EQ(Config().musicLevel.Value(), 0.4f);
  Config().bgmVolume.SetValue(1.0f);
  Config().seVolume.SetValue(1.0f);
  EXPECT_FLOAT_EQ(Audio().bgmAS->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(Audio().seAudioSourcePool[0]->Volume(), 0.25f);
  // The levels are stored under keys of their own, apart from the switches, which is why switching
  // sound off cannot overwrite them.
  EXPECT_FLOAT_EQ(Store().GetFloat("musicLevel"), 0.4f);
  EXPECT_FLOAT_EQ(Store().GetFloat("effectsLevel"), 0.25f);
}

}  // namespace
