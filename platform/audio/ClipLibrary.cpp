/*
 * Keeps each clip once in an owning vector and files plain pointers to it under named lists, so
 * the list entries are valid only while the owner holds the clip. Lookups by clip name or address
 * scan the owner from the front.
 */
#include "platform/audio/ClipLibrary.h"

#include <algorithm>

namespace qv {

const AudioClip* ClipLibrary::add(std::string_view list, std::unique_ptr<AudioClip> clip) {
    if (!clip) return nullptr;
    const AudioClip* stored = clip.get();
    owned_.push_back(std::move(clip));
    auto it = lists_.find(list);
    if (it == lists_.end()) it = lists_.emplace(std::string(list), std::vector<const AudioClip*>{}).first;
    it->second.push_back(stored);
    return stored;
}

const std::vector<const AudioClip*>& ClipLibrary::list(std::string_view name) const {
    static const std::vector<const AudioClip*> none;
    auto it = lists_.find(name);
    return it == lists_.end() ? none : it->second;
}

const AudioClip* ClipLibrary::find(std::string_view clipName) const {
    for (const auto& c : owned_)
        if (c->name == clipName) return c.get();
    return nullptr;
}

bool ClipLibrary::contains(const AudioClip* clip) const {
    for (const auto& c : owned_)
        if (c.get() == clip) return true;
    return false;
}

void ClipLibrary::remove(const AudioClip* clip) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [clip](const auto& c) { return c.get() == clip; });
    if (it == owned_.end()) return;
    // The pointer leaves the lists before the clip is freed, so no list is left dangling; a list
    // emptied this way keeps its name.
    for (auto& [name, clips] : lists_) std::erase(clips, clip);
    owned_.erase(it);
}

std::vector<std::string> ClipLibrary::listNames() const {
    std::vector<std::string> names;
    // Names come in the map's sorted order, not in the order the lists were made.
    for (const auto& [name, clips] : lists_) names.push_back(name);
    return names;
}

}  // namespace qv
