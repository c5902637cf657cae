#include "app/scene/MainSceneParts.h"

namespace qv {

// Filled in with the play field.
void buildPlayField(MainSceneParts& parts) { (void)parts; }

}  // namespace qv
