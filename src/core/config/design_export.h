#pragma once
// A design export file as read: the project texts, the `device` children of
// `Project` with their signals, and the `Logic` children. Only reading and
// the checks that need nothing but the file happen here; placing the
// modules is the import's work.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The file cannot be imported; what() is the message for the user.
class DesignImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kDesignReadErrorText = "Ошибка чтения файла";

struct DesignSignal {
  std::string type;  // "FOS", "DIN", "OUT_T", "OUT_P" or anything else
  std::string number;
  std::string description;
  std::string id;
};

struct DesignDevice {
  std::size_t childIndex = 0;  // 0-based index among all children of Project
  std::string typeText;        // the attribute as written
  std::int64_t type = 0;       // its value
  std::string name;
  std::string number;
  bool isVirtual = false;  // virtual="True"
  std::vector<DesignSignal> signals;
};

struct DesignLogicBlock {
  std::string id;
  std::string inputList;
  std::string inversion;
};

struct DesignRange {
  std::string list;
  std::uint8_t number = 0;
};

// One `Logic` element: its `Range` and `Logicblock` children, each in
// document order.
struct DesignLogic {
  std::vector<DesignRange> ranges;
  std::vector<DesignLogicBlock> blocks;
};

struct DesignExport {
  std::optional<std::string> client;
  std::optional<std::string> facility;
  std::optional<std::string> serial;
  std::optional<std::string> ordernum;
  std::vector<DesignDevice> devices;  // devices that carry a `type`
  std::vector<DesignLogic> logic;     // one per `Logic` child
};

// Reads the file's bytes (UTF-8, UTF-16 with a byte order mark, or
// Windows-1251 when the XML declaration says so). Throws DesignImportError
// for a document that is not well-formed, has no top-level `Project`, or
// holds a `type` or `Number` that is not an integer.
DesignExport parseDesignExport(std::string_view bytes);

// Items of a `Range` list: blanks removed; split at commas when there is
// one, double-quoted items keeping their commas.
std::vector<std::string> rangeItems(std::string_view list);

}  // namespace vesk
