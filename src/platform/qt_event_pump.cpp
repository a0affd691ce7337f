/*
 * Runs Qt's pending events once per call, and only while an application object exists.
 */
#include "platform/qt_event_pump.h"

#include <QCoreApplication>

namespace vesk {

void QtEventPump::processEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace vesk
