/*
 * Turns vesk-sim's argument list into SimOptions by scanning it left to right. Each option either
 * sets a flag or takes the next argument through the value lambda, and numbers go through
 * parseNumber with bounds for each option. A repeated option either overwrites the earlier value
 * (--address, --seed) or appends to a list (--unit, --extra, --offline). Some options fill two
 * places so the device and the line agree: --password, --seed, and --unit, which also turns on
 * RS-485. Any bad input throws std::invalid_argument with a message for the user, so no partly
 * filled options come back.
 */
#include "sim/sim_options.h"

#include <charconv>
#include <stdexcept>

namespace vesk::sim {
namespace {

// Accepts only decimal digits that cover the whole text and lie within [low, high]. from_chars
// takes no sign or spaces, and a value too large for unsigned long sets ec. For example, "0x10"
// stops at 'x', so ptr != end and it throws.
unsigned long parseNumber(const std::string& option, const std::string& text, unsigned long low,
                          unsigned long high) {
  unsigned long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high)
    throw std::invalid_argument(option + ": ожидается число " + std::to_string(low) + ".." +
                                std::to_string(high) + ", получено \"" + text + "\"");
  return value;
}

// "ADDR:VALUE" with both parts numbers.
std::pair<unsigned long, unsigned long> parsePair(const std::string& option, const std::string& text,
                                                  unsigned long highSecond) {
  // Splits at the first colon only, so in "5:3:1" the second part is "3:1", which parseNumber then
  // rejects. The address is bounded to 1..126. A second-part limit of 8 means an input number from
  // 1 to 8; any other limit lets the second part start at 0.
  const auto colon = text.find(':');
  if (colon == std::string::npos)
    throw std::invalid_argument(option + ": ожидается ADDR:VALUE, получено \"" + text + "\"");
  return {parseNumber(option, text.substr(0, colon), 1, 126),
          parseNumber(option, text.substr(colon + 1), highSecond == 8 ? 1 : 0, highSecond)};
}

}  // namespace

// Splits on every colon and keeps empty pieces, so "5::even" gives an empty speed that parseNumber
// rejects, and a trailing colon leaves an empty last part. The unit address here may reach 247,
// wider than the 1..126 of --offline and --extra.
UnitSpec parseUnitSpec(const std::string& text) {
  const std::string option = "--unit";
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const auto colon = text.find(':', start);
    parts.push_back(
        text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  // At most address, speed, parity and stop bits; a fifth piece is an error.
  if (parts.size() > 4)
    throw std::invalid_argument(option + ": ожидается ADDRESS[:SPEED[:PARITY[:STOP]]], получено \"" +
                                text + "\"");
  UnitSpec unit;
  unit.address = static_cast<std::uint8_t>(parseNumber(option, parts[0], 1, 247));
  if (parts.size() > 1) {
    // The range check comes first, so text that isn't a number gets the generic message. The speed
    // is then narrowed to the six speeds that hostSettings can report back from the terminal.
    const unsigned long speed = parseNumber(option, parts[1], 1, 115200);
    if (speed != 4800 && speed != 9600 && speed != 19200 && speed != 38400 && speed != 57600 &&
        speed != 115200)
      throw std::invalid_argument(
          option + ": скорость 4800, 9600, 19200, 38400, 57600 или 115200, получено \"" + parts[1] + "\"");
    unit.listening.baud = static_cast<unsigned>(speed);
  }
  if (parts.size() > 2) {
    const std::string& p = parts[2];
    if (p == "none" || p == "n" || p == "N")
      unit.listening.parity = Parity::None;
    else if (p == "even" || p == "e" || p == "E")
      unit.listening.parity = Parity::Even;
    else if (p == "odd" || p == "o" || p == "O")
      unit.listening.parity = Parity::Odd;
    else
      throw std::invalid_argument(option + ": четность none, even или odd, получено \"" + p + "\"");
  }
  if (parts.size() > 3) {
    if (parts[3] == "1")
      unit.listening.stopBits = StopBits::One;
    else if (parts[3] == "2")
      unit.listening.stopBits = StopBits::Two;
    else
      throw std::invalid_argument(option + ": стоповых бит 1 или 2, получено \"" + parts[3] + "\"");
  }
  return unit;
}

SimOptions parseSimOptions(const std::vector<std::string>& arguments) {
  SimOptions options;
  // Both journals have default sizes that --events and --faults replace.
  options.device.events = 64;
  options.device.faults = 16;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Moves i past the value it takes, so the loop goes on after it. An option-like value, as in
    // "--name --trip", is taken as plain text.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument("Параметр " + option + " требует значения");
      return arguments[++i];
    };
    // Fault-plan counters accept 0..1000000000, read through value().
    const auto count = [&]() { return static_cast<unsigned>(parseNumber(option, value(), 0, 1'000'000'000)); };
    if (option == "--help" || option == "-h") options.help = true;
    else if (option == "--version") options.version = true;
    else if (option == "--rs485") options.line.rs485 = true;
    else if (option == "--unit") {
      // Every --unit adds a unit and forces RS-485, since the units share one line. main then sets
      // slaveAddress per unit, so --address has no effect once any --unit is given.
      options.units.push_back(parseUnitSpec(value()));
      options.line.rs485 = true;
    } else if (option == "--address") options.line.slaveAddress = static_cast<std::uint8_t>(parseNumber(option, value(), 1, 247));
    else if (option == "--password") {
      // A password makes both the line and the device require one; 9999 keeps it to four decimal
      // digits.
      options.line.password = static_cast<std::uint32_t>(parseNumber(option, value(), 0, 9999));
      options.line.passwordRequired = true;
      options.device.passwordRequired = true;
    } else if (option == "--load") options.projectPath = value();
    else if (option == "--name") options.name = value();
    else if (option == "--link") options.linkPath = value();
    else if (option == "--catalogue") options.cataloguePath = value();
    else if (option == "--extra" || option == "--conflict") {
      const auto [address, type] = parsePair(option, value(), 255);
      // --extra and --conflict are parsed the same way and differ only in which bus list gets the
      // pair; the type byte may be 0..255.
      auto& list = option == "--extra" ? options.device.bus.extra : options.device.bus.conflict;
      list.push_back({static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(type)});
    } else if (option == "--offline") {
      options.device.bus.offline.push_back(static_cast<std::uint8_t>(parseNumber(option, value(), 1, 126)));
    } else if (option == "--unhealthy") {
      // The limit of 8 makes parsePair take the input number as 1..8.
      const auto [address, input] = parsePair(option, value(), 8);
      options.device.bus.unhealthy.push_back({static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(input)});
    } else if (option == "--trip") options.device.panel.trip = true;
    else if (option == "--fault") options.device.panel.fault = true;
    else if (option == "--current") options.device.panel.current = true;
    else if (option == "--excluded") options.device.panel.excluded = true;
    else if (option == "--events") options.device.events = static_cast<unsigned>(parseNumber(option, value(), 0, 65535));
    else if (option == "--faults") options.device.faults = static_cast<unsigned>(parseNumber(option, value(), 0, 65535));
    else if (option == "--seed") {
      // One seed goes to both the device and the line's fault plan, so both start from the same
      // value.
      const auto seed = static_cast<std::uint32_t>(parseNumber(option, value(), 0, 0xFFFFFFFFul));
      options.device.seed = seed;
      options.line.faults.seed = seed;
    } else if (option == "--drop-every") options.line.faults.dropEvery = count();
    else if (option == "--corrupt-every") options.line.faults.corruptEvery = count();
    else if (option == "--status1-every") options.line.faults.status1Every = count();
    else if (option == "--delay-ms") options.line.faults.delayMs = static_cast<unsigned>(parseNumber(option, value(), 0, 600'000));
    else if (option == "--silent-after") options.line.faults.silentAfter = count();
    else if (option == "--wire-baud") options.wireBaud = static_cast<unsigned>(parseNumber(option, value(), 1, 10'000'000));
    else if (option == "--lose-write") options.device.loseWriteAt = static_cast<std::uint16_t>(parseNumber(option, value(), 0, 32767));
    else throw std::invalid_argument("Неизвестный параметр: " + option);
  }
  // Options not given keep their SimOptions defaults. Options are not checked against each other
  // here.
  return options;
}

}  // namespace vesk::sim
