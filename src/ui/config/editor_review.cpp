#include "ui/config/editor_review.h"

namespace vesk::ui {

EditorReview editorWindowReview(QWidget*, Messages& messages) { return acceptAtOnce(messages); }

}  // namespace vesk::ui
