#include "ui/guarded_application.h"

#include <exception>

#include "codec/message_ids.h"
#include "model/report.h"
#include "ui/message_box_reporter.h"

namespace veloran::ui {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    std::string detail;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        detail = e.what();
    } catch (...) {
        detail = "unknown exception";
    }
    try {
        if (onUnexpected) {
            onUnexpected(detail);
        }
    } catch (...) {
        // Showing the error failed as well: nothing more can be done for this event.
    }
    return false;
}

void GuardedApplication::ShowUnexpected(const std::string& detail) {
    model::Message message = model::Message::Numbered(msg::UnexpectedError, model::Icon::Critical);
    message.pieces.push_back(model::TextPiece{0, " " + detail});
    MessageBoxReporter reporter(nullptr);
    reporter.Show(message);
}

}  // namespace veloran::ui
