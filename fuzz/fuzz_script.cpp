// An input script: any text is refused with "FILE:LINE: ..." and no events, or gives events in
// frame order, every frame within the bounds a run accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/Options.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const ScriptResult r = parseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    if (!r.error.empty()) {
        QV_FUZZ_CHECK(r.events.empty());
        QV_FUZZ_CHECK(r.error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    long long last = 0;
    for (const ScriptEvent& e : r.events) {
        QV_FUZZ_CHECK(e.frame >= 1 && e.frame <= kMaxFrames);
        QV_FUZZ_CHECK(e.frame >= last);
        last = e.frame;
    }
    return 0;
}
