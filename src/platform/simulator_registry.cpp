/*
 * Keeps a folder of small key=value files, one per simulator process, through which running
 * simulators publish their port paths and names for other processes to find. registerSimulator
 * writes each entry to a temporary file and then renames it, so a reader sees either no file or a
 * whole one. listSimulators parses every entry, deletes those whose process or port is gone, and
 * sorts the rest by name, and resolvePortName maps a simulator name to its port through that list.
 * All of them find the folder through simulatorRegistryFolder, so they agree while the environment
 * does.
 */
#include "platform/simulator_registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace vesk {
namespace fs = std::filesystem;

namespace {

bool processAlive(long pid) {
#ifndef _WIN32
  if (pid <= 0) return false;
  // Signal 0 only probes: EPERM means the process exists but belongs to another user, so it still
  // counts as alive.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
  return pid > 0;
#endif
}

}  // namespace

fs::path simulatorRegistryFolder() {
  if (const char* explicitFolder = std::getenv("VESK_SIM_REGISTRY"); explicitFolder && *explicitFolder)
    return fs::path(explicitFolder);
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    return fs::path(runtime) / "vesk-sim";
#ifndef _WIN32
  // The uid suffix keeps users who share one temp folder apart.
  return fs::temp_directory_path() / ("vesk-sim-" + std::to_string(::getuid()));
#else
  return fs::temp_directory_path() / "vesk-sim";
#endif
}

fs::path registerSimulator(const SimulatorEntry& entry) {
  std::error_code ec;
  const fs::path folder = simulatorRegistryFolder();
  fs::create_directories(folder, ec);
  const fs::path file = folder / (std::to_string(entry.pid) + ".port");
  const fs::path temp = folder / (std::to_string(entry.pid) + ".port.tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // An unwritable folder yields an empty path, which unregisterSimulator ignores.
    if (!out) return {};
    out << "pid=" << entry.pid << "\nport=" << entry.portPath << "\nname=" << entry.name << "\n";
    if (!out) return {};
  }
  fs::rename(temp, file, ec);
  return ec ? fs::path{} : file;
}

void unregisterSimulator(const fs::path& entryFile) {
  std::error_code ec;
  if (!entryFile.empty()) fs::remove(entryFile, ec);
}

std::vector<SimulatorEntry> listSimulators() {
  std::vector<SimulatorEntry> result;
  std::error_code ec;
  const fs::path folder = simulatorRegistryFolder();
  if (!fs::is_directory(folder, ec)) return result;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    if (item.path().extension() != ".port") continue;
    std::ifstream in(item.path());
    SimulatorEntry entry;
    std::string line;
    while (std::getline(in, line)) {
      // A missing or malformed pid stays or parses as 0, which processAlive treats as dead, so
      // that file is removed below.
      if (line.rfind("pid=", 0) == 0) entry.pid = std::strtol(line.c_str() + 4, nullptr, 10);
      else if (line.rfind("port=", 0) == 0) entry.portPath = line.substr(5);
      else if (line.rfind("name=", 0) == 0) entry.name = line.substr(5);
    }
    std::error_code existsError;
    if (!processAlive(entry.pid) || entry.portPath.empty() ||
        !fs::exists(entry.portPath, existsError)) {
      std::error_code removeError;
      fs::remove(item.path(), removeError);  // left by a killed simulator
      continue;
    }
    result.push_back(std::move(entry));
  }
  std::sort(result.begin(), result.end(),
            [](const SimulatorEntry& a, const SimulatorEntry& b) { return a.name < b.name; });
  return result;
}

std::string resolvePortName(const std::string& name) {
  // Absolute paths are returned untouched without scanning the registry.
  if (name.empty() || name.front() == '/') return name;
  for (const SimulatorEntry& sim : listSimulators())
    if (sim.name == name) return sim.portPath;
  return name;
}

}  // namespace vesk
