/*
 * Carries out the configuration write and its helpers. WriteConfiguration runs a fixed order:
 * check that a configuration exists, connect, optionally read and save a backup through
 * takeBackup, and ask for confirmation, with a change list from DiffConfigurations when device
 * images and a catalogue are at hand. It then sends light-sensor settings to the modules, writes
 * the configuration image and then the logic image, and optionally verifies both by reading them
 * back through piecesMatch. Each transfer step first sets link.Image to its own image.
 */
#include "project/configuration_write.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "device/image_read.h"
#include "project/configuration_diff.h"
#include "project/device_backup.h"

namespace vesk {
namespace {

// Reads back the pieces a write of `length` bytes sent (length div 32 + 1
// from address 0) and compares them with the image that was written.
template <typename Image, typename ReadPieces>
bool piecesMatch(TSprintM& link, const Image& written, std::uint32_t length, ReadPieces read) {
  // The read covers whole pieces, so an image shorter than pieces · kFrameDataSize cannot be
  // compared and counts as a mismatch.
  const std::uint32_t pieces = piecesForLength(length);
  if (static_cast<std::size_t>(pieces) * kFrameDataSize > written.size()) return false;
  auto back = std::make_unique<Image>();
  back->fill(0);
  // The read fills the buffer link.Image points to; link.Image is reset afterwards so the link is
  // not left pointing at the freed buffer.
  link.Image = std::span<std::uint8_t>(*back);
  const ResultCode result = read(link, pieces);
  link.Image = {};
  const std::size_t bytes = static_cast<std::size_t>(pieces) * kFrameDataSize;
  return result == kSuccess && std::equal(written.begin(), written.begin() + bytes, back->begin());
}

bool writtenImagesMatch(TSprintM& link, const DeviceModel& model) {
  // The logic image is read back only when the configuration image matched.
  return piecesMatch(link, model.configurationImage, model.configurationLength,
                     [](TSprintM& l, std::uint32_t n) { return l.ReadConfigImagePieces(0, n); }) &&
         piecesMatch(link, model.logicImage, model.logicLength,
                     [](TSprintM& l, std::uint32_t n) { return l.ReadLogicImagePieces(0, n); });
}

// The backup before a write. Returns the device's images when they were
// read (the backup may still have failed to save), and whether the write
// may go on.
bool takeBackup(TSprintM& link, Messages& messages, const WriteHooks& hooks,
                std::unique_ptr<DeviceImages>& device) {
  device = ReadDeviceImages(link);
  const char* question = nullptr;
  const char* error = nullptr;
  // A read failure and a save failure each pick their own question and error text; only a saved
  // backup returns straight away.
  if (!device) {
    question = kBackupReadQuestionText;
    error = kBackupReadErrorText;
  } else if (const auto file =
                 SaveBackup(*device, hooks.backupFolder, hooks.orderNumber, hooks.serialNumber)) {
    if (hooks.backupSaved) hooks.backupSaved(*file);
    return true;
  } else {
    question = kBackupSaveQuestionText;
    error = kBackupSaveErrorText;
  }
  if (hooks.onBackupFailure == BackupFailure::Stop) {
    messages.error(error);
    return false;
  }
  // With BackupFailure::Ask the write goes on only on a Yes.
  return messages.show("Предупреждение", question, MessageIcon::Question, MessageButtons::YesNo) ==
         MessageAnswer::Yes;
}

}  // namespace

std::vector<NodeObjectWrite> lightSensorSettings(const BlockTable& blocks) {
  static constexpr std::uint8_t kInputSubindex[kInputEntries] = {1, 2, 3, 4, 9, 10, 11, 12};
  std::vector<NodeObjectWrite> writes;
  // Walks addresses from kBlockCount down to 1; the record index is address − 1.
  for (std::size_t a = kBlockCount; a >= 1; --a) {
    const BlockRecord& b = blocks[a - 1];
    if (b.typeCode < 64 || b.typeCode > 67) continue;
    const auto address = static_cast<std::uint8_t>(a);
    NodeObjectWrite identity{address, 0x1018, 2, 4, {}};
    // For example, type 66 gives 32 + 2 = 34, followed by three bytes of 1.
    identity.data[0] = static_cast<std::uint8_t>(32 + (b.typeCode - 64));
    identity.data[1] = identity.data[2] = identity.data[3] = 1;
    writes.push_back(identity);
    for (std::size_t i = 0; i < kInputEntries; ++i) {
      NodeObjectWrite input{address, 0x2012, kInputSubindex[i], 1, {}};
      // 1 marks an input with order position 0, which the configuration does not use.
      input.data[0] = b.inputs[i].orderPosition == 0 ? 1 : 0;
      writes.push_back(input);
    }
  }
  return writes;
}

void SendLightSensorSettings(ParameterDevice& device, const BlockTable& blocks) {
  for (const auto& w : lightSensorSettings(blocks))
    device.writeNodeObject(w.address, w.index, w.subindex, w.count, w.data);
}

WriteOutcome WriteConfiguration(TSprintM& link, DeviceModel& model, Messages& messages,
                                const WriteHooks& hooks, bool unattended) {
  if (model.configurationLength == 0) return WriteOutcome::NoConfiguration;
  if (!link.Connected && !(hooks.connect && hooks.connect())) return WriteOutcome::NotConnected;
  // The hook may return true without the link being connected, so the state is checked again.
  if (!link.Connected) return WriteOutcome::NotConnected;
  std::unique_ptr<DeviceImages> held;
  if (!hooks.backupFolder.empty() && !takeBackup(link, messages, hooks, held))
    return WriteOutcome::BackupFailed;
  if (!unattended) {
    MessageAnswer answer = MessageAnswer::Cancel;
    // Without device images (no backup folder, or a device that could not be read) or without a
    // catalogue, the question comes without the change list.
    if (held && hooks.catalogue) {
      const auto before = decodeConfiguration(held->configuration, held->logic, *hooks.catalogue);
      const auto after =
          decodeConfiguration(model.configurationImage, model.logicImage, *hooks.catalogue);
      answer = messages.showWithDetails(
          kWriteQuestionTitle, kWriteQuestionText,
          changesText(DiffConfigurations(*before, *after, *hooks.catalogue)), MessageIcon::Question,
          MessageButtons::OkCancel);
    } else {
      answer = messages.show(kWriteQuestionTitle, kWriteQuestionText, MessageIcon::Question,
                             MessageButtons::OkCancel);
    }
    if (answer != MessageAnswer::Ok) return WriteOutcome::Cancelled;
  }
  const auto status = [&](const std::string& text) {
    if (hooks.status) hooks.status(text);
  };

  LinkParameterDevice device(link);
  // Module settings go out before either image, and their failures are not checked.
  SendLightSensorSettings(device, model.blocks);

  link.Image = model.configurationImage;
  status(kStatusConfiguration);
  // A failed configuration write returns before the logic image is sent.
  if (link.WriteConfigImage(model.configurationLength) != kSuccess) {
    messages.show(kResultTitle, kConfigWriteErrorText, MessageIcon::Error);
    status("");
    return WriteOutcome::ConfigurationFailed;
  }
  link.Image = model.logicImage;
  status(kStatusLogic);
  if (link.WriteLogicImage(model.logicLength) != kSuccess) {
    messages.show(kResultTitle, kLogicWriteErrorText, MessageIcon::Error);
    status("");
    return WriteOutcome::LogicFailed;
  }
  if (hooks.verify) {
    status(kStatusVerify);
    if (!writtenImagesMatch(link, model)) {
      status("");
      messages.show("Ошибка", kVerifyErrorText, MessageIcon::Error);
      return WriteOutcome::VerifyFailed;
    }
  }
  // Reached only after every write succeeded; resets the progress bar.
  if (link.Progress) link.Progress->setPosition(0);
  status("");
  if (!unattended) messages.show(kResultTitle, kWriteDoneText, MessageIcon::Information);
  return WriteOutcome::Written;
}

bool ExchangeDesignFileSize(TSprintM& link, const std::filesystem::path& programDir,
                            Messages& messages) {
  std::error_code ec;
  const bool tool = std::filesystem::is_regular_file(programDir / kDesignToolFile, ec);
  // file_size overwrites ec, so after these two calls ec reports only whether the project file's
  // size could be read; the tool file's result is in tool.
  const auto size = std::filesystem::file_size(programDir / kDesignProjectFile, ec);
  // Without the project file there is no size to store; the device keeps
  // the one it has rather than a made-up value.
  if (!tool || ec) {
    messages.show("Error", kDesignToolMissingText, MessageIcon::Error);
    return false;
  }
  const std::uint32_t stored = link.ReadDesignFileSize();
  messages.show(kResultTitle, std::to_string(stored), MessageIcon::Error);
  // The size is cut to 32 bits; the previously stored value was shown first.
  if (link.WriteDesignFileSize(static_cast<std::uint32_t>(size & 0xFFFFFFFFu)) != kSuccess) {
    messages.show(kResultTitle, kDesignSizeWriteErrorText, MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace vesk
