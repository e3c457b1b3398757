#pragma once
// Loaded scenes. Loading a scene by name reads and checks its file at once (a missing or
// malformed file throws SceneFileError), then completes over the following frames: the
// progress reaches 0.5 at the end of the frame that asked, and exactly 1 at the end of
// the next, when every loaded scene but the persistent one is replaced by the new one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;

class AsyncOperation {
 public:
  /// 0 when asked, 0.5 while the old scene still runs, exactly 1 when done.
  float Progress() const { return m_Progress; }
  bool IsDone() const { return m_Done; }
  const std::string& SceneName() const { return m_SceneName; }
  /// Runs `fn` when the load completes (at once if it already has).
  void OnCompleted(std::function<void()> fn);

 private:
  friend class SceneManager;
  std::string m_SceneName;
  float m_Progress = 0.0f;
  bool m_Done = false;
  std::vector<std::function<void()>> m_Completed;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  /// The scene new objects go to; an empty "Untitled" scene when nothing is loaded.
  Scene& ActiveScene();
  const std::string& ActiveSceneName();
  /// Holds the objects marked to survive scene loads.
  Scene& PersistentScene();
  /// Every loaded scene, the persistent one first.
  const std::vector<std::unique_ptr<Scene>>& LoadedScenes() const { return m_Scenes; }

  /// Starts loading "Scenes/<name>". Throws SceneFileError when the file is missing or
  /// malformed, unless a load-failure handler is set.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Receives every scene that cannot be loaded (missing, malformed, or an object in it
  /// that cannot be built) with the message naming file and fault, instead of the error
  /// propagating. The failed load never completes; a scene half built is unloaded, so the
  /// handler decides what runs next (another scene, or the end of the run).
  using LoadFailureHandler = std::function<void(const std::string& scene, const std::string& message)>;
  void SetLoadFailureHandler(LoadFailureHandler handler) { m_OnLoadFailure = std::move(handler); }
  bool IsLoading() const { return !m_Pending.empty(); }
  /// Moves a root object (or the root of `go`) into the persistent scene.
  void DontDestroyOnLoad(GameObject& go);
  /// Called whenever a scene finished loading (after its objects woke).
  int AddSceneLoadedListener(std::function<void(Scene&)> fn);
  void RemoveSceneLoadedListener(int id);

  // Engine-internal.
  void AdvanceLoads();
  void UnloadAll();

 private:
  struct Pending;  // a load on its way: the file's content and its stage
  void Complete(Pending& p);
  void UnloadScene(Scene& s);

  Engine& m_Engine;
  std::vector<std::unique_ptr<Scene>> m_Scenes;
  Scene* m_Active = nullptr;
  std::vector<std::unique_ptr<Pending>> m_Pending;
  std::vector<std::pair<int, std::function<void(Scene&)>>> m_Listeners;
  int m_NextListener = 1;
  LoadFailureHandler m_OnLoadFailure;
};

}  // namespace engine
