#include "ui/accessible_names.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QWidget>

namespace veloran::ui {

namespace {

/// A list box: its name is its accessible name or its label (Qt's name lookup for any widget),
/// its value the entry shown; its children are the list it opens and, when it takes typing, its
/// text box, as in Qt's own interface. Without a name it keeps Qt's answer, the entry shown.
class ListBoxAccessible final : public QAccessibleWidget {
  public:
    explicit ListBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Name) {
            const QString shown = Box()->isEditable() && Box()->lineEdit() != nullptr
                                      ? Box()->lineEdit()->text()
                                      : Box()->currentText();
            if (t == QAccessible::Value) {
                return shown;
            }
            const QString name = QAccessibleWidget::text(QAccessible::Name);
            return name.isEmpty() ? shown : name;
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return Box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(Box()->view());
        }
        if (index == 1 && Box()->isEditable()) {
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) {
            return -1;
        }
        if (child->object() == Box()->view()) {
            return 0;
        }
        if (Box()->isEditable() && child->object() == Box()->lineEdit()) {
            return 1;
        }
        return -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Box()->view()->isVisible();
        s.collapsed = !s.expanded;
        s.editable = Box()->isEditable();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (Box()->view()->isVisible()) {
                Box()->hidePopup();
            } else {
                Box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

  private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* NamedControls(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox")) {
        if (auto* box = qobject_cast<QComboBox*>(object)) {
            return new ListBoxAccessible(box);
        }
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleNames() {
    // The factory installed last is asked first, before Qt's own; a second call adds nothing.
    QAccessible::installFactory(&NamedControls);
}

QString NameFromCaption(const QString& caption) {
    QString name = caption;
    // "(&F)" of a Chinese caption goes whole; "&&" stands for one "&".
    static const QRegularExpression chineseKey(QStringLiteral("\\(&[^&]\\)"));
    name.remove(chineseKey);
    QString plain;
    plain.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == QLatin1Char('&') && i + 1 < name.size()) {
            ++i;
        }
        plain += name[i];
    }
    plain = plain.trimmed();
    while (plain.endsWith(QLatin1Char(':')) || plain.endsWith(QChar(0xFF1A))) {
        plain.chop(1);
    }
    return plain.trimmed();
}

void NameBuddies(QWidget& root) {
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (QWidget* buddy = label->buddy()) {
            buddy->setAccessibleName(NameFromCaption(label->text()));
        }
    }
}

void SetAccessibleText(QWidget& control, const QString& name, const QString& description) {
    control.setAccessibleName(NameFromCaption(name));
    if (!description.isEmpty()) {
        control.setAccessibleDescription(description);
    }
}

}  // namespace veloran::ui
