/*
 * Keeps a sink registered with Log from constructor to destructor; it captures this, and puts back
 * the level tag because sinks get the message without it.
 */
#include "engine/io/LogCapture.h"

#include <algorithm>

namespace engine {

LogCapture::LogCapture() {
  m_SinkId = Log::AddSink([this](LogLevel level, std::string_view message) {
    m_Lines.push_back(fmt::format("[{}] {}", Log::LevelName(level), message));
  });
}

LogCapture::~LogCapture() { Log::RemoveSink(m_SinkId); }

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(), [text](const std::string& line) {
    return line.find(text) != std::string::npos;
  }));
}

}  // namespace engine
