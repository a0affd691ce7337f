#include "ui/config/editor_review.h"

#include "ui/config/configuration_editor_window.h"

namespace vesk::ui {

EditorReview editorWindowReview(QWidget* parent, Messages& messages) {
  return [parent, &messages](ConfigurationEditor& editor) {
    TZUNDAImt window(editor, messages, parent);
    // The window closes with Accepted only after the editor's OK succeeded.
    return window.exec() == QDialog::Accepted;
  };
}

}  // namespace vesk::ui
