#pragma once
/// Several radios programmed at once: the same read, write or information read on every port
/// given, side by side, each radio with its own job and its own result.
///
/// A job (MultiRadioJob) owns everything of its radio: its port, its link engine, the identity
/// check, the verify and the backup. It runs on the caller's event loop (several serial links share
/// one loop; nothing waits for another), reports its progress and ends with exactly one result. The
/// runner (MultiRadioRunner) starts every job, collects the results and keeps them apart: one
/// radio's failure (an unplugged cable, a silent radio, a wrong model or band, a wrong password,
/// a verify difference, even an exception out of its job) never stops, slows or changes another.
/// The jobs share the document read-only.
///
/// Questions are settled before the start: the caller asks the one confirmation for all radios
/// and takes the password once for all. A question that would come up during a job (the model or
/// band question, a data version another program version would take) is answered No by the job,
/// which ends with RadioOutcome::Refused and says which question it was.
///
/// Each radio's identity updates the sticky feature flags as a single read does
/// (link::MergeFeatureByte, the rule of the transfer engine's identity step): the runner merges
/// every reported feature byte into the bits it was given, in the order the jobs end.
///
/// In factory test mode a write to several radios is refused before any radio is touched: the
/// test data of a document belong to one radio.
///
/// The helpers below give the rest of the feature without a display: the outcome of the whole run
/// (Verdict), the milestones of the plain progress lines, the report as rows, CSV or JSON, the
/// names of per-port output files, and the ports of --all-ports read from the cable rule.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/transfer.h"

namespace veloran::shell {

enum class RadioJobKind { Read, Write, Info };

/// How one radio's job ended.
enum class RadioOutcome {
    Ok,
    Failed,         ///< link failure, wrong password, verify difference, output failure...
    PartlyWritten,  ///< a write stopped after the radio acknowledged a block
    Stopped,        ///< stopped by the user before anything was written to the radio
    Refused,        ///< refused before or during the job (a question answered No, factory mode)
};

/// One radio's line of the final table.
struct MultiRadioResult {
    std::string Port;
    std::string Description;  ///< what the system says about the port (may be empty)
    std::string Model;        ///< the model the radio reported; empty when it never did
    std::string Band;         ///< the band text of the band code it reported; empty likewise
    RadioOutcome Outcome = RadioOutcome::Failed;
    double Seconds = 0.0;  ///< from the job's start to its end
    std::string Message;   ///< the reason (or the completion notice), one line
    /// The feature byte of the radio's identity, when the radio identified itself.
    std::optional<std::uint8_t> FeatureByte;
};

/// Where a job reports. Every call comes from the thread that runs the event loop.
class MultiRadioSink {
  public:
    virtual ~MultiRadioSink() = default;
    virtual void Progress(int percent) = 0;
    /// The job's end; exactly once per started job (possibly within Start). The runner fills in
    /// port, description and seconds.
    virtual void Finished(MultiRadioResult result) = 0;
};

/// One radio's job.
class MultiRadioJob {
  public:
    virtual ~MultiRadioJob() = default;
    virtual void Start(MultiRadioSink& sink) = 0;
    /// Stops the running job at once: the radio is sent the leave frame and the job ends with
    /// Stopped (PartlyWritten when a block was acknowledged). Nothing once it has ended.
    virtual void Stop() = 0;
};

/// What the caller sees while the jobs run.
class MultiRadioObserver {
  public:
    virtual ~MultiRadioObserver() = default;
    virtual void JobStarted(std::size_t /*index*/) {}
    virtual void JobProgress(std::size_t /*index*/, int /*percent*/) {}
    virtual void JobFinished(std::size_t /*index*/, const MultiRadioResult& /*result*/) {}
};

/// The texts of message numbers in the language in force.
using MessageTexts = std::function<std::string(int id)>;

class MultiRadioRunner {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    MultiRadioRunner(RadioJobKind kind, bool factoryMode, link::StickyFeatureBits sticky,
                     MessageTexts texts);
    ~MultiRadioRunner();
    MultiRadioRunner(const MultiRadioRunner&) = delete;
    MultiRadioRunner& operator=(const MultiRadioRunner&) = delete;

    /// Adds the job of one port (before Start).
    void Add(std::string port, std::string description, std::unique_ptr<MultiRadioJob> job);
    void SetObserver(MultiRadioObserver* observer) { m_observer = observer; }
    /// The clock of the jobs' times (tests set their own).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    /// Why the run is refused before any radio is touched (a message number), or nothing.
    std::optional<int> Refusal() const;
    /// Starts every job, in the order added. When the run is refused, no job starts and every
    /// result is Refused with the reason; false then.
    bool Start();
    /// Stops the job added index-th when it is still running; the others go on.
    void Stop(std::size_t index);
    /// Stops every job still running.
    void StopAll();
    /// Whether the job added index-th has started and not yet ended.
    bool Running(std::size_t index) const;
    /// True once every job has ended.
    bool Done() const { return m_finished == m_entries.size(); }

    /// One result per job, in the order added (the ones still running are Failed with no message).
    std::vector<MultiRadioResult> Results() const;
    /// The sticky feature bits with every reported identity merged in.
    const link::StickyFeatureBits& Sticky() const { return m_sticky; }

  private:
    class Entry;
    void OnFinished(std::size_t index, MultiRadioResult result);

    RadioJobKind m_kind;
    bool m_factoryMode;
    link::StickyFeatureBits m_sticky;
    MessageTexts m_texts;
    MultiRadioObserver* m_observer = nullptr;
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::size_t m_finished = 0;
};

/// The outcome of the whole run, in order of precedence: a radio left partly written comes before
/// any other failure.
enum class MultiRadioVerdict { AllOk, PartlyWritten, Failed };
MultiRadioVerdict VerdictOf(const std::vector<MultiRadioResult>& results);
/// The ports whose job did not succeed, in order.
std::vector<std::string> FailedPorts(const std::vector<MultiRadioResult>& results);

/// The key word of an outcome in the CSV and JSON reports: ok, failed, partly-written, stopped,
/// refused (the same in every language, for scripts).
std::string_view OutcomeKey(RadioOutcome outcome);
/// The message number of an outcome's name in the table.
int OutcomeMessageId(RadioOutcome outcome);

/// The table as rows of texts: a heading row (in the language in force), then one row per radio:
/// port, device description, model and band, result, time (seconds, one decimal), message.
std::vector<std::vector<std::string>> ReportRows(const std::vector<MultiRadioResult>& results,
                                                 const MessageTexts& texts);
/// The report as CSV: a heading row of fixed keys (port, description, model, band, result,
/// seconds, message), then one row per radio; results as OutcomeKey.
std::string ReportCsv(const std::vector<MultiRadioResult>& results);
/// The report as a JSON array of objects with the keys of the CSV report.
std::string ReportJson(const std::vector<MultiRadioResult>& results);
/// The report's format chosen by the file name's extension (.csv or .json, any case).
enum class ReportFormat { Csv, Json };
std::optional<ReportFormat> ReportFormatOf(const std::filesystem::path& file);

/// Tells when a radio's progress passes 25, 50 and 75 %, for the plain progress lines.
class ProgressMilestones {
  public:
    /// The highest milestone passed since the last call, or nothing.
    std::optional<int> Passed(int percent);

  private:
    int m_next = 25;
};

/// The file names of per-port outputs in folder: the port's device name ("/dev/ttyUSB0" gives
/// "ttyUSB0", "/dev/pts/3" gives "pts-3"), stamp and extension ("ttyUSB0-20261214-101500.dat").
/// No two ports get the same name and no name is one that exists already: a clash takes "-2",
/// "-3"... after the stamp.
std::vector<std::filesystem::path> PortOutputPaths(
    const std::filesystem::path& folder, const std::vector<std::string>& ports,
    std::string_view stamp, std::string_view extension,
    const std::function<bool(const std::filesystem::path&)>& exists);

/// A USB vendor and product id pair.
struct UsbId {
    unsigned Vendor = 0;
    unsigned Product = 0;
    bool operator==(const UsbId&) const = default;
};
/// The adapters a udev rule file names: every line that matches ATTRS{idVendor}=="vvvv" and
/// ATTRS{idProduct}=="pppp|pppp..." (hexadecimal), each pair once.
std::vector<UsbId> CableIdsOf(std::string_view rules);

/// A serial device as --all-ports sees it.
struct PortCandidate {
    std::string Path;
    unsigned Vendor = 0;
    unsigned Product = 0;
};
/// The ports of --all-ports: every USB serial adapter whose ids the cable rule names; never a
/// built-in ttyS* port, never a simulated radio (it has no USB ids). In the order given.
std::vector<std::string> CablePorts(const std::vector<PortCandidate>& devices,
                                    const std::vector<UsbId>& cables);

}  // namespace veloran::shell
