/*
 * Turns a parsed design export into the configuration editor's state. placeDevices gives each
 * device of known address pool a position in the fixed or the changeable map, and checkOverlaps
 * checks the rows those positions cover. readLogic appends logic entries, RowWriter fills the
 * address, module order and signal tables, and setLabels fills the project texts. importDesign
 * runs all of this on copies of the editor, block table and images, then rebuilds the image and
 * refills the tables. It copies the results back only when every step went through; each refusal
 * is a DesignImportError caught in one place and shown as one message.
 */
#include "config/design_import.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "config/design_export.h"
#include "text/integer_text.h"
#include "config/signal_order.h"
#include "text/cp1251.h"

namespace vesk {
namespace {

constexpr std::size_t kMapCells = 127;  // positions 0..126 = addresses 1..127
constexpr std::size_t kLastRow = 127;
constexpr std::size_t kHighestChildIndex = 254;  // maps keep index + 1 in a byte
constexpr std::size_t kClientLabelLength = 40;
constexpr std::size_t kFacilityLabelLength = 50;

// Placement maps: device (index into DesignExport::devices) + 1 per
// position, 0 = free.
struct Placement {
  std::array<std::size_t, kMapCells> fixedMap{};
  std::array<std::size_t, kMapCells> changeableMap{};
  int fixedCount = 0;
  int changeableCount = 0;
  // Next free position of the second fixed bank. importDesign also uses its final value as the row
  // offset of the changeable modules when any fixed module was counted.
  std::size_t secondBank = 40;
};

std::string deviceText(const DesignDevice& d) {
  return d.name.empty() ? fmt::format("device № {} в Project", d.childIndex + 1)
                        : fmt::format("device \"{}\" (№ {} в Project)", d.name, d.childIndex + 1);
}

[[noreturn]] void refuse(const std::string& what) {
  throw DesignImportError(fmt::format("{}: {}", kDesignReadErrorText, what));
}

// A span of 0 still covers its main row. Example: first row 126 with span 3 gives last row 128,
// which is above 127, so the device is refused.
void checkRows(const DesignDevice& d, std::size_t firstRow, std::size_t span) {
  const std::size_t lastRow = firstRow + (span == 0 ? 0 : span - 1);
  if (firstRow < 1 || lastRow > kLastRow)
    refuse(fmt::format("{}: модуль типа {} выходит за адрес 127 (адреса {}..{})", deviceText(d),
                       d.type, firstRow, lastRow));
}

Placement placeDevices(const DesignExport& design) {
  Placement pl;
  std::size_t firstBank = 0;
  std::size_t changeable = 0;
  for (std::size_t i = 0; i < design.devices.size(); ++i) {
    const DesignDevice& d = design.devices[i];
    const ModuleTypeTraits& traits =
        d.type >= 0 ? moduleTypeTraits(static_cast<unsigned>(d.type)) : moduleTypeTraits(1000);
    if (traits.addressPool == kPoolUnknown) continue;
    const std::size_t span = traits.addressSpan;

    // `mayReplace`: the one case where a later fixed module takes the
    // position of an earlier one (a third type 22/52 at 36); changeable
    // modules meet an earlier one only after a type that takes no address.
    // Anywhere else the earlier module would vanish without a word.
    auto place = [&](std::array<std::size_t, kMapCells>& map, std::size_t position,
                     bool mayReplace = false) {
      if (d.childIndex > kHighestChildIndex)
        refuse(fmt::format("{}: модуль может стоять не дальше 255-го элемента Project",
                           deviceText(d)));
      checkRows(d, position + 1, span);
      if (map[position] != 0 && !mayReplace)
        refuse(fmt::format("{}: адрес {} уже занят модулем {}", deviceText(d), position + 1,
                           deviceText(design.devices[map[position] - 1])));
      map[position] = i + 1;
    };

    if (traits.addressPool == kPoolFixed) {
      auto& map = pl.fixedMap;
      if (d.type == 22 || d.type == 52) {
        // The first type 22 or 52 goes to 36 and the second to 80; a third goes to 36 again and
        // replaces the first.
        place(map, map[36] == 0 ? 36 : map[80] == 0 ? 80 : 36, true);
      } else if (d.type >= 23 && d.type <= 25) {
        if (map[24] == 0)
          place(map, 24);
        else if (map[64] == 0)
          place(map, 64);
        // a third one is counted but finds no place
      } else if (map[20] == 0) {
        place(map, firstBank);
        firstBank += span;
      } else {
        const bool cell60Free = map[60] == 0;
        place(map, pl.secondBank);
        pl.secondBank += span;
        // The maps mark only main positions, so 60 counts as free even when an earlier module's
        // span covers it. Example: modules of span 8 take 40, 48 and 56; the bank then reaches 64
        // with 60 unmarked, so the next one lands at 84.
        if (cell60Free && pl.secondBank == 64) pl.secondBank = 84;
      }
      // Counted even when a third type 23..25 found no place, so importDesign still puts the
      // changeable modules after the second bank.
      ++pl.fixedCount;
    } else {
      // Changeable positions are relative, counted from 0 in placing order; importDesign adds base
      // to turn them into rows.
      place(pl.changeableMap, changeable, true);
      changeable += span;
      ++pl.changeableCount;
    }
  }
  return pl;
}

// Rows (addresses) each placed module covers: its main row and its
// continuation rows. Two modules on the same rows would leave a table in
// which one of them silently disappears, so such a design is refused.
void checkOverlaps(const DesignExport& design, const Placement& placement, std::size_t base) {
  std::array<std::size_t, kLastRow + 1> owner{};  // device index + 1 per row
  auto claim = [&](std::size_t device, std::size_t firstRow) {
    const DesignDevice& d = design.devices[device];
    const std::size_t span = std::max<std::size_t>(
        moduleTypeTraits(static_cast<unsigned>(d.type)).addressSpan, 1);
    checkRows(d, firstRow, span);
    for (std::size_t r = firstRow; r < firstRow + span; ++r) {
      if (owner[r] != 0 && owner[r] != device + 1)
        refuse(fmt::format("{}: адрес {} уже занят модулем {}", deviceText(d), r,
                           deviceText(design.devices[owner[r] - 1])));
      owner[r] = device + 1;
    }
  };
  // Fixed modules claim their rows first, so when a changeable module meets a fixed row, the
  // changeable one is named as the offender.
  for (std::size_t p = 0; p < kMapCells; ++p)
    if (placement.fixedMap[p]) claim(placement.fixedMap[p] - 1, p + 1);
  for (std::size_t q = 0; q < kMapCells; ++q)
    if (placement.changeableMap[q]) claim(placement.changeableMap[q] - 1, q + base + 1);
}

// Entries are written from the table's current count onward, in document order. An item of a Range
// with Number 0 gives an entry with only its ID and range number. Any other Number gives one entry
// per Logicblock of the same Logic element whose ID equals the item, so duplicate IDs give several
// entries.
void readLogic(const DesignExport& design, LogicTable& table) {
  for (const DesignLogic& logic : design.logic) {
    for (const DesignRange& range : logic.ranges) {
      for (const std::string& item : rangeItems(range.list)) {
        auto add = [&]() -> LogicEntry& {
          // Checked before each write, so the 1001st entry refuses the whole import instead of
          // writing past the array.
          if (table.count < 0 || static_cast<std::size_t>(table.count) >= kLogicTableCapacity)
            refuse(fmt::format("элемент Range с Number=\"{}\", элемент логики \"{}\": больше {} "
                               "элементов логики",
                               range.number, item, kLogicTableCapacity));
          LogicEntry& entry = table.entries[static_cast<std::size_t>(table.count)];
          entry = LogicEntry{};
          entry.blockId = item;
          entry.rangeNumber = range.number;
          return entry;
        };
        if (range.number == 0) {
          add();
          ++table.count;
          continue;
        }
        // Every Logicblock of that ID gives an entry; an ID without one
        // gives none.
        for (const DesignLogicBlock& block : logic.blocks) {
          if (block.id != item) continue;
          LogicEntry& entry = add();
          entry.inputList = block.inputList;
          // Only the exact text "0" means not inverted; an absent Inversion, read as an empty
          // text, counts as inverted.
          entry.inverted = block.inversion == "0" ? 0 : 1;
          ++table.count;
        }
      }
    }
  }
}

// Writes one placed device at a time. modulePosition numbers the devices in writing order for the
// module order table, and signalCounts holds the last row used in the FOS, DIN and output tables.
struct RowWriter {
  const DesignExport& design;
  WorkingTables& tables;
  std::size_t modulePosition = 0;
  std::array<std::size_t, 3> signalCounts{};

  void checkSignal(const DesignDevice& d, const DesignSignal& s, int highest) {
    const auto number = parseInteger(s.number);
    // Input signals must be numbered 1..8 and output signals 1..40; the number is written to the
    // table as given.
    if (!number || *number < 1 || *number > highest)
      refuse(fmt::format("{}: сигнал {} \"{}\": номер \"{}\" не от 1 до {}", deviceText(d), s.type,
                         s.description, s.number, highest));
  }

  // Continuation rows of fixed modules carry the address kind too; those of
  // changeable modules only the "*" type and name.
  void write(const DesignDevice& d, std::size_t row, const char* addressKind,
             bool kindOnContinuationRows) {
    const std::size_t span = moduleTypeTraits(static_cast<unsigned>(d.type)).addressSpan;
    // The group number is only checked here. Its text as written goes to column 4, where
    // sortChangeableRows reads it as an integer.
    if (!parseInteger(d.number))
      refuse(fmt::format("{}: номер в группе \"{}\" не является целым числом", deviceText(d),
                         d.number));
    TextTable& at = tables.addressTable;
    at.setCell(row, 1, d.typeText);
    at.setCell(row, 2, d.name);
    at.setCell(row, 4, d.number);
    if (d.isVirtual) at.setCell(row, 5, "Да");
    at.setCell(row, 3, addressKind);
    // Example: span 3 at row 10 writes rows 11 and 12, each with "*" before the type and the name.
    for (std::size_t k = 0; k + 1 < span; ++k) {
      at.setCell(row + 1 + k, 1, "*" + d.typeText);
      at.setCell(row + 1 + k, 2, "*" + d.name);
      if (kindOnContinuationRows) at.setCell(row + 1 + k, 3, addressKind);
    }
    ++modulePosition;
    TextTable& mo = tables.moduleOrderTable;
    mo.setCell(modulePosition, 0, std::to_string(modulePosition));
    mo.setCell(modulePosition, 1, d.typeText);
    mo.setCell(modulePosition, 2, d.name);

    for (const DesignSignal& s : d.signals) {
      std::size_t which;
      if (s.type == "FOS") {
        which = 0;
        checkSignal(d, s, static_cast<int>(kInputEntries));
      } else if (s.type == "DIN") {
        which = 1;
        checkSignal(d, s, static_cast<int>(kInputEntries));
      } else if (s.type == "OUT_T" || s.type == "OUT_P") {
        which = 2;
        checkSignal(d, s, 2 * static_cast<int>(kOutputEntries));
      } else {
        continue;
      }
      TextTable& table = which == 0 ? tables.fosTable : which == 1 ? tables.dinTable : tables.outTable;
      const std::size_t r = ++signalCounts[which];
      // New rows get six cells. Row r is then replaced as a whole by its position, the address
      // row, the device name, the signal number, the description, and the type joined to the ID.
      table.rows.resize(std::max(table.rows.size(), r + 1), std::vector<std::string>(6));
      table.rows[r] = {std::to_string(r), std::to_string(row), d.name, s.number, s.description,
                       s.type + s.id};
    }
  }
};

// An absent attribute gives the caption plus "Нет данных" and leaves the projectInfo field as it
// was. A present one, even if empty, gives the caption, a blank and the value, and that whole
// label goes into projectInfo. Only the client and facility labels are then cut, to 40 and 50 code
// points; counting code points rather than bytes keeps a Cyrillic letter from being split.
// projectInfo keeps the uncut text.
void setLabels(ConfigurationEditor& editor, const DesignExport& design) {
  struct Field {
    const std::optional<std::string>& value;
    std::string ProjectInfo::*target;
    const char* caption;
  };
  const Field fields[4] = {{design.client, &ProjectInfo::client, "Клиент:"},
                           {design.facility, &ProjectInfo::facility, "Объект:"},
                           {design.serial, &ProjectInfo::serialNumber, "Зав.№:"},
                           {design.ordernum, &ProjectInfo::orderNumber, "№ заказа:"}};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!fields[i].value) {
      editor.labels[i] = std::string(fields[i].caption) + "Нет данных";
    } else {
      editor.labels[i] = std::string(fields[i].caption) + " " + *fields[i].value;
      editor.projectInfo.*fields[i].target = editor.labels[i];
    }
  }
  auto cut = [](std::string& text, std::size_t length) {
    auto cps = utf8ToCodePoints(text);
    if (cps.size() > length) {
      cps.resize(length);
      text = codePointsToUtf8(cps);
    }
  };
  cut(editor.labels[kClientLabel], kClientLabelLength);
  cut(editor.labels[kFacilityLabel], kFacilityLabelLength);
}

// A type cell that is not an integer, or is negative, sorts as group 0.
std::int64_t sortKeyGroup(const TextTable& table, std::size_t row) {
  const std::int64_t type = integerOr(table.cell(row, 1), 0);
  return type >= 0 ? moduleTypeTraits(static_cast<unsigned>(type)).sortGroup : 0;
}

bool isChangeableMainRow(const TextTable& table, std::size_t row) {
  const auto type = parseInteger(table.cell(row, 1));
  return type && *type >= 0 &&
         moduleTypeTraits(static_cast<unsigned>(*type)).addressPool == kPoolChangeable;
}

bool isContinuationRow(const TextTable& table, std::size_t row) {
  const std::string& type = table.cell(row, 1);
  return !type.empty() && type[0] == '*';
}

}  // namespace

// A run starts at a changeable main row and goes on while further changeable main rows follow;
// each main row takes its continuation rows into its group. All cells are read out before any is
// written, so rewriting in place never reads an overwritten row. Column 0 is never written.
// Example: rows 5..7 hold a group (sortGroup 2, number 1, with one continuation row) and then a
// group (sortGroup 1, number 3); afterwards the second group is on row 5 and the first on rows 6
// and 7.
void sortChangeableRows(TextTable& addressTable) {
  struct Group {
    std::int64_t sortGroup;
    std::int64_t number;
    std::vector<std::vector<std::string>> rows;  // columns 1..5
  };
  const std::size_t last = addressTable.rowCount();
  std::size_t r = 1;
  while (r < last) {
    if (!isChangeableMainRow(addressTable, r)) {
      ++r;
      continue;
    }
    const std::size_t runStart = r;
    std::vector<Group> run;
    while (r < last && isChangeableMainRow(addressTable, r)) {
      Group g{sortKeyGroup(addressTable, r), integerOr(addressTable.cell(r, 4), 0), {}};
      do {
        std::vector<std::string> cells;
        for (std::size_t c = 1; c <= 5; ++c) cells.push_back(addressTable.cell(r, c));
        g.rows.push_back(std::move(cells));
        ++r;
      } while (r < last && isContinuationRow(addressTable, r));
      run.push_back(std::move(g));
    }
    std::stable_sort(run.begin(), run.end(), [](const Group& a, const Group& b) {
      return a.sortGroup != b.sortGroup ? a.sortGroup < b.sortGroup : a.number < b.number;
    });
    std::size_t row = runStart;
    for (const Group& g : run)
      for (const auto& cells : g.rows) {
        for (std::size_t c = 1; c <= 5; ++c) addressTable.setCell(row, c, cells[c - 1]);
        ++row;
      }
  }
}

// Keeps the title row and rebuilds every data row, continuation and empty rows included, so each
// position equals its address row.
void copyAddressTableToModuleOrder(WorkingTables& tables) {
  TextTable& mo = tables.moduleOrderTable;
  mo.rows.resize(1);
  for (std::size_t r = 1; r < tables.addressTable.rowCount(); ++r)
    mo.rows.push_back(
        {std::to_string(r), tables.addressTable.cell(r, 1), tables.addressTable.cell(r, 2)});
}

bool importDesign(ConfigurationEditor& editor, std::string_view fileBytes, Messages& messages) {
  editor.importSucceeded = 0;
  const EditorLinks& links = editor.links;

  // Everything is done on copies first; the editor, the block table and the
  // images change only when the whole import went through.
  auto workEditor = std::make_unique<ConfigurationEditor>();
  ConfigurationEditor& work = *workEditor;
  work.tables = editor.tables;
  work.logic = editor.logic;
  work.projectInfo = editor.projectInfo;
  work.labels = editor.labels;
  work.mapMode = editor.mapMode;
  work.compiledListing = editor.compiledListing;
  work.outputList = editor.outputList;
  // The block table and both images are copied whole. work.links is then pointed at these copies,
  // so the rebuild and refill below get the copies instead of the caller's data.
  auto blockCopy = std::make_unique<BlockTable>(*links.blocks);
  BlockTable& blocks = *blockCopy;
  auto configurationImage = std::make_unique<ConfigurationImage>(*links.configurationImage);
  auto logicImage = std::make_unique<LogicImage>(*links.logicImage);
  std::uint16_t configurationLength = *links.configurationLength;
  std::int32_t logicLength = *links.logicLength;
  std::uint8_t logicPresent = *links.logicPresent;
  std::vector<std::string> listing = links.logicListing ? *links.logicListing : std::vector<std::string>{};
  work.links = links;
  work.links.blocks = &blocks;
  work.links.configurationImage = configurationImage.get();
  work.links.configurationLength = &configurationLength;
  work.links.logicImage = logicImage.get();
  work.links.logicLength = &logicLength;
  work.links.logicPresent = &logicPresent;
  work.links.logicListing = &listing;
  work.links.logicTable = nullptr;

  try {
    const DesignExport design = parseDesignExport(fileBytes);
    setLabels(work, design);

    // Only type, address, reported type, entry kind and the status flags are reset. Names, order
    // position, the virtual flag, inputs and outputs keep their earlier values.
    for (BlockRecord& b : blocks) {
      b.typeCode = b.address = b.reportedType = b.entryKind = 0;
      b.inputCount = b.outputCount = b.unconfigured = b.conflict = b.inUse = b.unknownType = 0;
    }
    const Placement placement = placeDevices(design);
    if (!design.logic.empty()) {
      logicPresent = 1;
    } else {
      // A design without logic must not leave an earlier logic image to be
      // written beside its configuration.
      logicPresent = 0;
      logicImage->fill(0);
      logicLength = 0;
      listing.clear();
      work.compiledListing.clear();
      work.outputList.clear();
    }
    readLogic(design, work.logic);

    RowWriter writer{design, work.tables};
    // When any fixed module was counted, the changeable rows start after the second bank's final
    // position; otherwise they start at row 1. Example: fixed modules only in the first bank leave
    // secondBank at 40, so changeable position 0 becomes row 41.
    const std::size_t base = placement.fixedCount != 0 ? placement.secondBank : 0;
    checkOverlaps(design, placement, base);
    // Fixed modules are written first, in position order, so they take the first module order
    // positions.
    for (std::size_t p = 0; p < kMapCells; ++p)
      if (placement.fixedMap[p]) writer.write(design.devices[placement.fixedMap[p] - 1], p + 1, "Fixed", true);
    for (std::size_t q = 0; q < kMapCells; ++q)
      if (placement.changeableMap[q])
        writer.write(design.devices[placement.changeableMap[q] - 1], q + base + 1, "Changeable",
                     false);
    // The module order table RowWriter wrote is replaced by a copy of the sorted address table.
    if (placement.changeableCount != 0) {
      sortChangeableRows(work.tables.addressTable);
      copyAddressTableToModuleOrder(work.tables);
    }
  } catch (const DesignImportError& e) {
    messages.error(e.what());
    return false;
  }

  // A failed rebuild returns before the copy-back below, so the editor and the caller's data keep
  // their earlier state.
  if (!rebuildImageAndLogic(work, messages, LogicRefusal::Kept)) return false;
  const RefillCounts counts = refill(work, true);
  // The second round runs only when the refill found changeable blocks. It sorts again, orders the
  // three signal tables by their descriptions, then rebuilds and refills once more.
  if (counts.changeableBlocks != 0) {
    sortChangeableRows(work.tables.addressTable);
    copyAddressTableToModuleOrder(work.tables);
    orderFosByDescription(work.tables.fosTable);
    orderDinByDescription(work.tables.dinTable);
    orderOutByDescription(work.tables.outTable);
    if (!rebuildImageAndLogic(work, messages, LogicRefusal::Kept)) return false;
    refill(work, true);
  }

  editor.tables = std::move(work.tables);
  editor.logic = work.logic;
  editor.projectInfo = std::move(work.projectInfo);
  editor.labels = std::move(work.labels);
  editor.compiledListing = std::move(work.compiledListing);
  editor.outputList = std::move(work.outputList);
  editor.logicRefusal = std::move(work.logicRefusal);
  editor.heldLogicMessages = std::move(work.heldLogicMessages);
  *links.blocks = blocks;
  *links.configurationImage = *configurationImage;
  *links.configurationLength = configurationLength;
  *links.logicImage = *logicImage;
  *links.logicLength = logicLength;
  *links.logicPresent = logicPresent;
  if (links.logicListing) *links.logicListing = std::move(listing);
  editor.importSucceeded = work.importSucceeded;
  return editor.importSucceeded != 0;
}

bool importDesignFile(ConfigurationEditor& editor, const std::filesystem::path& file,
                      Messages& messages) {
  editor.importSucceeded = 0;
  // Binary mode hands the bytes over unchanged, so parseDesignExport can detect the encoding.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    messages.error(kDesignReadErrorText);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file passes this check and is refused by the parser instead.
  if (in.bad()) {
    messages.error(kDesignReadErrorText);
    return false;
  }
  return importDesign(editor, content.str(), messages);
}

}  // namespace vesk
