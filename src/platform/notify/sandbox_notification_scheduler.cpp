/*
 * Keeps the game's notification channels and notifications in memory, shows the due ones on the
 * frame tick and mirrors every change to a JSON file when there is a save folder. The constructor
 * loads that file through Parse, which takes all of it or nothing. After that the game's calls and
 * ShowDue change contents_ and then call Save, which writes the whole of it anew. Observers are
 * told last, once the records are settled. What the game hands over and what the file holds are
 * both checked, so contents_ holds only records that can be written and read back.
 */
#include "platform/notify/sandbox_notification_scheduler.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/files/kept_files.h"

namespace scopeline {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using files::Describe;
using files::ValidUtf8;
using files::WriteAtomically;

// The layout that ToJson writes and Parse reads. The readers refuse unknown and absent members
// alike, so a change to the members changes what older files mean to them.
constexpr int kFileVersion = 1;
// 2147483648, one past the largest int32_t, and so held in 64 bits. A nextId equal to it means
// that every identifier has been given out once.
constexpr int64_t kIdLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
constexpr std::string_view kKeptInMemory =
    "left it as it is and keeping this run's notifications in memory only";
// ---- checks of what the game hands over ----

std::string Printable(std::string_view text) {
  return files::Excerpt(text);
}

// An enum can carry any number cast to it, so the named values are tested one by one: 1 lies
// between kNone and kLow but is no importance.
bool InScale(NotificationImportance importance) {
  switch (importance) {
    case NotificationImportance::kNone:
    case NotificationImportance::kLow:
    case NotificationImportance::kDefault:
    case NotificationImportance::kHigh:
      return true;
  }
  return false;
}

bool InScale(LockScreenVisibility visibility) {
  switch (visibility) {
    case LockScreenVisibility::kSecret:
    case LockScreenVisibility::kPrivate:
    case LockScreenVisibility::kPublic:
      return true;
  }
  return false;
}

// Whether `t` names a real moment from year 1 to kLatestFireTicks.
bool ValidFireTime(const LocalDateTime& t) {
  // Year and fraction are checked by hand first; the other fields are judged by the trip to ticks
  // and back below.
  if (t.year < 1 || t.year > 9999 || t.subsecondTicks < 0 ||
      t.subsecondTicks >= LocalDateTime::kTicksPerSecond) {
    return false;
  }
  // A date that does not exist, such as 31 April, cannot come back from ticks as the same fields,
  // so comparing them finds it without a table of month lengths.
  const LocalDateTime back = LocalDateTime::FromTicks(t.ToTicks());
  return back.year == t.year && back.month == t.month && back.day == t.day && back.hour == t.hour &&
         back.minute == t.minute && back.second == t.second;
}

// Returns the first problem as words for a log line, or nullopt when the channel is fine.
// RegisterNotificationChannel and ReadChannel share it, so a channel accepted from the game is not
// refused on the next load.
std::optional<std::string> ChannelProblem(const NotificationChannel& c) {
  if (c.id.empty()) return "a channel needs an identifier";
  for (const std::string* s : {&c.id, &c.name, &c.description}) {
    // The JSON library throws when it writes text that is not UTF-8, so one such name let in here
    // would make every later save fail.
    if (!ValidUtf8(*s)) return "its identifier, name and description must be UTF-8 text";
  }
  if (!InScale(c.importance)) {
    return "importance " + std::to_string(static_cast<int32_t>(c.importance)) +
           " is not one of 0, 2, 3, 4";
  }
  if (!InScale(c.lockScreenVisibility)) {
    return "lock-screen visibility " +
           std::to_string(static_cast<int32_t>(c.lockScreenVisibility)) + " is not one of -1, 0, 1";
  }
  for (const int64_t step : c.vibrationPattern) {
    if (step < 0) return "a vibration pattern holds no negative times";
  }
  return std::nullopt;
}

// Judges the notification alone; SendNotification looks up the channel itself. A fire time already
// past is no problem: ShowDue shows it on its next run.
std::optional<std::string> NotificationProblem(const Notification& n) {
  for (const std::string* s :
       {&n.title, &n.text, &n.smallIcon, &n.largeIcon, &n.intentData, &n.group, &n.sortKey}) {
    if (!ValidUtf8(*s)) return "its texts must be UTF-8";
  }
  if (!ValidFireTime(n.fireTime)) {
    return "fire time " + n.fireTime.ToString() + " is not a date and time from year 1 to 9999";
  }
  // The interval must be above zero because ShowDue divides by it, and the upper limit is the one
  // ReadNotification applies to the file.
  if (n.repeatIntervalTicks &&
      (*n.repeatIntervalTicks <= 0 || *n.repeatIntervalTicks > kLatestFireTicks)) {
    return "a repeat interval must be positive and at most " + std::to_string(kLatestFireTicks) +
           " ticks";
  }
  if (n.number < 0) return "the badge number cannot be negative";
  return std::nullopt;
}

// ---- the file's shape ----

json ToJson(const SandboxNotificationScheduler::Contents& contents) {
  json channels = json::array();
  for (const auto& [id, c] : contents.channels) {
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", static_cast<int32_t>(c.importance)},
                        {"canBypassDnd", c.canBypassDnd},
                        {"canShowBadge", c.canShowBadge},
                        {"enableLights", c.enableLights},
                        {"enableVibration", c.enableVibration},
                        {"vibrationPattern", c.vibrationPattern},
                        {"lockScreenVisibility", static_cast<int32_t>(c.lockScreenVisibility)}});
  }
  json notifications = json::array();
  for (const auto& [id, r] : contents.notifications) {
    const Notification& n = r.notification;
    notifications.push_back(
        {{"id", r.id},
         {"channel", r.channelId},
         {"state", NotificationStateName(r.state)},
         {"fireTicks", n.fireTime.ToTicks()},
         {"repeatIntervalTicks", n.repeatIntervalTicks ? json(*n.repeatIntervalTicks) : json()},
         {"title", n.title},
         {"text", n.text},
         {"smallIcon", n.smallIcon},
         {"largeIcon", n.largeIcon},
         {"number", n.number},
         {"intentData", n.intentData},
         {"group", n.group},
         {"groupSummary", n.groupSummary},
         {"sortKey", n.sortKey},
         {"showTimestamp", n.showTimestamp},
         {"shouldAutoCancel", n.shouldAutoCancel}});
  }
  return {{"version", kFileVersion},
          {"nextId", contents.nextId},
          {"channels", std::move(channels)},
          {"notifications", std::move(notifications)}};
}

// Reads the members of one JSON object strictly: each must be there with the right type and
// nothing else may be, so nothing half-understood is ever written back over the file. `where`
// names the object in the file ("notifications[0]"); empty for the file's top.
class Fields {
 public:
  // Keeps references to the object and to the caller's `why`, so both must outlive it. The first
  // failure fills `why`, and the callers stop there.
  Fields(const json& object, std::string where, std::string& why)
      : object_(object), where_(std::move(where)), why_(why) {}

  // Finds members too many, not too few: an absent one shows up when Get looks for it. It must run
  // first, as it also makes sure that the value is an object.
  bool Exactly(std::initializer_list<std::string_view> keys) {
    if (!object_.is_object()) return Fail(Owner() + " is not an object");
    const std::set<std::string_view> allowed(keys);
    for (const auto& item : object_.items()) {
      if (!allowed.contains(item.key())) {
        return Fail(Owner() + " has an unknown member \"" + Printable(item.key()) + "\"");
      }
    }
    return true;
  }
  bool Text(const char* key, std::string& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!v->is_string()) return Bad(key, *v);
    out = v->get<std::string>();
    return true;
  }
  bool Flag(const char* key, bool& out) {
    const json* v = Get(key);
    if (!v) return false;
    if (!v->is_boolean()) return Bad(key, *v);
    out = v->get<bool>();
    return true;
  }
  bool Integer(const char* key, int64_t low, int64_t high, int64_t& out) {
    const json* v = Get(key);
    return v && IntegerValue(key, *v, low, high, out);
  }
  bool IntegerValue(const char* key, const json& v, int64_t low, int64_t high, int64_t& out) {
    // A number written as 3.0 is refused too, as the library holds it as a floating-point value.
    if (!v.is_number_integer()) return Bad(key, v);
    // The library keeps large positive numbers as uint64_t. Without this test 9223372036854775808
    // would turn negative in the conversion below and could be judged by the wrong value.
    if (v.is_number_unsigned() &&
        v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return Bad(key, v);
    }
    const int64_t n = v.get<int64_t>();
    if (n < low || n > high) return Bad(key, v);
    out = n;
    return true;
  }
  const json* Get(const char* key) {
    const auto it = object_.find(key);
    if (it == object_.end()) {
      Fail(Owner() + " has no \"" + key + "\"");
      return nullptr;
    }
    return &*it;
  }
  bool Bad(const char* key, const json& value) {
    // Gives the full place in the file, such as notifications[0].number, or just the key for a
    // member at the top.
    return Fail((where_.empty() ? std::string(key) : where_ + "." + key) + " has the value " +
                Describe(value));
  }
  bool Fail(std::string why) {
    // The result is always false, so a reader can note the reason and give up in one return
    // statement.
    why_ = std::move(why);
    return false;
  }

 private:
  std::string Owner() const { return where_.empty() ? "the file" : where_; }

  const json& object_;
  std::string where_;
  std::string& why_;
};

// Fills `c` as it goes, so after a failure it may be half filled and the caller must drop it.
bool ReadChannel(const json& v, size_t index, NotificationChannel& c, std::string& why) {
  Fields f(v, "channels[" + std::to_string(index) + "]", why);
  int64_t importance = 0;
  int64_t visibility = 0;
  // The chain stops at the first member that fails, so `why` names that one and later reads do not
  // replace it.
  if (!f.Exactly({"id", "name", "description", "importance", "canBypassDnd", "canShowBadge",
                  "enableLights", "enableVibration", "vibrationPattern", "lockScreenVisibility"}) ||
      !f.Text("id", c.id) || !f.Text("name", c.name) || !f.Text("description", c.description) ||
      !f.Integer("importance", 0, 4, importance) || !f.Flag("canBypassDnd", c.canBypassDnd) ||
      !f.Flag("canShowBadge", c.canShowBadge) || !f.Flag("enableLights", c.enableLights) ||
      !f.Flag("enableVibration", c.enableVibration) ||
      !f.Integer("lockScreenVisibility", -1, 1, visibility)) {
    return false;
  }
  c.importance = static_cast<NotificationImportance>(importance);
  c.lockScreenVisibility = static_cast<LockScreenVisibility>(visibility);
  const json* pattern = f.Get("vibrationPattern");
  if (!pattern) return false;
  if (!pattern->is_array()) return f.Bad("vibrationPattern", *pattern);
  for (const json& step : *pattern) {
    int64_t ms = 0;
    if (!f.IntegerValue("vibrationPattern", step, 0, std::numeric_limits<int64_t>::max(), ms)) {
      return false;
    }
    c.vibrationPattern.push_back(ms);
  }
  // The range 0 to 4 above lets importance 1 through; this check refuses it, along with an empty
  // identifier.
  if (auto problem = ChannelProblem(c)) {
    return f.Fail("channels[" + std::to_string(index) + "]: " + *problem);
  }
  return true;
}

bool ReadNotification(const json& v, size_t index, NotificationRecord& r, std::string& why) {
  Fields f(v, "notifications[" + std::to_string(index) + "]", why);
  Notification& n = r.notification;
  int64_t id = 0;
  int64_t fireTicks = 0;
  int64_t number = 0;
  std::string state;
  if (!f.Exactly({"id", "channel", "state", "fireTicks", "repeatIntervalTicks", "title", "text",
                  "smallIcon", "largeIcon", "number", "intentData", "group", "groupSummary",
                  "sortKey", "showTimestamp", "shouldAutoCancel"}) ||
      !f.Integer("id", 1, kIdLimit - 1, id) || !f.Text("channel", r.channelId) ||
      !f.Text("state", state) || !f.Integer("fireTicks", 0, kLatestFireTicks, fireTicks) ||
      !f.Text("title", n.title) || !f.Text("text", n.text) || !f.Text("smallIcon", n.smallIcon) ||
      !f.Text("largeIcon", n.largeIcon) ||
      !f.Integer("number", 0, std::numeric_limits<int32_t>::max(), number) ||
      !f.Text("intentData", n.intentData) || !f.Text("group", n.group) ||
      !f.Flag("groupSummary", n.groupSummary) || !f.Text("sortKey", n.sortKey) ||
      !f.Flag("showTimestamp", n.showTimestamp) ||
      !f.Flag("shouldAutoCancel", n.shouldAutoCancel)) {
    return false;
  }
  r.id = static_cast<int32_t>(id);
  n.number = static_cast<int32_t>(number);
  n.fireTime = LocalDateTime::FromTicks(fireTicks);
  if (state == NotificationStateName(NotificationState::kScheduled)) {
    r.state = NotificationState::kScheduled;
  } else if (state == NotificationStateName(NotificationState::kDelivered)) {
    r.state = NotificationState::kDelivered;
  } else {
    // An unknown state is refused rather than taken as scheduled, which could show the
    // notification a second time.
    return f.Bad("state", json(state));
  }
  const json* repeat = f.Get("repeatIntervalTicks");
  if (!repeat) return false;
  // Null stands for a notification shown once; an interval of 0 is not another way to say so and
  // is refused.
  if (!repeat->is_null()) {
    int64_t ticks = 0;
    if (!f.IntegerValue("repeatIntervalTicks", *repeat, 1, kLatestFireTicks, ticks)) return false;
    n.repeatIntervalTicks = ticks;
  }
  return true;
}

using files::Verdict;

Verdict Parse(const std::string& text, SandboxNotificationScheduler::Contents& contents,
              std::string& why) {
  json doc;
  if (const Verdict v = files::OpenVersionedJson(text, kFileVersion, doc, why);
      v != Verdict::kGood) {
    return v;
  }

  // Everything is read into this local copy first, so a file found damaged halfway leaves the
  // caller's contents untouched.
  SandboxNotificationScheduler::Contents read;
  Fields top(doc, "", why);
  if (!top.Exactly({"version", "nextId", "channels", "notifications"}) ||
      !top.Integer("nextId", 1, kIdLimit, read.nextId)) {
    return Verdict::kDamaged;
  }
  const json* channels = top.Get("channels");
  // Looked up only when channels is there, so the one test below covers both and `why` keeps the
  // first reason.
  const json* notifications = channels ? top.Get("notifications") : nullptr;
  if (!notifications) return Verdict::kDamaged;
  const std::pair<const char*, const json*> lists[] = {{"channels", channels},
                                                       {"notifications", notifications}};
  for (const auto& [key, list] : lists) {
    if (!list->is_array()) {
      top.Bad(key, *list);
      return Verdict::kDamaged;
    }
  }
  for (size_t i = 0; i < channels->size(); ++i) {
    NotificationChannel c;
    if (!ReadChannel((*channels)[i], i, c, why)) return Verdict::kDamaged;
    // Copied before the move, because the message for a repeated channel still needs the
    // identifier.
    const std::string id = c.id;
    if (!read.channels.emplace(id, std::move(c)).second) {
      why = "channel '" + Printable(id) + "' is listed twice";
      return Verdict::kDamaged;
    }
  }
  for (size_t i = 0; i < notifications->size(); ++i) {
    NotificationRecord r;
    if (!ReadNotification((*notifications)[i], i, r, why)) return Verdict::kDamaged;
    const std::string where = "notification " + std::to_string(r.id);
    // Identifiers are handed out from nextId upward. With nextId 5 and a record 7 in the file, the
    // third send would be given 7 again and collide with that record.
    if (r.id >= read.nextId) {
      why = where + " is not below nextId " + std::to_string(read.nextId);
      return Verdict::kDamaged;
    }
    // Channels are read before notifications so that this lookup can see all of them.
    if (!read.channels.contains(r.channelId)) {
      why = where + " is on the unknown channel '" + Printable(r.channelId) + "'";
      return Verdict::kDamaged;
    }
    const int32_t id = r.id;
    if (!read.notifications.emplace(id, std::move(r)).second) {
      why = where + " is listed twice";
      return Verdict::kDamaged;
    }
  }
  contents = std::move(read);
  return Verdict::kGood;
}

}  // namespace

// Fire times are compared as ticks, the form in which they are saved. A new member of Notification
// must be added here by hand, or two that differ only in it would count as equal.
bool Notification::operator==(const Notification& o) const {
  return title == o.title && text == o.text && smallIcon == o.smallIcon &&
         largeIcon == o.largeIcon && fireTime.ToTicks() == o.fireTime.ToTicks() &&
         repeatIntervalTicks == o.repeatIntervalTicks && number == o.number &&
         intentData == o.intentData && group == o.group && groupSummary == o.groupSummary &&
         sortKey == o.sortKey && showTimestamp == o.showTimestamp &&
         shouldAutoCancel == o.shouldAutoCancel;
}

// These words are stored in the file and compared when it is read, so changing one makes files
// that already hold it unreadable.
std::string_view NotificationStateName(NotificationState state) {
  return state == NotificationState::kDelivered ? "delivered" : "scheduled";
}

std::unique_ptr<NotificationScheduler> NotificationScheduler::MakeDefault(Engine& engine) {
  // The empty path makes the constructor return before it sets file_ or opens anything.
  return std::make_unique<SandboxNotificationScheduler>(engine, fs::path());
}

SandboxNotificationScheduler::SandboxNotificationScheduler(Engine& engine, fs::path saveFolder)
    : engine_(engine), posts_(engine) {
  engine_.EveryFrame(posts_, [this] { ShowDue(); });
  if (saveFolder.empty()) return;
  file_ = saveFolder / kFileName;
  const files::KeptFileWords words{"Notifications", "started with no notifications",
                                   kKeptInMemory, kKeptInMemory};
  std::string line;
  const files::KeptFile opened = files::OpenKeptFile(
      file_, words,
      [&](const std::string& text, std::string& why) { return Parse(text, contents_, why); },
      line);
  // Results other than kNewer and kStuck leave the run free to write the file.
  writable_ = opened != files::KeptFile::kNewer && opened != files::KeptFile::kStuck;
  if (!line.empty()) LogProblem(line);
}

SandboxNotificationScheduler::~SandboxNotificationScheduler() = default;

void SandboxNotificationScheduler::LogProblem(const std::string& line) const {
  engine_.Log(line);
}

// ---- what the game asks ----

void SandboxNotificationScheduler::CancelAllDisplayedNotifications() {
  // Goes by state, so a repeating notification that has been shown but waits for its next time is
  // kept: ShowDue leaves it as kScheduled.
  const size_t cleared = std::erase_if(contents_.notifications, [](const auto& entry) {
    return entry.second.state == NotificationState::kDelivered;
  });
  if (cleared > 0) Save();
}

void SandboxNotificationScheduler::RegisterNotificationChannel(const NotificationChannel& channel) {
  if (auto problem = ChannelProblem(channel)) {
    LogProblem("Notifications: refused channel '" + Printable(channel.id) + "': " + *problem);
    return;
  }
  auto [it, added] = contents_.channels.try_emplace(channel.id, channel);
  if (!added) {
    // Registering the same channel again, as a game may do at each start, costs no write. A
    // changed one is replaced under its identifier, and notifications refer to it by that, so they
    // stay.
    if (it->second == channel) return;
    it->second = channel;
  }
  Save();
}

int32_t SandboxNotificationScheduler::SendNotification(const Notification& notification,
                                                       std::string_view channelId) {
  std::optional<std::string> problem;
  // Only looks: nothing is claimed until nextId moves on below, so a refused notification uses up
  // no identifier.
  const std::optional<int32_t> free = FreeId();
  if (!contents_.channels.contains(channelId)) {
    problem = "no channel of that identifier is registered";
  } else if (!free) {
    problem = "every notification identifier is in use";
  } else {
    problem = NotificationProblem(notification);
  }
  if (problem) {
    LogProblem("Notifications: refused a notification on channel '" + Printable(channelId) +
               "': " + *problem);
    return 0;
  }
  const int32_t id = *free;
  // Stops at kIdLimit instead of counting on, which is the sign for FreeId to search for gaps.
  if (contents_.nextId < kIdLimit) ++contents_.nextId;
  contents_.notifications.emplace(id, NotificationRecord{id, NotificationState::kScheduled,
                                                         std::string(channelId), notification});
  Save();
  // Comes after the record is stored and saved, so an observer that asks for this identifier's
  // status finds it.
  if (observer_) observer_->OnNotificationSent(id, notification);
  return id;
}

std::optional<int32_t> SandboxNotificationScheduler::FreeId() const {
  if (contents_.nextId < kIdLimit) return static_cast<int32_t>(contents_.nextId);
  // Every identifier has been given once: the lowest one no longer held is given again, so
  // reminders go on however long the game has been played.
  int64_t candidate = 1;
  // Needs the records in ascending order of identifier. With 1, 2 and 4 held, the candidate
  // reaches 3, meets 4 and stops, so 3 is free; with none held it is 1.
  for (const auto& [held, record] : contents_.notifications) {
    if (held != candidate) break;
    ++candidate;
  }
  // Reached only when every identifier from 1 to 2147483647 is held, which SendNotification
  // answers with a refusal.
  if (candidate >= kIdLimit) return std::nullopt;
  return static_cast<int32_t>(candidate);
}

NotificationStatus SandboxNotificationScheduler::CheckScheduledNotificationStatus(int32_t id) {
  if (!statusAvailable_) return NotificationStatus::kUnavailable;
  const auto it = contents_.notifications.find(id);
  // Refused, cancelled and cleared notifications leave no record behind, so they all end here.
  if (it == contents_.notifications.end()) return NotificationStatus::kUnknown;
  return it->second.state == NotificationState::kDelivered ? NotificationStatus::kDelivered
                                                           : NotificationStatus::kScheduled;
}

void SandboxNotificationScheduler::CancelAllNotifications() {
  if (contents_.notifications.empty()) return;
  // nextId and the channels stay, so the next notification gets a new identifier and its channel
  // need not be registered again.
  contents_.notifications.clear();
  Save();
}

// ---- the frame tick ----

void SandboxNotificationScheduler::ShowDue() {
  const int64_t now = engine_.clock().NowTicks();
  std::vector<std::pair<int32_t, Notification>> shown;
  for (auto& [id, r] : contents_.notifications) {
    if (r.state != NotificationState::kScheduled) continue;
    const int64_t due = r.notification.fireTime.ToTicks();
    if (due > now) continue;
    // Copied before the fire time moves on, so the observer sees the time this showing was due.
    shown.emplace_back(id, r.notification);
    const std::optional<int64_t>& every = r.notification.repeatIntervalTicks;
    // A repeating one waits for its next time still ahead: showings missed while the game was
    // away are shown once. One whose next time lies past the last fire time ends shown.
    if (every && *every <= kLatestFireTicks - now) {
      // Due at 100, every 30, now 170: 70 / 30 is 2, plus 1 makes 3, so the next time is 190. At
      // exactly 160 it is 190 as well, always later than now, so the same showing is not repeated
      // next frame.
      const int64_t next = due + ((now - due) / *every + 1) * *every;
      r.notification.fireTime = LocalDateTime::FromTicks(next);
    } else {
      r.state = NotificationState::kDelivered;
    }
  }
  // Leaves frames with nothing due without a write to the disk.
  if (shown.empty()) return;
  Save();
  // Told after the records are settled, so an observer may ask the scheduler anything.
  if (observer_) {
    // Walks the copies, not contents_, so an observer may send or cancel notifications from inside
    // the call.
    for (const auto& [id, n] : shown)
      observer_->OnNotificationDelivered(id, n);
  }
}

// ---- the records ----

std::vector<NotificationRecord> SandboxNotificationScheduler::Notifications() const {
  std::vector<NotificationRecord> list;
  for (const auto& [id, r] : contents_.notifications)
    list.push_back(r);
  return list;
}

std::vector<NotificationChannel> SandboxNotificationScheduler::Channels() const {
  std::vector<NotificationChannel> list;
  for (const auto& [id, c] : contents_.channels)
    list.push_back(c);
  return list;
}

// Called after each change, with contents_ already updated. A failure is logged and not passed on:
// memory stays as it is, and the next change writes everything again.
void SandboxNotificationScheduler::Save() {
  if (!IsPersistent()) return;
  std::string error;
  bool saved = false;
  try {
    saved = WriteAtomically(file_, ToJson(contents_).dump(2) + "\n", error);
  } catch (const json::exception& e) {
    error = e.what();
  }
  if (saved) {
    saveFailing_ = false;
    return;
  }
  // Logs only the first failure in a row. A save that works clears the flag, so a later failure is
  // reported again.
  if (!saveFailing_) {
    LogProblem("Notifications: could not save " + file_.string() + " (" + error +
               "); keeping the notifications in memory and trying again at the next change");
  }
  saveFailing_ = true;
}

}  // namespace scopeline
