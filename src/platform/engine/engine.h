#pragma once
// The headless engine: scenes, the frame loop, clocks, delayed tasks, input and the small
// platform services the game asks of its device. One Engine drives one run of the game on one
// thread; other threads reach it only through Post().

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/device_clock.h"
#include "platform/engine/event_system.h"
#include "platform/engine/graphics_quality.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/physics.h"
#include "platform/engine/post_owner.h"
#include "platform/engine/screen.h"
#include "platform/engine/screen_layout.h"
#include "platform/store/settings_store.h"

namespace scopeline {

class Engine;

// A scene: its name and its root objects. Built by a SceneBuilder from the registry.
class Scene {
 public:
  const std::string& name() const { return name_; }
  // Creates an object under `parent` (or at the root of this scene).
  GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  Engine& engine() const { return *engine_; }
  // False while its builder runs: components added then wait for the build to finish.
  bool isLive() const { return live_; }
  // A scene whose Start leaves it half made (its counters filled, its view placed by the first
  // Update) is not shown before its first frame has run: the picture before it stays up.
  void HoldPictureUntilFirstFrame() { holdsPicture_ = true; }

 private:
  friend class Engine;
  Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
  Engine* engine_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool live_ = false;
  bool holdsPicture_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

// What the engine reports as it runs, for the console and for tests.
class EngineObserver {
 public:
  virtual ~EngineObserver() = default;
  virtual void OnLog(std::string_view /*line*/) {}
  virtual void OnSceneLoaded(std::string_view /*name*/) {}
  virtual void OnSound(std::string_view /*clip*/) {}
  // A sound heard from a place in the world (an enemy's shot): the window's player fades, dulls
  // and pans it from where the camera is; the console prints nothing of it.
  virtual void OnSoundAt(std::string_view /*clip*/, Vec3 /*from*/) {}
  virtual void OnAnimatorTrigger(const GameObject& /*object*/, std::string_view /*trigger*/) {}
  virtual void OnOpenUrl(std::string_view /*url*/) {}
};

enum class NetworkReachability { kNotReachable, kViaCarrierDataNetwork, kViaLocalAreaNetwork };
enum class BusyIndicatorStyle { kLarge, kSmall };

// When a worker's result (Engine::Async) reaches the game thread.
enum class HandOver {
  // At the first frame at least its delay after it started; that frame waits for a worker that
  // is late, so a run repeats exactly, frame for frame (the console's replays).
  kAtDueFrame,
  // At the first frame that is both at least its delay after it started and after the worker
  // finished; a frame never waits for a worker (a window keeps drawing).
  kWhenReady,
};

struct EngineConfig {
  int fps = 60;
  uint32_t seed = 1;
  int screenWidth = kReferenceWidth;
  int screenHeight = kReferenceHeight;
  // The store the game's keys live in; an in-memory store when empty.
  std::unique_ptr<SettingsStore> store;
  // The device's local clock at the start of the run; the real clock when empty.
  std::optional<LocalDateTime> clockStart;
  HandOver handOver = HandOver::kAtDueFrame;
  // Whether the developer's keyboard aids (the speed keys, the advert reload) answer: off in a
  // player's game.
  bool developerAids = false;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- scenes ----
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // The names of every registered scene, in name order.
  std::vector<std::string> SceneNames() const;
  // Asks for a scene change; it takes effect at this frame's flush point. An unknown name is
  // logged and ignored.
  void LoadScene(std::string_view name);
  // Applies a requested scene change now (a flush point outside the frame loop).
  void ApplyPendingLoad();
  // Loads, now, a scene called `name` that `builder` makes instead of the registered one (for a
  // run that starts in a later scene and needs what an earlier one would have left behind).
  void LoadSceneNow(const std::string& name, const SceneBuilder& builder);
  Scene* activeScene() const { return scene_.get(); }
  // Moves the object's root out of its scene, so it survives every later scene change.
  void DontDestroyOnLoad(GameObject& object);
  bool IsPersistent(const GameObject& object) const;
  // Creates an object in the active scene (or among the survivors when no scene is loaded).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys the object and its children at the flush point (after `delay` s of game time).
  void Destroy(GameObject& object, float delay = 0.0f);

  // ---- finding objects (the active scene first, then the survivors; hierarchy order) ----
  // Calls `visit` for every live object; stop by returning false.
  void ForEachObject(const std::function<bool(GameObject&)>& visit) const;
  // The same for the objects active in the hierarchy only, in the same order: what a frame
  // draws, hears and touches. The inactive subtrees (the other missions' worlds and soldiers)
  // are not walked at all.
  void ForEachActiveObject(const std::function<bool(GameObject&)>& visit) const;
  GameObject* Find(std::string_view name) const;  // first active object with that name
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    ForEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy()) return true;
      if (T* t = o.GetComponent<T>()) found = t;
      return found == nullptr;
    });
    return found;
  }

  // ---- the frame loop ----
  // One frame of `unscaledSeconds` of unscaled time, as the front end measured it (a negative or
  // non-finite time counts as 0); the device clock follows it.
  void Frame(float unscaledSeconds);
  // One frame of the fixed step, 1/fps seconds.
  void Frame() { Frame(fixedStep()); }
  int fps() const { return fps_; }
  float fixedStep() const { return 1.0f / static_cast<float>(fps_); }
  uint64_t frameCount() const { return frameCount_; }

  // The system sent the app to the background (true) or brought it back (false): every enabled
  // component of the active objects hears it (OnApplicationPause), in hierarchy order. Each
  // change is told once; telling the same state again does nothing.
  void ApplicationPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }

  // ---- time ----
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  double time() const { return time_; }  // scaled seconds since the run started
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return deltaTime_; }  // scaled time of this frame
  // Unscaled time of this frame (of the last one between frames); the fixed step before any.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }

  // ---- device and services ----
  SettingsStore& store() const { return *store_; }
  Physics& physics() { return physics_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  EventSystem& events() { return events_; }
  const EventSystem& events() const { return events_; }
  DeviceClock& clock() { return clock_; }
  const DeviceClock& clock() const { return clock_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);
  // The canvas the interface stands on and its safe area (screen_layout.h): the reference
  // canvas unless a window sets another. Every element is placed on a new one at the next pass
  // (the start and the end of every frame).
  const ScreenLayout& layout() const { return layout_; }
  void SetLayout(const ScreenLayout& layout);
  // The safe-area insets a player, a script or a command line asked for, in window pixels:
  // what a window uses where its platform tells none. Without a window they are applied at once
  // to the reference canvas, whose pixels a window's are then.
  const Insets& askedInsets() const { return askedInsets_; }
  // The graphics quality the settings hold: what the renderer and the places' props read.
  GraphicsQuality graphicsQuality() const { return graphicsQuality_; }
  void SetGraphicsQuality(GraphicsQuality quality) { graphicsQuality_ = quality; }
  void SetAskedInsets(const Insets& insets);
  // Counts the layouts set, from 1: what an element was last placed for.
  uint64_t layoutCount() const { return layoutCount_; }
  // The scenes whose elements are laid out: the active one, then the survivors.
  std::vector<Scene*> scenesForLayout() const;
  // How far (canvas pixels) a finger moves before what it touched is dragged.
  float dragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float canvasPixels) { dragThreshold_ = canvasPixels; }
  NetworkReachability reachability() const { return reachability_; }
  void SetReachability(NetworkReachability r) { reachability_ = r; }
  void OpenURL(std::string_view url);
  bool audioPaused() const { return audioPaused_; }
  void SetAudioPaused(bool paused) { audioPaused_ = paused; }
  // The player's music and effects volumes, 0 to 1, heard at once.
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  void SetVolumes(float music, float effects);
  void SetBusyIndicatorStyle(BusyIndicatorStyle style) { busyStyle_ = style; }
  void StartBusyIndicator() { busy_ = true; }
  void StopBusyIndicator() { busy_ = false; }
  bool busyIndicatorShown() const { return busy_; }
  BusyIndicatorStyle busyIndicatorStyle() const { return busyStyle_; }
  // Random draws of the game, from the run's seed.
  int RandomRange(int minInclusive, int maxExclusive);
  float RandomValue();  // 0 to 1, both included
  std::mt19937& random() { return random_; }

  // ---- the log and reports ----
  void Log(std::string_view line);
  void ReportSound(std::string_view clip);
  void ReportSoundAt(std::string_view clip, Vec3 from);
  void ReportTrigger(const GameObject& object, std::string_view trigger);
  void AddObserver(EngineObserver* observer);
  void RemoveObserver(EngineObserver* observer);

  // Hands `work` to the game thread; it runs at the start of the next frame. Thread-safe.
  void Post(std::function<void()> work);
  // The same on behalf of `owner`: dropped if the owner is gone (or cancelled) by then.
  // Thread-safe, as long as the owner lives, and does not cancel, while this is called.
  void Post(const PostOwner& owner, std::function<void()> work);
  // Runs `work` on a worker thread. What it returns runs on the game thread at the start of a
  // frame at least `delay` seconds of unscaled time from now: the first such frame, waiting for a
  // late worker, or the first after the worker finished, as handOver() says. Results taken in
  // the same frame run in the order their work was started.
  void Async(double delay, std::function<std::function<void()>()> work);
  // The same on behalf of `owner`: when the result's frame comes and the owner is gone (or
  // cancelled), `ifGone` runs instead (nothing when it is empty). The worker itself still runs,
  // so it must not reach the owner.
  void Async(const PostOwner& owner, double delay, std::function<std::function<void()>()> work,
             std::function<void()> ifGone = {});
  // `work` wrapped for keeping (in a callback another object calls later): calling the wrapper
  // runs `work` while `owner` lives and has not cancelled since, and `ifGone` otherwise. Call
  // the wrapper on the game thread only.
  std::function<void()> Guarded(const PostOwner& owner, std::function<void()> work,
                                std::function<void()> ifGone = {});
  // Runs `tick` at the start of every frame from the next one on, before the work handed over,
  // for as long as `owner` lives; ticks run in the order they were added. For a service that
  // looks at the device each frame (a reminder coming due).
  void EveryFrame(const PostOwner& owner, std::function<void()> tick);
  HandOver handOver() const { return handOver_; }
  bool developerAids() const { return developerAids_; }
  // Whether a frame drawn now may show the scene: false from the load of a scene that holds
  // its picture (Scene::HoldPictureUntilFirstFrame) until its first frame has run.
  bool ReadyToShow() const { return !scene_ || !scene_->holdsPicture_ || sceneHasRun_; }
  // The player chose to leave the game: the front end ends the run as a closed window does.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void SetDeveloperAids(bool on) { developerAids_ = on; }
  void SetHandOver(HandOver policy) { handOver_ = policy; }
  // Runs the frame ticks, then the work handed over so far (the first step of every frame).
  void RunPosted();

  // The run's own piece of state of type `T` (a cache of content, a list of instances), made by
  // T's default constructor the first time it is asked for and destroyed with the engine: a
  // new engine, even one made where an old one was, starts with none of it. Game thread only.
  template <class T>
  T& State() {
    auto it = state_.find(std::type_index(typeid(T)));
    if (it == state_.end()) {
      it = state_
               .emplace(std::type_index(typeid(T)),
                        std::unique_ptr<void, void (*)(void*)>(
                            new T(), [](void* p) { delete static_cast<T*>(p); }))
               .first;
    }
    return *static_cast<T*>(it->second.get());
  }

  // Platform services by type, set up by the app; a service asked for before anyone provided
  // one is made by its type's MakeDefault(Engine&), its sandbox or null form.
  template <class T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) {
      Provide<T>(T::MakeDefault(*this));
      it = services_.find(std::type_index(typeid(T)));
    }
    return *static_cast<T*>(it->second.get());
  }
  // The service of type `T` when one was provided or made, else null; makes none.
  template <class T>
  const T* FindService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<const T*>(it->second.get());
  }
  template <class T>
  T* FindService() {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  void Provide(std::unique_ptr<T> service) {
    services_.insert_or_assign(
        std::type_index(typeid(T)),
        std::unique_ptr<void, void (*)(void*)>(service.release(),
                                               [](void* p) { delete static_cast<T*>(p); }));
  }

  // ---- internals used by objects and components ----
  GameObject* ResolveObject(uint64_t id) const;
  Component* ResolveComponent(uint64_t id) const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Scene;
  friend class PostOwner;
  struct Scheduled;

  GameObject* NewObject(Scene& scene, std::string name, GameObject* parent);
  void Register(GameObject& object);
  void Register(Component& component);
  // Awake and OnEnable for a live object that became active (or was created active).
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void AwakeComponent(Component& c);
  // Kept across scenes by the builder of a scene still being built: it wakes with that scene.
  bool WakesWithNextScene(const GameObject& object) const;
  void CancelTasksOf(uint64_t componentId);
  void Schedule(Scheduled task);
  void RunTasks();
  void Resume(Scheduled& task);
  void StartPending();
  void SweepDestroyed();
  void DestroyNow(GameObject& object);
  void UnloadScene();
  void LoadNow(const std::string& name);
  void LoadBuilt(const std::string& name, const SceneBuilder& builder);
  uint64_t OpenOwner();
  void CloseOwner(uint64_t id);
  std::function<void()> GuardedBy(uint64_t owner, std::function<void()> work,
                                  std::function<void()> ifGone);
  void RunTicks();
  std::vector<Component*> ComponentsInOrder() const;

  int fps_;
  uint64_t frameCount_ = 0;
  float timeScale_ = 1.0f;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  int screenWidth_;
  int screenHeight_;
  ScreenLayout layout_;
  Insets askedInsets_;
  GraphicsQuality graphicsQuality_ = GraphicsQuality::kHigh;
  uint64_t layoutCount_ = 1;
  float dragThreshold_ = EventSystem::kDragThreshold;
  NetworkReachability reachability_ = NetworkReachability::kViaLocalAreaNetwork;
  bool audioPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool applicationPaused_ = false;
  bool busy_ = false;
  BusyIndicatorStyle busyStyle_ = BusyIndicatorStyle::kLarge;
  std::mt19937 random_;
  std::unique_ptr<SettingsStore> store_;
  Input input_;
  EventSystem events_{*this};
  DeviceClock clock_;
  Physics physics_;

  std::map<std::string, SceneBuilder, std::less<>> registry_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> survivors_;     // objects kept across scene changes
  std::vector<uint64_t> wakeWithScene_;  // kept across scenes by the builder of the next one
  std::string pendingLoad_;
  bool loadRequested_ = false;

  uint64_t nextId_ = 1;
  uint64_t nextOrder_ = 1;
  std::unordered_map<uint64_t, GameObject*> objects_;
  std::unordered_map<uint64_t, Component*> components_;
  std::vector<Component*> updateOrder_;  // every live component, by creation order
  // The live components awoken and not started yet, by creation order: all StartPending need
  // look at, so that a frame with nothing to start walks no list of every component.
  std::vector<Component*> waking_;
  std::vector<uint64_t> destroyQueue_;

  std::vector<std::unique_ptr<Scheduled>> tasks_;
  uint64_t nextTaskId_ = 1;

  std::vector<EngineObserver*> observers_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  struct Pending {
    double due;
    std::future<std::function<void()>> result;
  };
  std::vector<Pending> pending_;  // work of worker threads, in the order it started
  HandOver handOver_;
  bool developerAids_ = false;
  bool quitRequested_ = false;
  bool sceneHasRun_ = false;  // the active scene's components have had an Update
  // Owners of posted work that live now (game thread only). Declared before the services,
  // whose owners leave it as the services are destroyed.
  std::unordered_set<uint64_t> liveOwners_;
  uint64_t nextOwnerId_ = 1;
  struct Tick {
    uint64_t owner;
    std::function<void()> tick;
  };
  std::vector<Tick> ticks_;
  std::unordered_map<std::type_index, std::unique_ptr<void, void (*)(void*)>> state_;
  std::unordered_map<std::type_index, std::unique_ptr<void, void (*)(void*)>> services_;
};

}  // namespace scopeline
