// Fuzz target: message lookup in a language file. Any text and any number must give a text (or
// the empty text) without a crash; the text never keeps the two characters "\n".

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell/lang_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    std::int32_t id = 0;
    std::memcpy(&id, data, sizeof id);
    const std::string_view content(reinterpret_cast<const char*>(data + 4), size - 4);
    for (int probe : {static_cast<int>(id), 9002, 12000, 8999, 27000}) {
        const std::string text = veloran::shell::LangTextIn(content, probe);
        if (text.find("\\n") != std::string::npos) {
            std::abort();
        }
        (void)veloran::shell::LangSection(probe);
    }
    return 0;
}
