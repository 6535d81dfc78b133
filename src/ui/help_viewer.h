#pragma once
/// The help window: our own HTML help pages, one folder per language (help/english,
/// help/chinese), "index.html" as the default topic and "<number>.html" per context topic.
/// Escape closes it.

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace veloran::ui {

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    explicit HelpViewer(QWidget* parent = nullptr);

    /// Opens the pages of a help folder at its default topic (index.html).
    void ShowHelpTopics(const QString& helpFolder);
    /// Opens the pages of a help folder at a numbered topic ("3100.html"); a topic without a page
    /// opens the default topic.
    void ShowContextHelp(const QString& helpFolder, int context);

    /// The page shown (for tests and the window list).
    QUrl CurrentPage() const;
    QTextBrowser* Browser() const { return m_browser; }

    /// Sets the captions of the navigation buttons (they are fixed symbols with tooltips).
    void SetButtonTips(const QString& back, const QString& forward, const QString& home);

  private:
    void Open(const QString& helpFolder, const QString& page);

    QTextBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_home = nullptr;
    QString m_folder;
};

}  // namespace veloran::ui
