#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace qv {

class Storage;

/// The integer key-value preference store: a flat JSON object of integers in
/// DATA_DIR/prefs.json, rewritten atomically whenever a value changes.
class Prefs {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    /// Loads the file; one that cannot be read is kept aside and its backup generation is tried,
    /// and failing that the store starts empty.
    explicit Prefs(Storage& storage);
    /// Drops the values held and loads the file again, as the constructor does (after the file
    /// was replaced underneath, by an import).
    void reload();

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int defaultValue = 0) const;
    /// Sets the value and saves at once (nothing is written when the value is unchanged).
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    /// Writes the whole store; false if the write failed (the values stay in memory).
    bool save();

    /// Sets the value in memory only, for a caller that saves the store itself (together with
    /// other files, see Storage::writeAtomicAll); true when the value changed.
    bool assign(std::string_view key, int value);
    /// The file's bytes as save() writes them.
    std::string serialized() const;
    static std::filesystem::path file() { return std::string(kFileName); }

    const std::map<std::string, int, std::less<>>& values() const { return values_; }

private:
    bool load(std::string_view text);

    Storage& storage_;
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace qv
