#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace qv {

class FontSource;

/// Breaks text into lines: at '\n', and (when wrapping) at spaces so each line fits a width;
/// a word wider than the whole width is broken between characters. Results are cached, since
/// labels are laid out again every frame.
class TextLayout {
public:
    /// Lines of `utf8` at font `size`; maxWidth <= 0 or wrap false breaks at '\n' only.
    const std::vector<std::string>& lines(FontSource& fonts, std::string_view utf8, float size, bool bold,
                                          float maxWidth, bool wrap);

    /// The same without a cache.
    static std::vector<std::string> breakLines(FontSource& fonts, std::string_view utf8, float size, bool bold,
                                               float maxWidth, bool wrap);

private:
    using Key = std::tuple<std::string, float, bool, float, bool>;
    std::map<Key, std::vector<std::string>> cache_;
};

}  // namespace qv
