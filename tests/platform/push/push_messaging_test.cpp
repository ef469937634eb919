// The push-messaging stand-in: one registration token per installation, kept in its own file
// and never written anywhere else, handed to subscribers in a later frame; messages from the
// console handed to every message subscriber.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/push/sandbox_push_messaging.h"
#include "support/notify_test_util.h"

namespace scopeline {
namespace {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::LogCapture;
using ::testing::MatchesRegex;
using testing::ModeOf;
using testing::Names;
using ::testing::Not;
using testing::ReadFile;
using ::testing::SizeIs;
using testing::TempFolder;
using testing::WriteFile;

// Taken from the class itself, so the tests look for the same file name the sandbox uses.
constexpr std::string_view kFile = SandboxPushMessaging::kFileName;

// Writes down each call a handler gets: what it carried, the frame and the thread.
struct Received {
  std::string value;
  uint64_t frame;
  std::thread::id thread;
};

// Googletest builds a new fixture for each test, so every test starts with its own folder, log and
// engine, and can expect exact frame numbers counted from its first Frame(). Nothing arrives until
// a test runs a frame, so each one subscribes or delivers, checks that nothing came yet, then
// turns frames by hand.
class PushTest : public ::testing::Test {
 protected:
  // The engine is handed the address of `log`, so this belongs in the body, where both members are
  // already built.
  PushTest() { engine.AddObserver(&log); }

  // No argument means the fixture's folder. An empty path is a different case:
  // `Open({fs::path()})` passes an optional that does hold a value, so value_or keeps the empty
  // path and the sandbox works in memory only.
  std::unique_ptr<SandboxPushMessaging> Open(std::optional<fs::path> saveFolder = {}) {
    return std::make_unique<SandboxPushMessaging>(engine, saveFolder.value_or(folder.path()));
  }
  // The handler keeps a reference to `into`, not a copy, so that vector must live for as long as
  // the handler can still be called.
  PushMessaging::TokenHandler TokenInto(std::vector<Received>& into) {
    return [this, &into](PushMessaging&, const RegistrationToken& token) {
      into.push_back({token.value(), engine.frameCount(), std::this_thread::get_id()});
    };
  }
  PushMessaging::MessageHandler MessageInto(std::vector<Received>& into) {
    return [this, &into](PushMessaging&, const PushMessage& message) {
      into.push_back({message.from, engine.frameCount(), std::this_thread::get_id()});
    };
  }
  // The token a sandbox on `saveFolder` hands its first subscriber.
  std::string TokenOf(SandboxPushMessaging& push) {
    // The handler left in `push` refers to this local vector. That holds up because a token
    // subscription is answered once, in the single frame run below; a second call after the return
    // would write into a dead vector.
    std::vector<Received> got;
    push.SubscribeTokenReceived(TokenInto(got));
    engine.Frame();
    // Anything but exactly one call gives an empty string, which then fails the callers' pattern
    // and ExpectKeptSecret's first check instead of passing unnoticed.
    return got.size() == 1 ? got[0].value : "";
  }
  // Fails when `secret` shows in a log line or in any file of the folder but the token's own.
  void ExpectKeptSecret(const std::string& secret) {
    // An empty string is found in any text, so without this check a missing token would show up as
    // a leak in every line. ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(secret.empty());
    for (const std::string& line : log.lines)
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    for (const std::string& name : Names(folder.path())) {
      if (name == kFile) continue;
      EXPECT_EQ(ReadFile(folder / name).find(secret), std::string::npos) << name;
    }
  }

  // Members are destroyed in reverse order: the engine goes first, while the log it reports to
  // still exists, and the folder goes last. Keep `log` above `engine`.
  TempFolder folder;
  LogCapture log;
  Engine engine{testing::ConfigAtStart()};
};

TEST_F(PushTest, TheTokenIsIssuedOncePerInstallationAndKeptSecret) {
  std::string first;
  {
    auto push = Open();
    EXPECT_TRUE(push->IsPersistent());
    EXPECT_EQ(push->filePath(), folder / kFile);
    std::vector<Received> got;
    push->SubscribeTokenReceived(TokenInto(got));
    EXPECT_THAT(got, IsEmpty()) << "it comes in a later frame";
    engine.Frame();
    ASSERT_THAT(got, SizeIs(1));
    EXPECT_EQ(got[0].frame, 1u);
    EXPECT_EQ(got[0].thread, std::this_thread::get_id());
    first = got[0].value;
    EXPECT_THAT(first, MatchesRegex("[0-9a-f]{32}"));
    // The token came in frame 1; these 30 further frames would show a handler that stays queued
    // and is told again.
    testing::RunFrames(engine, 30);
    EXPECT_THAT(got, SizeIs(1)) << "once per subscription";
  }
  // The exact listing also proves that saving leaves no temporary or backup file beside the token
  // file.
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));
  EXPECT_EQ(ModeOf(folder / kFile), 0600u);

  // The next launch finds it; even a file opened up by hand is closed again.
  fs::permissions(folder / kFile, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::others_read);
  // The file was just opened up to 0644, so this launch must both read the old token and bring the
  // mode back to 0600. The temporary sandbox lives until the whole expression ends, which covers
  // the frame TokenOf runs.
  EXPECT_EQ(TokenOf(*Open()), first);
  EXPECT_EQ(ModeOf(folder / kFile), 0600u);

  // A new installation (its file gone) gets a new one.
  fs::remove(folder / kFile);
  const std::string second = TokenOf(*Open());
  EXPECT_THAT(second, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(second, first);
  // The replacement token has to be saved as well, not just handed out once.
  EXPECT_EQ(TokenOf(*Open()), second);

  // In memory, every sandbox is a new installation and nothing is written.
  auto inMemory = Open({fs::path()});
  EXPECT_FALSE(inMemory->IsPersistent());
  EXPECT_TRUE(inMemory->filePath().empty());
  const std::string third = TokenOf(*inMemory);
  EXPECT_THAT(third, MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(third, second);
  // Two sandboxes in memory share nothing, so they must not come up with the same token.
  EXPECT_NE(TokenOf(*Open({fs::path()})), third);
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));

  EXPECT_THAT(log.lines, IsEmpty());
  ExpectKeptSecret(first);
  ExpectKeptSecret(second);
}

// A link put in the token file's place is read like the file, but the mode of whatever it
// points at is not the game's to change.
TEST_F(PushTest, TheTokenFilesModeIsNeverChangedThroughALink) {
  const std::string token = TokenOf(*Open());
  TempFolder elsewhere;
  const fs::path target = elsewhere / "shared.json";
  fs::copy_file(folder / kFile, target);
  // 0644 differs from the 0600 the sandbox gives its own file, so a mode change that followed the
  // link would show in the target.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                              fs::perms::group_read | fs::perms::others_read);
  fs::remove(folder / kFile);
  fs::create_symlink(target, folder / kFile);
  EXPECT_EQ(TokenOf(*Open()), token);
  EXPECT_EQ(ModeOf(target), 0644u);
  // The link must still be a link: rewriting the token through a rename would have put a regular
  // file in its place.
  EXPECT_TRUE(fs::is_symlink(folder / kFile));
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PushTest, EverySubscriberGetsTheTokenOnceInALaterFrame) {
  auto push = Open();
  std::vector<Received> a;
  std::vector<Received> b;
  std::vector<Received> late;
  push->SubscribeTokenReceived(TokenInto(a));
  push->SubscribeTokenReceived({});  // ignored
  // One subscribes another while it is told: that one is told a frame later.
  push->SubscribeTokenReceived([&](PushMessaging& sender, const RegistrationToken& token) {
    // Written out by hand instead of using TokenInto, because this handler also has to subscribe
    // `late` from inside the delivery. The first two handlers are told in frame 1 and `late` in
    // frame 2, so a subscription made during delivery must not join the round in progress.
    b.push_back({token.value(), engine.frameCount(), std::this_thread::get_id()});
    EXPECT_EQ(&sender, push.get());
    sender.SubscribeTokenReceived(TokenInto(late));
  });
  engine.Frame();
  ASSERT_THAT(a, SizeIs(1));
  ASSERT_THAT(b, SizeIs(1));
  EXPECT_THAT(late, IsEmpty());
  // Runs frames 2 to 6: `late` is due in the first of them, and the rest would reveal a repeated
  // call to any of the three.
  testing::RunFrames(engine, 5);
  ASSERT_THAT(late, SizeIs(1));
  EXPECT_EQ(late[0].frame, 2u);
  EXPECT_EQ(a[0].value, b[0].value);
  EXPECT_EQ(late[0].value, a[0].value);
  EXPECT_THAT(a, SizeIs(1));
  EXPECT_THAT(b, SizeIs(1));
}

TEST_F(PushTest, AMessageReachesEveryMessageSubscriberInTheNextFrame) {
  auto push = Open();
  std::vector<Received> a;
  std::vector<Received> b;
  std::vector<std::string> ids;
  push->SubscribeMessageReceived(MessageInto(a));
  push->SubscribeMessageReceived({});  // ignored
  push->SubscribeMessageReceived(
      [&](PushMessaging&, const PushMessage& m) { ids.push_back(m.messageId); });
  EXPECT_TRUE(push->Deliver("news-server"));
  EXPECT_THAT(a, IsEmpty());
  // Subscribed after the message left but before it arrived: it hears it too.
  push->SubscribeMessageReceived(MessageInto(b));
  engine.Frame();
  ASSERT_THAT(a, SizeIs(1));
  EXPECT_EQ(a[0].value, "news-server");
  EXPECT_EQ(a[0].frame, 1u);
  EXPECT_EQ(a[0].thread, std::this_thread::get_id());
  ASSERT_THAT(b, SizeIs(1));

  // Text outside ASCII is a valid sender as long as it is UTF-8. Both messages are sent before the
  // next frame, so they arrive together in frame 2, in the order they were delivered.
  EXPECT_TRUE(push->Deliver("سرور"));
  EXPECT_TRUE(push->Deliver("news-server"));
  testing::RunFrames(engine, 3);
  ASSERT_THAT(a, SizeIs(3));
  EXPECT_EQ(a[1].value, "سرور");
  EXPECT_EQ(a[2].frame, 2u);
  ASSERT_THAT(ids, SizeIs(3));
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  // Messages 0 and 2 have the same sender, so an id made from the sender alone would fail here.
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(PushTest, AMessageWithABadSenderIsRefused) {
  auto push = Open();
  std::vector<Received> got;
  push->SubscribeMessageReceived(MessageInto(got));
  struct Case {
    std::string sender;
    // The exact end of the log line. The whole line is compared, so the refused sender's text must
    // not appear in it.
    const char* why;
  };
  // Byte 0x7f is valid UTF-8 but still a control character, while a lone 0xe9 opens a three-byte
  // sequence that never continues, so the two fail for different reasons.
  const Case cases[] = {
      {"", "it has no sender"},
      {"two\nlines", "its sender holds control characters"},
      {"tab\there", "its sender holds control characters"},
      {"del\x7f", "its sender holds control characters"},
      {"caf\xe9", "its sender is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    log.lines.clear();
    EXPECT_FALSE(push->Deliver(c.sender));
    EXPECT_THAT(log.lines, ElementsAre(std::string("PushMessaging: refused a message: ") + c.why));
  }
  // Refusal has to mean that nothing was queued, which only shows once later frames have run.
  testing::RunFrames(engine, 3);
  EXPECT_THAT(got, IsEmpty());
}

TEST_F(PushTest, WorkForAFrameAfterTheSandboxIsGoneIsDropped) {
  std::vector<Received> tokens;
  std::vector<Received> messages;
  {
    auto push = Open();
    push->SubscribeTokenReceived(TokenInto(tokens));
    push->SubscribeMessageReceived(MessageInto(messages));
    // Leaves a token and a message both waiting when the block ends and destroys the sandbox. The
    // engine and both vectors outlive it, so a late call would show up as an entry.
    push->Deliver("news-server");
  }
  testing::RunFrames(engine, 3);
  EXPECT_THAT(tokens, IsEmpty());
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(PushTest, AMessageHandlerThatEndsTheSandboxEndsTheDelivery) {
  std::vector<Received> before;
  std::vector<Received> after;
  auto push = Open();
  push->SubscribeMessageReceived(MessageInto(before));
  // `push` is captured by reference, so this destroys the sandbox in the middle of its own
  // delivery. The delivery must notice that before going on to the next handler and must not touch
  // the sandbox's members again.
  push->SubscribeMessageReceived([&](PushMessaging&, const PushMessage&) { push.reset(); });
  push->SubscribeMessageReceived(MessageInto(after));
  push->Deliver("news-server");
  testing::RunFrames(engine, 2);
  EXPECT_EQ(push, nullptr);
  // The handler subscribed earlier has already been called, which fixes the order of calls as the
  // order of subscription.
  EXPECT_THAT(before, SizeIs(1));
  EXPECT_THAT(after, IsEmpty()) << "nothing reaches handlers of a sandbox that is gone";
}

TEST_F(PushTest, ADamagedTokenFileIsKeptAsideAndANewTokenIssued) {
  // Looks like a token but is not one: it must not reach the log either.
  const std::string almost = "0123456789abcdef0123456789abcdeZ";
  // A well-formed token, so the cases that use it fail only for the other thing wrong with them.
  const std::string good = std::string(32, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    std::string why;
  };
  // Byte positions count from 1. The truncated text has 25 bytes up to the token's opening quote
  // and 32 after it, 57 in all, so the error is reported at 58, just past the end. In the last
  // case the token itself is valid and the extra member alone makes the file damaged.
  const Case cases[] = {
      {"garbage", "\x01\xff" + almost, "not valid JSON at byte 1"},
      {"truncated", R"({"version": 1, "token": ")" + almost, "not valid JSON at byte 58"},
      {"not an object", "[\"" + almost + "\"]", "not a JSON object"},
      {"no version", R"({"token": ")" + good + "\"}", "no version number"},
      {"version zero", R"({"version": 0, "token": ")" + good + "\"}", "unknown version 0"},
      {"not hex", R"({"version": 1, "token": ")" + almost + "\"}",
       "no token of 32 hexadecimal digits"},
      {"upper case", R"({"version": 1, "token": ")" + std::string(32, 'A') + "\"}",
       "no token of 32 hexadecimal digits"},
      {"too short", R"({"version": 1, "token": "abc"})", "no token of 32 hexadecimal digits"},
      {"a number", R"({"version": 1, "token": 12345})", "no token of 32 hexadecimal digits"},
      {"more besides", R"({"version": 1, "token": ")" + good + R"(", ")" + almost + "\": 1}",
       "it holds more than a version and a token"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder save;
    WriteFile(save / kFile, c.bytes);
    fs::permissions(save / kFile, fs::perms::owner_read | fs::perms::owner_write);
    log.lines.clear();
    std::string issued;
    {
      auto push = Open(save.path());
      const fs::path kept = save / (std::string(kFile) + ".damaged-1");
      // Checked before any frame has run, so the file is read, set aside and replaced while the
      // sandbox is being constructed.
      EXPECT_THAT(log.lines, ElementsAre("PushMessaging: " + (save / kFile).string() +
                                         " is damaged (" + c.why + "); kept it as " +
                                         kept.string() + " and issued a new registration token"));
      EXPECT_THAT(log.lines[0], Not(::testing::HasSubstr(almost)));
      EXPECT_EQ(ReadFile(kept), c.bytes);
      EXPECT_EQ(ModeOf(kept), 0600u) << "an old token stays the player's";
      EXPECT_TRUE(push->IsPersistent());
      issued = TokenOf(*push);
      EXPECT_THAT(issued, MatchesRegex("[0-9a-f]{32}"));
      EXPECT_EQ(ModeOf(save / kFile), 0600u);
    }
    // The second launch reads the replacement file without complaint: the same token comes back
    // and the log still holds only the first launch's line.
    EXPECT_EQ(TokenOf(*Open(save.path())), issued);
    EXPECT_THAT(log.lines, SizeIs(1));
  }
}

TEST_F(PushTest, AnUnreadableOrNewerFileIsLeftAndTheTokenLastsThisRun) {
  {
    SCOPED_TRACE("newer");
    // Holds something shaped like a token under a key that version 1 does not have; it must be
    // neither used nor overwritten.
    const std::string newer = R"({"version": 2, "tokens": ["0123456789abcdef0123456789abcdef"]})";
    WriteFile(folder / kFile, newer);
    auto push = Open();
    EXPECT_THAT(log.lines, ElementsAre("PushMessaging: " + (folder / kFile).string() +
                                       " was written by a newer version of the game (version "
                                       "2); left it as it is and using a new registration token "
                                       "for this run only"));
    EXPECT_FALSE(push->IsPersistent());
    const std::string token = TokenOf(*push);
    EXPECT_THAT(token, MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(token, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(ReadFile(folder / kFile), newer);
    // No .damaged-1 copy: a newer file is not treated as damage, so that a newer game can still
    // read it.
    EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));
    ExpectKeptSecret(token);
  }
  {
    SCOPED_TRACE("a folder in its place");
    TempFolder save;
    // A folder can be moved aside just like a damaged file, which frees the name, so this token is
    // saved and persistent.
    fs::create_directory(save / kFile);
    log.lines.clear();
    auto push = Open(save.path());
    const fs::path kept = save / (std::string(kFile) + ".damaged-1");
    EXPECT_THAT(log.lines, ElementsAre("PushMessaging: " + (save / kFile).string() +
                                       " could not be read (it is not a regular file); kept it "
                                       "as " +
                                       kept.string() + " and issued a new registration token"));
    EXPECT_TRUE(fs::is_directory(kept));
    EXPECT_TRUE(push->IsPersistent());
  }
  {
    SCOPED_TRACE("a save folder that cannot be made");
    // A plain file stands where the save folder should be, so neither the folder nor a token file
    // inside it can be created.
    const fs::path blocked = folder / "save";
    WriteFile(blocked, "in the way");
    log.lines.clear();
    auto push = Open(blocked);
    EXPECT_FALSE(push->IsPersistent());
    ASSERT_THAT(log.lines, SizeIs(1));
    // The text between the parentheses comes from the failure itself, so only the beginning and
    // end of the line are fixed.
    EXPECT_THAT(log.lines[0], ::testing::StartsWith("PushMessaging: could not save " +
                                                    (blocked / kFile).string() + " ("));
    EXPECT_THAT(log.lines[0],
                ::testing::EndsWith("); the registration token lasts for this run only"));
    ExpectKeptSecret(TokenOf(*push));
  }
}

TEST_F(PushTest, TheEngineMakesASandboxInMemory) {
  // Casting the pointer gives null if the engine made some other kind of service, where casting
  // the reference would throw; the ASSERT then stops the test before `made` is used.
  auto* made = dynamic_cast<SandboxPushMessaging*>(&engine.Service<PushMessaging>());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->filePath().empty());
  EXPECT_THAT(TokenOf(*made), MatchesRegex("[0-9a-f]{32}"));
  EXPECT_THAT(Names(folder.path()), IsEmpty());
}

}  // namespace
}  // namespace scopeline
