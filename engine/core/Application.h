#pragma once
// Facts about the running application.
#include <string>

namespace engine {

enum class RuntimePlatform { Desktop, Android, Web };

class Application {
 public:
  static RuntimePlatform Platform() { return s_Platform; }
  /// Set once at start-up by the front end (a web build says Web).
  static void SetPlatform(RuntimePlatform p) { s_Platform = p; }
  static bool IsAndroid() { return s_Platform == RuntimePlatform::Android; }
  static bool IsWeb() { return s_Platform == RuntimePlatform::Web; }
  /// Asks the frame loop to stop after the current frame.
  static void Quit();
  /// Quit that ends the process with `exitCode` (a scene the player asked for that cannot
  /// be loaded ends the run with 1).
  static void QuitWithExitCode(int exitCode);
  static bool QuitRequested();
  /// The exit code asked for by QuitWithExitCode, 0 otherwise.
  static int ExitCode() { return s_ExitCode; }
  static void ClearExitCode() { s_ExitCode = 0; }

 private:
#ifdef __EMSCRIPTEN__
  static inline RuntimePlatform s_Platform = RuntimePlatform::Web;
#elif defined(__ANDROID__)
  static inline RuntimePlatform s_Platform = RuntimePlatform::Android;
#else
  static inline RuntimePlatform s_Platform = RuntimePlatform::Desktop;
#endif
  static inline int s_ExitCode = 0;
};

}  // namespace engine
