#include "engine/io/Log.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>

namespace engine {

namespace {

struct SinkEntry {
  int Id = 0;
  LogSink Sink;
  // Removal during a dispatch only marks the entry: destroying a std::function while
  // it runs (a sink removing itself) would free the captures under its feet.
  bool Removed = false;
};

struct LogState {
  // Recursive so that a sink, or a warning about the log file itself, can log.
  std::recursive_mutex Mutex;
  std::FILE* File = nullptr;
  // A deque keeps the entry being called in place when a sink adds another sink.
  std::deque<SinkEntry> Sinks;
  int NextSinkId = 1;
  int DispatchDepth = 0;
};

// Never destroyed: code running in static destructors may still log.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

bool StderrQuiet() {
  const char* value = std::getenv("QM_QUIET_LOG");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void SweepRemoved(LogState& state) {
  std::erase_if(state.Sinks, [](const SinkEntry& entry) { return entry.Removed; });
}

void DispatchToSinks(LogState& state, LogLevel level, std::string_view message) {
  struct DepthGuard {
    LogState& S;
    explicit DepthGuard(LogState& s) : S(s) { ++S.DispatchDepth; }
    ~DepthGuard() {
      if (--S.DispatchDepth == 0) SweepRemoved(S);
    }
  } guard(state);
  // Sinks added during this line start with the next one.
  const std::size_t count = state.Sinks.size();
  for (std::size_t i = 0; i < count && i < state.Sinks.size(); ++i) {
    SinkEntry& entry = state.Sinks[i];
    if (!entry.Removed) entry.Sink(level, message);
  }
}

}  // namespace

std::string_view Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "unknown";
}

std::string Log::Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                     utc.tm_sec, static_cast<int>(millis));
}

void Log::Write(LogLevel level, std::string_view message) {
  const std::string line = fmt::format("[{}] {}\n", LevelName(level), message);
  LogState& state = State();
  std::lock_guard lock(state.Mutex);
  if (!StderrQuiet()) std::fwrite(line.data(), 1, line.size(), stderr);
  if (state.File != nullptr) {
    // The file keeps runs one after another: each line says when it was written.
    const std::string stamped = Timestamp() + " " + line;
    std::fwrite(stamped.data(), 1, stamped.size(), state.File);
    std::fflush(state.File);
  }
  if (state.DispatchDepth == 0) DispatchToSinks(state, level, message);
}

bool Log::OpenFile(const std::filesystem::path& path) {
  LogState& state = State();
  std::lock_guard lock(state.Mutex);
  CloseFile();
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  state.File = std::fopen(path.c_str(), "ab");
  if (state.File == nullptr) {
    const int error = errno;
    Warning("Log: cannot open log file '{}': {}", path.string(), std::strerror(error));
    return false;
  }
  return true;
}

void Log::CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.Mutex);
  if (state.File != nullptr) {
    std::fclose(state.File);
    state.File = nullptr;
  }
}

int Log::AddSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard lock(state.Mutex);
  const int id = state.NextSinkId++;
  state.Sinks.push_back(SinkEntry{id, std::move(sink), false});
  return id;
}

void Log::RemoveSink(int id) {
  LogState& state = State();
  std::lock_guard lock(state.Mutex);
  for (SinkEntry& entry : state.Sinks) {
    if (entry.Id == id) entry.Removed = true;
  }
  if (state.DispatchDepth == 0) SweepRemoved(state);
}

void Log::Reset() {
  LogState& state = State();
  std::lock_guard lock(state.Mutex);
  CloseFile();
  for (SinkEntry& entry : state.Sinks) entry.Removed = true;
  if (state.DispatchDepth == 0) SweepRemoved(state);
}

}  // namespace engine
