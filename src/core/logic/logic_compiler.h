#pragma once
// The trip-logic compiler: turns the block table and the logic table into
// one small program of 16-bit instruction words per module address and lays
// them out in the control unit's logic memory image (header, directory of
// 125 programs, programs, checksum). Also yields the compiled listing and
// the list of compiled outputs that the configuration editor shows.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/messages.h"
#include "config/configuration_model.h"

namespace vesk {

// Which operand values a program uses: chosen by the addressPool of the
// compiled block's type (1 = compact, anything else = extended).
enum class OperandMap { Compact, Extended };

inline constexpr std::uint16_t kNoRange = 0xFFFF;        // RangeOf: no such element
inline constexpr std::size_t kRangeBuckets = 25;         // range numbers 0..24
inline constexpr std::size_t kRangeBucketCapacity = 501;
inline constexpr std::size_t kFunctionCellCapacity = 100;  // compact programs
inline constexpr std::size_t kCompiledAddresses = 125;     // entries 0..124
inline constexpr std::size_t kLogicProgramsOffset = 1260;
inline constexpr std::int32_t kEmptyLogicImageLength = 1262;

// Raised when a configuration does not fit the instruction set or the image
// (too many gates, a full bucket, an image that would pass its end, an
// operand value that would spill into the opcode bits, an operand number
// that cannot be read). The image build reports it and keeps the old image.
class LogicCapacityError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a build ended.
enum class LogicBuildStatus {
  Skipped,  // logic count 0 or LogicPresent clear: nothing was touched
  Built,    // image, length and texts replaced
  Refused,  // the configuration does not fit; image, length and texts kept
};

struct LogicBuildResult {
  LogicBuildStatus status = LogicBuildStatus::Skipped;
  std::int32_t length = 0;              // L, when built
  std::vector<std::string> listing;     // "NODE,i,name" and "TXT,0xHHHH,ddd" lines
  std::vector<std::string> outputList;  // identifiers of the compiled outputs
  std::string refusal;                  // the message shown when refused
};

// Builds the logic image from `blocks` and `logic` into `image`.
// Shows "Ошибка в файле" (title "Ошибка") at most once per build when an
// element names an input that is no element of range 0..24; such an input is
// left out. A refusal is shown as an error naming the block; `image` is then
// left exactly as it was. Never writes past the end of `image`.
LogicBuildResult BuildLogicImage(const BlockTable& blocks, const LogicTable& logic,
                                 std::uint8_t logicPresent, LogicImage& image,
                                 Messages& messages);

// The configuration editor's form: compiles the editor's own `logic` table
// against *links.blocks and, when built, stores the image into
// *links.logicImage, L into *links.logicLength and the listing lines into
// *links.logicListing (null links are skipped). *links.logicPresent gates
// the build as above.
LogicBuildResult BuildLogicImage(const LogicTable& logic, const EditorLinks& links,
                                 Messages& messages);

// --- the pieces, for tests and for the module tools -------------------------

// rangeNumber of the first logic entry named `name`; kNoRange when none.
std::uint16_t RangeOf(const LogicTable& logic, std::string_view name);

// Counting, in table order, the entries whose name has a range number other
// than 0: the count reached at the first entry named `name`; 0 when absent.
int GateOrdinal(const LogicTable& logic, std::string_view name);

// The range buckets of one module compile: bucket v holds the element names
// of range number v in depth-first order of discovery.
struct RangeBuckets {
  std::vector<std::vector<std::string>> names = std::vector<std::vector<std::string>>(kRangeBuckets);
  bool badInput = false;  // an input of range above 24 (or no element) was met
};

// Collects the elements feeding `name` into `buckets` (recursively, each
// element once). Throws LogicCapacityError when a bucket is full.
void CollectElements(const BlockTable& blocks, const LogicTable& logic, std::string_view name,
                     RangeBuckets& buckets);

// Encodes one instruction text ("MNE operand") to its word.
// Throws LogicCapacityError for an unreadable operand number or a value that
// does not fit the operand field of `map`.
std::uint16_t EncodeInstruction(const BlockTable& blocks, std::string_view line, OperandMap map);

// One compiled module program.
struct ModuleProgram {
  std::vector<std::uint8_t> bytes;           // words and group checksums
  std::vector<std::string> instructions;     // instruction texts in order
  std::vector<std::string> listing;          // NODE line + encoded lines
  std::vector<std::string> outputList;
  bool badInput = false;                     // "Ошибка в файле" is due
};

// Compiles the program of block table entry `entry` (0..124). An empty
// `bytes` means the address gets no program. Throws LogicCapacityError.
ModuleProgram CompileModuleProgram(const BlockTable& blocks, const LogicTable& logic,
                                   std::size_t entry);

// The group and image checksum: CRC-16/MODBUS over `count` bytes (the
// 16-bit count of the device's routine), stored high byte first at `out`.
void StoreLogicChecksum(std::span<const std::uint8_t> data, std::uint16_t count,
                        std::span<std::uint8_t, 2> out);

}  // namespace vesk
