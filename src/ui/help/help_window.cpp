/*
 * Shows the program's HTML guide in one shared window, with a contents list and a word search
 * beside a text browser. instance creates the window on first use. lookUpGuide or useGuideFolder
 * sets folder_, against which every page name in the lists, the home button and showPage is
 * resolved. When guideFound is false, showPage shows the places searched instead. search loads
 * every guide page once as lower-case plain text and lists the pages holding all the words. While
 * a modal dialog is open, the window reparents onto it so it can still be used.
 */
#include "ui/help/help_window.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/data_file.h"
#include "common/help_topics.h"

namespace vesk::ui {
namespace {

QString fromView(std::string_view text) {
  // A string_view need not end in a null, so its length is passed.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString fromPath(const std::filesystem::path& path) {
  // The path is decoded with the local file-name encoding and shown with the platform's
  // separators.
  return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path.string())));
}

}  // namespace

HelpWindow* HelpWindow::instance() {
  // The QPointer turns null if the window is deleted, so the next call makes a new one.
  static QPointer<HelpWindow> window;
  if (window.isNull()) {
    window = new HelpWindow;
    // Gone with the event loop: a deferred delete would never run.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { delete window.data(); });
  }
  return window.data();
}

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Справка — Конфигуратор ВЕСК"));
  // The guide open beside the main window never keeps the program running.
  setAttribute(Qt::WA_QuitOnClose, false);

  backButton_ = new QToolButton(this);
  backButton_->setObjectName(QStringLiteral("BackButton"));
  backButton_->setText(QStringLiteral("Назад"));
  backButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  forwardButton_ = new QToolButton(this);
  forwardButton_->setObjectName(QStringLiteral("ForwardButton"));
  forwardButton_->setText(QStringLiteral("Вперед"));
  forwardButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* homeButton = new QToolButton(this);
  homeButton->setObjectName(QStringLiteral("HomeButton"));
  homeButton->setText(QStringLiteral("Содержание"));
  homeButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Both buttons start disabled; backwardAvailable and forwardAvailable enable them once there is
  // history.
  backButton_->setEnabled(false);
  forwardButton_->setEnabled(false);

  contents_ = new QListWidget(this);
  contents_->setObjectName(QStringLiteral("Contents"));
  contents_->setAccessibleName(QStringLiteral("Содержание"));
  for (const GuidePage& page : guidePages()) {
    auto* item = new QListWidgetItem(fromView(page.title), contents_);
    // UserRole holds the page's file name relative to folder_. openItem and the sourceChanged
    // handler compare against it.
    item->setData(Qt::UserRole, fromView(page.file));
  }

  auto* searchPage = new QWidget(this);
  searchField_ = new QLineEdit(searchPage);
  searchField_->setObjectName(QStringLiteral("SearchField"));
  searchField_->setAccessibleName(QStringLiteral("Искать слова"));
  searchField_->setPlaceholderText(QStringLiteral("Искать слова"));
  auto* searchButton = new QPushButton(QStringLiteral("Найти"), searchPage);
  searchButton->setObjectName(QStringLiteral("SearchButton"));
  results_ = new QListWidget(searchPage);
  results_->setObjectName(QStringLiteral("SearchResults"));
  results_->setAccessibleName(QStringLiteral("Найденные страницы"));
  auto* searchRow = new QHBoxLayout;
  searchRow->addWidget(searchField_, 1);
  searchRow->addWidget(searchButton);
  auto* searchLayout = new QVBoxLayout(searchPage);
  searchLayout->setContentsMargins(0, 0, 0, 0);
  searchLayout->addLayout(searchRow);
  searchLayout->addWidget(results_, 1);

  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("HelpTabs"));
  tabs->addTab(contents_, QStringLiteral("Содержание"));
  tabs->addTab(searchPage, QStringLiteral("Поиск"));

  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("HelpPage"));
  browser_->setAccessibleName(QStringLiteral("Страница справки"));
  // Links are followed inside this browser; none is handed to the desktop.
  browser_->setOpenExternalLinks(false);
  browser_->setOpenLinks(true);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  // The contents show every title whole; the page takes the rest.
  int contentsWidth = 0;
  // Measures the widest title in the list's own font.
  for (int row = 0; row < contents_->count(); ++row)
    contentsWidth = std::max(
        contentsWidth, contents_->fontMetrics().horizontalAdvance(contents_->item(row)->text()));
  // Adds the scroll bar, the frames and four average characters of slack to the widest title.
  contentsWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * contents_->frameWidth() +
                   fontMetrics().averageCharWidth() * 4;
  // Room for the pages' pictures (640 pixels wide) beside the text margins.
  const int pageWidth = std::max(fontMetrics().averageCharWidth() * 100, 760);
  splitter->setSizes({contentsWidth, pageWidth});

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(backButton_);
  buttons->addWidget(forwardButton_);
  buttons->addWidget(homeButton);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(splitter, 1);
  resize(contentsWidth + pageWidth, fontMetrics().height() * 44);

  connect(backButton_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forwardButton_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QWidget::setEnabled);
  // The home button always opens the start page, whatever was shown before.
  connect(homeButton, &QToolButton::clicked, this, [this] { showPage(fromView(kGuideStartPage)); });
  connect(contents_, &QListWidget::itemActivated, this, &HelpWindow::openItem);
  connect(contents_, &QListWidget::itemClicked, this, &HelpWindow::openItem);
  connect(results_, &QListWidget::itemActivated, this, &HelpWindow::openItem);
  connect(results_, &QListWidget::itemClicked, this, &HelpWindow::openItem);
  connect(searchField_, &QLineEdit::returnPressed, this, [this] { search(searchField_->text()); });
  connect(searchButton, &QPushButton::clicked, this, [this] { search(searchField_->text()); });
  // Keeps the contents list on the page reached by links or history. Blocking signals keeps the
  // row change from being reported.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString page = currentPage();
    for (int row = 0; row < contents_->count(); ++row)
      if (contents_->item(row)->data(Qt::UserRole).toString() == page) {
        const QSignalBlocker block(contents_);
        contents_->setCurrentRow(row);
      }
  });

  // The guide is looked for once, when the window is built.
  lookUpGuide();
}

void HelpWindow::lookUpGuide() {
  const std::filesystem::path start =
      std::filesystem::path(std::string(kGuideFolder)) / std::string(kGuideStartPage);
  // The start page inside the guide folder is searched for next to the program. The folder holding
  // it becomes folder_.
  const auto lookup = lookUpDataFile(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), start.string());
  places_.clear();
  // Every place searched is kept so the missing-guide page can list them.
  for (const auto& place : lookup.places) places_ << fromPath(place.parent_path());
  folder_ = lookup.found ? QFile::decodeName(QByteArray::fromStdString(
                               lookup.path.parent_path().lexically_normal().string()))
                         : QString();
  // The search path lets the guide's relative links and pictures resolve.
  if (guideFound()) browser_->setSearchPaths({folder_});
}

void HelpWindow::useGuideFolder(const QString& folder) {
  // The search texts belong to the old folder, so the next search reads the pages again.
  texts_.clear();
  // A folder counts as the guide only if the start page is a file in it.
  if (QFileInfo(QDir(folder).filePath(fromView(kGuideStartPage))).isFile()) {
    folder_ = QDir(folder).absolutePath();
    places_.clear();
    browser_->setSearchPaths({folder_});
  } else {
    folder_.clear();
    // Otherwise the missing-guide page names just this folder.
    places_ = {QDir::toNativeSeparators(folder)};
  }
  // History from the old folder would point at pages elsewhere.
  browser_->clearHistory();
}

void HelpWindow::showMissingGuide() {
  QString html = QStringLiteral(
      "<h1>Справка не найдена</h1><p>Руководство программы "
      "(папка «guide») не найдено. Искали в:</p><ul>");
  for (const QString& place : places_)
    html += QStringLiteral("<li>%1</li>").arg(place.toHtmlEscaped());
  html += QStringLiteral(
      "</ul><p>Переустановите программу или скопируйте папку «guide» "
      "в одно из этих мест.</p>");
  browser_->setHtml(html);
}

// Returns true only when the asked page exists. A missing page shows the start page and returns
// false, and a missing guide shows the places searched and returns false.
bool HelpWindow::showPage(const QString& page) {
  // Runs before show so the window is already parented on any open modal dialog.
  followModalDialog();
  bool shown = false;
  if (!guideFound()) {
    showMissingGuide();
  } else {
    const QString file = QDir(folder_).filePath(page);
    browser_->setSource(QUrl::fromLocalFile(
        QFileInfo(file).isFile() ? file : QDir(folder_).filePath(fromView(kGuideStartPage))));
    shown = QFileInfo(file).isFile();
  }
  show();
  raise();
  activateWindow();
  return shown;
}

QString HelpWindow::currentPage() const {
  const QUrl source = browser_->source();
  if (!guideFound() || !source.isLocalFile()) return {};
  // Relative, so it matches the file names kept in the lists' UserRole.
  return QDir(folder_).relativeFilePath(source.toLocalFile());
}

void HelpWindow::followModalDialog() {
  // A modal dialog blocks every window that is not its own: the guide
  // opened from one becomes its window while it is open.
  QWidget* modal = QApplication::activeModalWidget();
  // Nothing to do when the window already follows this dialog, or is itself the modal widget.
  if (modal == this || modal == dialog_) return;
  const bool wasVisible = isVisible();
  // setParent hides a widget, so the visibility and place are saved first and restored after.
  const QRect place = geometry();
  if (dialog_ != nullptr) dialog_->removeEventFilter(this);
  dialog_ = modal;
  // Qt::Window keeps it a separate window while the dialog owns it.
  setParent(modal, Qt::Window);
  if (modal != nullptr) modal->installEventFilter(this);
  if (wasVisible) {
    setGeometry(place);
    show();
  }
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  // Hide and Close may both arrive. The filter is removed on the first, so the second is not
  // handled.
  if (watched == dialog_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
    // The dialog goes, the guide stays: back to the desktop (or to the
    // modal dialog below it).
    dialog_->removeEventFilter(this);
    dialog_ = nullptr;
    const bool wasVisible = isVisible();
    const QRect place = geometry();
    QWidget* modal = QApplication::activeModalWidget();
    // The closing dialog may still be reported as the modal widget, so it is skipped. What remains
    // is a dialog below it, or none, which makes the window top-level again.
    if (modal == watched) modal = nullptr;
    dialog_ = modal;
    setParent(modal, Qt::Window);
    if (modal != nullptr) modal->installEventFilter(this);
    if (wasVisible) {
      setGeometry(place);
      show();
    }
  }
  // The dialog's events are always passed on; none is swallowed here.
  return QWidget::eventFilter(watched, event);
}

void HelpWindow::loadSearchTexts() {
  // Pages are read once per folder. If none could be read, texts_ stays empty and the next search
  // tries again.
  if (!texts_.isEmpty() || !guideFound()) return;
  for (const GuidePage& page : guidePages()) {
    QFile file(QDir(folder_).filePath(fromView(page.file)));
    // A page that cannot be opened is simply left out of the search.
    if (!file.open(QIODevice::ReadOnly)) continue;
    QTextDocument document;
    // QTextDocument drops the tags, and lower case makes matching ignore case.
    document.setHtml(QString::fromUtf8(file.readAll()));
    texts_.push_back({fromView(page.file), fromView(page.title), document.toPlainText().toLower()});
  }
}

QStringList HelpWindow::search(const QString& query) {
  loadSearchTexts();
  // Words are split on spaces only, so "Блок  сигнал" gives "блок" and "сигнал".
  const QStringList words = query.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Only the first word is highlighted when a result is opened.
  lastQuery_ = words.isEmpty() ? QString() : words.front();
  QStringList found;
  results_->clear();
  if (words.isEmpty()) return found;
  for (const PageText& page : texts_) {
    bool all = true;
    // contains matches parts of words, so "сиг" finds a page with "сигнал". A page is listed only
    // if every word is found.
    for (const QString& word : words) all = all && page.text.contains(word);
    if (!all) continue;
    found << page.file;
    auto* item = new QListWidgetItem(page.title, results_);
    item->setData(Qt::UserRole, page.file);
  }
  if (found.isEmpty()) {
    auto* item = new QListWidgetItem(QStringLiteral("Ничего не найдено"), results_);
    // The line has no flags and no file, so it cannot be selected and openItem ignores it.
    item->setFlags(Qt::NoItemFlags);
  }
  // Matches the field to a query passed in from elsewhere. Text already equal is left alone, so
  // the field's cursor does not move.
  if (searchField_->text() != query) searchField_->setText(query);
  return found;
}

void HelpWindow::openItem(QListWidgetItem* item) {
  const QString page = item != nullptr ? item->data(Qt::UserRole).toString() : QString();
  // Items with no file, such as the "Ничего не найдено" line, open nothing.
  if (page.isEmpty()) return;
  showPage(page);
  if (item->listWidget() == results_ && !lastQuery_.isEmpty()) {
    // find searches forward from the cursor, so starting at the top lands on the first occurrence.
    browser_->moveCursor(QTextCursor::Start);
    browser_->find(lastQuery_);
  }
}

}  // namespace vesk::ui
