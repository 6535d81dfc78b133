/*
 * A top-level help window: back, forward and home tool buttons above a text browser that shows
 * local HTML pages. ShowHelpTopics and ShowContextHelp both go through Open. Open remembers the
 * folder for the home button, points the browser's search paths at that folder so relative links
 * resolve, and loads the page. When the file is missing, it shows a one-line page naming the path
 * instead. The back and forward buttons follow the browser's history, and the window title follows
 * the title of each page loaded.
 */
#include "ui/help_viewer.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/ui_text.h"

namespace veloran::ui {

// Qt::Window makes this a separate top-level window even when a parent is given.
HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("FrmHelp");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    auto makeButton = [this, bar](const char* name, QStyle::StandardPixmap icon) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(style()->standardIcon(icon));
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    m_back = makeButton("CommandBack", QStyle::SP_ArrowBack);
    m_forward = makeButton("CommandForward", QStyle::SP_ArrowForward);
    m_home = makeButton("CommandHome", QStyle::SP_DirHomeIcon);
    bar->addStretch();
    layout->addLayout(bar);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("TextHelp");
    m_browser->setOpenExternalLinks(true);
    m_browser->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_browser);

    // Both stay disabled until the browser reports history in that direction; there is none before
    // the first page.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    // Home reopens index.html of the folder last passed to Open.
    connect(m_home, &QToolButton::clicked, this, [this] { Open(m_folder, "index.html"); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // Only sourceChanged updates the title, which is why the fallback page in Open sets its own
    // title.
    connect(m_browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(m_browser->documentTitle()); });
    SetButtonTips("Back", "Forward", "Home");
    // Escape closes the window, as it closes the program's other windows.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WindowShortcut limits Escape to this window while it is the active one.
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(760, 600);
}

void HelpViewer::SetButtonTips(const QString& back, const QString& forward, const QString& home) {
    m_back->setToolTip(back);
    m_forward->setToolTip(forward);
    m_home->setToolTip(home);
    // The buttons show only an icon: a screen reader names them by their tips.
    for (QToolButton* button : {m_back, m_forward, m_home}) {
        // Each button's accessible name is derived from its current tip, so calling this again
        // with new tips renames them too.
        button->setAccessibleName(NameFromCaption(button->toolTip()));
    }
    m_browser->setAccessibleName(NameFromCaption(Text(msg::MenuHelpTopics)));
}

void HelpViewer::ShowHelpTopics(const QString& helpFolder) {
    Open(helpFolder, "index.html");
}

void HelpViewer::ShowContextHelp(const QString& helpFolder, int context) {
    // Context 3400 looks for "3400.html" in the folder; when that file is absent, the index page
    // opens instead.
    const QString page = QString::number(context) + ".html";
    Open(helpFolder, QFileInfo::exists(QDir(helpFolder).filePath(page)) ? page : "index.html");
}

void HelpViewer::Open(const QString& helpFolder, const QString& page) {
    m_folder = helpFolder;
    m_browser->setSearchPaths({helpFolder});
    const QString path = QDir(helpFolder).filePath(page);
    // The file is checked before setSource; the fallback page escapes the path so that characters
    // such as < or & show literally.
    if (QFileInfo::exists(path)) {
        m_browser->setSource(QUrl::fromLocalFile(path));
    } else {
        // A missing help folder is reported on the page itself; nothing else depends on it.
        m_browser->setHtml(QString("<p>%1</p>").arg(path.toHtmlEscaped()));
        setWindowTitle(page);
    }
}

QUrl HelpViewer::CurrentPage() const {
    return m_browser->source();
}

}  // namespace veloran::ui
