// The connection dialog's OK step against a scripted control unit.
#include <gtest/gtest.h>

#include "link/connection_step.h"
#include "scripted_port.h"

namespace vesk::testing {
namespace {

// Drives RunConnectionStep, the connection dialog's OK step, against a scripted port that a fake
// unit answers, on a manual clock. Each test checks the outcome returned, the fields left in the
// TSprintM link and the notices recorded. SetUp makes every data reply carry passwordFlag as its
// first byte, so a test asks for a password by setting that flag. run() passes a prompt callback
// that counts its calls and returns typed; an empty typed acts as a cancelled prompt. The port is
// built from the clock and the link from both, so those members must stay declared after them.
class ConnectionStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads passwordFlag when a reply is built, not when SetUp runs, so a test can set
    // the flag after SetUp and still have it take effect.
    unit.data = [this](std::size_t, const Bytes&) { return FrameData{passwordFlag}; };
    // The responder is fetched from the unit once here; Rs485FieldsGoIntoTheLink fetches it again
    // after switching the unit to RS-485.
    port.responder = unit.responder();
    choice.selectedText = "(COM7)Silicon Labs CP210x USB to UART Bridge";
  }
  ConnectionOutcome run() {
    // The callback is only consulted when the unit reports a password; prompts stays 0 otherwise,
    // as UsbConnectsWithoutPassword checks.
    return RunConnectionStep(link, choice, [this] {
      ++prompts;
      return typed;
    }, messages);
  }

  ManualClock clock;
  ScriptedPort port{clock};
  FakeUnit unit;
  RecordingMessages messages;
  TSprintM link{port, clock};
  ConnectionChoice choice;
  std::uint8_t passwordFlag = 0;
  std::optional<std::uint32_t> typed;
  int prompts = 0;
};

TEST_F(ConnectionStepTest, NoPortChosenCancelsWithoutAWord) {
  // Three ways of having no port: an empty selection, the placeholder item the port list shows
  // when no ports exist, and a real-looking item while the list is flagged empty.
  for (const auto& [text, empty] : std::vector<std::pair<std::string, bool>>{
           {"", false}, {"Выберите COM порт", false}, {"(COM1)x", true}}) {
    choice.selectedText = text;
    choice.listEmpty = empty;
    // The step clears the password flag first and touches nothing else.
    link.PasswordRequired = 1;
    link.Connected = 1;
    link.PortName = "(COM2)earlier";
    // In each case the step returns before opening anything, so Connected and PortName keep their
    // earlier values.
    EXPECT_EQ(run(), ConnectionOutcome::NoPortChosen) << text;
    EXPECT_EQ(link.PasswordRequired, 0) << text;
    EXPECT_EQ(link.Connected, 1) << text;
    EXPECT_EQ(link.PortName, "(COM2)earlier") << text;
  }
  // Across all three cases nothing reaches the port and no notice is shown.
  EXPECT_TRUE(port.writes.empty());
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ConnectionStepTest, UsbConnectsWithoutPassword) {
  link.PasswordRequired = 1;  // left over from an earlier connection
  link.ModbusAddress = 17;
  link.LinkMode = kLinkRs485;
  // The unit's flag byte is 0 here, so the leftover PasswordRequired is cleared and no prompt
  // appears.
  EXPECT_EQ(run(), ConnectionOutcome::Connected);
  EXPECT_EQ(link.Connected, 1);
  EXPECT_EQ(link.PortName, choice.selectedText);
  EXPECT_EQ(link.LinkMode, kLinkUsb);
  EXPECT_EQ(link.ModbusAddress, 17);  // RS-485 fields untouched
  EXPECT_EQ(link.PasswordRequired, 0);
  EXPECT_EQ(prompts, 0);
  // Only the text between the parentheses of the selected item is used as the port to open.
  EXPECT_EQ(port.openedNames.front(), "COM7");
}

TEST_F(ConnectionStepTest, Rs485FieldsGoIntoTheLink) {
  choice.rs485 = true;
  choice.modbusAddress = 247;
  // Baud index 3 maps to 38400, as the LineTables test in exchange_test also checks.
  choice.baudIndex = 3;
  choice.parityIndex = 2;
  choice.stopBitsIndex = 1;
  unit.rs485 = true;
  unit.slaveAddress = 247;
  // Refetched so the responder answers in RS-485 framing with address 247.
  port.responder = unit.responder();
  EXPECT_EQ(run(), ConnectionOutcome::Connected);
  EXPECT_EQ(link.LinkMode, kLinkRs485);
  EXPECT_EQ(link.ModbusAddress, 247);
  EXPECT_EQ(link.BaudIndex, 3);
  EXPECT_EQ(link.ParityIndex, 2);
  EXPECT_EQ(link.StopBitsIndex, 1);
  EXPECT_EQ(port.settings->baudRate, 38400u);
  // An RS-485 request starts with the Modbus address byte taken from the choice.
  EXPECT_EQ(port.writes.front()[0], 247);
}

TEST_F(ConnectionStepTest, NoAnswerDisconnectsAndSaysSo) {
  // A responder that returns nullopt acts as a unit that never answers.
  port.responder = [](const Bytes&) { return std::nullopt; };
  EXPECT_EQ(run(), ConnectionOutcome::NoAnswer);
  EXPECT_EQ(link.Connected, 0);
  // A failed step disconnects and clears PortName, then shows exactly one error notice.
  EXPECT_EQ(link.PortName, "");
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].title, "Ошибка");
  EXPECT_EQ(messages.entries[0].text, "Нет ответа от устройства");
}

TEST_F(ConnectionStepTest, PasswordPrompt) {
  passwordFlag = 1;
  // "0042" reads as 42: leading zeros are accepted.
  typed = passwordFromText("0042");
  EXPECT_EQ(run(), ConnectionOutcome::Connected);
  // The unit's flag byte is 1, so the step prompts once and keeps the flag in PasswordRequired.
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(link.PasswordRequired, 1);
  EXPECT_EQ(link.Password, 42u);
  EXPECT_EQ(link.Connected, 1);

  typed = 70000;  // only the low 16 bits are kept
  EXPECT_EQ(run(), ConnectionOutcome::Connected);
  // 70000 is 0x11170; keeping the low 16 bits leaves 0x1170, which is 4464.
  EXPECT_EQ(link.Password, 70000u & 0xFFFF);

  // An empty typed is a cancelled prompt.
  typed.reset();
  EXPECT_EQ(run(), ConnectionOutcome::PasswordCancelled);
  EXPECT_EQ(link.Connected, 0);
  EXPECT_EQ(link.PortName, "");
  // Cancelling disconnects quietly, with no notice.
  EXPECT_TRUE(messages.entries.empty());

  // Up to four decimal digits are accepted and empty text reads as 0; five digits, a letter or a
  // sign give no value.
  EXPECT_EQ(passwordFromText(""), 0u);
  EXPECT_EQ(passwordFromText("9999"), 9999u);
  EXPECT_FALSE(passwordFromText("12345"));
  EXPECT_FALSE(passwordFromText("12a"));
  EXPECT_FALSE(passwordFromText("-1"));
}

TEST_F(ConnectionStepTest, AWrongPasswordIsToldOnceAsSuch) {
  // A unit with password 42: it ignores every request but the connection
  // test unless its checksum covers 42, and later falls silent altogether.
  passwordFlag = 1;
  bool silent = false;
  // Wraps the unit's responder. Every request has its checksum checked for 42; the connection test
  // is checked without the password. A request that fails the check gets no answer, and once
  // silent is set nothing is answered.
  port.responder = [this, &silent, answer = unit.responder()](const Bytes& request) {
    const bool connectionTest = request[frame::kParam3] == 0x0B && request[frame::kCode] == 0xE0;
    const bool sealedWith42 = requestChecksumValid(
        std::span<const std::uint8_t, kFrameWithCrcSize>(request.data(), kFrameWithCrcSize),
        !connectionTest, 42);
    return silent || !sealedWith42 ? std::nullopt : answer(request);
  };
  struct Case {
    std::uint32_t typed;
    bool silentAfterTest;
    ConnectionOutcome outcome;
    const char* told;
  };
  // The right password connects quietly. A wrong one is reported once, with kWrongPasswordText. A
  // line that dies after the connection test is reported as no answer, not as a wrong password.
  for (const Case& c : {Case{42, false, ConnectionOutcome::Connected, nullptr},
                        Case{43, false, ConnectionOutcome::PasswordRefused, kWrongPasswordText},
                        Case{42, true, ConnectionOutcome::NoAnswer, kNoAnswerText}}) {
    SCOPED_TRACE(c.typed);
    messages.entries.clear();
    silent = false;
    typed = c.typed;
    // The line dies between the connection test and the password check.
    if (c.silentAfterTest)
      unit.data = [this, &silent](std::size_t, const Bytes&) {
        // The first reply the unit builds, the connection test's, sets silent, so the password
        // check that follows gets no answer.
        silent = true;
        return FrameData{passwordFlag};
      };
    EXPECT_EQ(run(), c.outcome);
    // The link stays connected only in the case that expects no notice.
    EXPECT_EQ(link.Connected, c.told == nullptr ? 1 : 0);
    if (c.told == nullptr) {
      EXPECT_TRUE(messages.entries.empty());
      continue;
    }
    // Any failure here also clears the port name and the stored password.
    EXPECT_EQ(link.PortName, "");
    EXPECT_EQ(link.Password, 0u);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].title, "Ошибка");
    EXPECT_EQ(messages.entries[0].text, c.told);
  }
}

}  // namespace
}  // namespace vesk::testing
