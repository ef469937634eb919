#pragma once
// An engine on a fixed device clock with the notification and push sandboxes on a scratch save
// folder, the scene "Title" as the title holds the game's notification objects, a scene
// "Reminder" with a MobileNotification of the test's NotificationHour, and an empty "Other".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/notifications.h"
#include "platform/notify/sandbox_notification_scheduler.h"
#include "platform/push/sandbox_push_messaging.h"
#include "services/mobile_notification.h"
#include "support/notify_test_util.h"

namespace scopeline::testing {

class NotifyServicesTest : public ::testing::Test, public NotificationObserver {
 public:
  NotifyServicesTest() {
    engine.AddObserver(&log);
    auto notifications = std::make_unique<SandboxNotificationScheduler>(engine, folder.path());
    scheduler = notifications.get();
    scheduler->SetObserver(this);
    engine.Provide<NotificationScheduler>(std::move(notifications));
    auto messaging = std::make_unique<SandboxPushMessaging>(engine, folder.path());
    push = messaging.get();
    engine.Provide<PushMessaging>(std::move(messaging));
    engine.RegisterScene("Title", [](Scene& s) { content::AddNotificationObjects(s); });
    engine.RegisterScene("Reminder", [this](Scene& s) {
      s.CreateObject("MobileNotification")->AddComponent<MobileNotification>()->NotificationHour =
          hour;
    });
    engine.RegisterScene("Other", [](Scene&) {});
  }

  void OnNotificationSent(int32_t id, const Notification&) override { sent.push_back(id); }
  void OnNotificationDelivered(int32_t id, const Notification&) override {
    delivered.push_back(id);
  }

  void Load(const char* name) {
    engine.LoadScene(name);
    engine.ApplyPendingLoad();
  }
  // Moves the clock on by `seconds` and runs one frame.
  void Pass(double seconds) {
    engine.clock().Advance(seconds);
    engine.Frame();
  }
  int64_t Now() const { return engine.clock().NowTicks(); }

  int32_t hour = 0;
  TempFolder folder;
  LogCapture log;
  std::vector<int32_t> sent;
  std::vector<int32_t> delivered;
  Engine engine{ConfigAtStart()};
  SandboxNotificationScheduler* scheduler = nullptr;
  SandboxPushMessaging* push = nullptr;
};

}  // namespace scopeline::testing
