// The heavy save record as read from a file: refused, or at most one star count per level,
// each 0..3, reading back unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "state/SaveRanges.h"
#include "state/SeriaDataHeavy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = SeriaDataHeavy::fromJsonText(text);
    if (!record) return 0;
    QV_FUZZ_CHECK(record->levelsAndStarsCompleted.size() <= static_cast<size_t>(SaveRanges::kLevels));
    for (const int s : record->levelsAndStarsCompleted) QV_FUZZ_CHECK(s >= 0 && s <= SaveRanges::kMaxStars);
    const auto again = SeriaDataHeavy::fromJsonText(record->toJsonText());
    QV_FUZZ_CHECK(again.has_value() && *again == *record);
    return 0;
}
