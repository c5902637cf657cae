// An interface text table: refused, or a list of texts that every lookup can index safely.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "state/Translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const auto table = Translation::fromJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!table) return 0;
    size_t total = 0;
    for (const auto& t : table->translations) total += t.size();
    QV_FUZZ_CHECK(total <= size);
    return 0;
}
