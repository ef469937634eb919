#include "platform/engine/engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/ui.h"
#include "platform/store/settings_store.h"

namespace scopeline {

// A delayed task, delayed action, delayed call by name, or delayed destroy, waiting on the
// scaled clock. Kept behind a pointer so that tasks started while another runs never move it.
struct Engine::Scheduled {
  uint64_t id = 0;
  uint64_t owner = 0;          // the component it belongs to; 0 for a delayed destroy
  uint64_t destroyTarget = 0;  // the object a delayed destroy removes
  double due = 0.0;
  Task::Handle coroutine{};
  std::function<void()> action;
  std::string invokeName;  // set for delayed calls by name
  bool running = false;
  bool dead = false;
};

namespace {
// Waits are compared on a sum of frame times; this absorbs its rounding, far below one frame.
constexpr double kDueSlack = 1e-6;
}  // namespace

// ---- Scene ----

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
  return engine_->NewObject(*this, std::move(objectName), parent);
}

// ---- Engine: set-up ----

Engine::Engine(EngineConfig config)
    : fps_(config.fps > 0 ? config.fps : 60),
      unscaledDeltaTime_(1.0f / static_cast<float>(fps_)),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight),
      random_(config.seed),
      store_(config.store ? std::move(config.store) : SettingsStore::InMemory()),
      clock_(config.clockStart ? *config.clockStart : LocalDateTime::Now()),
      handOver_(config.handOver),
      developerAids_(config.developerAids) {
  survivors_.reset(new Scene(*this, "DontDestroyOnLoad"));
  survivors_->live_ = true;
}

Engine::~Engine() {
  // Workers still running finish before anything they might hand over goes away; what they
  // return is dropped.
  for (Pending& p : pending_)
    p.result.wait();
  pending_.clear();
  // The run is over: nobody listens any more, but every component still gets OnDestroy so that
  // registered instances are cleared.
  observers_.clear();
  UnloadScene();
  while (!survivors_->roots_.empty())
    DestroyNow(*survivors_->roots_.back());
  for (auto& t : tasks_) {
    if (t->coroutine) t->coroutine.destroy();
  }
  tasks_.clear();
  store_->CommitFrame();
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
  registry_[std::move(name)] = std::move(builder);
}

bool Engine::HasScene(std::string_view name) const {
  return registry_.contains(name);
}

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : registry_)
    names.push_back(name);
  return names;
}

void Engine::SetScreenSize(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void Engine::SetLayout(const ScreenLayout& layout) {
  if (layout == layout_) return;
  layout_ = layout;
  ++layoutCount_;
}

void Engine::SetAskedInsets(const Insets& insets) {
  askedInsets_ = insets;
  SetLayout(LayoutFor(static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight),
                      insets));
}

std::vector<Scene*> Engine::scenesForLayout() const {
  std::vector<Scene*> scenes;
  for (Scene* s : {scene_.get(), survivors_.get()}) {
    if (s) scenes.push_back(s);
  }
  return scenes;
}

void Engine::SetTimeScale(float scale) {
  timeScale_ = std::isfinite(scale) ? std::max(0.0f, scale) : 1.0f;
}

// ---- objects ----

GameObject* Engine::NewObject(Scene& scene, std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> owned(
      new GameObject(*this, parent ? *parent->scene_ : scene, std::move(name)));
  GameObject* raw = owned.get();
  Register(*raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    scene.roots_.push_back(std::move(owned));
  }
  return raw;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  Scene& scene = parent ? *parent->scene_ : (scene_ ? *scene_ : *survivors_);
  return NewObject(scene, std::move(name), parent);
}

void Engine::Register(GameObject& object) {
  object.id_ = nextId_++;
  objects_[object.id_] = &object;
}

void Engine::Register(Component& component) {
  component.id_ = nextId_++;
  component.order_ = nextOrder_++;
  components_[component.id_] = &component;
  updateOrder_.push_back(&component);
}

GameObject* Engine::ResolveObject(uint64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() || it->second->destroyed_ ? nullptr : it->second;
}

Component* Engine::ResolveComponent(uint64_t id) const {
  auto it = components_.find(id);
  return it == components_.end() || it->second->destroyed_ ? nullptr : it->second;
}

bool Engine::WakesWithNextScene(const GameObject& object) const {
  if (wakeWithScene_.empty()) return false;
  const GameObject* root = &object;
  while (root->parent())
    root = root->parent();
  return std::find(wakeWithScene_.begin(), wakeWithScene_.end(), root->id()) !=
         wakeWithScene_.end();
}

void Engine::AwakeComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    // Kept by creation order: mostly woken in it, so mostly added at the end.
    if (!c.started_) {
      waking_.insert(std::lower_bound(waking_.begin(), waking_.end(), c.order_,
                                      [](const Component* x, uint64_t o) { return x->order_ < o; }),
                     &c);
    }
    c.Awake();
  }
  // Awake may have hidden its own object; it is then not enabled after all.
  if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy()) c.OnEnable();
}

void Engine::Activate(GameObject& object) {
  if (object.destroyed_) return;
  // Snapshots: Awake may add components or children, or destroy this object.
  std::vector<Component*> comps;
  for (auto& c : object.components_)
    comps.push_back(c.get());
  for (Component* c : comps) {
    if (!object.destroyed_ && object.activeInHierarchy()) AwakeComponent(*c);
  }
  std::vector<GameObject*> kids;
  for (auto& k : object.children_)
    kids.push_back(k.get());
  for (GameObject* k : kids) {
    if (k->activeSelf_) Activate(*k);
  }
}

void Engine::Deactivate(GameObject& object) {
  for (auto& c : object.components_) {
    if (c->awoken_ && c->enabled_ && !c->destroyed_) c->OnDisable();
    CancelTasksOf(c->id_);
  }
  for (auto& k : object.children_) {
    if (k->activeSelf_) Deactivate(*k);
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_)
    root = root->parent_;
  Scene* from = root->scene_;
  if (from == survivors_.get()) return;
  auto it = std::find_if(from->roots_.begin(), from->roots_.end(),
                         [root](const auto& r) { return r.get() == root; });
  if (it == from->roots_.end()) return;
  survivors_->roots_.push_back(std::move(*it));
  from->roots_.erase(it);
  // Kept while its scene is still being built: it wakes with that scene.
  if (!from->live_) wakeWithScene_.push_back(root->id_);
  std::function<void(GameObject&)> move = [&](GameObject& o) {
    o.scene_ = survivors_.get();
    for (auto& k : o.children_)
      move(*k);
  };
  move(*root);
}

bool Engine::IsPersistent(const GameObject& object) const {
  return object.scene_ == survivors_.get();
}

void Engine::Destroy(GameObject& object, float delay) {
  if (object.destroyed_) return;
  if (delay > 0.0f) {
    Scheduled t;
    t.destroyTarget = object.id_;
    t.due = time_ + delay;
    Schedule(std::move(t));
    return;
  }
  std::function<void(GameObject&)> mark = [&](GameObject& o) {
    o.destroyed_ = true;
    for (auto& c : o.components_) {
      c->destroyed_ = true;
      CancelTasksOf(c->id_);
    }
    for (auto& k : o.children_)
      mark(*k);
  };
  // Components see OnDisable and OnDestroy at the flush point; from now on they get no more
  // callbacks and finds skip them.
  const bool wasActive = object.activeInHierarchy() && object.scene_->isLive();
  std::function<void(GameObject&)> disable = [&](GameObject& o) {
    for (auto& c : o.components_) {
      if (c->awoken_ && c->enabled_ && !c->destroyed_) c->OnDisable();
    }
    for (auto& k : o.children_) {
      if (k->activeSelf_) disable(*k);
    }
  };
  if (wasActive) disable(object);
  mark(object);
  destroyQueue_.push_back(object.id_);
}

void Engine::DestroyNow(GameObject& object) {
  // Children first, so that the engine's tables never point at a freed object.
  std::vector<GameObject*> kids;
  for (auto& k : object.children_)
    kids.push_back(k.get());
  for (GameObject* k : kids)
    DestroyNow(*k);

  if (!object.destroyed_ && object.activeInHierarchy()) {
    for (auto& c : object.components_) {
      if (c->awoken_ && c->enabled_) c->OnDisable();
    }
  }
  object.destroyed_ = true;
  for (auto& c : object.components_) {
    c->destroyed_ = true;
    CancelTasksOf(c->id_);
  }
  for (auto& c : object.components_) {
    if (c->awoken_) c->OnDestroy();
    components_.erase(c->id_);
    // updateOrder_ is sorted by creation order, so the component is found by bisection.
    auto at =
        std::lower_bound(updateOrder_.begin(), updateOrder_.end(), c->order_,
                         [](const Component* x, uint64_t order) { return x->order_ < order; });
    if (at != updateOrder_.end() && *at == c.get()) updateOrder_.erase(at);
    const auto waits =
        std::lower_bound(waking_.begin(), waking_.end(), c->order_,
                         [](const Component* x, uint64_t order) { return x->order_ < order; });
    if (waits != waking_.end() && *waits == c.get()) waking_.erase(waits);
  }
  objects_.erase(object.id_);

  auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [&](const auto& s) { return s.get() == &object; });
  if (it != siblings.end()) siblings.erase(it);  // frees the object and its components
}

void Engine::SweepDestroyed() {
  std::vector<uint64_t> queue;
  queue.swap(destroyQueue_);
  for (uint64_t id : queue) {
    // An object queued twice, or freed with a queued parent, is looked up by id and freed once.
    auto it = objects_.find(id);
    if (it != objects_.end()) DestroyNow(*it->second);
  }
}

// ---- scenes ----

void Engine::LoadScene(std::string_view name) {
  if (!registry_.contains(name)) {
    Log("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build");
    return;
  }
  pendingLoad_ = std::string(name);
  loadRequested_ = true;
}

void Engine::ApplyPendingLoad() {
  if (!loadRequested_) return;
  loadRequested_ = false;
  const std::string name = pendingLoad_;  // a scene's start may ask for the next one
  LoadNow(name);
}

void Engine::UnloadScene() {
  if (!scene_) return;
  std::vector<GameObject*> roots;
  for (auto& r : scene_->roots_)
    roots.push_back(r.get());
  for (GameObject* r : roots)
    DestroyNow(*r);
  scene_.reset();
  SweepDestroyed();
}

void Engine::LoadNow(const std::string& name) {
  LoadBuilt(name, registry_.at(name));
}

void Engine::LoadSceneNow(const std::string& name, const SceneBuilder& builder) {
  loadRequested_ = false;
  LoadBuilt(name, builder);
}

void Engine::LoadBuilt(const std::string& name, const SceneBuilder& builder) {
  UnloadScene();
  scene_.reset(new Scene(*this, name));
  sceneHasRun_ = false;
  builder(*scene_);
  scene_->live_ = true;
  for (EngineObserver* o : observers_)
    o->OnSceneLoaded(name);
  std::vector<GameObject*> roots;
  for (auto& r : scene_->roots_)
    roots.push_back(r.get());
  for (uint64_t id : wakeWithScene_) {
    if (GameObject* r = ResolveObject(id)) roots.push_back(r);
  }
  // A press or an animation event that names nothing would do nothing, silently: say so once,
  // as the scene that holds it is built.
  for (const GameObject* r : roots) {
    for (const std::string& problem : UnresolvedBindings(*r))
      Log("Scene '" + name + "': " + problem);
  }
  wakeWithScene_.clear();
  for (GameObject* r : roots) {
    if (r->activeSelf_) Activate(*r);
  }
  // The scene starts where it loads: nothing (no input, no delayed task) can reach its objects
  // before their Start, and their first Update comes in the next frame.
  StartPending();
}

// ---- finding ----

void Engine::ApplicationPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  // Gathered first: a component may create or hide objects as it hears it.
  std::vector<Component*> hearing;
  ForEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (c->enabled()) hearing.push_back(c.get());
    }
    return true;
  });
  for (Component* c : hearing) c->OnApplicationPause(paused);
}

namespace {

// Visits the live objects of `scenes` in hierarchy order; with `activeOnly`, the inactive
// subtrees are not walked. Stops when `visit` returns false.
void Walk(std::initializer_list<const Scene*> scenes, bool activeOnly,
          const std::function<bool(GameObject&)>& visit) {
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (o.isDestroyed() || (activeOnly && !o.activeSelf())) return true;
    if (!visit(o)) return false;
    for (const auto& k : o.children()) {
      if (!walk(*k)) return false;
    }
    return true;
  };
  for (const Scene* s : scenes) {
    if (!s) continue;
    for (const auto& r : s->roots()) {
      if (!walk(*r)) return;
    }
  }
}

}  // namespace

void Engine::ForEachObject(const std::function<bool(GameObject&)>& visit) const {
  Walk({scene_.get(), survivors_.get()}, false, visit);
}

void Engine::ForEachActiveObject(const std::function<bool(GameObject&)>& visit) const {
  Walk({scene_.get(), survivors_.get()}, true, visit);
}

GameObject* Engine::Find(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (o.name == name && o.activeInHierarchy()) found = &o;
    return found == nullptr;
  });
  return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (o.tag == tag && o.activeInHierarchy()) found = &o;
    return found == nullptr;
  });
  return found;
}

// ---- delayed tasks ----

void Engine::Schedule(Scheduled task) {
  task.id = nextTaskId_++;
  tasks_.push_back(std::make_unique<Scheduled>(std::move(task)));
}

void Engine::CancelTasksOf(uint64_t componentId) {
  for (auto& t : tasks_) {
    if (t->dead || t->owner != componentId) continue;
    t->dead = true;
    t->action = nullptr;
    // A task that cancels itself (its body hid its own object) is freed when it suspends.
    if (t->coroutine && !t->running) {
      t->coroutine.destroy();
      t->coroutine = {};
    }
  }
}

void Engine::Resume(Scheduled& t) {
  t.running = true;
  t.coroutine.resume();
  t.running = false;
  if (t.dead || t.coroutine.done()) {
    t.coroutine.destroy();
    t.coroutine = {};
    t.dead = true;
    return;
  }
  t.due = time_ + t.coroutine.promise().waitSeconds;
}

void Engine::RunTasks() {
  std::vector<Scheduled*> due;
  for (auto& t : tasks_) {
    if (!t->dead && t->due <= time_ + kDueSlack) due.push_back(t.get());
  }
  for (Scheduled* t : due) {
    if (t->dead) continue;  // cancelled by a task that ran before it
    if (t->coroutine) {
      Resume(*t);
    } else if (t->destroyTarget) {
      t->dead = true;
      if (GameObject* o = ResolveObject(t->destroyTarget)) Destroy(*o);
    } else {
      t->dead = true;
      auto action = std::move(t->action);
      if (action) action();
    }
  }
  std::erase_if(tasks_, [](const auto& t) { return t->dead && !t->running; });
}

void Component::StartCoroutine(Task task) {
  Task::Handle h = task.Release();
  if (!h) return;
  if (!isActiveAndEnabled()) {
    // Like the engine the game was made for: an inactive object cannot start a task.
    h.destroy();
    return;
  }
  Engine& e = engine();
  Engine::Scheduled t;
  t.owner = id_;
  t.coroutine = h;
  t.due = e.time_;
  e.Schedule(std::move(t));
  e.Resume(*e.tasks_.back());
}

void Component::Delay(float seconds, std::function<void()> action) {
  if (!isActiveAndEnabled()) return;
  Engine::Scheduled t;
  t.owner = id_;
  t.due = engine().time_ + seconds;
  t.action = std::move(action);
  engine().Schedule(std::move(t));
}

void Component::Invoke(std::string_view op, float seconds) {
  if (!isActiveAndEnabled() || !typeInfo() || !typeInfo()->FindOperation(op)) return;
  Engine& e = engine();
  const uint64_t self = id_;
  Engine::Scheduled t;
  t.owner = id_;
  t.due = e.time_ + seconds;
  t.invokeName = std::string(op);
  t.action = [&e, self, name = t.invokeName] {
    Component* c = e.ResolveComponent(self);
    if (!c) return;
    if (const Operation* o = c->typeInfo()->FindOperation(name)) o->call(*c, {});
  };
  e.Schedule(std::move(t));
}

void Component::CancelInvoke(std::string_view op) {
  for (auto& t : engine().tasks_) {
    if (t->owner == id_ && !t->dead && t->invokeName == op) {
      t->dead = true;
      t->action = nullptr;
    }
  }
}

bool Component::IsInvoking(std::string_view op) const {
  for (const auto& t : engine().tasks_) {
    if (t->owner == id_ && !t->dead && t->invokeName == op) return true;
  }
  return false;
}

void Component::StopAllCoroutines() {
  engine().CancelTasksOf(id_);
}

// ---- the frame ----

std::vector<Component*> Engine::ComponentsInOrder() const {
  return updateOrder_;
}

// One frame. The order is fixed; every part of the game relies on it:
//  1. time advances by the front end's frame time, then the services' frame ticks run (a
//     reminder coming due on the device clock) and work handed over by other threads runs, and
//     input is read, so that handlers of adverts, sign-in and push see this frame's state like
//     any other code; then the event system turns the touches into presses and drags of
//     interface elements (a press's operations run here, before any Update sees the frame);
//  2. Start for components that became active since the last frame (once each; a loaded scene's
//     components already started when it loaded);
//  3. Update of every active component, in creation order, over a snapshot: components created
//     now start next frame, destroyed ones are skipped and freed at the flush point;
//  4. delayed tasks whose wait has passed on the scaled clock, then trigger volumes (after the
//     frame's moves, so a bullet moved in Update is tested along its whole path);
//  5. flush points: a requested scene load, the destroy queue, then the store's writes of the
//     frame, so a frame's writes reach the file together.
void Engine::Frame(float unscaledSeconds) {
  ++frameCount_;
  const float dt = std::isfinite(unscaledSeconds) ? std::max(0.0f, unscaledSeconds) : 0.0f;
  unscaledDeltaTime_ = dt;
  deltaTime_ = dt * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += dt;
  clock_.Advance(dt);
  RunPosted();
  LayOutElements(*this);
  input_.BeginFrame();
  events_.Process(input_.touches());

  StartPending();
  for (Component* c : ComponentsInOrder()) {
    if (c->started_ && c->isActiveAndEnabled()) c->Update();
  }
  sceneHasRun_ = true;
  RunTasks();
  physics_.Step();

  ApplyPendingLoad();
  SweepDestroyed();
  // What this frame made or loaded stands in its place before it is drawn.
  LayOutElements(*this);
  store_->CommitFrame();
  input_.EndFrame();
}

void Engine::StartPending() {
  if (waking_.empty()) return;
  // In creation order, over the components there are now: one a Start creates starts at the
  // next call, one it wakes that comes later in the order starts in this one. Walked by order
  // rather than by place, as a Start may wake, start or destroy others.
  const uint64_t made = nextOrder_;
  uint64_t after = 0;
  for (;;) {
    const auto next = std::upper_bound(waking_.begin(), waking_.end(), after,
                                       [](uint64_t o, const Component* x) { return o < x->order_; });
    if (next == waking_.end() || (*next)->order_ >= made) break;
    Component* c = *next;
    after = c->order_;
    if (!c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
  std::erase_if(waking_, [](const Component* c) { return c->started_; });
}

// ---- services ----

void Engine::OpenURL(std::string_view url) {
  for (EngineObserver* o : observers_)
    o->OnOpenUrl(url);
}

namespace {

// A uniform draw from [0, count), count > 0, by multiplying up and rejecting the few biased
// products. Written out rather than left to std::uniform_int_distribution, whose way of drawing
// differs from one standard library to the next: a run's seed must replay the same game on every
// build of it.
uint32_t DrawBelow(std::mt19937& random, uint32_t count) {
  uint64_t product = uint64_t{random()} * count;
  auto low = static_cast<uint32_t>(product);
  if (low < count) {
    const uint32_t threshold = (0u - count) % count;
    while (low < threshold) {
      product = uint64_t{random()} * count;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<uint32_t>(product >> 32);
}

}  // namespace

int Engine::RandomRange(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto count = static_cast<uint32_t>(int64_t{maxExclusive} - minInclusive);
  return static_cast<int>(int64_t{minInclusive} + DrawBelow(random_, count));
}

float Engine::RandomValue() {
  return static_cast<float>(DrawBelow(random_, (1u << 24) + 1)) / static_cast<float>(1u << 24);
}

void Engine::Log(std::string_view line) {
  for (EngineObserver* o : observers_)
    o->OnLog(line);
}

void Engine::ReportSound(std::string_view clip) {
  for (EngineObserver* o : observers_)
    o->OnSound(clip);
}

void Engine::ReportSoundAt(std::string_view clip, Vec3 from) {
  for (EngineObserver* o : observers_)
    o->OnSoundAt(clip, from);
}

void Engine::SetVolumes(float music, float effects) {
  musicVolume_ = std::clamp(music, 0.0f, 1.0f);
  effectsVolume_ = std::clamp(effects, 0.0f, 1.0f);
}

void Engine::ReportTrigger(const GameObject& object, std::string_view trigger) {
  for (EngineObserver* o : observers_)
    o->OnAnimatorTrigger(object, trigger);
}

void Engine::AddObserver(EngineObserver* observer) {
  observers_.push_back(observer);
}

void Engine::RemoveObserver(EngineObserver* observer) {
  std::erase(observers_, observer);
}

void Engine::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
}

void Engine::Async(double delay, std::function<std::function<void()>()> work) {
  pending_.push_back({unscaledTime_ + delay, std::async(std::launch::async, std::move(work))});
}

// ---- work on behalf of an owner ----

PostOwner::PostOwner(Engine& engine) : engine_(engine), id_(engine.OpenOwner()) {}

PostOwner::~PostOwner() {
  engine_.CloseOwner(id_);
}

void PostOwner::Cancel() {
  // A new name for what comes next: work posted under the old one finds it gone.
  engine_.CloseOwner(id_);
  id_ = engine_.OpenOwner();
}

uint64_t Engine::OpenOwner() {
  const uint64_t id = nextOwnerId_++;
  liveOwners_.insert(id);
  return id;
}

void Engine::CloseOwner(uint64_t id) {
  liveOwners_.erase(id);
}

std::function<void()> Engine::GuardedBy(uint64_t owner, std::function<void()> work,
                                        std::function<void()> ifGone) {
  // Only the owner's number is kept, never the owner: the check needs nothing that may be gone.
  return [this, owner, work = std::move(work), ifGone = std::move(ifGone)] {
    if (liveOwners_.contains(owner)) {
      if (work) work();
    } else if (ifGone) {
      ifGone();
    }
  };
}

std::function<void()> Engine::Guarded(const PostOwner& owner, std::function<void()> work,
                                      std::function<void()> ifGone) {
  return GuardedBy(owner.id_, std::move(work), std::move(ifGone));
}

void Engine::Post(const PostOwner& owner, std::function<void()> work) {
  Post(GuardedBy(owner.id_, std::move(work), {}));
}

void Engine::Async(const PostOwner& owner, double delay,
                   std::function<std::function<void()>()> work, std::function<void()> ifGone) {
  Async(delay,
        [this, id = owner.id_, work = std::move(work),
         ifGone = std::move(ifGone)]() mutable -> std::function<void()> {
          // On the worker: only wraps the result; the check runs when it reaches the game thread.
          return GuardedBy(id, work(), std::move(ifGone));
        });
}

void Engine::EveryFrame(const PostOwner& owner, std::function<void()> tick) {
  ticks_.push_back({owner.id_, std::move(tick)});
}

void Engine::RunTicks() {
  std::erase_if(ticks_, [this](const Tick& t) { return !liveOwners_.contains(t.owner); });
  // By index over the ticks there are now: a tick may add another (it runs from the next frame)
  // or end its own owner (the rest still run, unless theirs went with it).
  const size_t count = ticks_.size();
  for (size_t i = 0; i < count && i < ticks_.size(); ++i) {
    if (!liveOwners_.contains(ticks_[i].owner)) continue;
    const std::function<void()> tick = ticks_[i].tick;
    tick();
  }
}

void Engine::RunPosted() {
  RunTicks();
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMutex_);
    work.swap(posted_);
  }
  // Worker results join the queue in the order they were started, once due (and, handed over
  // when ready, once finished).
  std::vector<Pending> later;
  for (Pending& p : pending_) {
    const bool due = p.due <= unscaledTime_ + kDueSlack;
    const bool take = due && (handOver_ == HandOver::kAtDueFrame ||
                              p.result.wait_for(std::chrono::seconds(0)) ==
                                  std::future_status::ready);
    if (take) {
      work.push_back(p.result.get());
    } else {
      later.push_back(std::move(p));
    }
  }
  pending_ = std::move(later);
  for (auto& w : work) {
    if (w) w();
  }
}

}  // namespace scopeline
