/*
 * Measures a header title through the widget's style and widens each listed column to whichever is
 * larger, its given width or its title's width.
 */
#include "ui/app/column_fit.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

namespace vesk::ui {

int columnTitleWidth(const QHeaderView& header, const QString& title) {
  QFont font = header.font();
  // A selected row draws every title bold when the header highlights it.
  if (header.highlightSections()) font.setBold(true);
  QStyleOptionHeader opt;
  opt.initFrom(&header);
  opt.fontMetrics = QFontMetrics(font);
  opt.text = title;
  opt.orientation = header.orientation();
  opt.textAlignment = header.defaultAlignment();
  // The style computes the whole section size from the option, so its margins are counted; only
  // the width is used.
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), &header).width();
}

void widenColumnsToTitles(QTableView& view, std::initializer_list<int> widths) {
  QHeaderView& header = *view.horizontalHeader();
  int column = 0;
  for (int width : widths) {
    const QString title =
        view.model() != nullptr
            ? view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
            : QString();
    view.setColumnWidth(column,
                        std::max(width, title.isEmpty() ? 0 : columnTitleWidth(header, title)));
    ++column;
  }
}

}  // namespace vesk::ui
