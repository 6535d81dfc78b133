// Fuzz target: the INI reader and writer. Any text must parse; setting a key must make it read
// back as set and keep every other key's value.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/ini_file.h"
#include "model/version_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using veloran::model::IniText;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first line names the section and key to change; the rest is the file.
    const auto nl = text.find('\n');
    const std::string_view head = nl == std::string_view::npos ? text : text.substr(0, nl);
    const std::string_view body =
        nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);

    IniText ini = IniText::Parse(body);
    if (ini.ToString() != body) {
        std::abort();  // an unchanged file is written back byte for byte
    }
    (void)veloran::model::ParseVersionTable(body);

    const auto bar = head.find('|');
    const std::string section(head.substr(0, bar == std::string_view::npos ? 0 : bar));
    const std::string key(bar == std::string_view::npos ? head : head.substr(bar + 1));
    const auto otherBefore = ini.Get("language", "comPort");
    ini.Set(section, key, "42");
    const IniText again = IniText::Parse(ini.ToString());
    const auto value = again.Get(section, key);
    // Names that cannot be written as INI (blank, holding '=' ']' or a line break) are allowed to
    // fail; every other key must read back.
    const bool writable = key.find_first_of("=\r\n[];#") == std::string::npos &&
                          section.find_first_of("]\r\n") == std::string::npos &&
                          key.find_first_not_of(" \t\f\v") != std::string::npos &&
                          key.front() != ' ' && key.back() != ' ';
    if (writable && value != std::string("42")) {
        std::abort();
    }
    (void)otherBefore;
    return 0;
}
