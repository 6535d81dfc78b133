/*
 * Holds the table that maps file tags to the program versions that handle them, read from
 * Version.ini text or replaced by a one-pair built-in table. HandOver passes a file of another
 * version to its program. It looks up the tag, checks that tag and the executable name, closes the
 * port, starts the other program and ends this one, in that order.
 */
#include "model/version_table.h"

#include <algorithm>

#include "codec/message_ids.h"
#include "model/ini_file.h"
#include "model/radio_data.h"

namespace veloran::model {

bool VersionTable::IsSupportedPair(std::string_view progTag, std::string_view fileTag) const {
    return std::any_of(VersionPairs.begin(), VersionPairs.end(), [&](const VersionPair& pair) {
        return pair.ProgTag == progTag && pair.FileTag == fileTag;
    });
}

std::string VersionTable::ProgramForFileTag(std::string_view fileTag) const {
    for (const auto& pair : VersionPairs) {
        if (pair.FileTag == fileTag) {
            return pair.ProgTag;
        }
    }
    return {};
}

VersionTable BuiltInVersionTable() {
    return VersionTable{
        {VersionPair{std::string(kProgramDataVersion), std::string(kProgramDataVersion)}}};
}

VersionTable ParseVersionTable(std::string_view iniText) {
    const IniText ini = IniText::Parse(iniText);
    const auto softCount = ini.GetInt("Version", "SoftVersionCount");
    const auto firmCount = ini.GetInt("Version", "FirmVersionCount");
    // SoftVersionCount is only checked for presence and sign; only FirmVersionCount decides how
    // many entries are read.
    if (!softCount || !firmCount || *softCount < 0 || *firmCount < 0) {
        return BuiltInVersionTable();
    }
    VersionTable table;
    // The cap is applied after the sign check, so a FirmVersionCount of 5000 reads Firm0 to
    // Firm999.
    const int count = std::min(*firmCount, kMaxVersionPairs);
    for (int j = 0; j < count; ++j) {
        const auto value = ini.Get("Firm", "Firm" + std::to_string(j));
        if (!value || value->size() != 8) {
            continue;
        }
        table.VersionPairs.push_back(VersionPair{value->substr(0, 4), value->substr(4, 4)});
    }
    return table;
}

VersionTable LoadVersionTable(const std::filesystem::path& rootFolder) {
    const auto content = ReadTextFile(rootFolder / kVersionFileName);
    return content ? ParseVersionTable(*content) : BuiltInVersionTable();
}

bool IsSafeProgramTag(std::string_view tag) {
    return tag.size() == 4 && tag[0] == 'V' &&
           std::all_of(tag.begin() + 1, tag.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

bool IsPlainFileName(std::string_view name) {
    // The three-character view keeps the NUL in the set of rejected characters; a plain literal
    // would end at the NUL and leave it out.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

HandOverResult HandOver(std::string_view fileTag, const VersionEnv& env, Reporter& reporter) {
    const std::string prog = env.Versions.ProgramForFileTag(fileTag);
    if (prog.empty()) {
        reporter.Show(Message::Numbered(msg::NoProgramVersion, Icon::Information));
        return HandOverResult::NoProgram;
    }
    // The path is built only from the root folder, a checked tag and our own file name, so the
    // table cannot point the start at anything outside the root's version folders.
    if (!IsSafeProgramTag(prog) || !IsPlainFileName(env.ExecutableName) || env.RootFolder.empty() ||
        env.Process == nullptr) {
        return HandOverResult::StartFailed;
    }
    const std::filesystem::path program = env.RootFolder / prog / env.ExecutableName;
    // The port is closed before the other program is started, and it stays closed if the start
    // fails.
    env.Process->ClosePort();
    if (!env.Process->StartProgram(program, {})) {
        return HandOverResult::StartFailed;
    }
    // EndProgram does not return on a real platform; test doubles return, and Started is then
    // reported.
    env.Process->EndProgram(0);
    return HandOverResult::Started;
}

}  // namespace veloran::model
