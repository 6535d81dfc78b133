/*
 * Shows a modal progress window over a full read or write and runs the transfer behind it.
 * RunTransferWithProgress connects to the driver's finish signal before Start. It then either
 * shows the window, which is fed by ProgressChanged and closed by Finish, or waits in a local
 * event loop for kinds without a window. The window refuses every close until Finish sets
 * m_closable, so Cancel, Escape and the title bar all become CancelRequested, which the run turns
 * into a driver cancel.
 */
#include "ui/progress_window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "codec/message_ids.h"
#include "ui/accessible_names.h"
#include "ui/ui_text.h"

namespace veloran::ui {

ProgressWindow::ProgressWindow(link::OpKind kind, QWidget* parent) : QDialog(parent) {
    setObjectName("FrmProgress");
    // The caption number is ProgressRead shifted by the kind's value less one, so a kind whose
    // value is 1 is captioned ProgressRead itself.
    setWindowTitle(Text(msg::ProgressRead - 1 + static_cast<int>(kind)));
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* label = new QLabel(Text(msg::ProgressLabel), this);
    label->setObjectName("LabelPleaseWait");
    label->setWordWrap(true);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName("ProgressTransfer");
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    // Its value changes reach a screen reader as the percentage grows (QProgressBar sends them).
    // Named by the window's title (Read from Radio, Write to Radio, verifying), as it changes.
    SetAccessibleText(*m_bar, windowTitle(), label->text());

    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setObjectName("LabelPercent");
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Reserving the width of "100%" keeps the bar from shifting as the text grows.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")) +
                               4);

    m_device = new QLabel(this);
    m_device->setObjectName("LabelDevice");
    m_device->setWordWrap(true);
    m_device->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette muted = m_device->palette();
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_device->setPalette(muted);
    m_device->hide();

    m_cancel = new QPushButton(Text(msg::InitialSetupCancel), this);
    m_cancel->setObjectName("CommandCancel");
    m_cancel->setAccessibleName(NameFromCaption(m_cancel->text()));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &ProgressWindow::CancelRequested);

    auto* barRow = new QHBoxLayout;
    barRow->addWidget(m_bar, 1);
    barRow->addWidget(m_percent);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->addWidget(label);
    layout->addSpacing(6);
    layout->addLayout(barRow);
    layout->addWidget(m_device);
    layout->addSpacing(6);
    layout->addLayout(buttonRow);
    setMinimumWidth(380);
    m_cancel->setFocus();
}

void ProgressWindow::SetDevice(const QString& label) {
    m_device->setText(FilledText(msg::DeviceLine, label));
    // An empty label hides the line instead of leaving a blank row.
    m_device->setVisible(!label.isEmpty());
}

int ProgressWindow::Percent() const {
    return m_bar->value();
}

void ProgressWindow::SetPercent(int percent) {
    // For example, 130 shows as 100 and "100%", and -5 as 0 and "0%".
    percent = std::clamp(percent, 0, 100);
    m_bar->setValue(percent);
    m_percent->setText(QString::number(percent) + QStringLiteral("%"));
}

void ProgressWindow::Finish(int result) {
    // m_closable is set before done, so the close that follows is no longer turned into a cancel
    // request.
    m_closable = true;
    done(result);
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    if (!m_closable) {
        event->ignore();
        // A close sent by code while the transfer runs is refused silently; only a spontaneous
        // close asks to cancel.
        if (event->spontaneous()) {
            emit CancelRequested();  // the title bar's close button
        }
        return;
    }
    QDialog::closeEvent(event);
}

void ProgressWindow::changeEvent(QEvent* event) {
    // The constructor sets the title before the bar exists, hence the null check. Later titles,
    // such as the verify caption, rename the bar for screen readers.
    if (event->type() == QEvent::WindowTitleChange && m_bar != nullptr) {
        m_bar->setAccessibleName(NameFromCaption(windowTitle()));
    }
    QDialog::changeEvent(event);
}

void ProgressWindow::reject() {
    if (m_closable) {
        QDialog::reject();
    } else {
        emit CancelRequested();  // Escape
    }
}

std::optional<platform::TransferResult> RunTransferWithProgress(
    QWidget* parent, platform::TransferDriver& driver, const QString& port, link::OpKind kind,
    const link::DocumentFacts& doc, bool verifying) {
    std::optional<platform::TransferResult> result;
    QPointer<ProgressWindow> window;
    QEventLoop* waiting = nullptr;
    // The handler captures locals by reference; tying it to context, which dies on return, drops
    // the connection before they go out of scope. It is connected before Start, since Start may
    // end the transfer at once.
    QObject context;
    QObject::connect(&driver, &platform::TransferDriver::TransferFinished, &context,
                     [&](const platform::TransferResult& finished) {
                         result = finished;
                         if (window != nullptr) {
                             window->Finish();
                         }
                         if (waiting != nullptr) {
                             waiting->quit();
                         }
                     });
    if (!driver.Start(port, kind, doc, verifying)) {
        return std::nullopt;
    }
    if (result) {
        return result;  // the confirmation was cancelled: nothing more to wait for
    }
    if (kind == link::OpKind::OpReadAll || kind == link::OpKind::OpWriteAll) {
        ProgressWindow progress(kind, parent);
        if (verifying) {
            progress.setWindowTitle(Text(msg::VerifyCaption));
        }
        progress.SetDevice(driver.DeviceLabel());
        // The finish handler closes this stack window through the pointer, which is cleared again
        // before progress is destroyed.
        window = &progress;
        QObject::connect(&driver, &platform::TransferDriver::ProgressChanged, &progress,
                         &ProgressWindow::SetPercent);
        QObject::connect(&progress, &ProgressWindow::CancelRequested, &driver,
                         [&driver] { driver.Cancel(true); });
        // The transfer may already have ended while the window was being built.
        if (!result) {
            progress.exec();
        }
        window = nullptr;
    } else {
        // Kinds without a window wait in a loop that the finish handler quits. The result check
        // skips the loop when the transfer has already ended, since nothing would quit it then.
        QEventLoop loop;
        waiting = &loop;
        if (!result) {
            loop.exec();
        }
        waiting = nullptr;
    }
    return result;
}

}  // namespace veloran::ui
