// The daily reminder: one pending reminder after each start, due NotificationHour hours later,
// in the player's language, with the shown ones cleared.

#include "services/mobile_notification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "notify_services_fixture.h"
#include "platform/i18n/localizer.h"

namespace scopeline {
namespace {
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kTicksPerHour;
using ::testing::SizeIs;

// Checks what the reminder component sends when a scene holding it starts. Tests load Title, which
// has the game's own objects, or Reminder, whose component takes the fixture's hour as the scene
// is built, so hour has to be set before Load. Time is moved on with Pass, which advances the
// clock and then runs a frame, while the fixture, as the scheduler's observer, gathers ids in sent
// and delivered. The records the scheduler holds are then compared with the clock as read before
// the load.
class MobileNotificationTest : public testing::NotifyServicesTest {
 protected:
  // The one notification the scheduler holds; fails the test when there is not exactly one.
  NotificationRecord Only() const {
    const auto all = scheduler->Notifications();
    // A fatal assertion cannot be used in a function that returns a value, so the check goes on
    // after failing, and the next line must cope with an empty list.
    EXPECT_THAT(all, SizeIs(1));
    return all.empty() ? NotificationRecord{} : all.front();
  }
};

TEST_F(MobileNotificationTest, TheTitleHoldsADailyReminderAndThePushListener) {
  Load("Title");
  GameObject* holder = engine.Find("MobileNotification");
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->GetComponent<MobileNotification>(), nullptr);
  EXPECT_EQ(holder->GetComponent<MobileNotification>()->NotificationHour, 24);
  EXPECT_EQ(content::kReminderNotificationHour, 24);
  EXPECT_NE(engine.Find("FirebasePushNotification"), nullptr);
  // A bare component starts at 0, so the 24 above comes from the scene's content.
  EXPECT_EQ(MobileNotification().NotificationHour, 0) << "as constructed";
}

TEST_F(MobileNotificationTest, TwoStartsWithinTheHourLeaveOneReminderFromTheSecondStart) {
  // Read before the load, because the reminder's time counts from the moment the scene starts.
  const int64_t firstStart = Now();
  Load("Title");

  // The channel, exactly as registered.
  const auto channels = scheduler->Channels();
  ASSERT_THAT(channels, SizeIs(1));
  const NotificationChannel& c = channels[0];
  EXPECT_EQ(c.id, "channel_id");
  EXPECT_EQ(c.name, "Notifications Channel");
  EXPECT_EQ(c.description, "Reminder notifications");
  EXPECT_EQ(static_cast<int32_t>(c.importance), 3);
  EXPECT_FALSE(c.canBypassDnd);
  EXPECT_FALSE(c.canShowBadge);
  EXPECT_FALSE(c.enableLights);
  EXPECT_FALSE(c.enableVibration);
  EXPECT_THAT(c.vibrationPattern, IsEmpty());
  EXPECT_EQ(static_cast<int32_t>(c.lockScreenVisibility), 0);

  // The reminder: sent, found scheduled, everything cancelled, sent again.
  EXPECT_THAT(sent, ElementsAre(1, 2));
  const NotificationRecord first = Only();
  EXPECT_EQ(first.id, 2);
  EXPECT_EQ(first.state, NotificationState::kScheduled);
  EXPECT_EQ(first.channelId, "channel_id");
  Notification expected;
  expected.title = "We miss you !";
  expected.text = "It is time to hunt the Terrorrists !";
  expected.smallIcon = "icon_small";
  expected.largeIcon = "icon_large";
  expected.fireTime = LocalDateTime::FromTicks(firstStart + 24 * kTicksPerHour);
  EXPECT_EQ(first.notification, expected);
  // The same time as a fixed date: the fixture's clock starts at 09:30 on 10 March 2024, and 24
  // hours are added.
  EXPECT_EQ(first.notification.fireTime.ToString(), "2024-03-11T09:30:00");

  // Five hours later the game starts again.
  Pass(5 * 3600.0);
  Load("Other");
  const int64_t secondStart = Now();
  Load("Title");
  const NotificationRecord second = Only();
  EXPECT_GT(second.id, first.id);
  EXPECT_EQ(second.notification.fireTime.ToTicks(), secondStart + 24 * kTicksPerHour);

  // The first start's time passes with nothing shown; the second's shows it once.
  Pass(19 * 3600.0 + 1.0);
  EXPECT_THAT(delivered, IsEmpty());
  Pass(5 * 3600.0);
  EXPECT_THAT(delivered, ElementsAre(second.id));
  EXPECT_THAT(log.With("Notifications"), IsEmpty());
}

TEST_F(MobileNotificationTest, AReminderForNowOrThePastIsShownByTheNextFrame) {
  struct Case {
    int32_t hour;
    int64_t offsetTicks;  // from the start; ignored when clamped
    bool clampedToCalendar;
  };
  const Case cases[] = {
      {0, 0, false},
      {-3, -3 * kTicksPerHour, false},
      {std::numeric_limits<int32_t>::min(), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    hour = c.hour;
    // The list grows over the whole test, so ids from the previous case would break the exact
    // match below.
    delivered.clear();
    const int64_t start = Now();
    Load("Reminder");
    // Also shows that the reminder delivered in the previous case was cleared, as it would count
    // as a second record here.
    const NotificationRecord due = Only();
    EXPECT_EQ(due.state, NotificationState::kScheduled) << "shown in the frame step, not before";
    // The lowest hour reaches back before the calendar begins, so it lands on tick 0. For -3 the
    // time is simply three hours before the start.
    EXPECT_EQ(due.notification.fireTime.ToTicks(), c.clampedToCalendar ? 0 : start + c.offsetTicks);
    // Runs a frame without moving the clock by hand: a fire time equal to the present or already
    // past is enough for delivery.
    engine.Frame();
    EXPECT_THAT(delivered, ElementsAre(due.id));
    EXPECT_EQ(scheduler->CheckScheduledNotificationStatus(due.id), NotificationStatus::kDelivered);
    Load("Other");
  }
}

TEST_F(MobileNotificationTest, AHourBeyondTheCalendarLandsOnItsLastTick) {
  hour = std::numeric_limits<int32_t>::max();
  Load("Reminder");
  // 2147483647 hours is about 245,000 years, so the sum stops at the latest tick allowed, and
  // nothing is logged about it.
  EXPECT_EQ(Only().notification.fireTime.ToTicks(), kLatestFireTicks);
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(MobileNotificationTest, TheReminderSpeaksThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* title;
    const char* text;
  };
  // French stands for a language without reminder words: title and text come out empty, not in
  // English, yet the reminder is still scheduled with its icons.
  const Case cases[] = {
      {"Persian", "دلمون برات تنگ شده !", "وقتشه که تروریست ها رو شکار کنی !"},
      {"English", "We miss you !", "It is time to hunt the Terrorrists !"},
      {"French", "", ""},
  };
  hour = 24;
  Load("Reminder");
  EXPECT_EQ(Only().notification.title, "We miss you !") << "English until the player switches";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Switched before the load, since it is the new start that sends a reminder in the new
    // language.
    engine.Service<Localizer>().SetCurrentLanguage(c.language);
    Load("Reminder");
    const Notification n = Only().notification;
    EXPECT_EQ(n.title, c.title);
    EXPECT_EQ(n.text, c.text);
    EXPECT_EQ(n.smallIcon, "icon_small");
    EXPECT_EQ(n.largeIcon, "icon_large");
  }
}

TEST_F(MobileNotificationTest, ShownRemindersAreClearedAtTheNextStart) {
  hour = 1;
  Load("Reminder");
  const int32_t shown = Only().id;
  // Exactly the one hour set above, so this also checks that a reminder is shown at its very fire
  // time and not only after it.
  Pass(3600.0);
  ASSERT_THAT(delivered, ElementsAre(shown));
  ASSERT_EQ(Only().state, NotificationState::kDelivered);

  Load("Reminder");
  const NotificationRecord next = Only();
  EXPECT_NE(next.id, shown);
  EXPECT_EQ(next.state, NotificationState::kScheduled);
  // A cleared reminder leaves no trace: its id is no longer known to the scheduler.
  EXPECT_EQ(scheduler->CheckScheduledNotificationStatus(shown), NotificationStatus::kUnknown);
}

TEST_F(MobileNotificationTest, ASchedulerThatCannotTellKeepsOneReminderAndTheOlderOnes) {
  // With no status to read, the component cannot find its reminder scheduled, so the step that
  // cancels everything and sends again does not happen.
  scheduler->SetStatusAvailable(false);
  hour = 24;
  const int64_t firstStart = Now();
  Load("Reminder");
  EXPECT_THAT(sent, ElementsAre(1)) << "sent once, not again";
  Pass(3600.0);
  const int64_t secondStart = Now();
  Load("Reminder");
  EXPECT_THAT(sent, ElementsAre(1, 2));
  const auto all = scheduler->Notifications();
  // The first start's reminder was not cancelled, so both are held, the older one first. The size
  // is asserted because both places are indexed below.
  ASSERT_THAT(all, SizeIs(2));
  EXPECT_EQ(all[0].notification.fireTime.ToTicks(), firstStart + 24 * kTicksPerHour);
  EXPECT_EQ(all[1].notification.fireTime.ToTicks(), secondStart + 24 * kTicksPerHour);

  // Shown ones are still cleared at the next start: the first is due, the second not yet.
  Pass(23.5 * 3600.0);
  EXPECT_THAT(delivered, ElementsAre(1));
  Load("Reminder");
  // The status cannot tell whether id 1 is gone, so the list of records is read instead.
  EXPECT_EQ(scheduler->CheckScheduledNotificationStatus(1), NotificationStatus::kUnavailable);
  std::vector<int32_t> left;
  for (const NotificationRecord& r : scheduler->Notifications())
    left.push_back(r.id);
  // Id 1 was shown and cleared, 2 is still pending, and 3 was sent by this last start.
  EXPECT_THAT(left, ElementsAre(2, 3));
}

TEST_F(MobileNotificationTest, TheReminderSurvivesARestartOfTheGame) {
  hour = 24;
  Load("Reminder");
  const NotificationRecord pending = Only();
  // The game closes: the engine's scheduler goes; the next launch's reads the same folder.
  Load("Other");
  // Replaces the scheduler the fixture made, so its scheduler pointer must not be used from here
  // on; the test goes through next.
  engine.Provide<NotificationScheduler>(
      std::make_unique<SandboxNotificationScheduler>(engine, folder.path()));
  auto& next = static_cast<SandboxNotificationScheduler&>(engine.Service<NotificationScheduler>());
  // The new scheduler knows no observer yet, and without one delivered would stay empty.
  next.SetObserver(this);
  ASSERT_THAT(next.Notifications(), SizeIs(1));
  EXPECT_EQ(next.Notifications()[0].notification, pending.notification);
  Pass(24 * 3600.0);
  EXPECT_THAT(delivered, ElementsAre(pending.id));
}

}  // namespace
}  // namespace scopeline
