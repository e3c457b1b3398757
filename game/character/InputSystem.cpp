/*
 * Clears the steering axes and runs the timed mute as a routine.
 */
#include "game/character/InputSystem.h"

#include "game/core/MonoSingleton.h"

namespace Quillmarch {

void InputSystem::ResetAxes() {
  m_Horizontal = m_Vertical = 0.0f;
  m_CameraHorizontal = m_CameraVertical = 0.0f;
}

void InputSystem::StopInput(float waitTime) { MonoSingleton::Instance().RunSync(StopInputSync(waitTime)); }

engine::Routine InputSystem::StopInputSync(float waitTime) {
  m_isStop = true;
  // Waits in real time, so a paused or slowed game clock does not lengthen the mute.
  co_await engine::WaitForSecondsRealtime(waitTime);
  m_isStop = false;
}

}  // namespace Quillmarch
