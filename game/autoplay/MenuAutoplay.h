#pragma once
// The computer player of the menus. With --autoplay it runs the whole loop by itself,
// pressing the menus' own buttons as a player would: on the main menu it collects the
// finished daily tasks, tops the balance up with the star button, buys (and so wears)
// the cheapest skin it can afford in the store, and starts a match, taking the three ways
// in turn (the match-mode button, the gold-rush button, then a card of the map-mode list,
// a different card each time); on the results screen it presses the home button. The
// levels themselves are played by the level autoplays.
//
// It lives on one object that survives scene loads and looks at the active scene every
// frame; every press is written to the log ("Menu autoplay: press ...").
#include <string>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace engine {
class Button;
}

namespace Quillmarch::Autoplay {

class MenuAutoplay final : public engine::Component {
 public:
  /// Switched on by the command line.
  static inline bool enabled = false;
  /// Real seconds between two presses, so a watcher can follow each step.
  static inline float pressDelay = 0.6f;

  /// Creates the persistent object when autoplay is on (once per run).
  static void Install();

  /// How many matches the menu has started (the way and the map-mode card follow it).
  int Matches() const { return m_Matches; }

  void Update() override;

 private:
  engine::Routine MainMenuVisit();
  engine::Routine SummaryVisit();
  engine::Routine CollectTasks();
  engine::Routine VisitStore();
  engine::Routine StartMatch();

  std::string m_Scene;
  engine::RoutineId m_Visit = 0;
  int m_Matches = 0;
  int m_Card = 0;
};

/// Presses `button` when it is on screen and can be pressed, writing the press to the
/// log under `what`; false (and a warning) otherwise.
bool PressButton(engine::Button* button, const std::string& what);

}  // namespace Quillmarch::Autoplay
