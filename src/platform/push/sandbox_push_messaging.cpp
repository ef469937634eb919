/*
 * Settles one registration token when the sandbox is built, then hands it, and any messages given
 * to Deliver, to subscribers. The constructor runs Open, which takes the token that Parse reads
 * from the kept file or has IssueNewToken draw one, so token_ is settled before a handler can
 * subscribe. Subscribing to the token and Deliver only queue work with Engine::Post under posts_,
 * so what a handler does cannot disturb the call that queued it. Log lines carry the reason for a
 * problem, not the token.
 */
#include "platform/push/sandbox_push_messaging.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/files/kept_files.h"

namespace scopeline {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using files::ValidUtf8;

constexpr int kFileVersion = 1;
constexpr size_t kTokenLength = 32;
constexpr mode_t kTokenFileMode = 0600;  // the token is a secret of the player's
// Lower case only, as NewTokenValue writes it: a file edited to hold "AB" instead of "ab" counts
// as damaged.
bool IsToken(std::string_view text) {
  if (text.size() != kTokenLength) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

using files::Verdict;

// `token` is assigned in the last step, so a verdict other than kGood leaves it as it was. Open
// relies on this, since it passes token_ itself.
Verdict Parse(const std::string& text, RegistrationToken& token, std::string& why) {
  json doc;
  if (const Verdict v = files::OpenVersionedJson(text, kFileVersion, doc, why);
      v != Verdict::kGood) {
    return v;
  }
  // An extra key counts as damage, so adding a field without raising kFileVersion would make this
  // code reject the file.
  if (doc.size() != 2) {
    why = "it holds more than a version and a token";
    return Verdict::kDamaged;
  }
  const auto value = doc.find("token");
  if (value == doc.end() || !value->is_string() || !IsToken(value->get_ref<const std::string&>())) {
    why = "no token of 32 hexadecimal digits";
    return Verdict::kDamaged;
  }
  token = RegistrationToken(value->get<std::string>());
  return Verdict::kGood;
}

// 32 hex digits from the system's random source (never the game's seeded draws, which repeat
// from run to run); empty when there is no such source.
std::string NewTokenValue() {
  // std::random_device may throw when it is built or when it is drawn from; both end as the empty
  // value that IssueNewToken tests for.
  try {
    std::random_device source;
    std::string value;
    // Each draw adds exactly eight digits, so four draws make 32. The zero padding matters:
    // without it a draw of 0x1f would add two digits, and the length could miss what IsToken
    // demands.
    while (value.size() < kTokenLength) {
      char digits[9];
      std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(source()));
      value += digits;
    }
    return value;
  } catch (const std::exception&) {
    return {};
  }
}
}  // namespace

std::unique_ptr<PushMessaging> PushMessaging::MakeDefault(Engine& engine) {
  return std::make_unique<SandboxPushMessaging>(engine, fs::path());
}

SandboxPushMessaging::SandboxPushMessaging(Engine& engine, fs::path saveFolder)
    : engine_(engine), posts_(engine) {
  Open(saveFolder);
}

// posts_ is declared last and so destroyed first, while the token and handlers its queued calls
// read still exist.
SandboxPushMessaging::~SandboxPushMessaging() = default;

void SandboxPushMessaging::Open(const fs::path& saveFolder) {
  // file_ stays empty on this path, which is how filePath() and IsPersistent() show a sandbox in
  // memory.
  if (saveFolder.empty()) return IssueNewToken(TokenLife::kThisRunOnly);
  file_ = saveFolder / kFileName;
  const files::KeptFileWords words{
      "PushMessaging", "issued a new registration token",
      "left it as it is and using a new registration token for this run only",
      "using a new registration token for this run only"};
  std::string line;
  // Declared before the switch because C++ forbids a jump to a later case label past an
  // initialised variable.
  int fd = -1;
  const files::KeptFile opened = files::OpenKeptFile(
      file_, words,
      [&](const std::string& text, std::string& why) { return Parse(text, token_, why); }, line);
  if (!line.empty()) engine_.Log(line);
  switch (opened) {
    case files::KeptFile::kGood:
      persistent_ = true;
      // Kept for the player only, even if its mode was widened by hand. Through a descriptor
      // that refuses a link, so a link put in the file's place never has its target's mode
      // changed.
      fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
      // The token is already read, so a failed open or mode change does not affect this run.
      // O_NONBLOCK keeps the open from waiting on a pipe, and fstat then checks the very object
      // whose mode is changed.
      if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, kTokenFileMode);
        ::close(fd);
      }
      return;
    // The file name is free in both cases, so saving a new token overwrites nothing.
    case files::KeptFile::kMissing:
    case files::KeptFile::kSetAside:
      return IssueNewToken(TokenLife::kSaved);
    // The old file still stands under the name here, so the new token must not be written over it.
    case files::KeptFile::kNewer:
    case files::KeptFile::kStuck:
      return IssueNewToken(TokenLife::kThisRunOnly);
  }
}

void SandboxPushMessaging::IssueNewToken(TokenLife life) {
  token_ = RegistrationToken(NewTokenValue());
  if (token_.empty()) {
    engine_.Log("PushMessaging: the device has no random source; no registration token this run");
    return;
  }
  if (life == TokenLife::kThisRunOnly) return;
  std::string error;
  std::string text;
  try {
    text = json{{"version", kFileVersion}, {"token", token_.value()}}.dump(2) + "\n";
  } catch (const json::exception& e) {
    error = e.what();
  }
  // Empty text means dump threw; the write is then skipped and `error` keeps that reason for the
  // log. Whatever the outcome, token_ stays usable for this run.
  persistent_ = !text.empty() && files::WriteAtomically(file_, text, error, kTokenFileMode);
  if (!persistent_) {
    engine_.Log("PushMessaging: could not save " + file_.string() + " (" + error +
                "); the registration token lasts for this run only");
  }
}

void SandboxPushMessaging::SubscribeTokenReceived(TokenHandler handler) {
  if (!handler) return;
  // An index, not a reference: later subscriptions may move the vector's elements before the frame
  // comes. Handlers are not removed, so the index stays right.
  const size_t index = tokenHandlers_.size();
  tokenHandlers_.push_back(std::move(handler));
  engine_.Post(posts_, [this, index] {
    if (token_.empty()) return;
    // Copies: the handler may subscribe more handlers while it runs.
    const TokenHandler call = tokenHandlers_[index];
    const RegistrationToken token = token_;
    call(*this, token);
  });
}

void SandboxPushMessaging::SubscribeMessageReceived(MessageHandler handler) {
  if (handler) messageHandlers_.push_back(std::move(handler));
}

bool SandboxPushMessaging::Deliver(std::string_view sender) {
  std::string problem;
  if (sender.empty()) {
    problem = "it has no sender";
  } else if (!ValidUtf8(sender)) {
    problem = "its sender is not UTF-8 text";
  } else {
    for (const char c : sender) {
      // The cast is needed where char is signed: the bytes of a letter such as "é" would be
      // negative there and pass for control characters.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
        problem = "its sender holds control characters";
      }
    }
  }
  if (!problem.empty()) {
    engine_.Log("PushMessaging: refused a message: " + problem);
    return false;
  }
  // Counted up only after the checks, so refused messages use no number; the first accepted one in
  // a run is "1".
  PushMessage message{std::string(sender), std::to_string(++messagesDelivered_)};
  engine_.Post(posts_, [this, message = std::move(message)] {
    // Those subscribed by now; one a handler adds hears the next message. A handler may end the
    // sandbox, so each call is guarded, and all are made before the first runs.
    std::vector<std::function<void()>> calls;
    // Each call holds its own copy of the handler and the message, so it does not depend on
    // messageHandlers_ once the loop is done.
    for (const MessageHandler& handler : messageHandlers_) {
      calls.push_back(
          engine_.Guarded(posts_, [this, handler, message] { handler(*this, message); }));
    }
    for (const std::function<void()>& call : calls)
      call();
  });
  return true;
}

}  // namespace scopeline
