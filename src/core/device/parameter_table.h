#pragma once
// Fills the parameter table for the block or signal selected in the device
// tree: the fixed rows, the rows the hardware description file lists for the
// type, the values read from the control unit or the module, and the editor
// kinds.
#include <cstdint>

#include "catalogue/catalogue.h"
#include "device/device_model.h"
#include "device/parameter_device.h"
#include "device/parameter_row.h"

namespace vesk {

// Rows of the block at `address` (1..127). With useReportedType the block's
// reported type stands for its type (unconfigured and conflict nodes).
// device may be null: then nothing is read (as if offline). True when a list
// was shown.
bool ShowBlockParameters(ParameterTable& table, const DeviceModel& model, Catalogue& catalogue,
                         ParameterDevice* device, unsigned address, bool useReportedType);

// Rows of input (or output) entry `entry` of the block at `address`.
bool ShowSignalParameters(ParameterTable& table, const DeviceModel& model, Catalogue& catalogue,
                          ParameterDevice* device, unsigned address, bool output, unsigned entry);

// What a tree selection does before it shows a list: one empty, disabled
// row, "Сохранить" off, the description pane cleared.
void clearParameterTable(ParameterTable& table);

}  // namespace vesk
