#pragma once
// A sound file under the resource root, addressed without extension ("Audio/eat_pea";
// .wav and .ogg are tried). Clips are read once (the header, for their length; the
// samples are decoded by the sound back end when first played), cached and shared.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  /// The clip at resource path `path`, or null with a warning naming it.
  static AudioClipPtr Load(std::string_view path);
  /// Reads a WAV or Ogg Vorbis file's header; null with a warning naming the file.
  static AudioClipPtr FromFile(const std::filesystem::path& file, std::string name);
  static void ClearCache();

  const std::string& Name() const { return m_Name; }
  const std::filesystem::path& File() const { return m_File; }
  /// Seconds of sound.
  float Length() const { return m_Length; }
  int Frequency() const { return m_Frequency; }
  int Channels() const { return m_Channels; }

  AudioClip(std::string name, std::filesystem::path file, float length, int frequency, int channels)
      : m_Name(std::move(name)), m_File(std::move(file)), m_Length(length), m_Frequency(frequency), m_Channels(channels) {}

 private:
  std::string m_Name;
  std::filesystem::path m_File;
  float m_Length = 0.0f;
  int m_Frequency = 0;
  int m_Channels = 0;
};

}  // namespace engine
