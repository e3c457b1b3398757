#pragma once
// A list of parameterless handlers (a button's click, a joystick's drag). Adding returns
// a token that its owner keeps to remove the handler again. Handlers added while the
// event is being raised run from the next raise on; handlers removed meanwhile are
// skipped at once and swept after the walk.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class UIEvent {
 public:
  using Token = uint64_t;

  /// Adds a handler; the returned token is never 0.
  Token AddListener(std::function<void()> fn);
  /// Removes the handler of `token`; false when it was not (or no longer) there.
  bool RemoveListener(Token token);
  void RemoveAllListeners();
  int ListenerCount() const;
  /// Calls every handler in the order added.
  void Invoke();

 private:
  struct Entry {
    Token token;
    std::function<void()> fn;
  };
  std::vector<Entry> m_Entries;
  Token m_Next = 1;
  int m_Depth = 0;
  bool m_Dirty = false;
};

}  // namespace engine
