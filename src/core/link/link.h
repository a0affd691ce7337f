#pragma once
// TSprintM: the one link to the control unit. It holds the connection
// settings and the frame area, opens the serial port for every exchange, and
// offers every device command. All device results are result codes
// (1 success, 2 failure); nothing here throws or shows a message, except the
// one notice, with its cause and remedy, when the port cannot be opened.
//
// Single-threaded by design: the commands let pending events run between
// frames, and Busy is the only lock. A command that finds Busy set refuses at
// once with 2, since on the one thread the holder cannot finish while we wait.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/messages.h"
#include "common/result.h"
#include "link/cancel_request.h"
#include "link/event_pump.h"
#include "link/exchange_trace.h"
#include "link/frame.h"
#include "link/millisecond_clock.h"
#include "link/port_open_error.h"
#include "link/progress_indicator.h"
#include "link/reply_seal.h"
#include "link/reply_wait.h"
#include "link/serial_port.h"

namespace vesk {

// 32 data bytes of one frame: what single-frame reads return and writes send.
using FrameData = std::array<std::uint8_t, kFrameDataSize>;

inline constexpr std::size_t kConfigImageBytes = 32768;
inline constexpr std::size_t kLogicImageBytes = 131072;
inline constexpr std::size_t kEventRecordCount = 1850;
inline constexpr std::size_t kEventRecordBytes = 13;
inline constexpr std::size_t kFaultRecordCount = 500;
inline constexpr std::size_t kFaultRecordBytes = 19;
inline constexpr std::uint64_t kExchangeDeadlineMs = kFullReplyWaitMs;

inline constexpr std::int32_t kLinkUsb = 0;
inline constexpr std::int32_t kLinkRs485 = 1;

// The port name inside a connection string: the text from the second
// character up to the first ")". "(COM3)Silicon Labs ..." gives "COM3";
// a string without ")" gives an empty name, which no port opens under.
std::string portNameFromConnectionString(const std::string& connectionString);

// Line settings and time-outs for a link mode and the RS-485 indices; empty
// when the mode is neither USB nor RS-485 or an index is outside its table.
std::optional<LineSettings> lineSettingsFor(std::int32_t linkMode, std::int32_t baudIndex,
                                            std::int32_t parityIndex, std::int32_t stopBitsIndex);
std::optional<PortTimeouts> timeoutsFor(std::int32_t linkMode, std::int32_t baudIndex);

class TSprintM {
 public:
  // The port, clock and event pump must outlive the link.
  explicit TSprintM(SerialPort& port, MillisecondClock& clock = steadyMillisecondClock(),
                    EventPump& events = noEventPump());
  ~TSprintM();
  TSprintM(const TSprintM&) = delete;
  TSprintM& operator=(const TSprintM&) = delete;

  // --- fields -------------------------------------------------------------
  // Caller's memory image for the image commands; set before such a command.
  // A command whose frames would reach past its end refuses with 2.
  std::span<std::uint8_t> Image;
  ProgressIndicator* Progress = nullptr;  // may be null: no bar
  SerialPort* PortHandle = nullptr;       // the port while open, else null
  LineSettings Line;                      // filled by OpenPort
  PortStatus Status;                      // filled by OpenPort
  PortTimeouts Timeouts;                  // filled by OpenPort
  // "(" + port name + ")" + description, as the port list shows it. The
  // port gets the text inside the parentheses: a system port name (COM3,
  // ttyUSB0), a device path (/dev/pts/5), or the registered name of a
  // running simulator, which the platform's ports look up in the simulator
  // registry to reach its pseudo-terminal.
  std::string PortName;
  std::uint8_t Connected = 0;
  std::uint8_t Busy = 0;
  std::int32_t LinkMode = kLinkUsb;  // 0 USB, 1 RS-485, anything else fails
  std::int32_t ModbusAddress = 1;    // 1..247, its low byte is sent
  std::int32_t ParityIndex = 0;      // 0 none, 1 even, 2 odd
  std::int32_t StopBitsIndex = 0;    // 0 one, 1 two
  std::int32_t BaudIndex = 0;        // 0 4800 .. 5 115200
  std::uint32_t Password = 0;
  std::uint8_t PasswordRequired = 0;
  vesk::FrameArea FrameArea{};  // 0..3 password prefix, 4..40 frame, 41..42 checksum
  // Where the "cannot open" notice goes; null keeps it silent.
  Messages* Notices = nullptr;
  // The caller's cancel request; null: nothing can be cancelled. Looked at
  // before every frame of ReadConfigImage, ReadLogicImage, ReadNodeTable,
  // ReadEventRecords and ReadFaultRecords; writes ignore it.
  CancelRequest* Cancel = nullptr;
  // Set when the last command stopped at the cancel request (it then
  // returned 2 and copied no more frames); cleared when a command starts.
  bool Cancelled = false;
  // How the unit seals its USB replies, found by the connection test; an
  // unsealed connection takes USB replies unchecked.
  ReplySeal UsbReplySeal;
  // Why the last OpenPort could not open the port (None when it did).
  PortOpenError LastPortOpenError = PortOpenError::None;
  // Told of every frame sent and received and of every failure; null: no
  // trace, and nothing is built for one.
  TraceObserver* Trace = nullptr;
  // The slowest replies of this connection, which bound the wait for
  // repeatable requests; the connection test starts it afresh.
  ReplyWaitLearner ReplyWaits;
  // Whether the unit sends the request's Node and Param1..Param3 back in its
  // replies, as the connection test found. Replies are then matched to their
  // requests, and one that answers another request (a late answer to an
  // earlier try) is discarded while the wait goes on. A unit that does not
  // gets the line listened to a while after a retry's answer instead.
  bool RepliesEchoHeader = false;
  SerialPort& Port;
  MillisecondClock& Clock;
  EventPump& Events;

  // --- the port and the exchanges -----------------------------------------
  // The cause and remedy of the last failed open, for the connection dialog
  // (empty when the port opened).
  std::string lastPortOpenErrorText() const { return portOpenErrorText(LastPortOpenError); }
  // Whether the last exchange told, through Notices, why the port could not
  // be opened: its caller then adds no message of its own for that failure.
  bool portFailureTold() const { return openNoticeShown_; }
  // Whether the replies of this connection are checked: always over RS-485,
  // over USB when the connection test found the unit sealing its replies.
  bool repliesVerified() const { return LinkMode == kLinkRs485 || UsbReplySeal.sealed(); }
  ResultCode OpenPort();
  ResultCode ExchangeUsb();
  ResultCode ExchangeRs485();
  // ExchangeRs485 in mode 1, else ExchangeUsb; once more with the same bytes
  // when the first attempt fails.
  ResultCode Exchange();
  // The line scan's look at one address: the connection test with the
  // link's RS-485 settings and ModbusAddress, sent once and waited for only
  // the line time plus kProbeMarginMs; only a reply whose envelope carries
  // ModbusAddress counts. Needs neither Connected nor Busy (the scan holds
  // Busy around all its probes). On success passwordRequired is the reply's
  // first data byte.
  ResultCode ProbeUnit(std::uint8_t& passwordRequired);

  // --- the device command set ---------------------------------------------
  ResultCode ReadConfigImage();                       // Image: 32768 bytes
  ResultCode WriteConfigImage(std::uint16_t length);  // from Image
  ResultCode ReadLogicImage();                        // Image: 131072 bytes
  ResultCode WriteLogicImage(std::uint32_t length);   // from Image
  // count bytes of node table 0..3 into destination (at least count bytes).
  ResultCode ReadNodeTable(std::uint8_t table, std::span<std::uint8_t> destination,
                           std::uint8_t count);
  ResultCode ReadUnitSetting(std::uint8_t number, FrameData& destination);
  ResultCode WriteUnitSetting(std::uint8_t number, const FrameData& source);
  ResultCode ReadNodeObject(std::uint8_t address, std::uint16_t index, std::uint8_t subindex,
                            std::uint8_t count, FrameData& destination);
  ResultCode WriteNodeObject(std::uint8_t address, std::uint16_t index, std::uint8_t subindex,
                             std::uint8_t count, const FrameData& source);
  ResultCode ReadClock(FrameData& destination);
  ResultCode WriteClock(const FrameData& source);
  ResultCode ReadEventJournalDates(FrameData& destination);
  ResultCode ReadEventJournalCounts(FrameData& destination);
  // 1850 records of 13 bytes (at least 24050 bytes).
  ResultCode ReadEventRecords(std::span<std::uint8_t> destination);
  ResultCode ReadFaultJournalDates(FrameData& destination);
  ResultCode ReadFaultJournalCounts(FrameData& destination);
  // 500 records of 19 bytes (at least 9500 bytes).
  ResultCode ReadFaultRecords(std::span<std::uint8_t> destination);
  ResultCode ReadPanelState(FrameData& destination);
  // The connection test: its checksum never covers the password.
  ResultCode ReadPasswordRequired(std::uint8_t& destination);
  // Whether the unit takes the password in force: a clock read, tried at
  // most twice and each time waited for only as long as the first try of a
  // repeatable read (the connection test has just shown how quickly this
  // unit answers). A unit ignores requests sealed with another password, so
  // a wrong one costs about a second here instead of a silent full wait.
  ResultCode CheckPassword();
  ResultCode ResetIndication();
  ResultCode WriteDesignFileSize(std::uint32_t value);  // low 24 bits
  // The stored 24-bit value, 0 on any failure.
  std::uint32_t ReadDesignFileSize();

  // Pieces first .. first + count - 1 of the configuration memory (32 bytes
  // each) into Image at their own addresses; Image must hold 32768 bytes and
  // the pieces must lie inside it. The progress bar counts these pieces.
  ResultCode ReadConfigImagePieces(std::uint32_t first, std::uint32_t count);
  // The same for the logic memory (Image: 131072 bytes).
  ResultCode ReadLogicImagePieces(std::uint32_t first, std::uint32_t count);

 private:
  void closePort();
  void setFrame(std::uint8_t node, std::uint8_t param1, std::uint8_t param2, std::uint8_t param3,
                std::uint8_t code);
  void setFrameHeader(std::uint8_t node, std::uint8_t param1, std::uint8_t code);
  void setData(std::span<const std::uint8_t> bytes);
  void zeroData();
  std::uint8_t* frameBytes() { return FrameArea.data() + kFrameAreaFrame; }
  std::span<const std::uint8_t> replyData() const;
  bool replyRefused() const;
  // Seals the request, lets events run, exchanges with retry, lets events run.
  ResultCode sendFrame(RequestKind kind, bool connectionTest = false);
  // sendFrame plus the status check.
  ResultCode sendChecked(RequestKind kind = RequestKind::Command);
  ResultCode readSingle(const char* command, RequestKind kind, std::uint8_t param3,
                        FrameData& destination);
  ResultCode exchangeOnce(bool rs485);
  // Reads and drops whatever arrives in the next drainMs_.
  void drainLateReplies(bool rs485);
  enum class Verdict { Take, Discard, Checksum, Refused };
  Verdict judgeUsb(std::span<const std::uint8_t, kFrameWithCrcSize> reply) const;
  Verdict judgeRs485(std::span<const std::uint8_t, kEnvelopeSize> reply) const;
  bool headerMatches(std::span<const std::uint8_t, kFrameWithCrcSize> reply) const;
  void traceEvent(TraceDirection direction, std::span<const std::uint8_t> bytes,
                  TraceFailure failure = TraceFailure::None, std::uint64_t waitedMs = 0);
  // Journal records: command `command` with the record index, one frame a
  // record, `recordBytes` of each reply kept.
  // Pieces first .. first + count - 1 of one memory into Image at their own
  // addresses, the progress bar running up to progressMaximum.
  enum class Memory { Configuration, Logic };
  ResultCode readPieces(Memory memory, std::uint32_t first, std::uint32_t count,
                        int progressMaximum);
  ResultCode readRecords(std::uint8_t command, std::size_t recordCount, std::size_t recordBytes,
                         std::span<std::uint8_t> destination);
  // True (and Cancelled set) when the caller asked to stop.
  bool cancelRequested();
  // Takes Busy for the named command.
  bool acquire(const char* command);
  void release(bool resetProgress);
  void progressStart(int maximum);
  void progressStep();

  bool connectionTest_ = false;                    // the exchange in flight is the connection test
  RequestKind kind_ = RequestKind::Command;        // of the request in flight
  bool retrying_ = false;                          // the second try waits the full time
  std::uint64_t lastWaitMs_ = 0;                   // what the last try waited
  TraceFailure lastFailure_ = TraceFailure::None;  // why the last try failed
  std::uint64_t drainMs_ = 0;     // after the answer taken, listen this long and drop what comes
  const char* command_ = "";      // for the trace
  bool openNoticeShown_ = false;  // one "cannot open" notice per exchange with retry
};

}  // namespace vesk
