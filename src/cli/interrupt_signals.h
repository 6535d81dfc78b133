#pragma once
/// Ctrl+C (SIGINT) and SIGTERM brought to the event loop, for as long as the object lives.
///
/// While an InterruptSignals lives, these signals do not end the process: the handler notes the
/// signal and writes a byte to a pipe, whose reading end (Descriptor) a QSocketNotifier watches.
/// The handler is installed without SA_RESTART, so that a blocking read of standard input (a
/// question asked on the terminal) returns at once, as if the question were answered Cancel. The
/// handlers in force before come back when the object ends. One object at a time.

namespace veloran::cli {

class InterruptSignals {
  public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    /// False when the pipe could not be made (the signals then keep their handlers).
    bool Installed() const;
    /// The pipe's reading end: readable once a signal came.
    int Descriptor() const;
    /// True once a signal came while the object lives.
    bool Caught() const;
    /// Reads what the pipe holds, so that a notifier on it quietens.
    void Drain() const;
};

}  // namespace veloran::cli
