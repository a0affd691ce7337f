/*
 * Keeps one trace target for the whole run. startTrace opens the file and makes a TraceFileWriter
 * over it, starting it at the steady clock's current milliseconds. activeTrace returns that
 * writer, which stays null until startTrace succeeds.
 */
#include "cli/trace_option.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "link/millisecond_clock.h"

namespace vesk::cli {
namespace {

// Members are destroyed in reverse order, so the writer goes before the stream it was given.
struct TraceFile {
  std::ofstream stream;
  std::unique_ptr<TraceFileWriter> writer;
};

TraceFile& traceFile() {
  static TraceFile file;
  return file;
}

}  // namespace

void startTrace(const std::string& name) {
  if (name.empty()) throw std::invalid_argument("Параметр --trace требует значения");
  TraceFile& file = traceFile();
  file.stream.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.stream) throw std::invalid_argument("Не удалось создать файл трассировки: " + name);
  file.writer = std::make_unique<TraceFileWriter>(file.stream, steadyMillisecondClock().nowMs());
}

TraceObserver* activeTrace() { return traceFile().writer.get(); }

}  // namespace vesk::cli
