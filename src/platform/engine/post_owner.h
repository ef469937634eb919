#pragma once
// Work handed to later frames on behalf of an owner: a service stand-in, an advert. The owner
// keeps a PostOwner as a member and posts through it (Engine::Post, Engine::Async,
// Engine::EveryFrame, Engine::Guarded); when the owner goes, its PostOwner goes with it and
// whatever it still had on its way is dropped. So no later frame reaches an owner that is gone,
// and no owner hand-writes a check for it.
//
// Lifetime: made, cancelled and destroyed on the game thread; the engine must outlive it (the
// engine's services, destroyed by the engine itself, do).

#include <cstdint>

namespace scopeline {

class Engine;

class PostOwner {
 public:
  explicit PostOwner(Engine& engine);
  // Drops everything posted under this owner that has not run yet.
  ~PostOwner();
  PostOwner(const PostOwner&) = delete;
  PostOwner& operator=(const PostOwner&) = delete;

  // Drops everything posted under this owner so far, frame ticks included; what is posted from
  // now on runs as usual.
  void Cancel();

 private:
  friend class Engine;
  Engine& engine_;
  uint64_t id_;
};

}  // namespace scopeline
