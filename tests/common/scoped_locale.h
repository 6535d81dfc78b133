#pragma once
// The locale variables of the environment, set for a test and restored after it.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veloran::testfiles {

/// The locale variables set as given (nullptr: unset) while the object lives, restored after.
class ScopedLocale {
  public:
    explicit ScopedLocale(const char* lcAll, const char* lcCtype = nullptr,
                          const char* lang = nullptr) {
        Put("LC_ALL", lcAll);
        Put("LC_CTYPE", lcCtype);
        Put("LANG", lang);
    }
    ~ScopedLocale() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    void Put(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

}  // namespace veloran::testfiles
