// The light save record as read from a file: any bytes are either refused or give a record
// whose values are in range and that reads back from its own text unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "state/SaveRanges.h"
#include "state/SeriaDataLight.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    static const SeriaDataLight base = SeriaDataLight::creationDefaults(*DateTime::parse("2024-06-01T12:00:00"));
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = SeriaDataLight::fromJsonText(text, base);
    if (!record) return 0;
    QV_FUZZ_CHECK(record->restoreLevel >= 0 && record->restoreLevel < SaveRanges::kLevels);
    QV_FUZZ_CHECK(record->lives >= 0 && record->lives <= SaveRanges::kMaxLives);
    QV_FUZZ_CHECK(record->coins >= 0 && record->coins <= SaveRanges::kMaxCoins);
    QV_FUZZ_CHECK(record->zephTodayCount.size() == record->zephName.size());
    QV_FUZZ_CHECK(record->zephTotalCount.size() == record->zephName.size());
    const auto again = SeriaDataLight::fromJsonText(record->toJsonText(), base);
    QV_FUZZ_CHECK(again.has_value());
    QV_FUZZ_CHECK(again->toJsonText() == record->toJsonText());
    return 0;
}
