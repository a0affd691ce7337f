// vesk-sim: an emulated control unit served on a pseudo-terminal. Prints
// "PORT <path>" as its first line, announces itself to the port list and
// serves until SIGINT or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/catalogue.h"
#include "platform/simulator_registry.h"
#include "sim/catalogue_fault_codes.h"
#include "sim/pty_server.h"
#include "sim/project_images.h"
#include "sim/sim_options.h"

namespace {

std::atomic<bool> gStop{false};

void onSignal(int) { gStop.store(true); }

void installSignals() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a pending wait returns at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : self.parent_path();
}

// The fault codes the simulated journal draws from: those of the catalogue
// the programs find (or the one named), else a built-in set.
std::vector<std::uint16_t> faultCodes(const std::string& explicitCatalogue) {
  const std::filesystem::path file = explicitCatalogue.empty()
                                         ? vesk::lookUpCatalogue(executableFolder()).path
                                         : std::filesystem::path(explicitCatalogue);
  auto codes = vesk::sim::readCatalogueFaultCodes(file);
  if (!codes.empty()) return codes;
  return vesk::sim::fallbackFaultCodes();
}

void makeLink(const std::string& linkPath, const std::string& target) {
  std::error_code ec;
  const std::filesystem::path link(linkPath);
  if (std::filesystem::is_symlink(link, ec)) std::filesystem::remove(link, ec);
  std::filesystem::create_symlink(target, link, ec);
  if (ec) throw std::runtime_error("cannot create link " + linkPath + ": " + ec.message());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vesk::sim;
  SimOptions options;
  // For the build: the manual page.
  if (argc == 3 && std::string(argv[1]) == "--generate-docs") {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[2]) / "man", ec);
    std::ofstream page(std::filesystem::path(argv[2]) / "man" / "vesk-sim.1", std::ios::binary);
    page << vesk::help::manPage(simHelpPage());
    page.close();
    return page ? 0 : 1;
  }
  try {
    options = parseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vesk-sim: %s\nСправка: vesk-sim --help\n", e.what());
    return 2;
  }
  if (options.help) {
    std::fputs(vesk::help::helpText(simHelpPage()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(vesk::help::versionText("vesk-sim").c_str(), stdout);
    return 0;
  }
  installSignals();
  std::filesystem::path registryEntry;
  bool linkMade = false;
  std::string portPath;
  int status = 0;
  try {
    options.device.knownFaultCodes = faultCodes(options.cataloguePath);
    // Every unit of a shared line is a control unit of its own, all
    // loaded alike.
    const std::size_t unitCount = options.units.empty() ? 1 : options.units.size();
    std::vector<std::unique_ptr<SimulatedDevice>> devices;
    std::vector<std::unique_ptr<DeviceLine>> lines;
    std::vector<UnitOnLine> units;
    std::optional<ProjectImages> images;
    if (!options.projectPath.empty()) images = readProjectImages(options.projectPath);
    for (std::size_t i = 0; i < unitCount; ++i) {
      devices.push_back(std::make_unique<SimulatedDevice>(options.device));
      if (images) devices.back()->load(images->configuration, images->logic);
      LineSetup setup = options.line;
      UnitListening listening;
      if (!options.units.empty()) {
        setup.slaveAddress = options.units[i].address;
        listening = options.units[i].listening;
      }
      lines.push_back(std::make_unique<DeviceLine>(*devices.back(), setup));
      units.push_back({lines.back().get(), listening});
    }
    PtyServer server;
    server.open();
    portPath = server.slavePath();
    vesk::SimulatorEntry entry;
    entry.portPath = server.slavePath();
    entry.name = options.name.empty()
                     ? "vesk-sim-" + std::filesystem::path(server.slavePath()).filename().string()
                     : options.name;
    entry.pid = static_cast<long>(::getpid());
    // The port list finds a simulator by its name, so a name stays unique.
    for (const vesk::SimulatorEntry& other : vesk::listSimulators())
      if (other.name == entry.name)
        throw std::runtime_error("a simulator named \"" + entry.name + "\" is already running (" +
                                 other.portPath + ")");
    if (!options.linkPath.empty()) {
      makeLink(options.linkPath, server.slavePath());
      linkMade = true;
    }
    registryEntry = vesk::registerSimulator(entry);
    if (registryEntry.empty())
      std::fprintf(stderr, "vesk-sim: cannot announce the port in %s; the port list will not show it\n",
                   vesk::simulatorRegistryFolder().c_str());
    // Announced first, so whoever reads the port line finds it listed too.
    std::printf("PORT %s\n", server.slavePath().c_str());
    std::fflush(stdout);
    server.serve(units, options.wireBaud, gStop);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vesk-sim: %s\n", e.what());
    status = 1;
  }
  vesk::unregisterSimulator(registryEntry);
  if (linkMade) {
    // Only our own link goes; another simulator may have taken the path over.
    std::error_code ec;
    if (std::filesystem::read_symlink(options.linkPath, ec) == std::filesystem::path(portPath))
      std::filesystem::remove(options.linkPath, ec);
  }
  return status;
}
