#pragma once
// The four journal file commands after the file dialog: save the held
// configuration image with a raw journal, or open such a file, rebuild the
// device model from its image and decode its journal. Messages as the
// window shows them; showing the rows is ShowEventJournal / ShowFaultJournal.
#include <filesystem>

#include "catalogue/catalogue.h"
#include "common/messages.h"
#include "device/device_model.h"
#include "journals/journal_view.h"

namespace vesk {

// "Ошибка при сохранении файла" on failure.
bool SaveEventJournalFile(const std::filesystem::path& path, const DeviceModel& model,
                          const EventJournal& journal, Messages& messages);
bool SaveFaultJournalFile(const std::filesystem::path& path, const DeviceModel& model,
                          const FaultJournal& journal, Messages& messages);

// Replaces the configuration image and the raw journal by the file's,
// rebuilds records and tree without the device (the logic image and
// OfflineMode stay), decodes, and clears the empty flag when at least one
// item results. "Ошибка чтения файла" when the file cannot be read or its
// length is not that of the journal's file (56818 or 42268 bytes); nothing
// changes then.
bool OpenEventJournalFile(const std::filesystem::path& path, DeviceModel& model,
                          Catalogue& catalogue, EventJournal& journal, Messages& messages);
bool OpenFaultJournalFile(const std::filesystem::path& path, DeviceModel& model,
                          Catalogue& catalogue, FaultJournal& journal, Messages& messages);

}  // namespace vesk
