/*
 * Fills the parameter table for a selected block or signal and reads each row's value from the
 * device. Both Show functions reset the rows, add their fixed rows and append the catalogue's rows
 * for the type. finish then reads values through the optional ParameterDevice, picks each row's
 * editor and copies the values into the grid cells. Offline, or with no device, device-backed rows
 * show "Нет данных"; a failed read shows the access error.
 */
#include "device/parameter_table.h"

#include <fmt/format.h>

#include "device/parameter_value.h"

namespace vesk {

// A row showing "Нет данных" is never editable, even with rights "RW"; a row showing the access
// error stays editable.
bool isRowEditable(const ParameterTable& table, std::size_t row) {
  if (row >= table.count || row >= kParameterRowCount) return false;
  const ParameterRow& r = table.rows[row];
  return r.valueText != kNoDataValue && (r.rights == "RW" || r.rights == "W");
}

void clearParameterTable(ParameterTable& table) {
  // The rows keep their contents; a zero count alone makes isRowEditable refuse every row and
  // gridClicked check nothing.
  table.count = 0;
  table.cells.fill(std::string());
  table.gridEnabled = false;
  table.saveEnabled = false;
  table.descriptionPane.clear();
}

namespace {

void resetRows(ParameterTable& table) {
  // Only access, rights, name and mark are reset. Clearing modified on all 40 rows leaves
  // saveParameters nothing pending from the last selection.
  for (auto& row : table.rows) {
    row.accessType = "STATIC";
    row.rights = "R";
    row.name = "ПУСТО";
    row.modified = 0;
  }
}

ParameterRow fixedRow(const char* rights, const char* valueType, const char* name,
                      std::string value, const char* description) {
  ParameterRow row;
  // STATIC keeps the given value through readValues, which reads only CU_INT_SET and CAN_ACCESS
  // rows.
  row.accessType = "STATIC";
  row.rights = rights;
  row.valueType = valueType;
  row.name = name;
  row.valueText = std::move(value);
  row.description = description;
  return row;
}

void appendCatalogueRows(ParameterTable& table, const std::vector<CatalogueParameter>& list) {
  // The table holds 40 rows; a longer list is cut there.
  for (const auto& p : list) {
    // The fixed rows count towards the 40: a block leaves room for 36 catalogue rows, a signal for
    // 39.
    if (table.count >= kParameterRowCount) break;
    ParameterRow row;
    row.accessType = p.acc_type;
    row.rights = p.rw_def;
    row.number = p.num;
    row.name = p.name_ru;
    row.valueType = p.type;
    row.minimum = p.min_val;
    row.maximum = p.max_val;
    row.description = p.decription;
    row.index = p.Index;
    row.subIndex = p.SubIndex;
    // The file gives no value for its "STATIC" and "LIST" rows: they show
    // empty rather than whatever the row held for the previous selection.
    row.valueText.clear();
    table.rows[table.count++] = std::move(row);
  }
}

void readValues(ParameterTable& table, const DeviceModel& model, ParameterDevice* device,
                unsigned address) {
  for (std::size_t i = 0; i < table.count; ++i) {
    ParameterRow& row = table.rows[i];
    const bool fixed = row.accessType == "LIST" || row.accessType == "STATIC";
    // Offline, or without a device, nothing is read: fixed rows keep their text and every other
    // row shows "Нет данных", which also makes it uneditable.
    if (model.offlineMode || !device) {
      if (!fixed) row.valueText = kNoDataValue;
      continue;
    }
    FrameData data{};
    if (row.accessType == "CU_INT_SET") {
      const auto number = parseTypedNumber(row.number);
      // A setting number the file gives wrongly is not sent as some other
      // setting: the row shows the access error.
      if (!number || *number < 0 || *number > 255 ||
          device->readUnitSetting(static_cast<std::uint8_t>(*number), data) != kSuccess) {
        row.valueText = kAccessErrorValue;
        continue;
      }
    } else if (row.accessType == "CAN_ACCESS") {
      // A module that is not connected is not asked; its rows show "Нет данных" rather than an
      // access error.
      if (!model.connected(address)) {
        row.valueText = kNoDataValue;
        continue;
      }
      const auto index = static_cast<std::uint16_t>(catalogueNumber(row.index, 0));
      const auto sub = static_cast<std::uint8_t>(catalogueNumber(row.subIndex, 0));
      const auto length = static_cast<std::uint8_t>(catalogueNumber(row.number, 0));
      if (device->readNodeObject(static_cast<std::uint8_t>(address), index, sub, length, data) !=
          kSuccess) {
        row.valueText = kAccessErrorValue;
        continue;
      }
    } else {
      continue;
    }
    const auto length =
        static_cast<unsigned>(std::max<std::int64_t>(0, catalogueNumber(row.number, 0)));
    if (auto text = decodeParameterValue(row.valueType, data, length)) row.valueText = *text;
  }
}

void setEditorKinds(ParameterTable& table) {
  for (std::size_t i = 0; i < table.count; ++i) {
    const auto& type = table.rows[i].valueType;
    // Each row's pick list is cleared first, so a list from the previous selection never outlives
    // a type change.
    table.pickLists[i].clear();
    if (type == "STRING" || type == "NIDLIST") {
      table.editorKinds[i] = EditorKind::Dialog;
    } else if (type == "ONOFFINV" || type == "ONOFF") {
      table.editorKinds[i] = EditorKind::PickList;
      table.pickLists[i] = "ВКЛ,ВЫКЛ";
    } else {
      table.editorKinds[i] = EditorKind::Plain;
    }
  }
}

bool finish(ParameterTable& table, const DeviceModel& model, ParameterDevice* device,
            unsigned address) {
  table.saveEnabled = false;
  // An empty table returns false and shows the missing-list text in the pane instead of a
  // description.
  if (table.count == 0) {
    table.cells.fill(std::string());
    table.gridEnabled = false;
    table.descriptionPane = kNoParameterListText;
    return false;
  }
  // Values are read before the cells are copied, so the grid shows what was just read; cells past
  // count are emptied.
  readValues(table, model, device, address);
  setEditorKinds(table);
  table.gridEnabled = true;
  for (std::size_t i = 0; i < kParameterRowCount; ++i)
    table.cells[i] = i < table.count ? table.rows[i].valueText : std::string();
  table.descriptionPane = table.rows[0].description;
  return true;
}

// A hardware description file that is missing or cannot be read gives no
// list at all, not even the fixed rows. The lookups a selection makes say
// what is wrong with the file: for a block the type lookup and then the
// list, for a signal the list alone.
bool catalogueUnreadable(ParameterTable& table, Catalogue& catalogue) {
  if (catalogue.readable()) return false;
  table.count = 0;
  return true;
}

// Addresses are 1-based; 0, an address past kBlockCount or an unused record gives null, and the
// Show functions then return false after only resetting rows.
const BlockRecord* usedRecord(const DeviceModel& model, unsigned address) {
  if (address == 0 || address > kBlockCount) return nullptr;
  const BlockRecord& record = model.blocks[address - 1];
  return record.inUse ? &record : nullptr;
}

}  // namespace

bool ShowBlockParameters(ParameterTable& table, const DeviceModel& model, Catalogue& catalogue,
                         ParameterDevice* device, unsigned address, bool useReportedType) {
  resetRows(table);
  const BlockRecord* record = usedRecord(model, address);
  if (!record) return false;
  const unsigned code = useReportedType ? record->reportedType : record->typeCode;
  // These lookups are made only for what they report about the file. Their results are dropped,
  // and finish with a zero count returns false.
  if (catalogueUnreadable(table, catalogue)) {
    sDDFdevice ignored;
    catalogue.FindDevice(static_cast<int>(code), ignored);
    catalogue.ListDeviceParameters(static_cast<int>(code));
    return finish(table, model, device, address);
  }
  sDDFdevice type;
  // FindDevice reports a found type as 1; any other result leaves only the fixed rows.
  const bool known = catalogue.FindDevice(static_cast<int>(code), type) == 1;

  std::string name = record->name;
  // When the reported type is shown, the block is named after it: an unknown code 26 shows as
  // "Неопределеный (0x1A)".
  if (useReportedType) name = known ? type.name_ru : fmt::format("Неопределеный (0x{:02X})", code);
  // A conflicting block shows as connected only with its reported type.
  const bool linked = model.connected(address) && (!record->conflict || useReportedType);

  table.count = 0;
  table.rows[table.count++] =
      fixedRow("RW", "STRING", "Имя блока", name, "Символьное имя блока устройства");
  table.rows[table.count++] = fixedRow("RW", "NIDLIST", "CAN адрес", fmt::format("{:03d}", address),
                                       "Адрес блока в локальной CAN сети");
  table.rows[table.count++] = fixedRow(
      "R", "", "Тип блока", known ? type.name_ru : fmt::format("Неопределенный (0x{:02X})", code),
      "Тип блока УДЗ");
  table.rows[table.count++] = fixedRow("R", "", "CAN связь", linked ? "Подключен" : "Отключен",
                                       "Статуc соединения по CAN шине");
  if (known) appendCatalogueRows(table, catalogue.ListDeviceParameters(static_cast<int>(code)));
  return finish(table, model, device, address);
}

bool ShowSignalParameters(ParameterTable& table, const DeviceModel& model, Catalogue& catalogue,
                          ParameterDevice* device, unsigned address, bool output, unsigned entry) {
  resetRows(table);
  const BlockRecord* record = usedRecord(model, address);
  if (!record) return false;
  const std::size_t limit = output ? kOutputEntries : kInputEntries;
  // Inputs and outputs have their own entry limits; an entry past the limit returns false.
  if (entry >= limit) return false;
  if (catalogueUnreadable(table, catalogue)) {
    catalogue.ListSignalParameters(record->typeCode, output, static_cast<int>(entry));
    return finish(table, model, device, address);
  }
  const std::string& description =
      output ? record->outputs[entry].description : record->inputs[entry].description;
  table.count = 0;
  table.rows[table.count++] =
      fixedRow("RW", "STRING", "Имя сигнала", description, "Символьное имя сигнала");
  sDDFdevice type;
  if (catalogue.FindDevice(record->typeCode, type) == 1)
    appendCatalogueRows(
        table, catalogue.ListSignalParameters(record->typeCode, output, static_cast<int>(entry)));
  return finish(table, model, device, address);
}

}  // namespace vesk
