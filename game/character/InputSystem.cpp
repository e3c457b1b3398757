#include "game/character/InputSystem.h"

#include "game/core/MonoSingleton.h"

namespace Quillmarch {

void InputSystem::Init() {
  m_Horizontal = m_Vertical = m_CameraHorizontal = m_CameraVertical = 0.0f;
}

namespace {
engine::Routine StopInputSync(bool* flag, float waitTime) {
  *flag = true;
  co_await engine::WaitForSecondsRealtime(waitTime);
  *flag = false;
}
}  // namespace

void InputSystem::StopInput(float waitTime) { MonoSingleton::Instance().RunSync(StopInputSync(&m_isStop, waitTime)); }

}  // namespace Quillmarch
