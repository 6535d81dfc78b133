/*
 * Builds the tone code texts from two fixed tables: 50 CTCSS tones in tenths of a hertz and 116
 * DCS octal codes, each DCS code used once per polarity. In every list the code n is the entry at
 * index n - 1, or index n where entry 0 is the off text. ToneCodeToText and ToneList use texts
 * without a prefix, while ToneTextToCode matches against ToneTable, whose DCS texts start with
 * "D".
 */
#include "codec/tone.h"

#include <string>
#include <utility>

#include "codec/number.h"

namespace veloran::codec {

// The array order is the code order: index 0 is code 1 and index 49 is code 50.
const std::array<int, kCtcssCount>& CtcssTenthsHz() {
    static constexpr std::array<int, kCtcssCount> kTones{
        670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000,
        1035, 1072, 1109, 1148, 1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567,
        1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799, 1835, 1862, 1899, 1928, 1966,
        1995, 2035, 2065, 2107, 2181, 2257, 2291, 2336, 2418, 2503, 2541};
    return kTones;
}

const std::array<std::string_view, kDcsCount>& DcsCodes() {
    static constexpr std::array<std::string_view, kDcsCount> kCodes{
        "017", "023", "025", "026", "031", "032", "036", "043", "047", "050", "051", "053", "054",
        "055", "065", "071", "072", "073", "074", "114", "115", "116", "122", "125", "131", "132",
        "134", "135", "143", "145", "152", "155", "156", "162", "165", "172", "174", "205", "212",
        "217", "223", "225", "226", "243", "244", "245", "246", "251", "252", "254", "255", "261",
        "263", "265", "266", "271", "274", "305", "306", "311", "315", "325", "331", "332", "343",
        "345", "346", "351", "356", "364", "365", "371", "411", "412", "413", "423", "425", "431",
        "432", "445", "446", "452", "454", "455", "462", "464", "465", "466", "503", "506", "516",
        "523", "526", "532", "534", "546", "565", "606", "612", "624", "627", "631", "632", "645",
        "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754", "765"};
    return kCodes;
}

namespace {

// Splits tenths into whole and decimal digits: 670 gives "67.0" and 2541 gives "254.1".
std::string CtcssText(int tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

/// Texts of codes 1..282, DCS with the given prefix.
std::vector<std::string> ToneTexts(std::string_view dcsPrefix) {
    std::vector<std::string> texts;
    // The list holds 282 entries (50 CTCSS plus 2 * 116 DCS), one short of kToneCount because the
    // off entry is left out.
    texts.reserve(kToneCount - 1);
    for (int tenths : CtcssTenthsHz()) {
        texts.push_back(CtcssText(tenths));
    }
    // The normal pass comes first, so it fills codes 51..166 and the inverted pass fills 167..282.
    // With prefix "D", code 51 is "D017N" and code 167 is "D017I".
    for (char polarity : {'N', 'I'}) {
        for (std::string_view code : DcsCodes()) {
            // Appended piece by piece: GCC 12 at -O3 mistakes the inlined insert of
            // `std::string&& + std::string&&` for an overlapping copy (-Wrestrict).
            std::string text(dcsPrefix);
            text += code;
            text += polarity;
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

}  // namespace

std::vector<std::string> ToneList(std::string_view offText) {
    std::vector<std::string> list;
    list.reserve(kToneCount);
    // Putting the off text first makes the list index equal to the code.
    list.emplace_back(offText);
    for (auto& text : ToneTexts("")) {
        list.push_back(std::move(text));
    }
    return list;
}

const std::vector<std::string>& ToneTable() {
    // Built once on the first call and then shared by every lookup.
    static const std::vector<std::string> table = ToneTexts("D");
    return table;
}

std::string ToneCodeToText(int code, std::string_view offText) {
    // Code 0, negative codes and codes from 283 up all show the off text.
    if (code <= 0 || code >= kToneCount) {
        return std::string(offText);
    }
    // Display texts carry no "D", so code 51 shows as "017N".
    static const std::vector<std::string> texts = ToneTexts("");
    return texts[static_cast<std::size_t>(code - 1)];
}

std::int16_t ToneTextToCode(std::string_view text) {
    std::string key(text);
    // A text that does not parse as a number, such as a DCS text, is looked up as it stands.
    if (auto value = ParseNumber(text)) {
        key = FormatFixed(*value, 1, 1);
    }
    const auto& table = ToneTable();
    // A linear scan: the match at index i is code i + 1, so "D017N" at index 50 gives 51.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == key) {
            return static_cast<std::int16_t>(i + 1);
        }
    }
    // No match gives 0, the off code.
    return 0;
}

}  // namespace veloran::codec
