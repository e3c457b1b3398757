#pragma once
// Which store button a ButtonMgr drives; stored by number in scenes and templates.
enum class BTN : int {
  REWARD = 0,    // rewarded-video button (its reward only writes a log line)
  MOREGAME = 2,  // more games
  YINSI = 3,     // privacy page
  KEFU = 4,      // customer service
  EXIT = 5,      // leave the game
  AGE = 6,       // age-rating mark
  LANG = 7,      // language switch
};
