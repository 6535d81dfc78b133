/*
 * Reads today's date from local time, formats dates as zero-padded year-month-day text and fills a
 * LocalInfo with fixed default values for a new document.
 */
#include "model/local_info.h"

#include <cstdio>
#include <ctime>

namespace veloran::model {

Date Date::Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, hence the corrections below.
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string DateText(const Date& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.Year, date.Month, date.Day);
    return buf;
}

LocalInfo LocalInfoDefaults(const ModelInfo& modelInfo, const Date& today) {
    LocalInfo info;
    info.InfoBand = modelInfo.ModelBand;
    info.InfoModel = modelInfo.ModelName.Text();
    info.InfoVersion = "V2.00";
    info.SalesAreaCode = "0595";
    info.CustomerCode.Set("001A");
    char batch[16];
    // Month % 100 keeps the prefix at two digits; in March the batch becomes "03-1-E-1".
    std::snprintf(batch, sizeof batch, "%02d-1-E-1", today.Month % 100);
    info.BatchNo.Set(batch);
    const std::string date = DateText(today);
    for (auto* field :
         {&info.ProductionDate, &info.RepairDate, &info.StockInTime, &info.SaleTime}) {
        field->SetWithNul(date);
    }
    info.SerialNo.SetEmpty();
    info.RepairReason.SetEmpty();
    info.DealerCode.SetEmpty();
    info.SalesPerson.SetEmpty();
    return info;
}

}  // namespace veloran::model
