#pragma once
// Every window names the help file with its own help context; the main
// window's F1 helper reads both from these properties.
#include <QWidget>

namespace vesk::ui {

inline constexpr const char* kHelpFileName = "VESK_Configurator.chm";
inline constexpr const char* kHelpFileProperty = "helpFile";
inline constexpr const char* kHelpContextProperty = "helpContext";

inline void setHelpContext(QWidget* window, int context) {
  window->setProperty(kHelpFileProperty, QString::fromLatin1(kHelpFileName));
  window->setProperty(kHelpContextProperty, context);
}

}  // namespace vesk::ui
