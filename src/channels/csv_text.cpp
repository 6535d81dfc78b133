/*
 * Reads and writes comma-separated text in one pass. ReadCsv walks the bytes with a small state
 * (inside quotes, at the start of a field) and counts physical lines, so each record carries the
 * line it begins on, even when a quoted field spans several lines. The writers quote only the
 * fields that need it. ProtectCsvCell and UnprotectCsvCell add and strip one leading apostrophe as
 * a pair.
 */
#include "channels/csv_text.h"

namespace veloran::channels {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

/// A record of blank fields only: an empty line, or the ",,,," rows spreadsheets leave.
bool IsEmptyRecord(const CsvRecord& record) {
    for (const std::string& field : record.Fields) {
        if (field.find_first_not_of(" \t") != std::string::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

CsvReadResult ReadCsv(std::string_view text) {
    CsvReadResult result;
    if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        text.remove_prefix(kUtf8Bom.size());
    }

    int line = 1;
    // A record always starts with one empty field, so Fields.back() is always valid. An empty line
    // thus yields a single blank field, which IsEmptyRecord drops.
    CsvRecord record{line, {std::string()}};
    bool quoted = false;     // inside a quoted field
    int quoteOpenedAt = 0;   // line of the quote that opened it
    bool fieldStart = true;  // nothing of the current field read yet

    // Hands the finished record over unless all its fields are blank, then starts the next record
    // at nextLine, the line after the break that ended this one.
    auto endRecord = [&](int nextLine) {
        if (!IsEmptyRecord(record)) {
            result.Records.push_back(std::move(record));
        }
        record = CsvRecord{nextLine, {std::string()}};
        fieldStart = true;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes gives one quote. A lone quote closes the field,
                // and any later characters before a comma fall through to the unquoted branch and
                // are appended.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    record.Fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
                continue;
            }
            // A line break inside quotes stays in the field but still counts as a line; a CR
            // directly followed by LF is counted once, at the LF.
            if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
                ++line;
            }
            record.Fields.back() += c;
            continue;
        }
        if (c == ',') {
            record.Fields.emplace_back();
            fieldStart = true;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            ++line;
            endRecord(line);
            continue;
        }
        // Only a quote at the very start of a field opens quoting, so ab"c is read as the text
        // ab"c.
        if (c == '"' && fieldStart) {
            quoted = true;
            quoteOpenedAt = line;
            fieldStart = false;
            continue;
        }
        record.Fields.back() += c;
        fieldStart = false;
    }
    // A quote still open at the end drops the partial record; only the records already ended are
    // returned.
    if (quoted) {
        result.UnclosedQuoteLine = quoteOpenedAt;
        return result;
    }
    // The last record has no line break after it, so it is ended here.
    endRecord(line);
    return result;
}

void AppendCsvField(std::string& out, std::string_view field) {
    // Blanks at either end also force quotes, so a field of " ab " is written in quotes.
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        AppendCsvField(out, fields[i]);
    }
    out += "\r\n";
}

std::string ProtectCsvCell(std::string_view cell) {
    // For example, -5 becomes '-5 and 'x becomes ''x, which UnprotectCsvCell turns back into 'x.
    if (!cell.empty() &&
        std::string_view("=+-@\t\r'").find(cell.front()) != std::string_view::npos) {
        return "'" + std::string(cell);
    }
    return std::string(cell);
}

std::string_view UnprotectCsvCell(std::string_view cell) {
    if (!cell.empty() && cell.front() == '\'') {
        cell.remove_prefix(1);
    }
    return cell;
}

}  // namespace veloran::channels
