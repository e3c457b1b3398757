#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace engine::test {

/// Sets (or with nullopt, unsets) an environment variable and puts it back on scope exit.
class ScopedEnv {
public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : m_Name(std::move(name)) {
    if (const char* old = std::getenv(m_Name.c_str())) m_Old = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(m_Old); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  void Apply(const std::optional<std::string>& value) const {
    if (value) {
      setenv(m_Name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(m_Name.c_str());
    }
  }

  std::string m_Name;
  std::optional<std::string> m_Old;
};

}  // namespace engine::test
