#pragma once
// The logic transfer file (".tmd"): ready-made logic data for one or more
// modules, and the write of one record into its module over CAN through
// the control unit, with read-back verification. Nothing here compiles:
// the data go out as they stand in the file.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "link/link.h"

namespace vesk {

inline constexpr std::size_t kTransferRecordCapacity = 111;
inline constexpr std::size_t kTransferDataSize = 256;
// Data lines a record may hold: its length byte counts at most 254 bytes.
inline constexpr std::size_t kTransferMaxDataLines = 127;
inline constexpr std::size_t kTransferPacketSize = 16;
inline constexpr std::uint16_t kTransferFirstObject = 0x5002;
inline constexpr std::uint8_t kTransferSubindex = 15;
inline constexpr std::uint8_t kBitRateSetting = 29;  // 0 = 125 kbit/s, 1 = 500 kbit/s

inline constexpr const char* kWriterTitle = "Конфигуратор ВЕСК";
inline constexpr const char* kTextFileNotFound = "Файл не найден";
inline constexpr const char* kTextWriteError = "Ошибка при записи";
inline constexpr const char* kTextReadError = "Ошибка при чтении";
inline constexpr const char* kTextMismatch = "Данные записаны с ошибкой. Повторите запись";
inline constexpr const char* kTextWritten = "Данные записаны";

struct LogicTransferRecord {
  std::string name;
  std::uint8_t address = 0;
  std::array<std::uint8_t, kTransferDataSize> data{};
  std::uint8_t length = 0;  // data bytes, modulo 256
};

// The records of the writer. The data areas start zeroed and are not
// cleared by loading another file: a last packet carries whatever stands
// beyond a record's length.
struct LogicTransferFile {
  std::array<LogicTransferRecord, kTransferRecordCapacity> records{};
  std::size_t count = 0;
  std::vector<std::string> lines;  // list-box lines: name + " [" + address + "]"
};

// Parses the text of a transfer file into `file` (UTF-8 or Windows-1251;
// CR LF or LF). Throws std::runtime_error, leaving `file` as it was, when
// the text holds more records than the writer keeps.
void ParseTransferText(std::string_view text, LogicTransferFile& file);

// Loads `path`: "Файл не найден" (information) when it does not exist,
// leaving no records listed; returns whether the file was loaded. Unreadable or oversized files throw.
bool LoadTransferFile(const std::filesystem::path& path, LogicTransferFile& file,
                      Messages& messages);

// Number of 16-byte packets of a record.
std::size_t transferPacketCount(const LogicTransferRecord& record);

enum class TransferOutcome {
  NotConnected,  // no link and the connection step did not give one; nothing shown
  Written,       // "Данные записаны"
  WriteFailed,   // "Ошибка при записи"
  ReadFailed,    // "Ошибка при чтении" (a packet, or setting 29 before anything)
  Mismatch,      // "Данные записаны с ошибкой. Повторите запись"
};

struct TransferProgress {
  ProgressIndicator* write = nullptr;  // "Запись:"
  ProgressIndicator* read = nullptr;   // "Чтение:"
};

// Writes `record` to its module at the CAN bit rate `bitRateIndex` (0 or 1),
// reads it back and compares, shows the outcome and restores setting 29.
// `connect` is asked for a connection when the link has none (the
// connection dialog); null means none can be made. When setting 29 cannot
// be read the write stops before anything is sent and setting 29 is left
// untouched, since there is no old value to restore.
TransferOutcome WriteModuleLogic(TSprintM& link, const LogicTransferRecord& record,
                                 std::uint8_t bitRateIndex, Messages& messages,
                                 TransferProgress progress = {},
                                 const std::function<bool(TSprintM&)>& connect = {});

}  // namespace vesk
