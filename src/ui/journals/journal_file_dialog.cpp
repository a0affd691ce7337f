/*
 * Shows a modal Qt file dialog for a journal command's file request and returns the first chosen
 * path, or nothing when the dialog is cancelled or returns no file.
 */
#include "ui/journals/journal_file_dialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/native_path.h"

namespace vesk::ui {

// Splits at the first bar and turns semicolons into spaces. For example, "CSV|*.csv" becomes "CSV
// (*.csv)" and "Журнал|*.ke5;*.txt" becomes "Журнал (*.ke5 *.txt)". Text without a bar is used as
// it stands.
QString dialogFilter(const std::string& filter) {
  const QString text = QString::fromStdString(filter);
  const auto bar = text.indexOf('|');
  if (bar < 0) return text;
  return text.left(bar) + " (" + text.mid(bar + 1).replace(';', ' ') + ")";
}

std::optional<std::filesystem::path> chooseFileWithDialog(QWidget* parent,
                                                          const FileRequest& request) {
  QFileDialog dialog(parent);
  dialog.setNameFilter(dialogFilter(request.filter));
  const bool save = request.mode == FileRequest::Mode::Save;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a name that does not exist yet; opening accepts only an existing file.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdString(request.suffix));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return toNativePath(files.front());
}

}  // namespace vesk::ui
