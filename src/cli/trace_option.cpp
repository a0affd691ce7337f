#include "cli/trace_option.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "link/millisecond_clock.h"

namespace vesk::cli {
namespace {

struct TraceFile {
  std::ofstream stream;
  std::unique_ptr<TraceFileWriter> writer;
};

TraceFile& traceFile() {
  static TraceFile file;
  return file;
}

}  // namespace

std::vector<std::string> takeTraceOption(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  std::string name;
  bool given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--trace") {
      if (i + 1 >= args.size()) throw std::invalid_argument("Параметр --trace требует значения");
      name = args[++i];
      given = true;
    } else if (args[i].rfind("--trace=", 0) == 0) {
      name = args[i].substr(8);
      given = true;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (!given) return rest;
  if (name.empty()) throw std::invalid_argument("Параметр --trace требует значения");
  TraceFile& file = traceFile();
  file.stream.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.stream) throw std::invalid_argument("Не удалось создать файл трассировки: " + name);
  file.writer = std::make_unique<TraceFileWriter>(file.stream, steadyMillisecondClock().nowMs());
  return rest;
}

TraceObserver* activeTrace() { return traceFile().writer.get(); }

}  // namespace vesk::cli
