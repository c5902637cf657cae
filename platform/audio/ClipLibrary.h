#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace qv {

/// Owns the clips the app made at start-up and keeps them in named, ordered lists ("music",
/// "sounds"), so components can take their clip lists by index. Clips never move once added:
/// pointers stay valid until the clip is removed (or the library goes).
class ClipLibrary final {
public:
    /// Takes ownership and appends the clip to `list`; returns the stored clip.
    const AudioClip* add(std::string_view list, std::unique_ptr<AudioClip> clip);
    /// The list in insertion order; empty for an unknown list.
    const std::vector<const AudioClip*>& list(std::string_view name) const;
    /// The first clip of any list with this name, or nullptr.
    const AudioClip* find(std::string_view clipName) const;
    /// Whether `clip` is one of this library's clips.
    bool contains(const AudioClip* clip) const;
    /// Frees `clip` and takes it off its list; nothing for a clip the library does not hold.
    void remove(const AudioClip* clip);
    size_t size() const { return owned_.size(); }
    std::vector<std::string> listNames() const;

private:
    std::vector<std::unique_ptr<AudioClip>> owned_;
    std::map<std::string, std::vector<const AudioClip*>, std::less<>> lists_;
};

}  // namespace qv
