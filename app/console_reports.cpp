/*
 * Writes each event the run reports as one line of text, opening with a word for its kind. The
 * callbacks build the line and hand it to Emit, so lines come out in the order of the calls.
 */
#include "console_reports.h"

#include <ostream>

#include "console_lines.h"
#include "scene_names.h"

namespace scopeline::sim {

void ConsoleReports::Emit(const std::string& line) {
  out_ << line << '\n';
}

void ConsoleReports::OnLog(std::string_view line) {
  std::string text(line);
  // Keeps a log entry on one line. The search resumes two characters on, past the inserted
  // backslash and n. Existing backslashes are left alone, so this is not the reversible form Quote
  // gives.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.replace(at, 1, "\\n");
  }
  Emit("log " + text);
}
void ConsoleReports::OnSceneLoaded(std::string_view name) {
  if (!quietLoads_) Emit("scene " + std::string(name));
}
void ConsoleReports::OnSound(std::string_view clip) {
  Emit("sound " + std::string(clip));
}
void ConsoleReports::OnAnimatorTrigger(const GameObject& object, std::string_view trigger) {
  Emit("trigger " + PathOf(object.engine(), object) + " " + Quote(std::string(trigger)));
}
void ConsoleReports::OnOpenUrl(std::string_view url) {
  Emit("url " + Quote(std::string(url)));
}
void ConsoleReports::OnAdEvent(AdKind kind, AdEventKind event) {
  Emit("ad " + std::string(AdKindName(kind)) + " " + std::string(AdEventName(event)));
}
void ConsoleReports::OnAchievementReported(std::string_view id, double progress) {
  // Narrowed because FormatNumber takes a float; its shortest form then prints a progress of 0.1
  // as "0.1".
  Emit("achievement " + std::string(id) + " " + FormatNumber(static_cast<float>(progress)));
}
void ConsoleReports::OnScoreReported(std::string_view id, int64_t score) {
  Emit("leaderboard " + std::string(id) + " " + std::to_string(score));
}
void ConsoleReports::OnToast(Popup::ToastLength length, const std::string& shown) {
  Emit(std::string("toast ") + (length == Popup::ToastLength::Long ? "long " : "normal ") +
       Quote(shown));
}
void ConsoleReports::OnNotificationSent(int32_t id, const Notification& n) {
  Emit("notification sent " + std::to_string(id) + " " + Quote(n.title) + " " + Quote(n.text) +
       " " + n.fireTime.ToString());
}

}  // namespace scopeline::sim
