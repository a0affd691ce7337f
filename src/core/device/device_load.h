#pragma once
// LoadDeviceModel: fills the device model from the control unit (images and
// node tables read through the link) or from the images already in memory,
// decodes the configuration image into block records and rebuilds the tree.
#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "device/image_read.h"

namespace vesk {

class TSprintM;

inline constexpr const char* kDeviceReadErrorText = "Ошибка при чтении данных из устройства";
inline constexpr const char* kLogicNotLoadedText = "Данные логики работы устройства не были загружены";
inline constexpr const char* kNoDataText = "Нет данных";

// The decoding step of both loads: rebuilds the block records and group
// flags from the configuration image and the node tables as they stand
// (address 127's link state is set to connected), without building the tree.
// Catalogue messages are shown once per call.
void DecodeDeviceModel(DeviceModel& model, Catalogue& catalogue);

// From the images in memory (after an import, a project or journal file open,
// the start-up automation): resets the node tables, decodes the configuration
// image and rebuilds the tree. Any image, whatever its bytes, loads without
// reading outside its 32768 bytes: an offset or length pointing outside makes
// that record absent. Texts are decoded from Windows-1251. Always true.
bool LoadDeviceModel(DeviceModel& model, Catalogue& catalogue, Messages& messages);

// From the device: reads the configuration image, node tables 0..3 and the
// logic image through `link` (which must be connected and not busy), then
// decodes as above. `mode` Used reads the images only up to their length
// words (the rest of both buffers is zero), Full reads both memories whole
// ("Читать память полностью"). On a read failure shows "Ошибка при чтении данных из
// устройства" and returns false; records and tree keep their previous
// contents. Clears offlineMode and logicPresent.
bool LoadDeviceModel(DeviceModel& model, Catalogue& catalogue, Messages& messages, TSprintM& link,
                     ImageReadMode mode = ImageReadMode::Used);

}  // namespace vesk
