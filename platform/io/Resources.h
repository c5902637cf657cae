#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// Text resources shipped with the game, loaded by name from the content root:
/// "J_EN/0" reads <root>/J_EN/0.json, "Translations/GR" reads <root>/Translations/GR.json.
class Resources {
public:
    explicit Resources(std::filesystem::path root = QV_CONTENT_DIR) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }

    /// The resource's text; nothing if the name is refused or the file is missing or unreadable.
    std::optional<std::string> loadText(std::string_view name) const;

    /// A name may only reach files under the root: no "..", no absolute path, no backslash,
    /// no empty or control characters.
    static bool isSafeName(std::string_view name);

private:
    std::filesystem::path root_;
};

}  // namespace qv
