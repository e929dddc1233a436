#pragma once
// The running world: scene roots, lasting objects, the behaviours to call, the frame order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

class Runtime {
 public:
  static Runtime& Get();

  // One frame: input, Start of new behaviours, Update, LateUpdate, routines waiting on the
  // next frame or on seconds, `render`, routines waiting on the end of the frame, destruction
  // of destroyed objects, a requested scene load, and a flush of the preferences store.
  void Frame(float realDelta, const std::function<void()>& render = {});

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // "A/B/C" from a root (scene roots and lasting objects); "//Name/..." finds Name anywhere.
  GameObject* FindByPath(std::string_view path) const;
  // First object of that name anywhere (roots in order, depth first).
  GameObject* FindDeep(std::string_view name) const;

  // Destroys every object, lasting ones included, and every routine (tests, quit).
  void Shutdown();

  // Scenes are builder functions registered by name.
  void RegisterScene(const std::string& name, std::function<void()> builder);
  void UnregisterScene(const std::string& name) { scenes_.erase(name); }
  bool HasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  std::vector<std::string> SceneNames() const;
  void RequestLoad(const std::string& name);  // applied at the end of the frame
  bool LoadNow(const std::string& name);      // start-up and tests
  const std::string& activeScene() const { return activeScene_; }
  std::int64_t sceneLoads() const { return sceneLoads_; }

  // Book-keeping used by GameObject and Behaviour.
  void AddRoot(std::unique_ptr<GameObject> obj, int index = -1);
  std::unique_ptr<GameObject> TakeRoot(GameObject* obj);
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  void QueueDestroy(GameObject* obj);
  std::size_t behaviourCount() const;
  // While a scene is being built, behaviours wake only once the whole scene exists.
  bool building() const { return building_; }

 private:
  void RunStarts();
  void FlushDestroyed();
  void ApplySceneLoad();

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::map<std::string, std::function<void()>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::int64_t sceneLoads_ = 0;
  bool compactBehaviours_ = false;
  bool building_ = false;
};

class SceneManager {
 public:
  static void LoadScene(const std::string& name) { Runtime::Get().RequestLoad(name); }
  static const std::string& ActiveSceneName() { return Runtime::Get().activeScene(); }
};

}  // namespace engine
