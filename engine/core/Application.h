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
  static bool QuitRequested();

 private:
#ifdef __EMSCRIPTEN__
  static inline RuntimePlatform s_Platform = RuntimePlatform::Web;
#elif defined(__ANDROID__)
  static inline RuntimePlatform s_Platform = RuntimePlatform::Android;
#else
  static inline RuntimePlatform s_Platform = RuntimePlatform::Desktop;
#endif
};

}  // namespace engine
