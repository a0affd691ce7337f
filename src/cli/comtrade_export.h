#pragma once
// `vesk events ... --comtrade OUT`: the event journal in the shown date range
// as a COMTRADE record OUT.cfg / OUT.dat. The rows of an unknown block or
// signal are left out and counted in one line on standard error; a range
// without a known row, or too long for the record's time stamps, writes no
// file and ends with status 1.
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "common/messages.h"
#include "device/device_model.h"
#include "journals/comtrade_record.h"
#include "journals/event_diagram.h"
#include "journals/journal_view.h"

namespace vesk::cli {

inline constexpr const char* kComtradeWithCsvText = "--comtrade и --csv вместе не используются";

// The station's name: the project's file name without extension, else "ВЕСК".
inline std::string comtradeStationName(const std::filesystem::path& project) {
  const std::string stem = project.stem().string();
  return stem.empty() ? std::string(kComtradeRecorderId) : stem;
}

inline int writeComtradeRecord(const EventJournal& journal, const DeviceModel& model,
                               const std::filesystem::path& project,
                               const std::filesystem::path& out, Messages& messages) {
  // The record follows the time, not the grid's order.
  const EventDiagram diagram = journal.empty
                                   ? EventDiagram{}
                                   : BuildEventDiagram(journal.items, journal.range, model.blocks);
  ComtradeHeader header;
  header.stationName = comtradeStationName(project);
  header.utcOffsetMinutes = localUtcOffsetMinutes(std::time(nullptr));
  if (!diagram.unknownRows.empty())
    std::fputs(("Пропущено событий неизвестных блоков: " +
                std::to_string(diagram.unknownRows.size()) + "\n")
                   .c_str(),
               stderr);
  try {
    SaveComtradeRecord(out, BuildComtradeRecord(diagram, header));
  } catch (const ComtradeError& e) {
    messages.error(e.what());
    return 1;
  } catch (const std::exception& e) {
    messages.error(e.what());
    return 1;
  }
  return 0;
}

}  // namespace vesk::cli
