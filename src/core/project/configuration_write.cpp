#include "project/configuration_write.h"

#include <system_error>

namespace vesk {

std::vector<NodeObjectWrite> lightSensorSettings(const BlockTable& blocks) {
  static constexpr std::uint8_t kInputSubindex[kInputEntries] = {1, 2, 3, 4, 9, 10, 11, 12};
  std::vector<NodeObjectWrite> writes;
  for (std::size_t a = kBlockCount; a >= 1; --a) {
    const BlockRecord& b = blocks[a - 1];
    if (b.typeCode < 64 || b.typeCode > 67) continue;
    const auto address = static_cast<std::uint8_t>(a);
    NodeObjectWrite identity{address, 0x1018, 2, 4, {}};
    identity.data[0] = static_cast<std::uint8_t>(32 + (b.typeCode - 64));
    identity.data[1] = identity.data[2] = identity.data[3] = 1;
    writes.push_back(identity);
    for (std::size_t i = 0; i < kInputEntries; ++i) {
      NodeObjectWrite input{address, 0x2012, kInputSubindex[i], 1, {}};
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
  if (!link.Connected) return WriteOutcome::NotConnected;
  if (!unattended && messages.show(kWriteQuestionTitle, kWriteQuestionText, MessageIcon::Question,
                                   MessageButtons::OkCancel) != MessageAnswer::Ok)
    return WriteOutcome::Cancelled;
  const auto status = [&](const std::string& text) {
    if (hooks.status) hooks.status(text);
  };

  LinkParameterDevice device(link);
  SendLightSensorSettings(device, model.blocks);

  link.Image = model.configurationImage;
  status(kStatusConfiguration);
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
  if (link.Progress) link.Progress->setPosition(0);
  status("");
  if (!unattended) messages.show(kResultTitle, kWriteDoneText, MessageIcon::Information);
  return WriteOutcome::Written;
}

bool ExchangeDesignFileSize(TSprintM& link, const std::filesystem::path& programDir,
                            Messages& messages) {
  std::error_code ec;
  const bool tool = std::filesystem::is_regular_file(programDir / kDesignToolFile, ec);
  const auto size = std::filesystem::file_size(programDir / kDesignProjectFile, ec);
  // Without the project file there is no size to store; the device keeps
  // the one it has rather than a made-up value.
  if (!tool || ec) {
    messages.show("Error", kDesignToolMissingText, MessageIcon::Error);
    return false;
  }
  const std::uint32_t stored = link.ReadDesignFileSize();
  messages.show(kResultTitle, std::to_string(stored), MessageIcon::Error);
  if (link.WriteDesignFileSize(static_cast<std::uint32_t>(size & 0xFFFFFFFFu)) != kSuccess) {
    messages.show(kResultTitle, kDesignSizeWriteErrorText, MessageIcon::Error);
    return false;
  }
  return true;
}

}  // namespace vesk
