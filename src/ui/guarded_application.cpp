#include "ui/guarded_application.h"

#include <cstddef>
#include <exception>

#include "codec/message_ids.h"
#include "model/report.h"
#include "shell/lang_text.h"
#include "ui/accessible_names.h"
#include "ui/message_box_reporter.h"

namespace veloran::ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallAccessibleNames();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    if (m_depth > 0 || m_observers.empty()) {
        ++m_depth;
        const bool handled = GuardedNotify(receiver, event);
        --m_depth;
        return handled;
    }
    // A copy: an observer may remove itself.
    const std::vector<EventObserver*> observers = m_observers;
    for (EventObserver* observer : observers) {
        observer->OutermostEventStarting(receiver, event);
    }
    ++m_depth;
    const bool handled = GuardedNotify(receiver, event);
    --m_depth;
    // By index over the live list: an observer that went during the event is not told.
    for (std::size_t i = 0; i < m_observers.size(); ++i) {
        m_observers[i]->OutermostEventDone(receiver, event);
    }
    return handled;
}

void GuardedApplication::AddObserver(EventObserver* observer) {
    m_observers.push_back(observer);
}

void GuardedApplication::RemoveObserver(EventObserver* observer) {
    std::erase(m_observers, observer);
}

bool GuardedApplication::GuardedNotify(QObject* receiver, QEvent* event) {
    std::string detail;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        detail = e.what();
    } catch (...) {
        detail = shell::LangText(msg::UnknownErrorKind);
    }
    try {
        if (OnUnexpected) {
            OnUnexpected(detail);
        }
    } catch (...) {
        // Showing the error failed as well: nothing more can be done for this event.
    }
    return false;
}

void GuardedApplication::ShowUnexpected(const std::string& detail) {
    const model::Message message =
        model::Message::Filled(msg::UnexpectedError, {detail}, model::Icon::Critical);
    MessageBoxReporter reporter(nullptr);
    reporter.Show(message);
}

}  // namespace veloran::ui
