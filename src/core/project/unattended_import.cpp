#include "project/unattended_import.h"

namespace vesk {

UnattendedOutcome RunUnattendedImport(const ConfigurationOwner& owner, Catalogue& catalogue,
                                      TSprintM& link, const std::filesystem::path& designFile,
                                      Messages& messages, const UnattendedHooks& hooks) {
  // The editor is never shown, so nothing presses its OK: the images the
  // import built are the ones written, its compile messages (which the
  // import holds for OK) are told here, once, and the main window's logic
  // table is left as it was.
  const EditorReview adoptAsImported = [&messages](ConfigurationEditor& editor) {
    for (const RecordingMessages::Entry& m : editor.heldLogicMessages)
      messages.show(m.title, m.text, m.icon, m.buttons);
    return true;
  };
  const ImportOutcome imported =
      importConfigurationOutcome(owner, catalogue, designFile, messages, adoptAsImported);
  if (imported == ImportOutcome::NotImported) {
    messages.show("Ошибка", kUnattendedImportErrorText, MessageIcon::Error);
    return UnattendedOutcome::ImportFailed;
  }
  DeviceModel& model = *owner.model;
  // An image was built but holds no configuration: the import is not adopted.
  if (imported != ImportOutcome::Adopted || model.configurationLength == 0) {
    messages.show("Ошибка", kUnattendedEmptyText, MessageIcon::Error);
    return UnattendedOutcome::EmptyConfiguration;
  }
  // The answer does not change what follows.
  messages.show(kPrintQuestionTitle, kPrintQuestionText, MessageIcon::Question,
                MessageButtons::OkCancel);
  if (!link.Connected && hooks.connectAutomatically) hooks.connectAutomatically();
  if (link.Connected) {
    LinkParameterDevice device(link);
    SendLightSensorSettings(device, model.blocks);
  }
  WriteHooks write;
  write.connect = hooks.connectOnDemand;
  write.status = hooks.status;
  write.backupFolder = hooks.backupFolder;
  write.onBackupFailure = BackupFailure::Stop;
  write.backupSaved = hooks.backupSaved;
  if (owner.projectInfo) {
    write.orderNumber = owner.projectInfo->orderNumber;
    write.serialNumber = owner.projectInfo->serialNumber;
  }
  switch (WriteConfiguration(link, model, messages, write, true)) {
    case WriteOutcome::Written: return UnattendedOutcome::Written;
    case WriteOutcome::NotConnected: return UnattendedOutcome::NotConnected;
    default: return UnattendedOutcome::WriteFailed;
  }
}

}  // namespace vesk
