// The push listener: the token's arrival and every message are logged, the token's value
// never; each start of its scene adds one more pair of listeners, which outlive the component.

#include "services/firebase_push_notification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "notify_services_fixture.h"

namespace scopeline {
namespace {
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kTokenLine = "Received Registration Token: ";

class FirebasePushNotificationTest : public testing::NotifyServicesTest {
 protected:
  // The installation's token, as a subscriber of the test's own hears it.
  std::string Token() {
    std::string token;
    push->SubscribeTokenReceived(
        [&token](PushMessaging&, const RegistrationToken& t) { token = t.value(); });
    engine.Frame();
    return token;
  }
  std::vector<std::string> Received() const { return log.With("Received"); }
};

TEST_F(FirebasePushNotificationTest, TheTokensArrivalIsLoggedButNeverItsValue) {
  Load("Title");
  EXPECT_THAT(Received(), IsEmpty()) << "the token comes in a later frame";
  engine.Frame();
  EXPECT_THAT(Received(), ElementsAre(kTokenLine));
  testing::RunFrames(engine, 30);
  EXPECT_THAT(Received(), ElementsAre(kTokenLine));

  const std::string token = Token();
  ASSERT_EQ(token.size(), 32u);
  for (const std::string& line : log.lines)
    EXPECT_EQ(line.find(token), std::string::npos) << line;
  for (const std::string& name : testing::Names(folder.path())) {
    if (name == SandboxPushMessaging::kFileName) continue;
    EXPECT_EQ(testing::ReadFile(folder / name).find(token), std::string::npos) << name;
  }
}

TEST_F(FirebasePushNotificationTest, MessagesAreLoggedWithTheirSender) {
  push->Deliver("before-any-listener");
  engine.Frame();
  EXPECT_THAT(Received(), IsEmpty()) << "nobody listens yet";
  Load("Title");
  engine.Frame();
  log.lines.clear();
  push->Deliver("news-server");
  push->Deliver("سرور بازی");
  engine.Frame();
  EXPECT_THAT(Received(), ElementsAre("Received a new message from: news-server",
                                      "Received a new message from: سرور بازی"));
}

TEST_F(FirebasePushNotificationTest, EveryStartAddsAPairOfListenersThatOutliveTheComponent) {
  Load("Title");
  Load("Other");  // the first start's component is gone
  Load("Title");
  engine.Frame();
  EXPECT_THAT(Received(), ElementsAre(kTokenLine, kTokenLine));

  log.lines.clear();
  Load("Other");  // and now the second's
  push->Deliver("news-server");
  engine.Frame();
  EXPECT_THAT(Received(), ElementsAre("Received a new message from: news-server",
                                      "Received a new message from: news-server"));
}

}  // namespace
}  // namespace scopeline
