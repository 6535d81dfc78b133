/*
 * Runs one job per radio port side by side and turns the collected results into reports.
 * MultiRadioRunner owns one Entry per added port, and each Entry is the sink its job reports to:
 * progress goes straight to the observer, and the single end goes to OnFinished. OnFinished stamps
 * the port, description and elapsed time, merges any feature byte into the sticky bits and counts
 * the job as ended. Jobs must be added before Start, which walks the entries in the order added;
 * Stop and StopAll reach a job only while Running says so. The free functions work on Results():
 * the verdict, the failed ports, table rows, CSV and JSON text, progress milestones, per-port file
 * names and the ports the cable rule names.
 */
#include "shell/multi_radio.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "channels/csv_text.h"
#include "codec/message_ids.h"
#include "link/memory_map.h"
#include "shell/lang_text.h"

namespace veloran::shell {

/// One job with its port and its result; the sink the job reports to.
class MultiRadioRunner::Entry final : public MultiRadioSink {
  public:
    // The index is the entry's slot in m_entries, so the observer and OnFinished both find this
    // entry by it. Port and description wait in Result so OnFinished can copy them over whatever
    // result the job reports.
    Entry(MultiRadioRunner& runner, std::size_t index, std::string port, std::string description,
          std::unique_ptr<MultiRadioJob> job)
        : m_runner(runner), m_index(index), m_job(std::move(job)) {
        Result.Port = std::move(port);
        Result.Description = std::move(description);
    }

    // Progress that arrives after the end is dropped, so the observer never sees progress for a
    // job it was told had finished.
    void Progress(int percent) override {
        if (!Ended && m_runner.m_observer != nullptr) {
            m_runner.m_observer->JobProgress(m_index, percent);
        }
    }
    // Only the first end counts. A second Finished is ignored, so m_finished rises once per entry
    // and Done cannot come true early.
    void Finished(MultiRadioResult finished) override {
        if (!Ended) {
            m_runner.OnFinished(m_index, std::move(finished));
        }
    }

    MultiRadioJob& Job() { return *m_job; }

    // Holds the port and description from construction and is replaced whole at the end. Until
    // then its Outcome is the default Failed with an empty message, which is what Results shows
    // for a job still running.
    MultiRadioResult Result;
    // Set by Start from the runner's clock. OnFinished uses it only when Running is set.
    std::chrono::steady_clock::time_point Started{};
    // Running is set by Start and Ended by OnFinished; a job counts as running while Running is
    // true and Ended is false.
    bool Running = false;
    bool Ended = false;

  private:
    MultiRadioRunner& m_runner;
    std::size_t m_index;
    std::unique_ptr<MultiRadioJob> m_job;
};

MultiRadioRunner::MultiRadioRunner(RadioJobKind kind, bool factoryMode,
                                   link::StickyFeatureBits sticky, MessageTexts texts)
    : m_kind(kind), m_factoryMode(factoryMode), m_sticky(sticky), m_texts(std::move(texts)) {}

MultiRadioRunner::~MultiRadioRunner() = default;

void MultiRadioRunner::Add(std::string port, std::string description,
                           std::unique_ptr<MultiRadioJob> job) {
    // The entry's index is the vector size before the push. Entries sit behind unique_ptr, so the
    // Entry each job holds as its sink keeps its address when the vector grows.
    m_entries.push_back(std::make_unique<Entry>(*this, m_entries.size(), std::move(port),
                                                std::move(description), std::move(job)));
}

// Only factory mode together with a Write gives a reason. Read and Info pass even in factory mode.
std::optional<int> MultiRadioRunner::Refusal() const {
    if (m_factoryMode && m_kind == RadioJobKind::Write) {
        return msg::MultiFactoryRefused;
    }
    return std::nullopt;
}

bool MultiRadioRunner::Start() {
    if (const std::optional<int> refusal = Refusal()) {
        // Each entry is ended through OnFinished directly, and no job's Start is called. Running
        // stays false, so every refused result gets 0.0 seconds.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            MultiRadioResult refused;
            refused.Outcome = RadioOutcome::Refused;
            refused.Message = m_texts(*refusal);
            OnFinished(i, std::move(refused));
        }
        return false;
    }
    // Every job starts before any result is looked at: a job that ends within its Start (a port
    // that cannot be opened) does not hold up the others.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = *m_entries[i];
        // The clock is read and Running set before the job's Start, so a job that ends inside its
        // Start still gets a measured time.
        entry.Started = m_clock();
        entry.Running = true;
        // JobStarted comes before the job's Start, so the observer hears of the start before any
        // progress or end reported from inside Start.
        if (m_observer != nullptr) {
            m_observer->JobStarted(i);
        }
        // An exception out of a job's Start becomes that job's result and the loop goes on to the
        // next job. It goes through Entry::Finished, so a job that reported its end before
        // throwing keeps that first result.
        try {
            entry.Job().Start(entry);
        } catch (const std::exception& e) {
            // The result keeps the default Outcome Failed; the message is the MultiJobException
            // text with the exception's what() filled in.
            MultiRadioResult failed;
            failed.Message = FillArgs(m_texts(msg::MultiJobException), {e.what()});
            entry.Finished(std::move(failed));
        } catch (...) {
            MultiRadioResult failed;
            // A throw that is not a std::exception has no text, so "?" fills the argument.
            failed.Message = FillArgs(m_texts(msg::MultiJobException), {"?"});
            entry.Finished(std::move(failed));
        }
    }
    return true;
}

void MultiRadioRunner::Stop(std::size_t index) {
    // Skips an index out of range, a job never started and a job already ended. The job reports
    // its own end through its sink.
    if (!Running(index)) {
        return;
    }
    try {
        m_entries[index]->Job().Stop();
    } catch (...) {
        // A job that cannot stop still ends by its own failure; the others go on stopping.
    }
}

// Stops the jobs in the order added. Stop swallows each job's throw, so one job cannot keep the
// later ones from being stopped.
void MultiRadioRunner::StopAll() {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Stop(i);
    }
}

bool MultiRadioRunner::Running(std::size_t index) const {
    // The size check comes first, so an out-of-range index gives false instead of reading past the
    // vector.
    return index < m_entries.size() && m_entries[index]->Running && !m_entries[index]->Ended;
}

void MultiRadioRunner::OnFinished(std::size_t index, MultiRadioResult result) {
    Entry& entry = *m_entries[index];
    const MultiRadioResult& named = entry.Result;
    // Whatever the job put in Port and Description is overwritten by the names given to Add.
    result.Port = named.Port;
    result.Description = named.Description;
    // For example, a job started at 10.00 s on the clock and ending at 12.36 s gets 2.36. An entry
    // that never ran (the refused path) gets 0.0.
    result.Seconds =
        entry.Running ? std::chrono::duration<double>(m_clock() - entry.Started).count() : 0.0;
    if (result.FeatureByte) {
        // Feature bytes are merged in the order the jobs end.
        link::MergeFeatureByte(*result.FeatureByte, m_sticky);
    }
    entry.Result = std::move(result);
    // Ended is set before the observer is called, so Running(index) is already false inside
    // JobFinished.
    entry.Ended = true;
    ++m_finished;
    if (m_observer != nullptr) {
        m_observer->JobFinished(index, entry.Result);
    }
}

// Copies one result per entry in the order added, including the placeholder results of jobs still
// running.
std::vector<MultiRadioResult> MultiRadioRunner::Results() const {
    std::vector<MultiRadioResult> results;
    results.reserve(m_entries.size());
    for (const auto& entry : m_entries) {
        results.push_back(entry->Result);
    }
    return results;
}

// PartlyWritten returns at once because it outranks every other failure. Otherwise any outcome
// other than Ok (Failed, Stopped or Refused) gives Failed. For example, {Ok, Stopped,
// PartlyWritten} gives PartlyWritten, {Ok, Refused} gives Failed, and an empty list gives AllOk.
MultiRadioVerdict VerdictOf(const std::vector<MultiRadioResult>& results) {
    MultiRadioVerdict verdict = MultiRadioVerdict::AllOk;
    for (const MultiRadioResult& result : results) {
        if (result.Outcome == RadioOutcome::PartlyWritten) {
            return MultiRadioVerdict::PartlyWritten;
        }
        if (result.Outcome != RadioOutcome::Ok) {
            verdict = MultiRadioVerdict::Failed;
        }
    }
    return verdict;
}

// Every outcome other than Ok counts, so stopped, refused and partly written ports are listed
// along with failed ones.
std::vector<std::string> FailedPorts(const std::vector<MultiRadioResult>& results) {
    std::vector<std::string> ports;
    for (const MultiRadioResult& result : results) {
        if (result.Outcome != RadioOutcome::Ok) {
            ports.push_back(result.Port);
        }
    }
    return ports;
}

std::string_view OutcomeKey(RadioOutcome outcome) {
    switch (outcome) {
        case RadioOutcome::Ok:
            return "ok";
        case RadioOutcome::PartlyWritten:
            return "partly-written";
        case RadioOutcome::Stopped:
            return "stopped";
        case RadioOutcome::Refused:
            return "refused";
        // Failed falls through to the return after the switch. That return also covers any value
        // outside the listed enumerators.
        case RadioOutcome::Failed:
            break;
    }
    return "failed";
}

int OutcomeMessageId(RadioOutcome outcome) {
    switch (outcome) {
        case RadioOutcome::Ok:
            return msg::MultiResultOk;
        case RadioOutcome::PartlyWritten:
            return msg::MultiResultPartlyWritten;
        case RadioOutcome::Stopped:
            return msg::MultiResultStopped;
        case RadioOutcome::Refused:
            return msg::MultiResultRefused;
        // As in OutcomeKey, Failed and any value outside the enumerators share the final return.
        case RadioOutcome::Failed:
            break;
    }
    return msg::MultiResultFailed;
}

namespace {

// Fixed notation with one decimal, so 2.36 gives "2.4" and 0.0 gives "0.0".
std::string Seconds(double seconds) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(1);
    text << seconds;
    return text.str();
}

std::string ModelAndBand(const MultiRadioResult& result) {
    // The space is added only when both parts are present. A single part stands alone, and two
    // empty parts give an empty text.
    if (result.Model.empty() || result.Band.empty()) {
        return result.Model + result.Band;
    }
    return result.Model + " " + result.Band;
}

}  // namespace

std::vector<std::vector<std::string>> ReportRows(const std::vector<MultiRadioResult>& results,
                                                 const MessageTexts& texts) {
    std::vector<std::vector<std::string>> rows;
    // The heading row uses the language in force; data rows use the outcome's translated name and
    // the time followed by " s".
    rows.push_back({texts(msg::MultiColumnPort), texts(msg::MultiColumnDevice),
                    texts(msg::MultiColumnModelBand), texts(msg::MultiColumnResult),
                    texts(msg::MultiColumnTime), texts(msg::MultiColumnMessage)});
    for (const MultiRadioResult& result : results) {
        rows.push_back({result.Port, result.Description, ModelAndBand(result),
                        texts(OutcomeMessageId(result.Outcome)), Seconds(result.Seconds) + " s",
                        result.Message});
    }
    return rows;
}

// Headings and outcome keys are fixed words for scripts. Only the texts that come from ports,
// devices and radios pass through ProtectCsvCell; the outcome key and seconds are written as
// produced here.
std::string ReportCsv(const std::vector<MultiRadioResult>& results) {
    std::string csv;
    channels::AppendCsvRecord(
        csv, {"port", "description", "model", "band", "result", "seconds", "message"});
    for (const MultiRadioResult& result : results) {
        channels::AppendCsvRecord(
            csv,
            {channels::ProtectCsvCell(result.Port), channels::ProtectCsvCell(result.Description),
             channels::ProtectCsvCell(result.Model), channels::ProtectCsvCell(result.Band),
             std::string(OutcomeKey(result.Outcome)), Seconds(result.Seconds),
             channels::ProtectCsvCell(result.Message)});
    }
    return csv;
}

std::string ReportJson(const std::vector<MultiRadioResult>& results) {
    // ordered_json keeps keys in insertion order, so each object lists its keys in the CSV column
    // order.
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const MultiRadioResult& result : results) {
        nlohmann::ordered_json row;
        row["port"] = result.Port;
        row["description"] = result.Description;
        row["model"] = result.Model;
        row["band"] = result.Band;
        row["result"] = std::string(OutcomeKey(result.Outcome));
        // Seconds goes through the one-decimal text, so the JSON number matches the table and CSV:
        // 2.36 becomes "2.4", then 2.4.
        row["seconds"] = std::stod(Seconds(result.Seconds));
        row["message"] = result.Message;
        json.push_back(std::move(row));
    }
    // Texts that are not UTF-8 (a radio's bytes) are replaced rather than refused.
    return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<ReportFormat> ReportFormatOf(const std::filesystem::path& file) {
    // Only the last extension counts, so "run.tar.json" gives Json. A name with no extension gives
    // nullopt.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".csv") {
        return ReportFormat::Csv;
    }
    if (extension == ".json") {
        return ReportFormat::Json;
    }
    return std::nullopt;
}

std::optional<int> ProgressMilestones::Passed(int percent) {
    std::optional<int> passed;
    // Advances m_next in steps of 25 up to 75 and returns the last one passed. For example, a
    // first call with 60 passes 25 and 50 and returns 50, leaving 75 next. A call with 70 then
    // returns nothing, and 100 returns 75, after which every call returns nothing.
    while (m_next <= 75 && percent >= m_next) {
        passed = m_next;
        m_next += 25;
    }
    return passed;
}

std::vector<std::filesystem::path> PortOutputPaths(
    const std::filesystem::path& folder, const std::vector<std::string>& ports,
    std::string_view stamp, std::string_view extension,
    const std::function<bool(const std::filesystem::path&)>& exists) {
    std::vector<std::filesystem::path> paths;
    // Holds the file names handed out in this call, so two ports that map to the same device name
    // still get different files; exists covers names already present.
    std::set<std::string> taken;
    for (const std::string& port : ports) {
        std::string_view name = port;
        // Only a leading "/dev/" is removed, so "/dev/pts/3" keeps "pts/3", and the loop below
        // turns it into "pts-3".
        if (name.starts_with("/dev/")) {
            name.remove_prefix(5);
        }
        std::string device;
        for (char c : name) {
            // Any character other than letters, digits, '_', '.' and '-' becomes '-', so a slash
            // or space in a port name cannot reach the path.
            const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' ||
                               c == '.' || c == '-';
            device += plain ? c : '-';
        }
        while (!device.empty() && device.front() == '.') {
            device.erase(device.begin());  // never a hidden file, never ".."
        }
        // An empty port, or a name made only of dots, falls back to "port".
        if (device.empty()) {
            device = "port";
        }
        const std::string base = device + "-" + std::string(stamp);
        std::filesystem::path path = folder / (base + std::string(extension));
        // Suffixes start at 2. For example, ports "/dev/ttyUSB0" and "ttyUSB0" with stamp S and
        // ".dat" get ttyUSB0-S.dat and then ttyUSB0-S-2.dat.
        for (int n = 2; taken.contains(path.filename().string()) || exists(path); ++n) {
            path = folder / (base + "-" + std::to_string(n) + std::string(extension));
        }
        taken.insert(path.filename().string());
        paths.push_back(std::move(path));
    }
    return paths;
}

std::vector<UsbId> CableIdsOf(std::string_view rules) {
    // Built once and reused by every call. The vendor must be four hex digits; the product group
    // may hold hex digits and '|' in any mix, which is split and checked below.
    static const std::regex kLine(
        R"re(ATTRS\{idVendor\}=="([0-9A-Fa-f]{4})".*ATTRS\{idProduct\}=="([0-9A-Fa-f|]+)")re");
    std::vector<UsbId> ids;
    std::istringstream lines{std::string(rules)};
    std::string line;
    while (std::getline(lines, line)) {
        // Anything after '#' is dropped before matching, so a commented-out rule, or a commented
        // tail of a line, names no adapter.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::smatch match;
        if (!std::regex_search(line, match, kLine)) {
            continue;
        }
        // The group matched exactly four hex digits, so this base-16 conversion always has a valid
        // input.
        const unsigned vendor = static_cast<unsigned>(std::stoul(match[1].str(), nullptr, 16));
        std::istringstream products(match[2].str());
        std::string product;
        while (std::getline(products, product, '|')) {
            // Pieces that are not exactly four characters, such as the empty piece between "||" or
            // a five-digit one, are skipped. For example, "0001|00022|0003" under vendor "1234"
            // gives the pairs 0x1234/0x0001 and 0x1234/0x0003.
            if (product.size() != 4) {
                continue;
            }
            const UsbId id{vendor, static_cast<unsigned>(std::stoul(product, nullptr, 16))};
            // A linear search keeps each pair once and keeps the order in which the rules first
            // name them.
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
                ids.push_back(id);
            }
        }
    }
    return ids;
}

std::vector<std::string> CablePorts(const std::vector<PortCandidate>& devices,
                                    const std::vector<UsbId>& cables) {
    std::vector<std::string> ports;
    for (const PortCandidate& device : devices) {
        const std::string_view path = device.Path;
        // Built-in ttyS ports are skipped whether or not the path has "/dev/" in front, before
        // their ids are looked at.
        if (path.starts_with("/dev/ttyS") || path.starts_with("ttyS")) {
            continue;
        }
        const UsbId id{device.Vendor, device.Product};
        // Devices keep the order given; only exact vendor and product matches against the rule's
        // pairs are taken.
        if (std::find(cables.begin(), cables.end(), id) != cables.end()) {
            ports.push_back(device.Path);
        }
    }
    return ports;
}

}  // namespace veloran::shell
