#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/ClipLibrary.h"

namespace qv {

/// The synthesised sound bank kept in the cache dir, so it is made once, not at every start.
/// The file's name holds a hash of the synthesiser's sources and of this format, so a changed
/// recipe makes a new bank and an old file is never read for it.
class SoundBankCache final {
public:
    SoundBankCache() = delete;

    /// "sounds-<hash>.bank".
    static std::string FileName();
    /// Fills `library` from the file, in the lists and order it was saved from. Without
    /// `withSamples` only names and lengths are read (clips then keep silentFrames). False, with
    /// the library untouched, when the file is missing, short or not a bank of this format.
    static bool Load(const std::filesystem::path& file, ClipLibrary& library, bool withSamples);
    /// Writes every list of `library` to `file` (a temporary file renamed over it).
    static bool Save(const std::filesystem::path& file, const ClipLibrary& library);

    /// What a start does: the bank from `cacheDir` when there is one, else synthesised (and
    /// saved there for the next start). Without `withSamples` the samples are dropped after
    /// synthesis too. An empty cacheDir always synthesises.
    static void Install(ClipLibrary& library, const std::filesystem::path& cacheDir, bool withSamples);
};

}  // namespace qv
