#pragma once
// What a write would change, at the level the engineer thinks in: blocks
// added, removed, moved, of another type or name or place in the module
// order; signals added, removed, renamed, of another kind or place in the
// signal order; logic commands added or removed per block; light-sensor
// settings. One Russian line per change, in address order.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/configuration_model.h"
#include "device/device_model.h"

namespace vesk {

inline constexpr const char* kNoChangesText = "Нет изменений";

// A model of its own decoded from the two images (node tables at their
// reset values, no tree), as an opened project would show them.
std::unique_ptr<DeviceModel> decodeConfiguration(const ConfigurationImage& configuration,
                                                 const LogicImage& logic, Catalogue& catalogue);

// The changes from `before` (for example the device) to `after` (what is
// to be written). Both must have been decoded (their block records filled).
// Empty when they are the same for the engineer.
std::vector<std::string> DiffConfigurations(const DeviceModel& before, const DeviceModel& after,
                                            Catalogue& catalogue);

// The lines one per line, or "Нет изменений" when there are none.
std::string changesText(const std::vector<std::string>& lines);

}  // namespace vesk
