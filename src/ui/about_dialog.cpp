/*
 * Builds the about window. A logo sits at the left and spans the four rows of a grid, which hold
 * the title, description, program version and data version. Below the grid come a sunken line, a
 * muted disclaimer and a right-aligned OK button that accepts the dialog. Every text comes from a
 * message lookup, so the window appears in the language in force. Object names are given to each
 * labelled part.
 */
#include "ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/message_ids.h"
#include "ui/artwork.h"
#include "ui/ui_text.h"

namespace veloran::ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle(Text(msg::AboutCaption));

    auto* logo = new QLabel(this);
    logo->setObjectName("PictureIcon");
    // The window's device pixel ratio is passed with the logo size of 96.
    logo->setPixmap(LogoPixmap(96, devicePixelRatioF()));
    logo->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* title = new QLabel(Text(msg::AboutTitle), this);
    title->setObjectName("LabelTitle");
    QFont titleFont = title->font();
    // The title is scaled from the label's own font: a 9-point font becomes 12.6 points, in bold.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setWordWrap(true);

    auto* description = new QLabel(Text(msg::AboutDescription), this);
    description->setObjectName("LabelDescription");
    description->setWordWrap(true);

    auto* programVersion =
        new QLabel(FilledText(msg::AboutVersion, QStringLiteral(VELORAN_PROGRAM_VERSION)), this);
    programVersion->setObjectName("LabelProgramVersion");
    programVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* version = new QLabel(Text(msg::AboutDataVersion), this);
    version->setObjectName("LabelVersion");

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* disclaimer = new QLabel(Text(msg::AboutDisclaimer), this);
    disclaimer->setObjectName("LabelDisclaimer");
    disclaimer->setWordWrap(true);
    QPalette muted = disclaimer->palette();
    // The disclaimer's text takes the dialog palette's placeholder colour. Only this label's own
    // palette changes, so the other labels keep the normal text colour.
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    disclaimer->setPalette(muted);

    auto* ok = new QPushButton(Text(msg::AboutOk), this);
    ok->setObjectName("cmdOK");
    // As the default button, OK is pressed by Enter from anywhere in the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    // The logo spans rows 0 to 3 of column 0. Column 1 gets all the stretch, so the word-wrapped
    // texts take the width the dialog gains.
    grid->addWidget(logo, 0, 0, 4, 1);
    grid->addWidget(title, 0, 1);
    grid->addWidget(description, 1, 1);
    grid->addWidget(programVersion, 2, 1);
    grid->addWidget(version, 3, 1);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(line);
    layout->addWidget(disclaimer);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // The minimum width keeps the word-wrapped labels from being squeezed into tall, narrow
    // blocks.
    setMinimumWidth(460);
    setSizeGripEnabled(false);
}

}  // namespace veloran::ui
