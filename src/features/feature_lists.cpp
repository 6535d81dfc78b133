/*
 * Builds the feature screens' choice lists from declared data, maps stored positions and numbers
 * to list positions, and filters the characters their boxes accept. FilterFeatureChar is the one
 * character filter: TypeFeatureKey applies it to single keys with Backspace and a length limit,
 * AcceptFeatureText applies it to a whole text and refuses that text on the first failure, and
 * FilterFeatureText keeps what passes.
 */
#include "features/feature_lists.h"

#include "channels/key_filter.h"

namespace veloran::features {

namespace {

std::string NumberText(const NumberRun& run, int i) {
    // With start 5 and step 5, entry 1 is 10 tenths, which gives "1.0" with decimals or "1"
    // without, followed by the suffix.
    const int tenths = run.StartTenths + i * run.StepTenths;
    std::string text = std::to_string(tenths / 10);
    if (run.Decimals) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    text += run.Suffix;
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::vector<ShownText> BuildEntries(const EntryList& list) {
    std::vector<ShownText> out;
    out.reserve(static_cast<std::size_t>(list.Count()));
    // Messages, then literals, then numbers, so an entry's position is the stored value.
    for (int id : list.Messages) {
        out.push_back(ShownText::Message(id));
    }
    for (std::string_view literal : list.Literals) {
        out.push_back(ShownText::Literal(std::string(literal)));
    }
    for (int i = 0; i < list.Numbers.Count; ++i) {
        out.push_back(ShownText::Literal(NumberText(list.Numbers, i)));
    }
    return out;
}

int PositionOrFirst(int position, int count) {
    if (count <= 0) {
        return -1;
    }
    // Position 7 in a list of 5 gives 0, and any position in an empty list gives -1.
    return position >= 0 && position < count ? position : 0;
}

int PositionOfNumber(const std::vector<ShownText>& entries, int number) {
    const std::string text = std::to_string(number);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Only literal entries (message id 0) are compared, and the text must match exactly, so an
        // entry "05" does not match 5. The first match wins.
        if (entries[i].MessageId == 0 && entries[i].Text == text) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<char> FilterFeatureChar(FeatureKeys keys, char32_t key) {
    // Below 32 are Ctrl+C (3), Ctrl+V (22), Ctrl+X (24), Backspace and Enter, so all of them are
    // refused here.
    if (key < 32 || key >= 127) {
        return std::nullopt;  // control keys, DEL and everything above 127
    }
    char c = static_cast<char>(key);
    switch (keys) {
        case FeatureKeys::PowerOnText:
            if (IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                return c;
            }
            return std::nullopt;
        case FeatureKeys::DtmfCode:
            if (c >= 'a' && c <= 'd') {
                // Lowercase a-d become A-D before the check, so "b" is stored as "B".
                c = static_cast<char>(c - 'a' + 'A');
            }
            if (IsDigit(c) || (c >= 'A' && c <= 'D') || c == '*' || c == '#') {
                return c;
            }
            return std::nullopt;
        case FeatureKeys::MessageLine:
            return c;
        case FeatureKeys::FmFrequency:
            if (IsDigit(c) || c == '.') {
                return c;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

bool TypeFeatureKey(std::string& text, int maxLength, FeatureKeys keys, char32_t key) {
    // Backspace is handled before the filter, which would refuse it as a control key.
    if (key == channels::kKeyBackspace) {
        if (text.empty()) {
            return false;
        }
        text.pop_back();
        return true;
    }
    const auto c = FilterFeatureChar(keys, key);
    if (!c || static_cast<int>(text.size()) >= maxLength) {
        return false;
    }
    text.push_back(*c);
    return true;
}

std::optional<std::string> AcceptFeatureText(std::string_view text, int maxLength, FeatureKeys keys,
                                             int* badAt) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast through unsigned char makes bytes above 127 arrive as 128..255, so they are
        // refused rather than wrapping to negative values.
        const auto c = FilterFeatureChar(keys, static_cast<unsigned char>(text[i]));
        if (!c || static_cast<int>(i) >= maxLength) {
            if (badAt) {
                *badAt = c ? maxLength : static_cast<int>(i);
            }
            return std::nullopt;
        }
        out.push_back(*c);
    }
    return out;
}

std::string FilterFeatureText(std::string_view text, int maxLength, FeatureKeys keys) {
    std::string out;
    for (unsigned char ch : text) {
        const auto c = FilterFeatureChar(keys, ch);
        // Refused characters are skipped without stopping the loop, and accepted ones past
        // maxLength are dropped.
        if (c && static_cast<int>(out.size()) < maxLength) {
            out.push_back(*c);
        }
    }
    return out;
}

}  // namespace veloran::features
