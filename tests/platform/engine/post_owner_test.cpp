// Work handed to later frames on behalf of an owner: it runs while the owner lives and is
// dropped once the owner is gone or has cancelled; frame ticks run every frame until then.

#include "platform/engine/post_owner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace scopeline {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises how an Engine ties callbacks to a PostOwner: queued work, guarded calls, worker
// results and frame ticks. Each test builds its own Engine, ends or cancels an owner by hand, and
// calls Frame() to move time on. Callbacks note what ran in locals captured by reference, so those
// locals must outlive the last frame or direct call that can reach them.
TEST(PostOwnerTest, PostedWorkRunsNextFrameOnlyWhileItsOwnerLives) {
  Engine engine;
  std::vector<std::string> ran;
  auto kept = std::make_unique<PostOwner>(engine);
  auto dropped = std::make_unique<PostOwner>(engine);
  engine.Post(*kept, [&] { ran.push_back("kept"); });
  // Posted from another thread, as a platform's callback would be.
  std::thread worker([&] { engine.Post(*dropped, [&] { ran.push_back("dropped"); }); });
  // Joining here fixes the queue order and ensures that the worker is done with *dropped before
  // the reset below.
  worker.join();
  engine.Post([&] { ran.push_back("unowned"); });
  EXPECT_THAT(ran, IsEmpty());
  // The owner goes after its work was queued, so the check has to happen when the work is due, not
  // when it is posted.
  dropped.reset();
  engine.Frame();
  EXPECT_THAT(ran, ElementsAre("kept", "unowned"));
}

TEST(PostOwnerTest, CancelDropsWhatWasPostedBeforeButNotAfter) {
  Engine engine;
  PostOwner owner(engine);
  std::vector<std::string> ran;
  engine.Post(owner, [&] { ran.push_back("before"); });
  const std::function<void()> kept = engine.Guarded(owner, [&] { ran.push_back("guarded"); });
  engine.EveryFrame(owner, [&] { ran.push_back("tick"); });
  owner.Cancel();
  engine.Post(owner, [&] { ran.push_back("after"); });
  engine.Frame();
  // Called by hand, outside the queue: the wrapper was made before Cancel(), so it stays silent
  // though the owner object still exists.
  kept();
  EXPECT_THAT(ran, ElementsAre("after"));
}

TEST(PostOwnerTest, WorkOfAnOwnerGoneInTheSameFrameIsDroppedEvenIfQueuedBeforeIt) {
  Engine engine;
  auto owner = std::make_unique<PostOwner>(engine);
  std::vector<std::string> ran;
  // The first piece of work ends the owner; the owner's next one, queued in the same frame,
  // must not run.
  engine.Post([&] { owner.reset(); });
  // Dereferencing owner is still valid here, because the reset posted above waits for Frame().
  engine.Post(*owner, [&] { ran.push_back("late"); });
  engine.Frame();
  EXPECT_THAT(ran, IsEmpty());
}

TEST(PostOwnerTest, GuardedWorkChecksAtEachCallAndOtherwiseSaysGone) {
  Engine engine;
  auto owner = std::make_unique<PostOwner>(engine);
  std::vector<std::string> ran;
  const std::function<void()> call = engine.Guarded(
      *owner, [&] { ran.push_back("ran"); }, [&] { ran.push_back("gone"); });
  call();
  owner.reset();
  call();
  // The temporary PostOwner dies at the end of this statement, so the call below finds it gone;
  // with no fallback given, nothing is noted.
  const std::function<void()> silent =
      engine.Guarded(PostOwner(engine), [&] { ran.push_back("x"); });
  silent();
  EXPECT_THAT(ran, ElementsAre("ran", "gone"));
}

TEST(PostOwnerTest, AWorkerResultForAnOwnerGoneRunsItsFallbackAtTheSameFrame) {
  struct Case {
    const char* name;
    bool keepOwner;
    const char* heard;
  };
  for (const Case& c : {Case{"kept", true, "result"}, Case{"gone", false, "gone"}}) {
    SCOPED_TRACE(c.name);
    Engine engine;
    auto owner = std::make_unique<PostOwner>(engine);
    std::string heard;
    uint64_t at = 0;
    engine.Async(
        *owner, 0.25,
        [&]() -> std::function<void()> {
          return [&] {
            heard = "result";
            at = engine.frameCount();
          };
        },
        [&] {
          heard = "gone";
          at = engine.frameCount();
        });
    if (!c.keepOwner) owner.reset();
    // Thirty frames is twice the 15 expected (0.25 * 60), so a late callback shows up as a wrong
    // frame number.
    for (int i = 0; i < 30; ++i)
      engine.Frame();
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(at, 15u) << "0.25 s at 60 frames per second, either way";
  }
}

TEST(PostOwnerTest, FrameTicksRunEachFrameBeforeHandedOverWorkUntilTheirOwnerGoes) {
  Engine engine;
  auto first = std::make_unique<PostOwner>(engine);
  PostOwner second(engine);
  std::vector<std::string> ran;
  engine.EveryFrame(*first, [&] { ran.push_back("first " + std::to_string(engine.frameCount())); });
  engine.EveryFrame(second, [&] {
    ran.push_back("second " + std::to_string(engine.frameCount()));
    // In frame 2 "first" has already ticked when this ends its owner, so its line for that frame
    // stays and only frame 3 lacks it.
    if (engine.frameCount() == 2) first.reset();  // a tick may end another's owner
  });
  engine.Post([&] { ran.push_back("posted"); });
  engine.Frame();
  engine.Frame();
  engine.Frame();
  EXPECT_THAT(ran, ElementsAre("first 1", "second 1", "posted", "first 2", "second 2", "second 3"));
}

TEST(PostOwnerTest, ATickAddedByATickStartsNextFrame) {
  Engine engine;
  PostOwner owner(engine);
  std::vector<uint64_t> added;
  bool once = false;
  engine.EveryFrame(owner, [&] {
    // exchange returns the old value: false in frame 1, which adds the inner tick, and true
    // afterwards, so just one is added.
    if (std::exchange(once, true)) return;
    engine.EveryFrame(owner, [&] { added.push_back(engine.frameCount()); });
  });
  engine.Frame();
  EXPECT_THAT(added, IsEmpty());
  engine.Frame();
  EXPECT_THAT(added, ElementsAre(2u));
}

}  // namespace
}  // namespace scopeline
