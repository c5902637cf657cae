#include "platform/core/Presentation.h"

namespace qv {

namespace {
// Constant-initialised, so it is null before any code of the program runs.
constinit PresentationSource gSource = nullptr;
}  // namespace

void setPresentationSource(PresentationSource source) { gSource = source; }

Presentation presentation() { return gSource ? gSource() : Presentation{}; }

}  // namespace qv
