#pragma once
// The push-messaging client's stand-in on a device without one. It issues the installation's
// registration token once, keeps it in its own file in the save folder (readable by the player
// only), and hands each token subscriber the token in a later frame. Messages come from the
// console: Deliver hands one to every message subscriber in the next frame.
//
// The token is never written to the log, to the console, or anywhere but its own file.
// Everything runs on the game thread. One sandbox at a time may work on a save folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/post_owner.h"
#include "platform/push/push_messaging.h"

namespace scopeline {

class SandboxPushMessaging final : public PushMessaging {
 public:
  // The token's file inside the save folder (mode 0600); the game's SettingsStore is never
  // touched.
  static constexpr std::string_view kFileName = "push_token.json";

  // Reads the token from `saveFolder`/push_token.json, or issues a new one (32 hex digits from
  // the system's random source) and saves it there; an empty folder keeps a new token in memory
  // for this run. A damaged or unreadable file is renamed to push_token.json.damaged-N (never
  // over an earlier one) and a new token is issued; a file from a newer version of the game is
  // left as it is and this run's token stays in memory. Each of these, and a token that could
  // not be saved or issued, writes one line to the engine's log, never with the token in it.
  // `engine` must outlive the sandbox.
  SandboxPushMessaging(Engine& engine, std::filesystem::path saveFolder);
  ~SandboxPushMessaging() override;
  SandboxPushMessaging(const SandboxPushMessaging&) = delete;
  SandboxPushMessaging& operator=(const SandboxPushMessaging&) = delete;

  // The new handler gets the token at the start of the next frame, on the game thread (none
  // when no token could be issued).
  void SubscribeTokenReceived(TokenHandler handler) override;
  void SubscribeMessageReceived(MessageHandler handler) override;

  // A message from `sender` reaches every message subscriber at the start of the next frame, on
  // the game thread (those subscribed by then). A sender that is empty or holds control
  // characters is refused with a log line; returns whether the message was taken.
  bool Deliver(std::string_view sender);

  // The save folder's file, or empty for a sandbox in memory.
  const std::filesystem::path& filePath() const { return file_; }
  // Whether this run's token is the one kept in the file for the next runs.
  bool IsPersistent() const { return persistent_; }

 private:
  // Whether a new token is kept in the file for the next runs or lasts for this run only.
  enum class TokenLife { kSaved, kThisRunOnly };

  // Reads the token from the folder's file or issues one, as the constructor says.
  void Open(const std::filesystem::path& saveFolder);
  // Draws a new registration token for this run, saved in the file when `life` says so.
  void IssueNewToken(TokenLife life);

  Engine& engine_;
  std::filesystem::path file_;
  bool persistent_ = false;
  RegistrationToken token_;
  std::vector<TokenHandler> tokenHandlers_;
  std::vector<MessageHandler> messageHandlers_;
  uint64_t messagesDelivered_ = 0;
  // What this sandbox hands to later frames; it goes with the sandbox.
  PostOwner posts_;
};

}  // namespace scopeline
