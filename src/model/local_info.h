#pragma once
/// The radio information record: what a radio's information area holds (serial number, dates,
/// repair and dealer data). It is not part of the radio image and is never saved.

#include <cstdint>
#include <string>

#include "model/fixed_text.h"
#include "model/radio_data.h"

namespace veloran::model {

/// A calendar date (the radio-information defaults carry today's date).
struct Date {
    int Year = 2000;
    int Month = 1;  ///< 1..12
    int Day = 1;    ///< 1..31
    /// Today in local time.
    static Date Today();
};

/// The date as the program writes it: ISO 8601, "2026-12-13". (The short date format of a
/// desktop locale varies from user to user; one fixed, sortable form keeps radios comparable.)
std::string DateText(const Date& date);

struct LocalInfo {
    std::int16_t InfoBand = 0;  ///< band code
    FixedText<16> SerialNo;
    FixedText<16> ProductionDate;
    FixedText<16> RepairDate;
    FixedText<96> RepairReason;
    std::string InfoVersion;
    std::string InfoModel;
    std::string SalesAreaCode;  ///< up to 4 characters
    FixedText<8> BatchNo;
    FixedText<4> CustomerCode;
    FixedText<16> DealerCode;
    FixedText<16> StockInTime;
    FixedText<16> SaleTime;
    FixedText<16> SalesPerson;
};

/// The values a new document gives the radio information: model and band of the document's
/// ModelInfo, version "V2.00", sales area "0595", customer "001A", batch MM-1-E-1 of the month,
/// today's date in the four date fields, everything else empty.
LocalInfo LocalInfoDefaults(const ModelInfo& modelInfo, const Date& today);

}  // namespace veloran::model
