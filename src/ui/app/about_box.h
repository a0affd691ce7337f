#pragma once
// TAboutBox "About": the program picture, its name, the build's four version
// numbers and the web address; it beeps once when it opens.
#include <QDialog>

namespace vesk::ui {

// "Build " + the four numbers of this build, most significant first.
QString buildVersionLine();

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
};

}  // namespace vesk::ui
