#pragma once
// Choosing the file of a journal command. The page asks through a function
// so that tests can answer with a path instead of a dialog.
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vesk::ui {

struct FileRequest {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  std::string filter;  // "Описание|*.ext", as the journal's filter constants
  std::string suffix;  // added to a typed name without extension ("ke5")
};

// An empty result means the dialog was cancelled.
using FileChooser = std::function<std::optional<std::filesystem::path>(const FileRequest&)>;

// "Описание|*.ext" as a file dialog filter: "Описание (*.ext)".
QString dialogFilter(const std::string& filter);

// A modal file dialog; the save dialog asks before overwriting.
std::optional<std::filesystem::path> chooseFileWithDialog(QWidget* parent,
                                                          const FileRequest& request);

}  // namespace vesk::ui
