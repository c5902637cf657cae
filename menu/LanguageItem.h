#pragma once

#include "platform/core/Component.h"

namespace qv {

/// Marks a text label whose text comes from the text table: the language refresh writes element
/// `ID` into the label on the same object.
class LanguageItem final : public Component {
public:
    LanguageItem() = default;
    explicit LanguageItem(int id, bool ignore = false) : ID(id), ignoreMe(ignore) {}

    /// Element number of the label's text.
    int ID = 0;
    /// The refresh leaves this label alone (its text is composed elsewhere).
    bool ignoreMe = false;
};

}  // namespace qv
