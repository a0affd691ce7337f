// Why a port would not open, and the notice that says what to do.
#include <gtest/gtest.h>

#include <cerrno>

#include "scripted_port.h"

namespace vesk::testing {
namespace {

// Tests how the errno of a failed open maps to a PortOpenError kind, the remedy text for each
// kind, and how TSprintM reports and keeps the cause. When the port will not open, the link stores
// the kind in LastPortOpenError. For kinds the user can act on, it shows one error notice that
// joins the connection-error text and the remedy, and the retry does not repeat it. The Other kind
// stays silent, and a later successful open resets the cause to None.
TEST(PortOpenError, ErrnoValuesMapToTheirKind) {
  const std::vector<std::pair<int, PortOpenError>> cases{
      {0, PortOpenError::None},
      {EACCES, PortOpenError::NoPermission},
      {EPERM, PortOpenError::NoPermission},
      {EBUSY, PortOpenError::Busy},
      {EWOULDBLOCK, PortOpenError::Busy},
      {ENOENT, PortOpenError::Absent},
      {ENODEV, PortOpenError::Absent},
      {ENXIO, PortOpenError::Absent},
      {EINVAL, PortOpenError::Other},
      {EIO, PortOpenError::Other},
  };
  // Both permission errors count as NoPermission, and all three no-device errors count as Absent;
  // anything unlisted falls to Other.
  for (const auto& [error, kind] : cases) EXPECT_EQ(portOpenErrorFromErrno(error), kind) << error;
}

TEST(PortOpenError, EachKindNamesItsRemedy) {
  // None has empty text, so nothing is added to a notice when there is no cause.
  EXPECT_EQ(portOpenErrorText(PortOpenError::None), "");
  EXPECT_NE(portOpenErrorText(PortOpenError::NoPermission)
                .find("добавьте пользователя в группу dialout и войдите в систему снова"),
            std::string::npos);
  EXPECT_NE(portOpenErrorText(PortOpenError::Busy).find("занят другой программой"),
            std::string::npos);
  EXPECT_NE(portOpenErrorText(PortOpenError::Absent).find("адаптер подключён"), std::string::npos);
  EXPECT_FALSE(portOpenErrorText(PortOpenError::Other).empty());
}

TEST(PortOpenError, TheLinkSaysWhyOncePerExchangeAndKeepsTheCause) {
  ManualClock clock;
  ScriptedPort port(clock);
  RecordingMessages messages;
  TSprintM link(port, clock);
  link.Notices = &messages;
  link.PortName = "(ttyUSB0)x";
  link.Connected = 1;
  port.failOpen = true;
  FrameData data{};
  for (const PortOpenError kind :
       {PortOpenError::NoPermission, PortOpenError::Busy, PortOpenError::Absent}) {
    messages.entries.clear();
    port.openError = kind;
    EXPECT_EQ(link.ReadClock(data), kFailure);
    EXPECT_EQ(link.LastPortOpenError, kind);
    EXPECT_EQ(link.lastPortOpenErrorText(), portOpenErrorText(kind));
    ASSERT_EQ(messages.entries.size(), 1u);  // the retry does not say it again
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
    // The notice is the connection-error line, a newline and the remedy for that kind.
    EXPECT_EQ(messages.entries[0].text,
              "Ошибка соединения с устройством\n" + portOpenErrorText(kind));
  }
  // A refusal the user cannot mend stays silent, as before.
  messages.entries.clear();
  port.openError = PortOpenError::Other;
  EXPECT_EQ(link.ReadClock(data), kFailure);
  EXPECT_TRUE(messages.entries.empty());
  // Once the port opens the cause is gone.
  port.failOpen = false;
  FakeUnit unit;
  port.responder = unit.responder();
  // A successful open clears LastPortOpenError, so its text is empty again.
  EXPECT_EQ(link.ReadClock(data), kSuccess);
  EXPECT_EQ(link.LastPortOpenError, PortOpenError::None);
  EXPECT_EQ(link.lastPortOpenErrorText(), "");
}

}  // namespace
}  // namespace vesk::testing
