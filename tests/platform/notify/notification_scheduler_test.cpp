// The notification scheduler's stand-in: a notification's life from sent to shown to cleared,
// its status, what it refuses, and its own file kept across restarts of the game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/notify/sandbox_notification_scheduler.h"
#include "support/notify_test_util.h"

namespace scopeline {
namespace {
namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kTicksPerHour;
using testing::LogCapture;
using testing::Names;
using testing::ReadFile;
using testing::RunFrames;
using ::testing::SizeIs;
using testing::TempFolder;
using testing::WriteFile;

// Drives a SandboxNotificationScheduler through its public calls with a clock the tests set by
// hand, and checks four things against each other: the status and lists it returns, what it tells
// its observer, what it logs, and the bytes of its JSON file. Sending only schedules; showing
// happens when an engine frame runs after the due time, so the tests advance the clock and then
// run a frame. Restarts are played by destroying one sandbox and opening another on the same
// folder. A channel has to be registered before a notification can be sent on it.
constexpr std::string_view kFile = SandboxNotificationScheduler::kFileName;
constexpr int64_t kTicksPerSecond = LocalDateTime::kTicksPerSecond;

// Writes down what the sandbox reports.
class Reports : public NotificationObserver {
 public:
  // Flattens a report into one line, such as 1 "Title" "Text" followed by the fire time, so a
  // single string comparison covers the identifier, both texts and the time.
  void OnNotificationSent(int32_t id, const Notification& n) override {
    sent.push_back(std::to_string(id) + " \"" + n.title + "\" \"" + n.text + "\" " +
                   n.fireTime.ToString());
  }
  void OnNotificationDelivered(int32_t id, const Notification&) override {
    delivered.push_back(id);
  }
  std::vector<std::string> sent;
  std::vector<int32_t> delivered;
};

// Shared ground for the scheduler tests: a temporary folder, an engine, and recorders for the log
// and the reports. It opens no sandbox itself; each test does, because many must prepare or damage
// the file first.
class SchedulerTest : public ::testing::Test {
 protected:
  // The log is attached before any sandbox exists, so complaints made while a sandbox is still
  // loading its file are captured too.
  SchedulerTest() { engine.AddObserver(&log); }

  // A new sandbox on `saveFolder` (the test's folder unless told), reporting to `reports`.
  std::unique_ptr<SandboxNotificationScheduler> Open(std::optional<fs::path> saveFolder = {}) {
    // An argument left out means the test's folder, while Open({fs::path()}) passes an optional
    // that does hold a value, the empty path. value_or therefore hands the empty path on, which
    // asks for a sandbox kept in memory only.
    auto sandbox =
        std::make_unique<SandboxNotificationScheduler>(engine, saveFolder.value_or(folder.path()));
    // The observer is set once construction is over, so `reports` can hold only what happens after
    // loading. Successive sandboxes in one test share the same `reports`, hence the clearing
    // between restarts.
    sandbox->SetObserver(&reports);
    return sandbox;
  }
  static NotificationChannel Channel(std::string id = "reminders") {
    NotificationChannel c;
    c.id = std::move(id);
    c.name = "Reminders";
    c.description = "Come back";
    return c;
  }
  // A notification due `seconds` after the device clock's now.
  Notification Due(double seconds, std::string title = "Title") const {
    Notification n;
    n.title = std::move(title);
    n.text = "Text";
    // The time is fixed when Due is called and does not follow the clock afterwards. With 0
    // seconds the notification is due at once and is shown by the next frame.
    n.fireTime = LocalDateTime::FromTicks(engine.clock().NowTicks() +
                                          static_cast<int64_t>(seconds * kTicksPerSecond));
    return n;
  }
  // Moves the clock on by `seconds` and runs one frame.
  void Pass(double seconds) {
    // The clock must move before the frame, since the frame is what compares due times with now.
    // In the other order the notification would wait for one frame more.
    engine.clock().Advance(seconds);
    engine.Frame();
  }
  // Keeps the scheduler's own listing order, so comparisons with ElementsAre check the order as
  // well as the set.
  static std::vector<int32_t> Ids(const SandboxNotificationScheduler& s) {
    std::vector<int32_t> ids;
    for (const NotificationRecord& r : s.Notifications())
      ids.push_back(r.id);
    return ids;
  }

  // Members are destroyed in reverse order, so the engine goes first and the log it was given as
  // an observer outlives it. Moving `engine` above `log` would leave it holding a pointer to a
  // destroyed object.
  TempFolder folder;
  LogCapture log;
  Reports reports;
  Engine engine{testing::ConfigAtStart()};
};

TEST_F(SchedulerTest, ANotificationWaitsForItsTimeIsShownOnceThenCleared) {
  auto s = Open();
  s->RegisterNotificationChannel(Channel());
  const Notification note = Due(10.0);
  const int32_t id = s->SendNotification(note, "reminders");
  // Valid identifiers start at 1, because SendNotification returns 0 for a refusal.
  ASSERT_GE(id, 1);
  EXPECT_THAT(reports.sent,
              ElementsAre(std::to_string(id) + " \"Title\" \"Text\" " + note.fireTime.ToString()));
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kScheduled);

  Pass(9.9);  // 9.9 s and a frame: not yet
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kScheduled);
  // 9.9 s and then 0.2 s make 10.1 s, past the 10 s due time, but no frame has run yet.
  engine.clock().Advance(0.2);
  // Its time has come, but it is shown in the frame step, not in the middle of the game's calls.
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kScheduled);
  engine.Frame();
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kDelivered);
  // Many more frames with the time already past: a delivered notification must not be reported a
  // second time.
  RunFrames(engine, 120);
  EXPECT_THAT(reports.delivered, ElementsAre(id));

  const auto listed = s->Notifications();
  ASSERT_THAT(listed, SizeIs(1));
  EXPECT_EQ(listed[0].id, id);
  EXPECT_EQ(listed[0].state, NotificationState::kDelivered);
  EXPECT_EQ(NotificationStateName(listed[0].state), "delivered");
  EXPECT_EQ(listed[0].channelId, "reminders");
  // Without a repeat interval, being shown leaves the notification as it was sent, fire time
  // included.
  EXPECT_EQ(listed[0].notification, note);

  // Clearing the shown ones leaves those still waiting.
  const int32_t later = s->SendNotification(Due(3600.0, "Later"), "reminders");
  EXPECT_GT(later, id);
  s->CancelAllDisplayedNotifications();
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kUnknown);
  EXPECT_EQ(s->CheckScheduledNotificationStatus(later), NotificationStatus::kScheduled);
  // The shown one has been cleared, so the waiting one has moved up to index 0.
  EXPECT_EQ(NotificationStateName(s->Notifications().at(0).state), "scheduled");

  s->CancelAllNotifications();
  EXPECT_EQ(s->CheckScheduledNotificationStatus(later), NotificationStatus::kUnknown);
  EXPECT_THAT(s->Notifications(), IsEmpty());
  // Two hours go well beyond the cancelled one's 3600 s, so it would show up here if cancelling
  // had only hidden it from the list.
  Pass(7200.0);
  EXPECT_THAT(reports.delivered, ElementsAre(id)) << "a cancelled one is never shown";
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(SchedulerTest, StatusOfUnknownIdsAndOfASchedulerThatCannotTell) {
  auto s = Open({fs::path()});
  s->RegisterNotificationChannel(Channel());
  const int32_t id = s->SendNotification(Due(60.0), "reminders");
  // Zero, a negative number, the next identifier not yet given and the largest int are all
  // answered as unknown, without a log line being needed to explain them.
  for (const int32_t unknown : {0, -1, id + 1, std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(s->CheckScheduledNotificationStatus(unknown), NotificationStatus::kUnknown)
        << unknown;
  }
  EXPECT_TRUE(s->statusAvailable());
  s->SetStatusAvailable(false);
  // Identifier 0 was never given, yet the answer is kUnavailable rather than kUnknown: when status
  // cannot be told, it does not matter whether the identifier exists.
  for (const int32_t any : {id, 0}) {
    EXPECT_EQ(s->CheckScheduledNotificationStatus(any), NotificationStatus::kUnavailable);
  }
  // Only the answer is missing: the notification is still shown at its time.
  Pass(61.0);
  EXPECT_THAT(reports.delivered, ElementsAre(id));
  s->SetStatusAvailable(true);
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kDelivered);
}

TEST_F(SchedulerTest, RegisteringAChannelAgainIsHarmless) {
  auto s = Open();
  s->RegisterNotificationChannel(Channel());
  const int32_t id = s->SendNotification(Due(60.0), "reminders");
  // Taken after the send, so the comparison below covers the waiting notification as well as the
  // channel.
  const std::string saved = ReadFile(folder / kFile);

  s->RegisterNotificationChannel(Channel());
  EXPECT_THAT(s->Channels(), ElementsAre(Channel()));
  EXPECT_EQ(ReadFile(folder / kFile), saved) << "the same channel again changes nothing";

  NotificationChannel renamed = Channel();
  renamed.name = "Daily reminders";
  renamed.importance = NotificationImportance::kHigh;
  s->RegisterNotificationChannel(renamed);
  EXPECT_THAT(s->Channels(), ElementsAre(renamed));
  // Replacing a channel's settings under the same identifier must not drop or reset the
  // notifications already waiting on it.
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kScheduled);

  s->RegisterNotificationChannel(Channel("news"));
  // "news" is listed before "reminders" although it was registered later, so the list does not
  // follow the order of registration.
  EXPECT_THAT(s->Channels(), ElementsAre(Channel("news"), renamed));
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(SchedulerTest, RefusedNotificationsAreLoggedAndLoseNothing) {
  auto s = Open();
  s->RegisterNotificationChannel(Channel());
  const int32_t kept = s->SendNotification(Due(60.0, "Kept"), "reminders");
  const auto before = s->Notifications();
  const std::string saved = ReadFile(folder / kFile);

  // One refusal: `spoil` breaks a single thing in an otherwise valid notification, and `why` is
  // the exact end of the log line expected for it.
  struct Case {
    const char* name;
    std::string channel;
    std::function<void(Notification&)> spoil;
    std::string why;
  };
  const std::string fireProblem = " is not a date and time from year 1 to 9999";
  // Fire times are given as year, month, day, hour, minute, second and ticks within the second.
  // The negative subsecond case is logged as an ordinary-looking 2025-01-01T00:00:00, because the
  // text stops at whole seconds. The repeat limit in the messages, 3155378975999999999, is the
  // same number as kLatestFireTicks.
  const Case cases[] = {
      {"unknown channel", "news", [](Notification&) {},
       "no channel of that identifier is registered"},
      {"no channel", "", [](Notification&) {}, "no channel of that identifier is registered"},
      {"30 February", "reminders", [](Notification& n) { n.fireTime = {2025, 2, 30, 12, 0, 0, 0}; },
       "fire time 2025-02-30T12:00:00" + fireProblem},
      {"hour 24", "reminders", [](Notification& n) { n.fireTime = {2025, 1, 1, 24, 0, 0, 0}; },
       "fire time 2025-01-01T24:00:00" + fireProblem},
      {"year 10000", "reminders", [](Notification& n) { n.fireTime = {10000, 1, 1, 0, 0, 0, 0}; },
       "fire time 10000-01-01T00:00:00" + fireProblem},
      {"year 0", "reminders", [](Notification& n) { n.fireTime = {0, 12, 31, 0, 0, 0, 0}; },
       "fire time 0000-12-31T00:00:00" + fireProblem},
      {"negative subsecond", "reminders",
       [](Notification& n) { n.fireTime = {2025, 1, 1, 0, 0, 0, -1}; },
       "fire time 2025-01-01T00:00:00" + fireProblem},
      {"zero repeat", "reminders", [](Notification& n) { n.repeatIntervalTicks = 0; },
       "a repeat interval must be positive and at most 3155378975999999999 ticks"},
      {"negative repeat", "reminders",
       [](Notification& n) { n.repeatIntervalTicks = -kTicksPerHour; },
       "a repeat interval must be positive and at most 3155378975999999999 ticks"},
      {"negative badge", "reminders", [](Notification& n) { n.number = -1; },
       "the badge number cannot be negative"},
      {"title not UTF-8", "reminders", [](Notification& n) { n.title = "caf\xe9"; },
       "its texts must be UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both recorders are emptied for each case, so an exact match shows that this refusal wrote
    // one line and sent no report.
    log.lines.clear();
    reports.sent.clear();
    Notification n = Due(30.0);
    c.spoil(n);
    EXPECT_EQ(s->SendNotification(n, c.channel), 0);
    EXPECT_THAT(log.lines, ElementsAre("Notifications: refused a notification on channel '" +
                                       c.channel + "': " + c.why));
    EXPECT_THAT(reports.sent, IsEmpty());
    EXPECT_EQ(Ids(*s), std::vector<int32_t>{kept});
    // Comparing the bytes catches a refusal that still rewrites the file with, say, a raised next
    // identifier.
    EXPECT_EQ(ReadFile(folder / kFile), saved);
  }
  // No identifier was used up by a refusal.
  EXPECT_EQ(s->SendNotification(Due(30.0), "reminders"), kept + 1);
  EXPECT_EQ(s->Notifications().front().notification, before.front().notification);
}

TEST_F(SchedulerTest, RefusedChannelsAreLoggedAndChangeNothing) {
  auto s = Open();
  s->RegisterNotificationChannel(Channel());
  struct Case {
    const char* name;
    std::function<void(NotificationChannel&)> spoil;
    // The identifier as the log shows it, which can differ from the real one: "a\nb\xff" appears
    // as "a?b?", so a line break or a broken byte cannot split or garble the log line.
    std::string shownId;
    std::string why;
  };
  // The enum values are made by casts because the accepted numbers have gaps and ends: importance
  // takes 0, 2, 3 and 4, so 1 falls in the gap and 5 beyond the end.
  const Case cases[] = {
      {"no identifier", [](NotificationChannel& c) { c.id.clear(); }, "",
       "a channel needs an identifier"},
      {"importance 1",
       [](NotificationChannel& c) { c.importance = static_cast<NotificationImportance>(1); },
       "reminders", "importance 1 is not one of 0, 2, 3, 4"},
      {"importance 5",
       [](NotificationChannel& c) { c.importance = static_cast<NotificationImportance>(5); },
       "reminders", "importance 5 is not one of 0, 2, 3, 4"},
      {"visibility 2",
       [](NotificationChannel& c) {
         c.lockScreenVisibility = static_cast<LockScreenVisibility>(2);
       },
       "reminders", "lock-screen visibility 2 is not one of -1, 0, 1"},
      {"negative vibration",
       [](NotificationChannel& c) {
         c.vibrationPattern = {100, -5};
       },
       "reminders", "a vibration pattern holds no negative times"},
      {"name not UTF-8", [](NotificationChannel& c) { c.name = "\xff"; }, "reminders",
       "its identifier, name and description must be UTF-8 text"},
      {"id with a line break", [](NotificationChannel& c) { c.id = "a\nb\xff"; }, "a?b?",
       "its identifier, name and description must be UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    NotificationChannel bad = Channel();
    c.spoil(bad);
    // Registering returns nothing, so a refusal shows only in the log and in the unchanged channel
    // list.
    s->RegisterNotificationChannel(bad);
    EXPECT_THAT(log.lines,
                ElementsAre("Notifications: refused channel '" + c.shownId + "': " + c.why));
    // Most cases reuse the identifier "reminders", so this also proves that a refused channel does
    // not overwrite the good one registered under that name.
    EXPECT_THAT(s->Channels(), ElementsAre(Channel()));
  }
}

TEST_F(SchedulerTest, ARepeatingNotificationIsShownAtEachTimeAndStaysScheduled) {
  auto s = Open();
  s->RegisterNotificationChannel(Channel());
  // Read before Due, with no clock movement between them, so the first fire time is exactly start
  // + 60 s and later ones can be computed from `start`.
  const int64_t start = engine.clock().NowTicks();
  Notification n = Due(60.0);
  n.repeatIntervalTicks = 60 * kTicksPerSecond;
  const int32_t id = s->SendNotification(n, "reminders");

  Pass(60.0);
  EXPECT_THAT(reports.delivered, ElementsAre(id));
  // A repeating notification goes back to scheduled after it is shown, with its fire time moved on
  // by the interval: 60 + 60 = 120 s after the start.
  EXPECT_EQ(s->CheckScheduledNotificationStatus(id), NotificationStatus::kScheduled);
  EXPECT_EQ(s->Notifications().at(0).notification.fireTime.ToTicks(),
            start + 120 * kTicksPerSecond);
  // Five minutes away: the showings missed are shown once, and the next is still ahead.
  Pass(300.0);
  // The clock is now about 360 s after the start, so the showings at 120, 180, 240, 300 and 360 s
  // have all come due. They add one report, not five, and the next time becomes 420 s, the first
  // still ahead.
  EXPECT_THAT(reports.delivered, ElementsAre(id, id));
  EXPECT_EQ(s->Notifications().at(0).notification.fireTime.ToTicks(),
            start + 420 * kTicksPerSecond);

  // One whose next time would lie past the calendar's end is shown a last time and stays shown.
  engine.clock().Set({9999, 12, 31, 23, 0, 0, 0});
  Notification last = Due(0.0);
  // Two hours after 23:00 on the last day of year 9999 falls outside the calendar, so no next fire
  // time can be written for it.
  last.repeatIntervalTicks = 2 * kTicksPerHour;
  const int32_t lastId = s->SendNotification(last, "reminders");
  engine.Frame();
  EXPECT_EQ(s->CheckScheduledNotificationStatus(lastId), NotificationStatus::kDelivered);
}

TEST_F(SchedulerTest, ASandboxInMemoryWritesNothing) {
  // The empty path selects the in-memory sandbox; leaving the argument out would open one on the
  // test's folder instead.
  auto s = Open({fs::path()});
  EXPECT_TRUE(s->filePath().empty());
  EXPECT_FALSE(s->IsPersistent());
  s->RegisterNotificationChannel(Channel());
  s->SendNotification(Due(0.0), "reminders");
  engine.Frame();
  s->CancelAllDisplayedNotifications();
  // Registering, sending, showing and clearing are all changes that a persistent sandbox would
  // save, so an empty folder after them shows that none reached the disk.
  EXPECT_THAT(Names(folder.path()), IsEmpty());

  // The scheduler the engine makes when nobody provided one is such a sandbox.
  auto* made =
      dynamic_cast<SandboxNotificationScheduler*>(&engine.Service<NotificationScheduler>());
  // The cast gives null if the engine's default service is of another type, and the assertion must
  // stop the test before the pointer is used.
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->filePath().empty());
}

// ---- the file across restarts ----

TEST_F(SchedulerTest, AReminderSurvivesARestartAndIsShownOnce) {
  const int64_t start = engine.clock().NowTicks();
  std::vector<NotificationRecord> before;
  {
    auto first = Open();
    EXPECT_TRUE(first->IsPersistent());
    EXPECT_EQ(first->filePath(), folder / kFile);
    first->RegisterNotificationChannel(Channel());
    first->SendNotification(Due(3600.0, "In an hour"), "reminders");
    first->SendNotification(Due(10.0, "Soon"), "reminders");
    Pass(11.0);
    // The second one sent has identifier 2 but is due first, at 10 s; identifier 1 still waits for
    // its hour.
    EXPECT_THAT(reports.delivered, ElementsAre(2));
    before = first->Notifications();
  }
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile))) << "no scratch file left";
  // With exceptions turned off, a parse failure comes back as a discarded value, which the next
  // line checks before any member is read.
  const auto doc = nlohmann::json::parse(ReadFile(folder / kFile), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  EXPECT_EQ(doc["version"], 1);
  // Identifiers 1 and 2 have been given, so the file stores 3, the next to give, rather than the
  // highest one used.
  EXPECT_EQ(doc["nextId"], 3);
  EXPECT_EQ(doc["notifications"][0]["state"], "scheduled");
  // The file holds the due time as absolute ticks, not as time remaining, which is why time spent
  // with the game closed still counts.
  EXPECT_EQ(doc["notifications"][0]["fireTicks"], start + 3600 * kTicksPerSecond);
  EXPECT_EQ(doc["notifications"][1]["state"], "delivered");

  // The game is away for two hours: the reminder's time passes while nothing runs.
  engine.clock().Advance(7200.0);
  reports.delivered.clear();
  {
    auto second = Open();
    EXPECT_THAT(second->Channels(), ElementsAre(Channel()));
    // Read before any frame runs: loading alone must not show the overdue reminder, so its state
    // is still the one saved.
    const auto after = second->Notifications();
    ASSERT_THAT(after, SizeIs(2));
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].id, before[i].id);
      EXPECT_EQ(after[i].state, before[i].state);
      EXPECT_EQ(after[i].channelId, before[i].channelId);
      EXPECT_EQ(after[i].notification, before[i].notification);
    }
    engine.Frame();
    RunFrames(engine, 10);
    EXPECT_THAT(reports.delivered, ElementsAre(1)) << "the one shown before is not shown again";
  }
  reports.delivered.clear();
  {
    auto third = Open();
    RunFrames(engine, 10);
    // The delivered state set by the second run was saved too, otherwise the reminder would be
    // shown again at every start.
    EXPECT_THAT(reports.delivered, IsEmpty());
    EXPECT_EQ(third->CheckScheduledNotificationStatus(1), NotificationStatus::kDelivered);
    // Identifiers go on from the last run's, even once every notification is gone.
    third->CancelAllNotifications();
  }
  auto fourth = Open();
  EXPECT_THAT(fourth->Notifications(), IsEmpty());
  // All notifications are gone, so 3 can only come from the saved next identifier, not from
  // counting what is listed.
  EXPECT_EQ(fourth->SendNotification(Due(60.0), "reminders"), 3);
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(SchedulerTest, AMissingFolderIsMadeAtTheFirstChange) {
  const fs::path nested = folder / "deeper" / "still";
  {
    // Two levels are missing, "deeper" and "still", so the parent folders have to be made as well.
    auto s = Open(nested);
    s->RegisterNotificationChannel(Channel());
  }
  auto again = Open(nested);
  EXPECT_THAT(again->Channels(), ElementsAre(Channel()));
}

TEST_F(SchedulerTest, ASaveThatFailsIsLoggedOnceAndTriedAgain) {
  // A file where the save folder should be: nothing can be written inside it.
  const fs::path blocked = folder / "save";
  WriteFile(blocked, "in the way");
  auto s = Open(blocked);
  s->RegisterNotificationChannel(Channel());
  s->SendNotification(Due(60.0), "reminders");
  s->SendNotification(Due(90.0), "reminders");
  // Three changes, one registration and two sends, each meet the blocked folder, yet only the
  // first failure is logged.
  ASSERT_THAT(log.lines, SizeIs(1));
  // The text in the brackets is left unchecked here; only the fixed beginning and end of the line
  // are compared.
  EXPECT_THAT(log.lines[0], ::testing::StartsWith("Notifications: could not save " +
                                                  (blocked / kFile).string() + " ("));
  EXPECT_THAT(log.lines[0],
              ::testing::EndsWith("); keeping the notifications in memory and trying again at the "
                                  "next change"));
  EXPECT_THAT(Ids(*s), ElementsAre(1, 2));

  fs::remove(blocked);
  // This change makes the save succeed, and it writes the whole state, so notifications 1 and 2
  // from the failed saves reach the file along with 3.
  s->SendNotification(Due(120.0), "reminders");
  EXPECT_THAT(log.lines, SizeIs(1));
  s.reset();
  EXPECT_THAT(Ids(*Open(blocked)), ElementsAre(1, 2, 3)) << "what was kept in memory is saved";
}

TEST_F(SchedulerTest, ADamagedFileIsKeptAsideAndTheSandboxStartsEmpty) {
  // A good file to spoil, as a sandbox writes it.
  nlohmann::json good;
  {
    TempFolder scratch;
    auto s = Open(scratch.path());
    s->RegisterNotificationChannel(Channel());
    // The repeat interval matters for the cases below: the good file then holds one channel and
    // one repeating notification, numbered 1, ready to be spoilt member by member.
    Notification n = Due(60.0);
    n.repeatIntervalTicks = kTicksPerHour;
    s->SendNotification(n, "reminders");
    good = nlohmann::json::parse(ReadFile(scratch / kFile));
  }
  using Json = nlohmann::json;
  // Works on a copy of the good document, so each case has its own single fault and the cases do
  // not affect one another.
  auto spoilt = [&](const std::function<void(Json&)>& spoil) {
    Json doc = good;
    spoil(doc);
    return doc.dump();
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string why;
  };
  // Byte positions count from 1: a file cut to 40 bytes fails at byte 41. The garbage string is
  // given its length, 19, because it contains a zero byte that would otherwise end it. In the
  // 100000-deep case the prefix is 35 bytes and the outer object takes one of the 64 levels, so
  // the error is at byte 35 + 63 = 98. The last case has 60 lists inside that object, 61 levels,
  // so it passes the depth limit and is refused for its type.
  const Case cases[] = {
      {"garbage", std::string("\x01\x7f\xff garbage \0 bytes", 19), "not valid JSON at byte 1"},
      {"empty", "", "not valid JSON at byte 1"},
      {"truncated", good.dump().substr(0, 40), "not valid JSON at byte 41"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"no version", spoilt([](Json& d) { d.erase("version"); }), "no version number"},
      {"version zero", spoilt([](Json& d) { d["version"] = 0; }), "unknown version 0"},
      {"unknown member", spoilt([](Json& d) { d["extra"] = 1; }),
       "the file has an unknown member \"extra\""},
      {"no next id", spoilt([](Json& d) { d.erase("nextId"); }), "the file has no \"nextId\""},
      {"next id zero", spoilt([](Json& d) { d["nextId"] = 0; }), "nextId has the value 0"},
      {"channels not a list", spoilt([](Json& d) { d["channels"] = Json::object(); }),
       "channels has the value {}"},
      {"channel importance 1", spoilt([](Json& d) { d["channels"][0]["importance"] = 1; }),
       "channels[0]: importance 1 is not one of 0, 2, 3, 4"},
      {"channel twice", spoilt([](Json& d) { d["channels"].push_back(d["channels"][0]); }),
       "channel 'reminders' is listed twice"},
      {"channel flag as text", spoilt([](Json& d) { d["channels"][0]["enableLights"] = "no"; }),
       "channels[0].enableLights has the value \"no\""},
      {"unknown state", spoilt([](Json& d) { d["notifications"][0]["state"] = "shown"; }),
       "notifications[0].state has the value \"shown\""},
      {"id not below next id", spoilt([](Json& d) { d["nextId"] = 1; }),
       "notification 1 is not below nextId 1"},
      {"id twice", spoilt([](Json& d) {
         // Both copies carry identifier 1, which is below 5, so the repetition is all that is left
         // to complain about.
         d["nextId"] = 5;
         d["notifications"].push_back(d["notifications"][0]);
       }),
       "notification 1 is listed twice"},
      {"unknown channel", spoilt([](Json& d) { d["notifications"][0]["channel"] = "news"; }),
       "notification 1 is on the unknown channel 'news'"},
      {"fire time before year 1", spoilt([](Json& d) { d["notifications"][0]["fireTicks"] = -1; }),
       "notifications[0].fireTicks has the value -1"},
      {"fire time after year 9999",
       spoilt([](Json& d) { d["notifications"][0]["fireTicks"] = kLatestFireTicks + 1; }),
       "notifications[0].fireTicks has the value 3155378976000000000"},
      {"zero repeat", spoilt([](Json& d) { d["notifications"][0]["repeatIntervalTicks"] = 0; }),
       "notifications[0].repeatIntervalTicks has the value 0"},
      {"title missing", spoilt([](Json& d) { d["notifications"][0].erase("title"); }),
       "notifications[0] has no \"title\""},
      {"notification not an object", spoilt([](Json& d) { d["notifications"][0] = 7; }),
       "notifications[0] is not an object"},
      // Nesting that would overflow the stack of anything that walks it, and a value far too
      // long for a log line: each is named by a short excerpt.
      {"nested 100000 deep",
       R"({"version":1,"nextId":1,"channels":)" + std::string(100000, '[') +
           std::string(100000, ']') + R"(,"notifications":[]})",
       "values nest deeper than 64 levels at byte " +
           std::to_string(std::string_view(R"({"version":1,"nextId":1,"channels":)").size() + 63)},
      {"a value of 3 MB",
       spoilt([](Json& d) { d["notifications"][0]["fireTicks"] = std::string(3 << 20, 'x'); }),
       "notifications[0].fireTicks has the value \"" + std::string(40, 'x') + "...\""},
      {"a deep value of the wrong type",
       R"({"version":1,"nextId":1,"channels":)" + std::string(60, '[') + std::string(60, ']') +
           R"(,"notifications":[]})",
       "channels[0] is not an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the kept copy's name at ".damaged-1"; in a shared folder
    // the number would climb.
    TempFolder save;
    WriteFile(save / kFile, c.bytes);
    log.lines.clear();
    {
      auto s = Open(save.path());
      const fs::path kept = save / (std::string(kFile) + ".damaged-1");
      EXPECT_THAT(log.lines, ElementsAre("Notifications: " + (save / kFile).string() +
                                         " is damaged (" + c.why + "); kept it as " +
                                         kept.string() + " and started with no notifications"));
      EXPECT_EQ(ReadFile(kept), c.bytes);
      // The damaged file is moved rather than copied, and no new one is written until the first
      // change.
      EXPECT_FALSE(fs::exists(save / kFile));
      EXPECT_THAT(s->Notifications(), IsEmpty());
      EXPECT_THAT(s->Channels(), IsEmpty());
      // It goes on with a fresh file of its own beside the kept one.
      EXPECT_TRUE(s->IsPersistent());
      s->RegisterNotificationChannel(Channel());
      // Numbering starts again at 1, since nothing is taken over from the damaged file, not even a
      // next identifier that could still be read.
      EXPECT_EQ(s->SendNotification(Due(60.0), "reminders"), 1);
      EXPECT_EQ(ReadFile(kept), c.bytes);
    }
    EXPECT_THAT(Ids(*Open(save.path())), ElementsAre(1));
    // Still the one line from the first opening: the fresh file loads without complaint.
    EXPECT_THAT(log.lines, SizeIs(1));
  }
}

// Once every identifier has been given, the lowest one no longer held is given again: reminders
// never stop for good.
TEST_F(SchedulerTest, IdentifiersGoOnAfterTheLargestInt) {
  {
    auto s = Open();
    // Registering is enough to make the file, and it leaves in it the channel that the sends below
    // need.
    s->RegisterNotificationChannel(Channel());
  }
  nlohmann::json doc = nlohmann::json::parse(ReadFile(folder / kFile));
  // The largest int32_t, so the very next send uses up the last new identifier without having to
  // send two thousand million of them.
  doc["nextId"] = 2147483647;
  WriteFile(folder / kFile, doc.dump());
  auto s = Open();
  const int32_t last = s->SendNotification(Due(60.0, "Last"), "reminders");
  EXPECT_EQ(last, 2147483647);
  const int32_t reused = s->SendNotification(Due(60.0, "Again"), "reminders");
  // Adding 1 to 2147483647 would overflow, so the search starts over from the lowest identifier
  // not held, which is 1.
  EXPECT_EQ(reused, 1);
  EXPECT_EQ(s->CheckScheduledNotificationStatus(reused), NotificationStatus::kScheduled);
  // Identifiers 1 and 2147483647 are both held now, so the lowest free one is 2. After everything
  // is cancelled, 1 is free again.
  EXPECT_EQ(s->SendNotification(Due(60.0, "Third"), "reminders"), 2);
  s->CancelAllNotifications();
  EXPECT_EQ(s->SendNotification(Due(60.0, "After"), "reminders"), 1);
  EXPECT_THAT(log.lines, IsEmpty());
  // The file keeps what it held across a restart.
  EXPECT_THAT(Ids(*Open()), ElementsAre(1));
}

TEST_F(SchedulerTest, KeptCopiesNeverOverwriteEarlierOnes) {
  const std::string kept = std::string(kFile) + ".damaged-";
  WriteFile(folder / (kept + "1"), "kept by hand");
  for (const char* damage : {"first damage", "second damage"}) {
    WriteFile(folder / kFile, damage);
    // The returned sandbox is dropped at once; opening it is what moves the damaged file aside,
    // with no frame or change needed.
    Open();
  }
  EXPECT_EQ(ReadFile(folder / (kept + "1")), "kept by hand");
  // The number taken by hand is skipped: the first damage goes to 2 and the second to 3, so the
  // kept copies stay in order of age.
  EXPECT_EQ(ReadFile(folder / (kept + "2")), "first damage");
  EXPECT_EQ(ReadFile(folder / (kept + "3")), "second damage");
  EXPECT_THAT(log.With("kept it as"), SizeIs(2));
}

TEST_F(SchedulerTest, AnUnreadableFileIsKeptAsideToo) {
  // A folder bearing the file's name cannot be read as a file, yet it can be renamed, and what is
  // inside moves with it.
  fs::create_directory(folder / kFile);
  WriteFile(folder / kFile / "inside", "left alone");
  auto s = Open();
  const fs::path kept = folder / (std::string(kFile) + ".damaged-1");
  EXPECT_THAT(log.lines, ElementsAre("Notifications: " + (folder / kFile).string() +
                                     " could not be read (it is not a regular file); kept it as " +
                                     kept.string() + " and started with no notifications"));
  EXPECT_EQ(ReadFile(kept / "inside"), "left alone");
  // With the folder out of the way the name is free, so this first change can write an ordinary
  // file there.
  s->RegisterNotificationChannel(Channel());
  EXPECT_TRUE(fs::is_regular_file(folder / kFile));
}

TEST_F(SchedulerTest, AFileFromANewerVersionIsLeftAsItIs) {
  // Version 2 with an unfamiliar layout: the version has to be judged before the members, or the
  // file would be taken for a damaged one and moved aside.
  const std::string newer = R"({"version": 2, "notifications": {"1": {"when": "soon"}}})";
  WriteFile(folder / kFile, newer);
  auto s = Open();
  EXPECT_THAT(log.lines, ElementsAre("Notifications: " + (folder / kFile).string() +
                                     " was written by a newer version of the game (version 2); "
                                     "left it as it is and keeping this run's notifications in "
                                     "memory only"));
  // Saving stays off for this run, because a save would replace the newer version's file with the
  // older layout.
  EXPECT_FALSE(s->IsPersistent());
  s->RegisterNotificationChannel(Channel());
  EXPECT_EQ(s->SendNotification(Due(0.0), "reminders"), 1);
  engine.Frame();
  EXPECT_THAT(reports.delivered, ElementsAre(1));
  EXPECT_EQ(ReadFile(folder / kFile), newer);
  // Neither a ".damaged-" copy nor a scratch file appears beside it.
  EXPECT_THAT(Names(folder.path()), ElementsAre(std::string(kFile)));
}

TEST(LatestFireTime, IsTheLastTickOfYear9999) {
  // The last subsecond tick is 9,999,999, as a second has 10,000,000. One tick later is
  // 3155378976000000000, the value refused above as a fire time after year 9999.
  EXPECT_EQ(kLatestFireTicks, LocalDateTime({9999, 12, 31, 23, 59, 59, 9'999'999}).ToTicks());
}

}  // namespace
}  // namespace scopeline
