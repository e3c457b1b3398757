#include "game/core/GameProj.h"

#include "game/core/CsvParser.h"

namespace Quillmarch {

void GameProj::Init() {
  RegisterUtility(std::make_unique<CsvParser>());
}

}  // namespace Quillmarch
