/*
 * Finds texts that do not fit in a shown window. For each widget it compares the width or height
 * the text needs, measured with the font metrics and the widget's style, with the room the widget
 * gives it. cutTexts walks the window once, then makes each page of every tab widget current in
 * turn and walks again. Finally it restores the pages that were current. One Walker gathers the
 * findings of all passes and drops repeats, and describe prints them one per line.
 */
#include "ui/app/text_fit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace vesk::ui {
namespace {

// What a title bar needs beside its title: the window's icon and its three
// buttons, as the usual window managers draw them.
constexpr int kTitleBarAllowance = 120;
// A line edit keeps 2 pixels either side of its text and a 1 pixel cursor.
constexpr int kLineEditMargins = 4;

// Names the window by its class, followed by its title in guillemets when it has one.
QString windowName(const QWidget& window) {
  QString name = QString::fromLatin1(window.metaObject()->className());
  if (!window.windowTitle().isEmpty()) name += QStringLiteral(" «%1»").arg(window.windowTitle());
  return name;
}

// Builds a slash-separated path from the widget up to the window, excluding the window. Each
// widget contributes its object name, or else its accessible name in guillemets. Names starting
// with qt_ count as missing. An ancestor without a name is skipped, while the widget itself falls
// back to its class name.
QString objectName(const QWidget* w, const QWidget& window) {
  QStringList path;
  for (const QWidget* at = w; at != nullptr && at != &window; at = at->parentWidget()) {
    if (!at->objectName().isEmpty() && !at->objectName().startsWith(QLatin1String("qt_")))
      path.prepend(at->objectName());
    else if (!at->accessibleName().isEmpty())
      path.prepend(QStringLiteral("«%1»").arg(at->accessibleName()));
    else if (at == w)
      path.prepend(QString::fromLatin1(at->metaObject()->className()));
  }
  // The path is empty only when w is the window itself, because otherwise w always contributes at
  // least its class name.
  return path.isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                        : path.join(QLatin1Char('/'));
}

// Collects the cut texts of one window over several walks; seen_ keeps a finding from being
// repeated when a later walk meets the same widget again.
class Walker {
 public:
  explicit Walker(QWidget& window) : window_(window), name_(windowName(window)) {}

  void walk() {
    titleBar();
    for (QWidget* w : window_.findChildren<QWidget*>()) {
      // Skips widgets that belong to another top-level window, hidden ones such as the pages of a
      // tab widget that are not current, and zero-sized ones.
      if (w->window() != &window_ || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        continue;
      // Only the first matching type is measured; widget types not listed here, such as plain line
      // edits, are not checked.
      if (auto* label = qobject_cast<QLabel*>(w))
        labelText(label);
      else if (auto* button = qobject_cast<QPushButton*>(w))
        pushButton(button);
      else if (auto* check = qobject_cast<QCheckBox*>(w))
        checkable(check, QStyle::SE_CheckBoxContents, QStringLiteral("check box"));
      else if (auto* radio = qobject_cast<QRadioButton*>(w))
        checkable(radio, QStyle::SE_RadioButtonContents, QStringLiteral("radio button"));
      else if (auto* tool = qobject_cast<QToolButton*>(w))
        toolButton(tool);
      else if (auto* group = qobject_cast<QGroupBox*>(w))
        groupTitle(group);
      else if (auto* bar = qobject_cast<QTabBar*>(w))
        tabs(bar);
      else if (auto* header = qobject_cast<QHeaderView*>(w))
        columnTitles(header);
      else if (auto* combo = qobject_cast<QComboBox*>(w))
        comboItems(combo);
      else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        spinText(spin);
      else if (auto* menu = qobject_cast<QMenuBar*>(w))
        menuTitles(menu);
    }
  }

  std::vector<CutText> cuts;

 private:
  // Records a finding unless the same object, kind and text was already recorded; needed and room
  // are in pixels.
  void add(const QWidget* w, const QString& kind, const QString& text, int needed, int room) {
    const QString object = w == &window_ ? QStringLiteral("(window)") : objectName(w, window_);
    const auto key = std::make_tuple(object, kind, text);
    if (!seen_.insert(key).second) return;
    cuts.push_back({name_, object, kind, text, needed, room});
  }

  // The part of the widget that its parents leave visible, as a width.
  int visibleWidth(const QWidget* w) const {
    // Intersects the widget's rectangle with the rectangle of each ancestor, up to and including
    // the window, all in window coordinates. For example, a 200 px label at x 100 inside a parent
    // spanning x 0 to 230 keeps 130 px. An empty intersection gives 0.
    QRect visible(w->mapTo(&window_, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
      visible &= QRect(p->mapTo(&window_, QPoint(0, 0)), p->size());
      if (p == &window_) break;
    }
    return visible.isValid() ? visible.width() : 0;
  }
  int visibleHeight(const QWidget* w) const {
    QRect visible(w->mapTo(&window_, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
      visible &= QRect(p->mapTo(&window_, QPoint(0, 0)), p->size());
      if (p == &window_) break;
    }
    return visible.isValid() ? visible.height() : 0;
  }
  // A widget its parents cut: whatever text it holds is cut with it.
  bool clipped(const QWidget* w, const QString& kind, const QString& text) {
    const int width = visibleWidth(w);
    const int height = visibleHeight(w);
    // Reports only one direction, and width wins when both are short. Returning true stops the
    // caller's own measurement, which would otherwise report the same text a second time.
    if (width >= w->width() && height >= w->height()) return false;
    if (width < w->width())
      add(w, kind + QStringLiteral(" (cut by its parent)"), text, w->width(), width);
    else
      add(w, kind + QStringLiteral(" (cut by its parent, height)"), text, w->height(), height);
    return true;
  }

  void titleBar() {
    // Only a top-level window with a title is checked.
    if (!window_.isWindow() || window_.windowTitle().isEmpty()) return;
    // The title is measured in the window's own font; for example, a title 300 px wide needs 420
    // px of window width.
    const int needed =
        window_.fontMetrics().horizontalAdvance(window_.windowTitle()) + kTitleBarAllowance;
    if (needed > window_.width())
      add(&window_, QStringLiteral("window title"), window_.windowTitle(), needed, window_.width());
  }

  void labelText(QLabel* label) {
    const QString text = label->text();
    // A label that shows a pixmap, or that has no text, has nothing to measure.
    if (text.isEmpty() || !label->pixmap().isNull()) return;
    // Rich text, whether set explicitly or detected, is not measured by these plain-text metrics.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
      return;
    if (clipped(label, QStringLiteral("label"), text)) return;
    // Room is the contents rectangle less the margin on every side and less a positive indent on
    // the left; a negative indent adds nothing.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    if (label->indent() > 0) room.adjust(label->indent(), 0, 0, 0);
    // Measured from the top left: centring in a large rectangle would round
    // the text's fractional height up once more.
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
    // With a buddy, the & marks a shortcut and takes no width.
    if (label->buddy() != nullptr) flags |= Qt::TextShowMnemonic;
    const QFontMetrics fm = label->fontMetrics();
    // Wrapped text is measured at the room's width with an unbounded height; a width beyond the
    // room means one word cannot break.
    if (label->wordWrap()) {
      const QRect needed =
          fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags | Qt::TextWordWrap, text);
      if (needed.width() > room.width())
        add(label, QStringLiteral("label (a word wider than the label)"), text, needed.width(),
            room.width());
      else if (needed.height() > room.height())
        add(label, QStringLiteral("label (height of the wrapped lines)"), text, needed.height(),
            room.height());
      return;
    }
    // The 2^20 px rectangle lets the text alone set the size; width is checked before height, and
    // only one of the two is reported.
    const QRect needed = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), flags, text);
    if (needed.width() > room.width())
      add(label, QStringLiteral("label"), text, needed.width(), room.width());
    else if (needed.height() > room.height())
      add(label, QStringLiteral("label (height)"), text, needed.height(), room.height());
  }

  static int iconRoom(const QAbstractButton* b) {
    // The icon's width plus 4 px, or 0 when there is no icon.
    return b->icon().isNull() ? 0 : b->iconSize().width() + 4;
  }

  void pushButton(QPushButton* b) {
    if (b->text().isEmpty()) return;
    if (clipped(b, QStringLiteral("button"), b->text())) return;
    // The option copies the button's state and features so that the style's contents rectangle
    // matches the button as shown.
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (b->menu() != nullptr) opt.features |= QStyleOptionButton::HasMenu;
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    const int label = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + iconRoom(b);
    // The style's button margin split on both sides, so that the text does
    // not touch the bevel; as much of it as the style's own size hint
    // grants. A style that draws its theme's content margins (Windows')
    // keeps that air outside the contents rectangle and grants none inside.
    QStyleOptionButton atHint = opt;
    // The same option at the size hint gives the contents width that the style grants at the
    // button's preferred size.
    atHint.rect = QRect(QPoint(0, 0), b->sizeHint());
    const int hintRoom =
        b->style()->subElementRect(QStyle::SE_PushButtonContents, &atHint, b).width();
    const int air = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, b);
    // The label is widened by the button margin, but never past the hint's contents width and
    // never below the label itself. For example, with label 80 and margin 6, a hint room of 83
    // gives 83 and a hint room of 70 gives 80.
    const int needed = std::max(label, std::min(label + air, hintRoom));
    if (needed > contents.width())
      add(b, QStringLiteral("button"), b->text(), needed, contents.width());
  }

  void checkable(QAbstractButton* b, QStyle::SubElement contentsElement, const QString& kind) {
    if (b->text().isEmpty()) return;
    if (clipped(b, kind, b->text())) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    // The contents element is the area beside the indicator, so the indicator needs no extra
    // allowance.
    const QRect contents = b->style()->subElementRect(contentsElement, &opt, b);
    const int needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + iconRoom(b);
    if (needed > contents.width()) add(b, kind, b->text(), needed, contents.width());
  }

  void toolButton(QToolButton* b) {
    // Icon-only tool buttons are skipped, and so are follow-style buttons with an icon, since the
    // style decides whether their text shows.
    if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    if (b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull()) return;
    if (clipped(b, QStringLiteral("tool button"), b->text())) return;
    // The icon counts only when it sits beside the text.
    const int needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() +
                       (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? iconRoom(b) : 0);
    // The tool button keeps 2 pixels either side of its text.
    const int room = b->width() - 4;
    if (needed > room) add(b, QStringLiteral("tool button"), b->text(), needed, room);
  }

  void groupTitle(QGroupBox* g) {
    if (g->title().isEmpty()) return;
    if (clipped(g, QStringLiteral("group box title"), g->title())) return;
    // The option describes the box as the style draws it, including a checkable box's check box,
    // so the label rectangle is placed as drawn.
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = g->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (g->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // The style's own width of the title (it may draw it bold) against the
    // box less the title's indent on both sides.
    const int needed = std::max(label.width(), g->fontMetrics().horizontalAdvance(g->title()));
    // Assumes the title is inset equally on both sides; for example, a 200 px box with its label
    // at x 8 leaves 184 px.
    const int room = g->width() - 2 * std::max(0, label.left());
    if (needed > room) add(g, QStringLiteral("group box title"), g->title(), needed, room);
  }

  void tabs(QTabBar* bar) {
    const QFontMetrics fm = bar->fontMetrics();
    for (int i = 0; i < bar->count(); ++i) {
      if (!bar->isTabVisible(i)) continue;
      const QString text = bar->tabText(i);
      QStyleOptionTab opt;
      opt.initFrom(bar);
      opt.text = text;
      opt.shape = bar->shape();
      // Adds the style's horizontal padding of a tab to the text width.
      const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, bar);
      const int needed = fm.size(Qt::TextShowMnemonic, text).width() + space;
      const QRect tab = bar->tabRect(i);
      // A tab that runs past the bar's edge counts only its visible part; for example, a 120 px
      // tab with 40 px beyond the edge has 80 px.
      const int room = tab.intersected(bar->rect()).width();
      const int given = std::min(tab.width(), room);
      if (needed > given) add(bar, QStringLiteral("tab"), text, needed, given);
    }
  }

  void columnTitles(QHeaderView* header) {
    // Only a horizontal header with a model has column titles to measure.
    if (header->orientation() != Qt::Horizontal || header->model() == nullptr) return;
    QFont font = header->font();
    // With highlighted sections a selected row draws every title bold.
    if (header->highlightSections()) font.setBold(true);
    for (int logical = 0; logical < header->count(); ++logical) {
      if (header->isSectionHidden(logical)) continue;
      const QString title =
          header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
      if (title.isEmpty()) continue;
      QStyleOptionHeader opt;
      opt.initFrom(header);
      opt.fontMetrics = QFontMetrics(font);
      opt.text = title;
      opt.section = logical;
      opt.orientation = Qt::Horizontal;
      opt.textAlignment = header->defaultAlignment();
      // On the sorted column the option carries a sort indicator, so that its size includes the
      // arrow.
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
        opt.sortIndicator = QStyleOptionHeader::SortDown;
      // The style's full section size for the title is compared with the section's current width.
      const int needed = header->style()
                             ->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header)
                             .width();
      const int room = header->sectionSize(logical);
      if (needed > room) add(header, QStringLiteral("column title"), title, needed, room);
    }
  }

  void comboItems(QComboBox* combo) {
    // A combo that its parents cut reports its current text; otherwise every item is measured
    // against the edit field.
    if (clipped(combo, QStringLiteral("drop-down list"), combo->currentText())) return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    opt.subControls = QStyle::SC_All;
    opt.currentText = combo->currentText();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // The style keeps a pixel either side of the shown item.
    const int room = field.width() - 2;
    const QFontMetrics fm = combo->fontMetrics();
    for (int i = 0; i < combo->count(); ++i) {
      const QString text = combo->itemText(i);
      // An item icon counts as its width plus 4 px.
      const int needed = fm.horizontalAdvance(text) +
                         (combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4);
      if (needed > room) add(combo, QStringLiteral("drop-down item"), text, needed, room);
    }
  }

  void spinText(QAbstractSpinBox* spin) {
    // The spin box's text is in its inner line edit; without one there is nothing to measure.
    auto* edit = spin->findChild<QLineEdit*>();
    if (edit == nullptr) return;
    const QString text = edit->text();
    if (text.isEmpty()) return;
    if (clipped(spin, QStringLiteral("field"), text)) return;
    const QMargins margins = edit->textMargins();
    // For example, an 80 px edit with 2 px text margins on each side has 72 px.
    const int room = edit->width() - margins.left() - margins.right() - kLineEditMargins;
    const int needed = edit->fontMetrics().horizontalAdvance(text) + 2;
    if (needed > room) add(spin, QStringLiteral("field"), text, needed, room);
  }

  void menuTitles(QMenuBar* bar) {
    for (QAction* action : bar->actions()) {
      if (!action->isVisible() || action->isSeparator()) continue;
      const QRect at = bar->actionGeometry(action);
      const int room = at.intersected(bar->rect()).width();
      // Needed is the title's full width and room is the part the bar shows; an empty geometry is
      // reported as well.
      if (at.isEmpty() || room < at.width())
        add(bar, QStringLiteral("menu"), action->text(), at.width(), room);
    }
  }

  QWidget& window_;
  QString name_;
  // The object, kind and text of each finding so far, used to drop repeats.
  std::set<std::tuple<QString, QString, QString>> seen_;
};

void settle(QWidget& window) {
  // Three rounds of posted layout requests and event processing let layout changes that cause
  // further ones take effect before measuring.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
  }
  (void)window;
}

// Makes `w` the shown page of every tab widget (and stack) above it.
void reveal(QWidget* w, QWidget& window) {
  QWidget* child = w;
  for (QWidget* p = w->parentWidget(); p != nullptr && p != &window; p = p->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      const int index = tabs->indexOf(child);
      if (index >= 0) tabs->setCurrentIndex(index);
    }
    child = p;
  }
}

}  // namespace

std::vector<CutText> cutTexts(QWidget& window) {
  // A hidden window is shown first, since the walk skips hidden widgets.
  if (!window.isVisible()) window.show();
  settle(window);

  const QList<QTabWidget*> tabWidgets = window.findChildren<QTabWidget*>();
  std::map<QTabWidget*, int> shown;
  // Remembers each tab widget's current page so the window is left as it was found.
  for (QTabWidget* tabs : tabWidgets) shown[tabs] = tabs->currentIndex();

  Walker walker(window);
  walker.walk();
  // For example, a window with tab widgets of 3 and 2 pages is walked 6 times: once first, then
  // once per page.
  for (QTabWidget* tabs : tabWidgets) {
    for (int i = 0; i < tabs->count(); ++i) {
      reveal(tabs, window);
      tabs->setCurrentIndex(i);
      settle(window);
      walker.walk();
    }
  }
  // Restores the pages in the map's pointer order, not the order of the widgets in the window.
  for (auto [tabs, index] : shown) tabs->setCurrentIndex(index);
  settle(window);
  return walker.cuts;
}

std::string describe(const std::vector<CutText>& cuts) {
  std::string out;
  // Prints one line per finding, with the window, object, kind, text, needed pixels and room.
  for (const CutText& c : cuts)
    out += QStringLiteral("%1: %2 %3 «%4» needs %5 px, has %6 px\n")
               .arg(c.window, c.object, c.kind, c.text)
               .arg(c.needed)
               .arg(c.room)
               .toStdString();
  return out;
}

}  // namespace vesk::ui
