/*
 * Carries out the steps around a radio transfer on a session's link state. The constructor fills
 * the LinkSession the engine runs on. In factory mode, the constructor and destructor also keep a
 * process-wide count of such sessions, so the test-data file handler is registered by the first
 * and cleared by the last. PrepareWrite and FinishWrite move test data between the document and
 * the link around a write. TakeRead keeps a snapshot of a finished read, and FinishRead uses it
 * up, decoding into the document at most once per TakeRead.
 */
#include "shell/radio_session.h"

#include <mutex>
#include <string>

namespace veloran::shell {

namespace {

/// Factory-mode sessions alive now. The data files find the companion file handler through one
/// process-wide slot (model::SetTestDataFile); it stays registered while any of them lives.
/// Sessions of radio jobs may come and go on several threads: the count goes under its mutex.
struct FactorySessionCount {
    std::mutex Mutex;
    int Count = 0;
};
// A function-local static is built once, even when the first calls come from several threads at
// the same moment.
FactorySessionCount& FactorySessions() {
    static FactorySessionCount sessions;
    return sessions;
}

}  // namespace

RadioSession::RadioSession(RadioSessionSetup setup) {
    m_link.EchoOff = true;
    m_link.Factory = link::DetectFactoryMode(setup.FactoryMode);
    m_link.Sticky = setup.Sticky;
    // The table is moved into the lambda, so the check owns its copy for as long as the link keeps
    // it.
    m_link.IsSupportedRadioVersion =
        [versions = std::move(setup.Versions)](const std::string& radioVersion) {
            return versions.IsSupportedPair(model::kProgramDataVersion, radioVersion);
        };
    if (FactoryMode()) {
        FactorySessionCount& sessions = FactorySessions();
        const std::lock_guard lock(sessions.Mutex);
        // Post-increment registers only when no factory session was alive before. Two overlapping
        // sessions register once.
        if (sessions.Count++ == 0) {
            model::SetTestDataFile(&link::TheTedFiles());
        }
    }
}

RadioSession::~RadioSession() {
    // This relies on FactoryMode() answering as it did in the constructor, so each increment is
    // matched by one decrement.
    if (FactoryMode()) {
        FactorySessionCount& sessions = FactorySessions();
        const std::lock_guard lock(sessions.Mutex);
        // Pre-decrement clears the slot only when the last factory session goes.
        if (--sessions.Count == 0) {
            model::SetTestDataFile(nullptr);
        }
    }
}

void RadioSession::Attach(model::Document& doc) const {
    doc.TestMode = FactoryMode();
}

link::DocumentFacts RadioSession::Facts(const model::Document& doc) {
    return link::DocumentFacts{doc.CurModel, model::BandCodeOf(doc.Band.FreBandText)};
}

void RadioSession::PrepareWrite(const model::Document& doc, link::Transfer& engine) {
    // The encoding goes through a copy, so the caller's document stays as it is.
    model::Document encoded = doc;
    link::EncodeImage(encoded, engine.Mem());
    if (FactoryMode()) {
        m_link.Factory.TestData = doc.WorkingTestData;
    }
}

void RadioSession::FinishWrite(model::Document& doc) const {
    if (FactoryMode()) {
        doc.WorkingTestData = m_link.Factory.TestData;
    }
}

void RadioSession::TakeRead(const link::Transfer& engine) {
    PendingRead read;
    read.Image = engine.Mem();
    if (const auto& identity = engine.Identity()) {
        read.Radio = link::ReportedModelBand{identity->RadioModel, identity->RadioBandCode};
    }
    read.TestData = m_link.Factory.TestData;
    m_read = std::move(read);
}

bool RadioSession::FinishRead(model::Document& doc, model::Reporter& reporter) {
    if (!m_read) {
        return false;
    }
    const PendingRead read = std::move(*m_read);
    // The kept read is used up before decoding, so a second FinishRead without a new TakeRead
    // returns false.
    m_read.reset();
    link::DecodeImage(read.Image, doc, m_link.Sticky, reporter, read.Radio);
    Attach(doc);
    if (FactoryMode()) {
        doc.WorkingTestData = read.TestData;
    }
    doc.DocFileName = std::string(model::kUntitledFileName);
    doc.DocUntitled = true;
    return true;
}

void RadioSession::FinishInfoRead(const link::Transfer& engine, model::LocalInfo& info) {
    link::DecodeInfo(engine.Info(), info);
}

}  // namespace veloran::shell
