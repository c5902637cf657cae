#pragma once

#include "platform/core/Clipboard.h"

namespace qv {

/// The window system's clipboard through SDL (needs SDL's video subsystem, as a window has).
class SdlClipboard final : public Clipboard {
public:
    bool setText(const std::string& utf8) override;
    std::string text() const override;
};

}  // namespace qv
