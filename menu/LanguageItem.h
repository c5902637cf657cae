#pragma once

#include "platform/core/Component.h"
#include "state/TextId.h"

namespace qv {

/// Marks a text label whose text comes from the text table: the language refresh writes element
/// `ID` into the label on the same object.
class LanguageItem final : public Component {
public:
    LanguageItem() = default;
    explicit LanguageItem(TextId id, bool ignore = false) : ID(id), ignoreMe(ignore) {}

    /// The label's text.
    TextId ID = TextId::Play;
    /// The refresh leaves this label alone (its text is composed elsewhere).
    bool ignoreMe = false;
};

}  // namespace qv
