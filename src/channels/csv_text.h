#pragma once
/// Comma-separated text as RFC 4180 describes it: records of fields separated by ",", a field in
/// double quotes may hold commas, line breaks and doubled quotes ("" for one ").
///
/// The reader is written here rather than taken from a library: the channel import must name the
/// physical line each record starts on (a quoted field that spans lines counts each of them), and
/// the CSV libraries Debian offers either report no line positions (libcsv hands out fields
/// through callbacks without them) or do not accept line breaks inside quoted fields. It is small:
/// one pass over the bytes.

#include <string>
#include <string_view>
#include <vector>

namespace veloran::channels {

/// One record: its fields and the line (1 = first line of the text) it starts on.
struct CsvRecord {
    int Line = 0;
    std::vector<std::string> Fields;
};

/// Outcome of reading a whole text.
struct CsvReadResult {
    std::vector<CsvRecord> Records;
    /// 0 when the text was read to its end; else the line on which a quoted field opened that is
    /// still open at the end of the text (the records before it are kept).
    int UnclosedQuoteLine = 0;
};

/// Splits text into records. Line ends are LF, CRLF or a lone CR; a UTF-8 byte-order mark at the
/// start is skipped. Records of blank fields only (empty lines, ",,,") are left out. Leniently, a
/// quote inside an unquoted field is an ordinary character, and characters after a closing quote
/// before the next separator are appended to the field. Fields are not trimmed.
CsvReadResult ReadCsv(std::string_view text);

/// Appends one field to out, in double quotes (inner quotes doubled) when it holds a comma, a
/// quote, a CR or an LF, or begins or ends with a blank; otherwise as it stands.
void AppendCsvField(std::string& out, std::string_view field);

/// A cell of free text as a spreadsheet must not take it for a formula: one that begins with
/// "=", "+", "-", "@", a tab or a CR gets an apostrophe in front, which spreadsheets take as
/// "text follows" and do not show. A cell that begins with an apostrophe gets one too, so that
/// UnprotectCsvCell gives every cell back as it was.
std::string ProtectCsvCell(std::string_view cell);
/// A cell as ProtectCsvCell was given it: one leading apostrophe removed, if there is one.
std::string_view UnprotectCsvCell(std::string_view cell);

/// Appends a record: its fields joined by "," and a CRLF line end.
void AppendCsvRecord(std::string& out, const std::vector<std::string>& fields);

}  // namespace veloran::channels
