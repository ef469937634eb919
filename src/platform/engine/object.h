#pragma once
// Scene objects and their components.
//
// A Scene owns its root objects; an object owns its children and its components. Everyone else
// holds plain pointers, valid while the object lives: a destroyed object is only marked during a
// frame and freed at the frame's flush point, so pointers taken in this frame stay usable until
// then. References that must outlive that (button bindings, objects from another scene) use
// ComponentRef or ObjectRef, which the engine resolves by id.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/operations.h"
#include "platform/engine/task.h"

namespace scopeline {

class Engine;
class Scene;
class GameObject;
class Collider;

// Position, rotation and scale of an object, local to its parent.
class Transform {
 public:
  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale{1.0f};

  Vec3 position() const;  // world
  void SetPosition(Vec3 world);
  Quat rotation() const;  // world
  void SetRotation(Quat world);
  // Turns the object about its own axes by Euler angles in degrees.
  void Rotate(Vec3 eulerDegrees);
  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;

 private:
  friend class GameObject;
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  GameObject* owner_;
};

class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  uint64_t id() const { return id_; }

  // The type's public operations, for types that declare SCOPELINE_COMPONENT.
  virtual const TypeInfo* typeInfo() const { return nullptr; }

  // A disabled component gets no Start or Update; switching calls OnDisable/OnEnable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object is active in the hierarchy and not being destroyed.
  bool isActiveAndEnabled() const;

  // Delayed tasks on the scaled clock; they end with this component's object (see task.h).
  void StartCoroutine(Task task);
  // Runs `action` once after `seconds` of game time; ends with the owner like a task.
  void Delay(float seconds, std::function<void()> action);
  // Calls the registered operation `op` of this component after `seconds` of game time.
  void Invoke(std::string_view op, float seconds);
  void CancelInvoke(std::string_view op);
  bool IsInvoking(std::string_view op) const;
  // Ends every task, delayed action and delayed call of this component.
  void StopAllCoroutines();

  // Callbacks, in the engine's order: Awake when the object is created (or first activated),
  // OnEnable/OnDisable as it becomes active or inactive, Start once before the first Update,
  // Update every frame while active and enabled, OnDestroy when the object goes.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDestroy() {}
  // The system sent the game to the background (`paused`) or brought it back: called on every
  // enabled component of the active objects (Engine::ApplicationPaused).
  virtual void OnApplicationPause(bool /*paused*/) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  uint64_t id_ = 0;
  uint64_t order_ = 0;  // creation order, for Update
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Transform transform{*this};

  uint64_t id() const { return id_; }
  Engine& engine() const { return *engine_; }
  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* FindChild(std::string_view childName) const;  // direct children only
  // Names from the root down, joined by '/'.
  std::string Path() const;

  // The object's own active flag, and whether it and every parent are active.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool isDestroyed() const { return destroyed_; }

  // Adds a component. In a live scene an active object's new component gets Awake and
  // OnEnable at once; while a scene is being built they wait until the build is done.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    }
    return nullptr;
  }
  // This object's component, or the nearest parent's.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  // This object's component, or the first of its descendants' (depth first).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Scene;
  friend class Transform;
  GameObject(Engine& engine, Scene& scene, std::string objectName);
  void Attach(std::unique_ptr<Component> component);

  Engine* engine_;
  Scene* scene_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t id_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
};

// A reference that may outlive its target; it resolves to null once the target is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* object) : id_(object ? object->id() : 0) {}  // NOLINT: implicit
  GameObject* Get(const Engine& engine) const;
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(const Component* component) : id_(component ? component->id() : 0) {}  // NOLINT
  Component* Get(const Engine& engine) const;
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

}  // namespace scopeline
