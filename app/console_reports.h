#pragma once
// What the run reports as it runs (log lines, scene loads, sounds, triggers, links, adverts,
// game services, toasts, reminders), printed one line each the moment it happens.

#include <iosfwd>

#include "host.h"

namespace scopeline::sim {

class ConsoleReports : private EngineObserver,
                       private AdObserver,
                       private GameServicesObserver,
                       private Popup::Observer,
                       private NotificationObserver {
 public:
  explicit ConsoleReports(std::ostream& out) : out_(out) {}
  // Every observer the host takes, each by its name.
  HostObservers Observers() {
    return {.engine = this,
            .ads = this,
            .gameServices = this,
            .toast = this,
            .notifications = this};
  }
  // While quiet, scene loads go unprinted (the console making the run's objects unasked).
  void SetSceneLoadsQuiet(bool quiet) { quietLoads_ = quiet; }
  void Emit(const std::string& line);

 private:
  // EngineObserver
  void OnLog(std::string_view line) override;
  void OnSceneLoaded(std::string_view name) override;
  void OnSound(std::string_view clip) override;
  void OnAnimatorTrigger(const GameObject& object, std::string_view trigger) override;
  void OnOpenUrl(std::string_view url) override;
  // The service stand-ins and the toast
  void OnAdEvent(AdKind kind, AdEventKind event) override;
  void OnAchievementReported(std::string_view id, double progress) override;
  void OnScoreReported(std::string_view id, int64_t score) override;
  void OnToast(Popup::ToastLength length, const std::string& shown) override;
  void OnNotificationSent(int32_t id, const Notification& notification) override;

  std::ostream& out_;
  bool quietLoads_ = false;
};

}  // namespace scopeline::sim
