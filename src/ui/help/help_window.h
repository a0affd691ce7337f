#pragma once
// The program's guide: one window for the whole application with the
// contents, back and forward, a search over every page and the page itself.
// F1 in any window and "Справка" → "Справка" show it (ui/app/help.h). It is
// never blocked by a modal dialog: while one is open it becomes that
// dialog's own window, and returns to the desktop when the dialog closes.
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolButton;

namespace vesk::ui {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The one help window, made on first use. Deleted when the application
  // quits.
  static HelpWindow* instance();

  // The guide folder in use: found by the data lookup, or the one given.
  QString guideFolder() const { return folder_; }
  // The places the guide was looked for, when it was not found.
  QStringList placesLookedIn() const { return places_; }
  bool guideFound() const { return !folder_.isEmpty(); }
  void useGuideFolder(const QString& folder);  // for tests and portable copies

  // Shows the window on `page` (a file of the guide), above any modal
  // dialog; false when there is no guide (the window then says where it
  // looked).
  bool showPage(const QString& page);

  // The page shown, relative to the guide folder ("" when none).
  QString currentPage() const;
  QTextBrowser* browser() const { return browser_; }

  // Pages whose text holds every word of `query` (case does not matter), in
  // the order of the contents; also shown in the search list.
  QStringList search(const QString& query);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HelpWindow();
  void lookUpGuide();
  void showMissingGuide();
  void followModalDialog();
  void loadSearchTexts();
  void openItem(QListWidgetItem* item);

  QString folder_;
  QStringList places_;
  QTextBrowser* browser_ = nullptr;
  QToolButton* backButton_ = nullptr;
  QToolButton* forwardButton_ = nullptr;
  QListWidget* contents_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QListWidget* results_ = nullptr;
  QString lastQuery_;
  QWidget* dialog_ = nullptr;  // the modal dialog the window belongs to now
  struct PageText {
    QString file;
    QString title;
    QString text;  // plain text, lower case
  };
  QList<PageText> texts_;  // loaded on the first search
};

}  // namespace vesk::ui
