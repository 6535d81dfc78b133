#include "regional/area_plan.h"

namespace veloran::regional {

void ApplyAreaPlan(model::RadioData& data, const codec::BandState& band, int areaNo) {
    // Regional plans are not built yet: every area keeps the built-in channels.
    (void)data;
    (void)band;
    (void)areaNo;
}

}  // namespace veloran::regional
