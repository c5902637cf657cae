#include "platform/io/Prefs.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/io/Storage.h"

namespace qv {

Prefs::Prefs(Storage& storage) : storage_(storage) { reload(); }

void Prefs::reload() {
    values_.clear();
    const std::filesystem::path file{std::string(kFileName)};
    const Storage::ReadResult r = storage_.read(file);
    if (r.ok() && load(r.bytes)) return;
    const bool readFailed = r.status == Storage::ReadResult::Status::Failed;
    // Only a file read in full that does not parse is damaged; one that could not be read at all
    // may be perfectly good, so it stays where it is and is not written over in this run.
    if (readFailed)
        storage_.protectFromWrites(file, r.error);
    else if (r.ok())
        storage_.keepAside(file);
    // The backup generation lacks at most the last change; better than nothing at all. It also
    // covers a run killed between keeping a file aside and writing its replacement.
    const auto bakFile = Storage::backupPath(file);
    const Storage::ReadResult bak = storage_.read(bakFile);
    if (bak.ok() && load(bak.bytes)) {
        if (!readFailed) save();
    } else if (bak.ok()) {
        storage_.keepAside(bakFile);
    }
}

bool Prefs::load(std::string_view text) {
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, int, std::less<>> read;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) return false;
        const auto v = value.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        read[key] = static_cast<int>(v);
    }
    values_ = std::move(read);
    return true;
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int Prefs::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool Prefs::assign(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return false;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    return true;
}

void Prefs::setInt(std::string_view key, int value) {
    if (assign(key, value)) save();
}

void Prefs::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    save();
}

std::string Prefs::serialized() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values_) j[key] = value;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool Prefs::save() { return storage_.writeAtomic(file(), serialized()); }

}  // namespace qv
