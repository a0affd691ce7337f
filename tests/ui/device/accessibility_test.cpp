// Every control of the device view and its two dialogs can be told apart
// on the accessibility bus: a name of its own or a caption.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

#include "catalogue/catalogue.h"
#include "link/link.h"
#include "platform/serial_port_factory.h"
#include "ui/device/date_time_editor.h"
#include "ui/device/device_view.h"
#include "ui/device/string_editor.h"

namespace vesk::ui {
namespace {

// Walks every descendant of window and expects a non-empty accessible name on each visible button,
// item view, spin box or plain-text edit; labels and other widgets are skipped.
void expectNamed(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w);
    // isVisibleTo measures visibility relative to window, so the dialogs below are checked without
    // being shown.
    if (!control || !w->isVisibleTo(window)) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    // ASSERT returns from expectNamed only, ending the walk at the first control without an
    // accessible interface.
    ASSERT_NE(face, nullptr);
    // The message carries window class, control class and object name to locate the unnamed
    // control.
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty())
        << window->metaObject()->className() << " " << w->metaObject()->className() << " "
        << w->objectName().toStdString();
  }
}

TEST(Accessibility, EveryControlIsNamed) {
  SilentMessages messages;
  Catalogue catalogue(std::filesystem::path(VESK_TEST_DATA_DIR) / kCatalogueFileName, messages);
  auto model = std::make_unique<DeviceModel>();
  auto port = makeSerialPort();
  TSprintM link(*port);
  DeviceView view(*model, link, catalogue, messages);
  // The view is shown so that its controls count as visible to it.
  view.resize(793, 500);
  view.show();
  expectNamed(&view);
  TDateTimeEditor clock(link, messages);
  expectNamed(&clock);
  TStringEditor text;
  expectNamed(&text);
}

}  // namespace
}  // namespace vesk::ui
