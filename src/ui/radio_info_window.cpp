#include "ui/radio_info_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <algorithm>

#include "codec/message_ids.h"
#include "model/fixed_text.h"
#include "model/radio_data.h"
#include "shell/main_window_state.h"
#include "ui/editor_screen.h"
#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

/// A field's text (TrimFixStr): UTF-8 when the bytes are valid UTF-8, else each byte as one
/// Latin-1 character, so that no byte of the radio's text is lost or shown as a replacement mark.
QString Shown(std::string_view text) {
    const std::string value = model::TrimFixStr(text);
    const QByteArray bytes(value.data(), static_cast<qsizetype>(value.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString shown = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : shown;
}

/// Draws a box on the window's own background, as text that cannot be edited is drawn.
void LookReadOnly(QWidget* box) {
    QPalette palette = box->palette();
    const QColor background = palette.color(QPalette::Window);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Button, background);
    }
    box->setPalette(palette);
}

/// A list that shows its entry but does not let the user change it, drawn flat without its
/// drop-down button.
void MakeDisplayOnly(QComboBox* list) {
    list->setAttribute(Qt::WA_TransparentForMouseEvents);
    list->setFocusPolicy(Qt::NoFocus);
    list->setFrame(false);
    list->setStyleSheet(
        QStringLiteral("QComboBox { border: none; padding-left: 2px; background: palette(window); }"
                       "QComboBox::drop-down { width: 0px; border: none; }"
                       "QComboBox::down-arrow { image: none; }"));
    LookReadOnly(list);
}

}  // namespace

RadioInfoWindow::RadioInfoWindow(const model::LocalInfo& info, QWidget* parent) : QWidget(parent) {
    setObjectName(Str(shell::kScreenRadioInfo));

    auto field = [this](const char* name, std::string_view value) {
        auto* box = new QLineEdit(Shown(value), this);
        box->setObjectName(QStringLiteral("Text") + QString::fromLatin1(name));
        box->setReadOnly(true);
        box->setFrame(false);
        LookReadOnly(box);
        box->setCursorPosition(0);
        return box;
    };

    m_model = new QComboBox(this);
    m_model->setObjectName("ComboInfoModel");
    m_model->addItem(Shown(info.InfoModel));
    m_model->setCurrentIndex(0);
    MakeDisplayOnly(m_model);

    m_band = new QComboBox(this);
    m_band->setObjectName("ComboInfoBand");
    for (std::string_view band : model::BandTexts()) {
        m_band->addItem(QString::fromLatin1(band.data(), static_cast<qsizetype>(band.size())));
    }
    m_band->setCurrentIndex(
        m_band->findText(QString::fromStdString(model::BandTextOf(info.InfoBand))));
    MakeDisplayOnly(m_band);

    m_repairReason = new QPlainTextEdit(Shown(info.RepairReason.Raw()), this);
    m_repairReason->setObjectName("TextRepairReason");
    m_repairReason->setReadOnly(true);
    m_repairReason->setFrameShape(QFrame::NoFrame);
    LookReadOnly(m_repairReason);
    m_repairReason->setFixedHeight(m_repairReason->fontMetrics().lineSpacing() * 3 + 12);

    // Two frames of the same make, the radio's fields and the dealer group, so that the labels
    // of both share one width and the boxes line up.
    auto* radio = new QGroupBox(this);
    radio->setObjectName("FrameRadio");
    auto* form = new QFormLayout(radio);
    m_dealer = new QGroupBox(this);
    m_dealer->setObjectName("FrameDealer");
    auto* dealerForm = new QFormLayout(m_dealer);
    auto row = [this](QFormLayout* layout, int textId, QWidget* box) {
        auto* label = new QLabel;
        label->setProperty("textId", textId);
        label->setBuddy(box);
        m_labels << label;
        layout->addRow(label, box);
    };
    row(form, msg::InfoSalesAreaCode, field("SalesAreaCode", info.SalesAreaCode));
    row(form, msg::InfoBatchNo, field("BatchNo", info.BatchNo.Raw()));
    row(form, msg::InfoCustomerCode, field("CustomerCode", info.CustomerCode.Raw()));
    row(form, msg::InfoModel, m_model);
    row(form, msg::InfoFrequencyBand, m_band);
    row(form, msg::InfoSerialNo, field("SerialNo", info.SerialNo.Raw()));
    row(form, msg::InfoProductionDate, field("ProductionDate", info.ProductionDate.Raw()));
    row(form, msg::InfoRepairDate, field("RepairDate", info.RepairDate.Raw()));
    row(form, msg::InfoVersion, field("InfoVersion", info.InfoVersion));
    row(form, msg::InfoRepairReason, m_repairReason);
    row(dealerForm, msg::InfoDealerCode, field("DealerCode", info.DealerCode.Raw()));
    row(dealerForm, msg::InfoStockInDate, field("StockInTime", info.StockInTime.Raw()));
    row(dealerForm, msg::InfoSaleDate, field("SaleTime", info.SaleTime.Raw()));
    row(dealerForm, msg::InfoSalesperson, field("SalesPerson", info.SalesPerson.Raw()));
    // The lists take the height of the boxes, so the rows are evenly spaced.
    const int boxHeight = findChild<QLineEdit*>()->sizeHint().height();
    m_model->setMinimumHeight(boxHeight);
    m_band->setMinimumHeight(boxHeight);

    const HelpCloseRow buttons =
        MakeHelpCloseRow(*this, [this] { emit HelpRequested(kRadioInfoHelpContext); });
    m_help = buttons.Help;
    m_close = buttons.Close;
    m_close->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radio);
    layout->addWidget(m_dealer);
    layout->addStretch();
    layout->addLayout(buttons.Layout);
    setMinimumWidth(420);
    ApplyTexts();
}

void RadioInfoWindow::ApplyTexts() {
    setWindowTitle(Text(msg::InfoCaption));
    m_dealer->setTitle(Text(msg::InfoDealerInformation));
    for (QLabel* label : m_labels) {
        label->setText(Text(label->property("textId").toInt()));
        label->setMinimumWidth(0);
    }
    // The labels of both frames share the widest one's width.
    int labelWidth = 0;
    for (QLabel* label : m_labels) {
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    }
    for (QLabel* label : m_labels) {
        label->setMinimumWidth(labelWidth);
    }
    m_help->setText(Text(msg::ButtonHelp));
    m_close->setText(Text(msg::ButtonClose));
}

QLineEdit* RadioInfoWindow::Field(const QString& fieldName) const {
    return findChild<QLineEdit*>(QStringLiteral("Text") + fieldName);
}

}  // namespace veloran::ui
