// The simulated radio on a pseudo-terminal: `veloran-cli sim`.
//
// It prints the device path of the pseudo-terminal on standard output (one line) and answers as a
// radio on it until SIGTERM or SIGINT. With --count N it runs N such radios, each on its own
// pseudo-terminal, and prints their device paths one a line, radio 1 first; they all hold the same
// memory and identity. Without --image, --file or --blank the radio holds the
// programmed sample radio of shell/sample_radio.h; --blank gives a factory-blank memory (all FF).
// The other commands (or the window) use the path as a port. While it runs the device is registered
// in the user's sim folder (platform/ports.h), so that the window's port lists offer it after the
// real serial devices.
//
// Faults are given as NAME[:key=value,...] with NAME one of silent, wrong-checksum,
// wrong-address, junk, split, repeat (answers written blocks with 0A), slow, hang-up (closes the
// line, as an unplugged cable does), flip (a written byte changes after it is stored; addr= is
// then a byte address), and keys on=any|enter|identify|read|write|leave, addr=N
// (block address, decimal or 0x hex), times=N (-1: every time), skip=N, delay=MS, pieces=N,
// gap=MS. Example: --fault wrong-checksum:on=read,addr=0x0100,times=3
// --fault applies to every radio; --fault-on K:NAME[:key=value,...] to radio K (1 to N) only, on
// top of the --fault ones. A fault that does not parse, or a K out of range, is a usage error and
// no radio starts.

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/cli_app.h"
#include "cli/interrupt_signals.h"
#include "cli/terminal_text.h"
#include "codec/message_ids.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "model/data_file.h"
#include "model/document.h"
#include "model/file_io.h"
#include "model/file_message.h"
#include "model/version_table.h"
#include "platform/ports.h"
#include "platform/sim_pty.h"
#include "shell/sample_radio.h"

namespace veloran::cli {

namespace {

struct SimOptions {
    std::string Image;
    std::string InfoImage;
    std::string File;
    std::string Model;
    std::string Band;
    bool Blank = false;
    std::string Version{model::kProgramDataVersion};
    int Features = 0;
    std::string Password;
    bool Echo = false;
    std::vector<std::string> Faults;
    bool Paced = false;
    int Turnaround = 5;
    int Count = 1;
    std::vector<std::string> FaultsOn;  ///< K:NAME[:keys], radio K only
};

/// The bytes of an image file of at most size bytes; nothing, with message 9002 and its reason
/// shown, when it cannot be read (anything but a regular file is refused at once). A larger file
/// gives nothing and no message: the caller names the size an image has.
std::optional<std::vector<std::uint8_t>> ReadImageFile(CliContext& context, const std::string& path,
                                                       std::size_t size) {
    std::string text;
    const model::FileError read = model::ReadWholeFile(path, size, text);
    if (read != model::FileError::None) {
        if (read != model::FileError::TooLarge) {
            TerminalReporter(context).Show(model::FileErrorMessage());
        }
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::optional<int> ParseNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used, 0);
        if (used != text.size()) {
            return std::nullopt;
        }
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

/// The help of --fault, shown by `sim --help`.
constexpr const char* kFaultHelp =
    "Fault NAME[:key=value,...]; may be repeated. Names:\n"
    "  silent          no reply; a written block is not stored\n"
    "  wrong-checksum  data-frame reply with a wrong checksum\n"
    "  wrong-address   data-frame reply for the next block\n"
    "  junk            junk bytes in front of the reply\n"
    "  split           the reply in pieces (pieces=N, gap=MS)\n"
    "  repeat          a written block is answered with 0A, not stored\n"
    "  slow            the reply comes delay=MS late (default 500);\n"
    "                  on=write: the block is stored, its 06 comes late\n"
    "  hang-up         the line closes, as an unplugged cable does\n"
    "  flip            a written block is stored and acknowledged, then the\n"
    "                  byte at addr=N (a byte address) changes (lowest bit)\n"
    "Keys: on=any|enter|identify|read|write|leave, addr=N (block address,\n"
    "decimal or 0x hex), times=N (how many matching requests, -1 every one;\n"
    "default 1), skip=N (matching requests passed over first).\n"
    "Examples: slow:on=write,addr=0x40,times=-1,delay=200 (block 0x0040\n"
    "acknowledged late), silent:on=write,addr=0x50,times=-1 (block 0x0050\n"
    "never answered), slow:on=write,times=-1,delay=500 (every write late),\n"
    "flip:addr=0x0043 (byte 0x0043 differs from what was written)";

/// Parses NAME[:key=value,...]; the reason in the installation's language on failure.
std::optional<std::string> ParseFault(const CliContext& context, const std::string& faultText,
                                      link::SimFaultRule& rule) {
    std::string name = faultText.substr(0, faultText.find(':'));
    static const std::pair<const char*, link::SimFault> kNames[] = {
        {"silent", link::SimFault::Silent},
        {"wrong-checksum", link::SimFault::WrongChecksum},
        {"wrong-address", link::SimFault::WrongAddress},
        {"junk", link::SimFault::JunkBefore},
        {"split", link::SimFault::Split},
        {"repeat", link::SimFault::RepeatRequest},
        {"slow", link::SimFault::Slow},
        {"hang-up", link::SimFault::HangUp},
        {"flip", link::SimFault::Flip},
    };
    bool known = false;
    for (const auto& [text, fault] : kNames) {
        if (name == text) {
            rule.Fault = fault;
            known = true;
        }
    }
    if (!known) {
        return context.MessageText(msg::SimUnknownFault, {Quoted(name)});
    }
    if (name.size() == faultText.size()) {
        return std::nullopt;
    }
    std::stringstream settings(faultText.substr(name.size() + 1));
    std::string setting;
    while (std::getline(settings, setting, ',')) {
        std::size_t eq = setting.find('=');
        if (eq == std::string::npos) {
            return context.MessageText(msg::SimFaultNotKeyValue, {Quoted(setting)});
        }
        std::string key = setting.substr(0, eq);
        std::string value = setting.substr(eq + 1);
        if (key == "on") {
            static const std::pair<const char*, link::SimRequest> kRequests[] = {
                {"any", link::SimRequest::Any},           {"enter", link::SimRequest::Enter},
                {"identify", link::SimRequest::Identify}, {"read", link::SimRequest::Read},
                {"write", link::SimRequest::Write},       {"leave", link::SimRequest::Leave},
            };
            bool found = false;
            for (const auto& [text, request] : kRequests) {
                if (value == text) {
                    rule.On = request;
                    found = true;
                }
            }
            if (!found) {
                return context.MessageText(msg::SimUnknownRequest, {Quoted(value)});
            }
            continue;
        }
        std::optional<int> number = ParseNumber(value);
        if (!number) {
            return context.MessageText(msg::SimFaultNeedsNumber, {Quoted(setting)});
        }
        if (key == "addr" && *number >= 0 && *number <= 0xFFFF) {
            rule.Address = static_cast<std::uint16_t>(*number);
        } else if (key == "times") {
            rule.Times = *number;
        } else if (key == "skip" && *number >= 0) {
            rule.Skip = *number;
        } else if (key == "delay" && *number >= 0) {
            rule.DelayMs = *number;
        } else if (key == "pieces" && *number >= 1) {
            rule.Pieces = *number;
        } else if (key == "gap" && *number >= 0) {
            rule.GapMs = *number;
        } else {
            return context.MessageText(msg::SimFaultSettingRefused, {Quoted(setting)});
        }
    }
    return std::nullopt;
}

/// The fault rules of each of the options.count radios: every --fault, then the --fault-on ones
/// of that radio. Nothing when they all parse; otherwise the exit status, after the message.
std::optional<int> FaultsOfEachRadio(CliContext& context, const SimOptions& options,
                                     std::vector<std::vector<link::SimFaultRule>>& faults) {
    faults.assign(static_cast<std::size_t>(options.Count), {});
    for (const std::string& faultText : options.Faults) {
        link::SimFaultRule rule;
        if (auto error = ParseFault(context, faultText, rule)) {
            context.Err << "--fault " << faultText << ": " << *error << "\n";
            return kExitUsage;
        }
        for (auto& radioFaults : faults) {
            radioFaults.push_back(rule);
        }
    }
    for (const std::string& faultOn : options.FaultsOn) {
        const std::size_t colon = faultOn.find(':');
        const std::optional<int> radio =
            colon == std::string::npos ? std::nullopt : ParseNumber(faultOn.substr(0, colon));
        if (!radio || *radio < 1 || *radio > options.Count) {
            context.Err << "--fault-on " << faultOn << ": "
                        << context.MessageText(msg::SimFaultOnRadioNumber,
                                               {std::to_string(options.Count)})
                        << "\n";
            return kExitUsage;
        }
        link::SimFaultRule rule;
        if (auto error = ParseFault(context, faultOn.substr(colon + 1), rule)) {
            context.Err << "--fault-on " << faultOn << ": " << *error << "\n";
            return kExitUsage;
        }
        faults[static_cast<std::size_t>(*radio - 1)].push_back(rule);
    }
    return std::nullopt;
}

int RunSim(CliContext& context, const SimOptions& options) {
    std::unique_ptr<QCoreApplication> ownApp;
    static int argc = 1;
    static char name[] = "veloran-cli";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        ownApp = std::make_unique<QCoreApplication>(argc, argv);
    }

    link::SimRadio radio;
    radio.Identity.Model = std::string(model::kModelZT515);
    radio.Identity.BandCode = static_cast<std::uint8_t>(model::BandCodeOf("400 - 470 MHz"));
    if (options.Blank) {
        radio.Mem.fill(0xFF);
    } else if (!options.Image.empty()) {
        auto bytes = ReadImageFile(context, options.Image, radio.Mem.size());
        if (!bytes && model::LastFileFailure().Error != model::FileError::TooLarge) {
            return kExitFailed;
        }
        if (!bytes || !link::MemImageFromBytes(*bytes, radio.Mem).ok()) {
            context.Err << context.MessageText(msg::SimNotMemImage,
                                               {options.Image, std::to_string(radio.Mem.size())})
                        << "\n";
            return kExitFailed;
        }
    } else if (!options.File.empty()) {
        TerminalReporter reporter(context);
        model::Document doc;
        model::VersionEnv env;
        env.Versions = model::LoadVersionTable(context.Folders().Root);
        env.RootFolder = context.Folders().Root;
        if (model::LoadDocument(doc, options.File, env, reporter) != model::LoadResult::Loaded) {
            return kExitFailed;
        }
        link::EncodeImage(doc, radio.Mem);
        radio.Identity.Model = doc.CurModel;
        radio.Identity.BandCode =
            static_cast<std::uint8_t>(model::BandCodeOf(doc.Band.FreBandText));
    } else {
        radio.Mem = shell::SampleRadioImage();
    }
    if (!options.InfoImage.empty()) {
        auto bytes = ReadImageFile(context, options.InfoImage, radio.Info.size());
        if (!bytes && model::LastFileFailure().Error != model::FileError::TooLarge) {
            return kExitFailed;
        }
        if (!bytes || !link::InfoImageFromBytes(*bytes, radio.Info).ok()) {
            context.Err << context.MessageText(
                               msg::SimNotInfoImage,
                               {options.InfoImage, std::to_string(radio.Info.size())})
                        << "\n";
            return kExitFailed;
        }
    }
    if (!options.Model.empty()) {
        radio.Identity.Model = options.Model;
    }
    if (!options.Band.empty()) {
        radio.Identity.BandCode = static_cast<std::uint8_t>(model::BandCodeOf(options.Band));
    }
    radio.Identity.Version = options.Version;
    radio.Identity.FeatureByte = static_cast<std::uint8_t>(options.Features);
    // A programmed radio keeps its feature byte in its memory too; a read takes it from there.
    if (!options.Blank) {
        radio.Mem[0x12FC] = radio.Identity.FeatureByte;
    }
    if (!options.Password.empty()) {
        radio.SetPassword(options.Password);
    }
    radio.EchoingCable = options.Echo;
    radio.TurnaroundMs = options.Turnaround;
    std::vector<std::vector<link::SimFaultRule>> faults;
    if (auto status = FaultsOfEachRadio(context, options, faults)) {
        return *status;
    }

    // Every radio is made before any is offered: a pseudo-terminal that cannot be opened leaves
    // no radio running.
    std::vector<link::SimRadio> radios(faults.size(), radio);
    std::vector<std::unique_ptr<platform::SimPty>> lines;
    for (std::size_t k = 0; k < radios.size(); ++k) {
        for (const link::SimFaultRule& rule : faults[k]) {
            radios[k].AddFault(rule);
        }
        auto pty =
            std::make_unique<platform::SimPty>(platform::SimRadioPeer(radios[k], options.Paced));
        pty->SetPaced(options.Paced);
        if (!pty->Open()) {
            context.Err << context.MessageText(msg::SimNoPty, {pty->ErrorText().toStdString()})
                        << "\n";
            return kExitFailed;
        }
        lines.push_back(std::move(pty));
    }

    InterruptSignals interrupts;
    if (!interrupts.Installed()) {
        context.Err << context.MessageText(msg::SimNoSignals) << "\n";
        return kExitFailed;
    }

    std::vector<std::unique_ptr<platform::SimDeviceRegistration>> registrations;
    for (const auto& pty : lines) {
        registrations.push_back(std::make_unique<platform::SimDeviceRegistration>(
            pty->SlavePath().toStdString(), static_cast<int>(registrations.size()) + 1));
        if (!registrations.back()->Registered()) {
            context.Err << context.MessageText(msg::SimNotListed,
                                               {context.MessageText(registrations.back()->Error())})
                        << "\n";
        }
    }

    for (const auto& pty : lines) {
        context.Out << pty->SlavePath().toStdString() << "\n";
    }
    context.Out << std::flush;
    if (!context.Out) {
        // Nobody can learn the device's path: a radio nobody can reach would only wait.
        return kExitFailed;  // the tool's exit says the output could not be written
    }

    QEventLoop loop;
    QSocketNotifier notifier(interrupts.Descriptor(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
    return kExitOk;
}

}  // namespace

void RegisterSimCommand(CLI::App& app, CommandRunner& runner) {
    auto options = std::make_shared<SimOptions>();
    CLI::App* sim = app.add_subcommand(
        "sim", "Run a simulated radio on a pseudo-terminal; prints the device path");
    auto* image = sim->add_option("--image", options->Image, "Memory image (4864 bytes)");
    auto* file =
        sim->add_option("--file", options->File, "Data file the radio holds")->excludes(image);
    sim->add_flag("--blank", options->Blank,
                  "Factory-blank memory (all FF); without --blank, --image or --file the radio "
                  "holds a programmed sample radio")
        ->excludes(image)
        ->excludes(file);
    sim->add_option("--info", options->InfoImage, "Information area image (512 bytes)");
    sim->add_option("--model", options->Model, "Model the radio reports");
    std::vector<std::string> bands;
    for (auto band : model::BandTexts()) {
        bands.emplace_back(band);
    }
    sim->add_option("--band", options->Band, "Band the radio reports")->check(CLI::IsMember(bands));
    sim->add_option("--version", options->Version, "Version tag the radio reports");
    sim->add_option("--features", options->Features, "Feature byte")->check(CLI::Range(0, 255));
    sim->add_option("--password", options->Password, "Programming password (up to 4 characters)");
    sim->add_flag("--echo", options->Echo, "Echoing cable");
    sim->add_option("--count", options->Count,
                    "Run N simulated radios (1 to 64), each on its own pseudo-terminal; their "
                    "device paths are printed one a line, radio 1 first")
        ->check(CLI::Range(1, 64));
    sim->add_option("--fault", options->Faults, kFaultHelp);
    sim->add_option("--fault-on", options->FaultsOn,
                    "K:NAME[:key=value,...]: a fault (as --fault) for radio K of --count only; "
                    "may be repeated");
    sim->add_flag("--paced", options->Paced, "Pace the line at 9600 baud");
    sim->add_option("--turnaround", options->Turnaround, "Radio turnaround in ms (paced only)")
        ->check(CLI::Range(0, 10000));
    sim->callback([&runner, options] {
        runner = [options](CliContext& context) { return RunSim(context, *options); };
    });
}

}  // namespace veloran::cli
