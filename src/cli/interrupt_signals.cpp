/*
 * Routes SIGINT and SIGTERM into file-level state that every InterruptSignals member shares: the
 * handler sets a flag and writes one byte to a pipe. The constructor makes the pipe and installs
 * the handler, the destructor restores the saved handlers and closes the pipe, and Drain empties
 * it.
 */
#include "cli/interrupt_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace veloran::cli {

namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_caught = 0;
struct sigaction g_oldInt {};
struct sigaction g_oldTerm {};

void OnSignal(int) {
    g_caught = 1;
    char byte = 1;
    // The write end is non-blocking, so a full pipe drops the byte rather than stalling the
    // handler; g_caught is set regardless.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

InterruptSignals::InterruptSignals() {
    g_caught = 0;
    // O_NONBLOCK on the read end lets Drain's loop stop at an empty pipe instead of blocking.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a read of the terminal is interrupted
    ::sigaction(SIGINT, &action, &g_oldInt);
    ::sigaction(SIGTERM, &action, &g_oldTerm);
}

InterruptSignals::~InterruptSignals() {
    if (!Installed()) {
        return;
    }
    ::sigaction(SIGINT, &g_oldInt, nullptr);
    ::sigaction(SIGTERM, &g_oldTerm, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // Reset so Installed reports false after teardown.
    g_pipe[0] = g_pipe[1] = -1;
}

bool InterruptSignals::Installed() const {
    return g_pipe[0] >= 0;
}

int InterruptSignals::Descriptor() const {
    return g_pipe[0];
}

bool InterruptSignals::Caught() const {
    return g_caught != 0;
}

void InterruptSignals::Drain() const {
    char buffer[16];
    while (Installed() && ::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

}  // namespace veloran::cli
