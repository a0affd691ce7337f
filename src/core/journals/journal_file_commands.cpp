/*
 * Wraps the journal file functions for the window: errors become a shown message and a false
 * result, and opening checks the size, loads the file, rebuilds the device model and decodes, in
 * that order.
 */
#include "journals/journal_file_commands.h"

#include <system_error>

#include "device/device_load.h"
#include "journals/journal_file.h"

namespace vesk {

namespace {

// One template serves both journals; the journal type only needs a raw member.
template <typename Journal>
bool save(const std::filesystem::path& path, const DeviceModel& model, const Journal& journal,
          Messages& messages) {
  try {
    SaveJournalFile(path, model.configurationImage, journal.raw);
    return true;
  } catch (const JournalFileError& e) {
    messages.show("Ошибка", e.what(), MessageIcon::Error);
    return false;
  }
}

// A journal file is written whole, so any other length is not a journal of
// this kind (a project, the other journal, a cut-off copy): taking its
// beginning as a configuration image would replace the held configuration
// with whatever bytes it has.
bool hasJournalFileSize(const std::filesystem::path& path, std::size_t journalSize) {
  std::error_code ec;
  // This also passes when the status query itself fails.
  if (!std::filesystem::is_regular_file(path, ec)) return true;  // the read reports it
  const auto size = std::filesystem::file_size(path, ec);
  // A file_size error counts as a wrong size; an event journal file must be 32768 + 24050 = 56818
  // bytes.
  return !ec && size == kConfigurationImageSize + journalSize;
}

template <typename Journal, typename Decode>
bool open(const std::filesystem::path& path, DeviceModel& model, Catalogue& catalogue,
          Journal& journal, Messages& messages, Decode decode) {
  // The size check comes before LoadJournalFile, which would otherwise take whatever bytes a
  // shorter or longer file has.
  if (!hasJournalFileSize(path, journal.raw.size())) {
    messages.show("Ошибка", kJournalFileReadErrorText, MessageIcon::Error);
    return false;
  }
  try {
    LoadJournalFile(path, model.configurationImage, journal.raw);
  } catch (const JournalFileError& e) {
    messages.show("Ошибка", e.what(), MessageIcon::Error);
    return false;
  }
  // The model is rebuilt before decoding because decode resolves addresses against model.blocks
  // from the new image.
  LoadDeviceModel(model, catalogue, messages);
  journal.items = decode(journal.raw, model.blocks);
  // The flag is only cleared here, never set: a file with no decoded item leaves it as it was.
  if (!journal.items.empty()) journal.empty = false;
  return true;
}

}  // namespace

bool SaveEventJournalFile(const std::filesystem::path& path, const DeviceModel& model,
                          const EventJournal& journal, Messages& messages) {
  return save(path, model, journal, messages);
}

bool SaveFaultJournalFile(const std::filesystem::path& path, const DeviceModel& model,
                          const FaultJournal& journal, Messages& messages) {
  return save(path, model, journal, messages);
}

bool OpenEventJournalFile(const std::filesystem::path& path, DeviceModel& model,
                          Catalogue& catalogue, EventJournal& journal, Messages& messages) {
  // Each lambda binds one journal's decoder so open stays a single template.
  return open(path, model, catalogue, journal, messages,
              [](std::span<const std::uint8_t> raw, const BlockTable& blocks) {
                return DecodeEventJournal(raw, blocks);
              });
}

bool OpenFaultJournalFile(const std::filesystem::path& path, DeviceModel& model,
                          Catalogue& catalogue, FaultJournal& journal, Messages& messages) {
  return open(path, model, catalogue, journal, messages,
              [](std::span<const std::uint8_t> raw, const BlockTable& blocks) {
                return DecodeFaultJournal(raw, blocks);
              });
}

}  // namespace vesk
