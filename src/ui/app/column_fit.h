#pragma once
// Column widths that hold their titles: the widths of the original forms
// were measured with a small font, so each column is as wide as described
// or as its title needs in the platform's font, whichever is more.
#include <QString>
#include <initializer_list>

class QHeaderView;
class QTableView;

namespace vesk::ui {

// The width a column title needs in `header`: its margins and, when the
// header highlights the sections of a selection, its bold face.
int columnTitleWidth(const QHeaderView& header, const QString& title);

// Column c of `view` gets widths[c] or what its title needs, whichever is
// more. Call it once the view has its model.
void widenColumnsToTitles(QTableView& view, std::initializer_list<int> widths);

}  // namespace vesk::ui
