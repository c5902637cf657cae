#pragma once

#include <string>

#include "state/TextId.h"

namespace qv {

/// Element `id` of the current language's text table (DataHolder::translationData); "" while no
/// table is loaded, for TextId::None, and for an element the table does not have.
std::string Text(TextId id);

}  // namespace qv
