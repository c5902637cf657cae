#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Hunspell;
struct UConverter;

namespace qv::content {

/// One hunspell dictionary, asked in UTF-8 whatever encoding its files use (el_GR is ISO-8859-7).
class Speller final {
public:
    /// Loads <dir>/<name>.aff and <dir>/<name>.dic; check ok() before use.
    Speller(const std::filesystem::path& dir, const std::string& name);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool ok() const { return hunspell_ != nullptr; }
    /// Why the dictionary could not be loaded.
    const std::string& error() const { return error_; }

    /// True when the dictionary accepts the word exactly as written. A word the dictionary's
    /// encoding cannot hold is misspelled.
    bool spell(const std::string& utf8);
    /// A few of hunspell's suggestions, in UTF-8.
    std::vector<std::string> suggest(const std::string& utf8, size_t max = 3);

private:
    bool encode(const std::string& utf8, std::string& out) const;
    std::string decode(const std::string& bytes) const;

    std::unique_ptr<Hunspell> hunspell_;
    UConverter* converter_ = nullptr;  // none when the dictionary is UTF-8
    std::string error_;
    std::map<std::string, bool> cache_;
};

}  // namespace qv::content
