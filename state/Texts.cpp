/*
 * Returns a copy, so callers may keep it after the table changes.
 */
#include "state/Texts.h"

#include "state/DataHolder.h"

namespace qv {

std::string Text(TextId id) { return DataHolder::translationData ? DataHolder::translationData->text(id) : ""; }

}  // namespace qv
