#pragma once
// Paints laid-out report pages with QPainter on a paged device: the printer
// of the preview and of printing, or a PDF writer. Needs a QGuiApplication
// (fonts) but no widgets, so the command-line tool prints with it too.
#include <QPagedPaintDevice>
#include <QString>

#include "reports/report_layout.h"

namespace vesk::render {

// Paper size of the report and no device margins: the report's own margins
// are part of the laid-out positions.
void setReportPageLayout(const PageSetup& page, QPagedPaintDevice& device);

// Paints every page, starting a new device page between them. False when the
// device cannot be painted on (a PDF file that cannot be created).
bool paintReport(const LaidOutReport& report, QPagedPaintDevice& device);

// The report as a PDF file. False when the file cannot be written.
bool writeReportPdf(const LaidOutReport& report, const QString& file);

}  // namespace vesk::render
