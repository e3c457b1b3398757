#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Log.h"

namespace engine {

/// Records every log line while alive, for tests and tools that assert on what was
/// logged. Lines read as written: "[warning] message".
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return m_Lines; }
  /// True if any line contains text.
  bool Contains(std::string_view text) const { return Count(text) > 0; }
  /// Number of lines that contain text.
  int Count(std::string_view text) const;
  void Clear() { m_Lines.clear(); }

private:
  std::vector<std::string> m_Lines;
  int m_SinkId = 0;
};

}  // namespace engine
