#pragma once
// The review step of "Импорт конфигурации" and "Редактирование
// конфигурации" in the window: shows TZUNDAImt "Редактор конфигурации"
// modally; true when it was closed with OK (accept() having succeeded).
#include <QWidget>

#include "common/messages.h"
#include "project/import_flow.h"

namespace vesk::ui {

EditorReview editorWindowReview(QWidget* parent, Messages& messages);

}  // namespace vesk::ui
