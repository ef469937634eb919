/*
 * Composes world transforms from local ones, gates enable and active callbacks, and resolves
 * references by id. World position and rotation are not cached: each call recurses through the
 * parents up to the root. Component callbacks depend on flags held by the component, its object
 * and its ancestors. Waking, activation and id lookup are handed to the Engine.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace scopeline {

// ---- Transform ----

namespace {
// Multiplies the scales per axis up to the root and ignores rotations between levels, so a turned
// child of an unevenly scaled parent gets no shear.
Vec3 LossyScale(const GameObject* o) {
  Vec3 s(1.0f);
  for (; o; o = o->parent())
    s *= o->transform.localScale;
  return s;
}
}  // namespace

Vec3 Transform::position() const {
  const GameObject* parent = owner_->parent();
  if (!parent) return localPosition;
  // Scale applies first, then rotation, then translation: with an unrotated parent at x = 10 and
  // scale 2, local x = 1 gives 12.
  return parent->transform.position() +
         parent->transform.rotation() * (LossyScale(parent) * localPosition);
}

void Transform::SetPosition(Vec3 world) {
  const GameObject* parent = owner_->parent();
  if (!parent) {
    localPosition = world;
    return;
  }
  const Vec3 scale = LossyScale(parent);
  const Vec3 rel =
      glm::inverse(parent->transform.rotation()) * (world - parent->transform.position());
  // Undoes position() in reverse order. A zero scale collapses its axis, so no local value could
  // reach the target there; 0 avoids the division.
  localPosition = Vec3(scale.x != 0 ? rel.x / scale.x : 0.0f, scale.y != 0 ? rel.y / scale.y : 0.0f,
                       scale.z != 0 ? rel.z / scale.z : 0.0f);
}

Quat Transform::rotation() const {
  const GameObject* parent = owner_->parent();
  return parent ? parent->transform.rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  const GameObject* parent = owner_->parent();
  localRotation = parent ? glm::inverse(parent->transform.rotation()) * world : world;
}

void Transform::Rotate(Vec3 eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; normalizing stops rounding errors
  // building up over repeated turns.
  localRotation = glm::normalize(localRotation * EulerDegrees(eulerDegrees));
}

Vec3 Transform::forward() const {
  return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
  return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
  return rotation() * Vec3(0, 1, 0);
}

// ---- Component ----

Component::~Component() = default;

Transform& Component::transform() const {
  return object_->transform;
}
Engine& Component::engine() const {
  return object_->engine();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a change made before Awake or under an inactive object is kept
  // without a callback.
  if (!awoken_ || destroyed_ || !object_->activeInHierarchy()) return;
  if (enabled) {
    OnEnable();
  } else {
    OnDisable();
  }
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, Scene& scene, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), scene_(&scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (const auto& c : children_) {
    if (c->name == childName && !c->destroyed_) return c.get();
  }
  return nullptr;
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const GameObject* p = parent_; p; p = p->parent_)
    path = p->name + "/" + path;
  return path;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  // Under an inactive parent the flag changes but the effective state does not, so nothing is
  // activated or deactivated.
  if (!scene_->isLive() || destroyed_ || was == now) return;
  if (now) {
    engine_->Activate(*this);
  } else {
    engine_->Deactivate(*this);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Must be set before Register and Awake, since transform() and engine() go through this pointer.
  c.object_ = this;
  components_.push_back(std::move(component));
  engine_->Register(c);
  if (scene_->isLive() && !destroyed_ && activeInHierarchy() && !engine_->WakesWithNextScene(*this)) {
    engine_->AwakeComponent(c);
  }
}

// ---- references ----

GameObject* ObjectRef::Get(const Engine& engine) const {
  return id_ ? engine.ResolveObject(id_) : nullptr;
}

Component* ComponentRef::Get(const Engine& engine) const {
  return id_ ? engine.ResolveComponent(id_) : nullptr;
}

}  // namespace scopeline
