#pragma once
// The event diagram as a COMTRADE record (IEEE C37.111-2013): a .cfg and a
// .dat in ASCII with status channels only, one channel per lane, one sample
// per journal row after a first sample holding every state before the range.
// Time stamps count milliseconds (the journal's resolution); every line ends
// in CR LF. Building the two texts is pure; saving them is the only I/O.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "journals/event_diagram.h"

namespace vesk {

inline constexpr const char* kComtradeRecorderId = "ВЕСК";
// The largest time stamp ten ASCII digits hold, in milliseconds (115 days).
inline constexpr std::int64_t kComtradeMaxTimestamp = 9'999'999'999;

inline constexpr const char* kComtradeNoRowsText =
    "В выбранном диапазоне нет событий известных блоков: запись COMTRADE не "
    "создана";
inline constexpr const char* kComtradeTooLongText =
    "Диапазон длиннее 115 суток: метки времени записи COMTRADE не умещаются в "
    "десять цифр. "
    "Выберите диапазон короче";

// A record that cannot be made; what() is the message for the user.
class ComtradeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ComtradeHeader {
  std::string stationName = "ВЕСК";  // the project's name
  std::string recorderId = kComtradeRecorderId;
  int utcOffsetMinutes = 0;  // the computer's offset at the moment of export
};

struct ComtradeRecord {
  std::string cfg;
  std::string dat;
  std::size_t channels = 0;
  std::size_t samples = 0;
  std::size_t leftOut = 0;  // rows of an unknown block or signal
};

// Throws ComtradeError when the diagram has no row or spans too long.
ComtradeRecord BuildComtradeRecord(const EventDiagram& diagram, const ComtradeHeader& header);

// A text field of the .cfg: commas become ';', control characters are
// dropped, and the result is cut at maxChars characters (not bytes).
std::string comtradeField(std::string_view text, std::size_t maxChars);
// An offset as the standard writes it: "0", "+3", "-5", "+5h30", "-3h30".
std::string comtradeOffsetText(int minutes);
// "dd/mm/yyyy,hh:mm:ss.ssssss" of a diagram time.
std::string comtradeTimeText(std::int64_t ms);

// OUT with its extension replaced by .cfg and .dat.
std::pair<std::filesystem::path, std::filesystem::path> comtradePaths(
    const std::filesystem::path& out);
// Writes both files (each first beside itself, then put in place), or
// throws std::runtime_error; a failed save leaves no half-written file.
void SaveComtradeRecord(const std::filesystem::path& out, const ComtradeRecord& record);

// The local time's offset from UTC at `when`, in minutes.
int localUtcOffsetMinutes(std::time_t when);

}  // namespace vesk
