#pragma once

#include <string>

namespace qv {

class Storage;

/// The whole save in one file a player can carry to another machine: both records, the
/// preference keys and the player's settings, with a format name, a version and a checksum.
///
///     { "format": "quorvel-save", "version": 1, "game": "1.300", "exported": "2024-05-01T10:00:00",
///       "light": {...}, "heavy": {...}, "prefs": {...}, "settings": {...}, "checksum": "..." }
///
/// An import checks everything before it touches a file: a damaged, truncated, foreign or
/// newer file, or one whose records do not read as records, is refused with a message saying
/// why, and the current save is left as it was. A good import first copies the current files
/// aside (`*.before-import`), then writes the imported ones atomically.
class SaveTransfer {
public:
    static constexpr const char* kFormat = "quorvel-save";
    static constexpr int kVersion = 1;

    /// Why a transfer did not happen, for the screen's own words.
    enum class Refusal {
        None,
        /// Not whole JSON, truncated, no version or checksum, or a checksum that does not match.
        Damaged,
        /// Not an export of this game.
        Foreign,
        /// Made by a newer game.
        Newer,
        /// A record, preference key or setting of the wrong kind, or an unknown part.
        Content,
        /// Nothing to export.
        NoSave,
        /// A file that could not be read or written.
        Io,
    };
    struct Result {
        bool ok = false;
        /// What happened, in a line a player can read.
        std::string message;
        Refusal refusal = Refusal::None;
    };

    /// Writes the save held in the data dir to `file` (atomically).
    static Result exportTo(Storage& storage, const std::string& file, const std::string& gameVersion,
                           const std::string& now);
    /// The bundle's text for the save in the data dir.
    static std::string bundle(Storage& storage, const std::string& gameVersion, const std::string& now);

    /// Checks `text` as a bundle; ok with an empty message when it can be imported.
    static Result check(const std::string& text);
    /// Checks the file and, if it is good, makes it the save of the data dir.
    static Result importFrom(Storage& storage, const std::string& file);
    static Result importText(Storage& storage, const std::string& text);

    /// The checksum over a bundle's content (everything but the checksum itself).
    static std::string checksumOf(const std::string& canonicalContent);
};

}  // namespace qv
