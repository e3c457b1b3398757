#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/LogCapture.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/Fixtures.h"

using namespace engine;

namespace {

// A silent 16-bit mono WAV of `seconds` at `rate`.
std::string Wav(double seconds, uint32_t rate = 8000) {
  uint32_t data = static_cast<uint32_t>(seconds * rate) * 2;
  std::string s;
  auto u32 = [&](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  s += "RIFF";
  u32(36 + data);
  s += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  s += "data";
  u32(data);
  s.append(data, '\0');
  return s;
}

class AudioTest : public qmtest::EngineTest {
 protected:
  AudioSource* Source(GameObject* go, const std::string& clip) {
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    return s;
  }
};

TEST(AudioClipTest, TheGamesClipsLoadWithTheirLengths) {
  // The synthesised set (tools/soundgen): every name the game asks for, each audible.
  const char* names[] = {"music_gameplay", "music_menu", "button_click", "start_game", "win_sound_salute",
                         "lose_sound", "character_hit_voice_1", "character_jump", "eat_pea"};
  for (const char* n : names) {
    AudioClipPtr clip = AudioClip::Load(std::string("Audio/") + n);
    ASSERT_TRUE(clip) << n;
    EXPECT_GT(clip->Length(), 0.05f) << n;
    EXPECT_EQ(clip->Channels(), 1) << n;
  }
  AudioClipPtr music = AudioClip::Load("Audio/music_gameplay");
  EXPECT_GE(music->Length(), 30.0f);
  EXPECT_LE(music->Length(), 60.0f);
}

TEST_F(AudioTest, MissingOrBrokenClipsWarnAndTheSourceStaysSilent) {
  WriteAsset("Audio/broken.wav", "RIFF????WAVEjunk");
  LogCapture log;
  GameObject* go = GameObject::Create("Speaker");
  AudioSource* missing = Source(go, "Audio/nothing_here");
  AudioSource* broken = Source(go, "Audio/broken");
  EXPECT_TRUE(log.Contains("sound \"Audio/nothing_here\" not found"));
  EXPECT_TRUE(log.Contains("broken.wav is not usable: no fmt chunk"));
  missing->Play();
  broken->Play();
  EXPECT_FALSE(missing->IsPlaying());
  EXPECT_FALSE(broken->IsPlaying());
}

TEST(AudioClipTest, ChunkSizesAreCheckedAgainstTheFileSize) {
  // A chunk claiming nearly 4 GiB once wrapped the reading position back to itself; a
  // header ending exactly at the end of the file was read one byte past it.
  struct Case {
    const char* fixture;
    const char* why;
  };
  // Found by fuzzing: an Ogg header with no channels was taken for a sound.
  for (const Case& c : {Case{"audio/HugeChunk.wav", "no data chunk"}, Case{"audio/HeaderAtEnd.wav", "no data chunk"},
                        Case{"audio/NoChannels.ogg", "no channels or no sample rate"}}) {
    LogCapture log;
    EXPECT_EQ(AudioClip::FromFile(qmtest::FixturePath(c.fixture), "clip"), nullptr) << c.fixture;
    EXPECT_TRUE(log.Contains(c.why)) << c.fixture;
  }
}

TEST_F(AudioTest, NullBackEndPlaysForExactlyTheClipLengthInRealTime) {
  WriteAsset("Audio/tick.wav", Wav(0.5));
  GameObject* go = GameObject::Create("Speaker");
  AudioSource* s = Source(go, "Audio/tick");
  ASSERT_TRUE(s->Clip());
  EXPECT_FLOAT_EQ(s->Clip()->Length(), 0.5f);
  Step(1, 0.1f);
  s->Play();
  // Game time paused: a sound card would keep playing, so the null back end does too.
  Eng().GetClock().SetTimeScale(0.0f);
  Step(4, 0.1f);  // 0.4 s after the start
  EXPECT_TRUE(s->IsPlaying());
  Step(1, 0.1f);  // exactly 0.5 s
  EXPECT_FALSE(s->IsPlaying());

  s->SetLoop(true);
  s->Play();
  Step(20, 0.1f);
  EXPECT_TRUE(s->IsPlaying()) << "a looping source plays until stopped";
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioTest, SourcesPlayOnAwakeFromScenesAndStopWithTheirObject) {
  WriteAsset("Audio/loop.wav", Wav(0.25));
  WriteAsset("Scenes/Music.json", R"({ "objects": [ { "name": "Jukebox", "components": [
      { "type": "AudioSource", "clip": "Audio/loop", "loop": true, "volume": 0.5 },
      { "type": "AudioSource", "clip": "Audio/loop", "playOnAwake": false } ] } ] })");
  Eng().Scenes().LoadSceneAsync("Music");
  Step(2);
  GameObject* box = GameObject::Find("Jukebox");
  ASSERT_TRUE(box);
  auto sources = box->GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(sources[0]->IsPlaying());
  EXPECT_FLOAT_EQ(sources[0]->Volume(), 0.5f);
  EXPECT_FALSE(sources[1]->IsPlaying());
  box->SetActive(false);
  EXPECT_FALSE(sources[0]->IsPlaying());
}

// The effect pool the game's audio controller keeps: take the first source that is not
// playing, add one when all are busy.
AudioSource* FreeSource(GameObject& owner, std::vector<AudioSource*>& pool) {
  for (AudioSource* s : pool)
    if (!s->IsPlaying()) return s;
  pool.push_back(owner.AddComponent<AudioSource>());
  return pool.back();
}

TEST_F(AudioTest, AnEffectPoolGrowsForOverlapsAndReusesTheFirstSourceAfterwards) {
  WriteAsset("Audio/pop.wav", Wav(0.3));
  GameObject* controller = GameObject::Create("AudioController");
  std::vector<AudioSource*> pool;
  std::vector<AudioSource*> used;
  for (int i = 0; i < 3; ++i) {  // three effects in the same frame
    AudioSource* s = FreeSource(*controller, pool);
    s->SetClip("Audio/pop");
    s->Play();
    used.push_back(s);
  }
  EXPECT_EQ(pool.size(), 3u);
  EXPECT_NE(used[0], used[1]);
  EXPECT_NE(used[1], used[2]);
  Step(2, 0.1f);
  for (AudioSource* s : used) EXPECT_TRUE(s->IsPlaying());
  Step(2, 0.1f);  // 0.4 s: all three are over
  AudioSource* fourth = FreeSource(*controller, pool);
  EXPECT_EQ(fourth, used[0]);
  EXPECT_EQ(pool.size(), 3u);
  fourth->Play();
  EXPECT_TRUE(fourth->IsPlaying());
  EXPECT_FALSE(used[1]->IsPlaying());
}

}  // namespace
