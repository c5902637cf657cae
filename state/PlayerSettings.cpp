/*
 * Reads and writes the settings as one flat JSON object, all or nothing: a single value of the
 * wrong type rejects the whole record, and load falls back to defaults. current() holds the run's
 * one instance, which starts at defaults; load returns a separate value and leaves it untouched.
 */
#include "state/PlayerSettings.h"

#include "platform/core/Presentation.h"
#include "platform/io/Storage.h"

namespace qv {

namespace {

// False only for a mistyped value; a missing key succeeds and leaves field as it was.
template <class T>
bool take(const nlohmann::json& j, const char* key, T& field) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return false;
    } else {
        // 125 passes, but 125.0 parses as a float and is refused.
        if (!v.is_number_integer()) return false;
    }
    field = v.get<T>();
    return true;
}

}  // namespace

nlohmann::ordered_json PlayerSettings::toJson() const {
    return {{"keyboardPlay", keyboardPlay}, {"steadyLabels", steadyLabels},   {"calmBoard", calmBoard},
            {"textSize", textSize},         {"reducedMotion", reducedMotion}, {"highContrast", highContrast},
            {"wordsLeft", wordsLeft},       {"starMeter", starMeter},         {"levelPreview", levelPreview}};
}

std::optional<PlayerSettings> PlayerSettings::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    PlayerSettings s;
    const bool ok = take(j, "keyboardPlay", s.keyboardPlay) && take(j, "steadyLabels", s.steadyLabels) &&
                    take(j, "calmBoard", s.calmBoard) && take(j, "textSize", s.textSize) &&
                    take(j, "reducedMotion", s.reducedMotion) && take(j, "highContrast", s.highContrast) &&
                    take(j, "wordsLeft", s.wordsLeft) && take(j, "starMeter", s.starMeter) &&
                    take(j, "levelPreview", s.levelPreview);
    // The && chain stops at the first failure, leaving s partly filled, so it is dropped.
    if (!ok || (s.textSize != 100 && s.textSize != 125 && s.textSize != 150)) return std::nullopt;
    return s;
}

PlayerSettings PlayerSettings::load(Storage& storage) {
    const auto text = storage.readWhole(kFileName);
    if (!text) return {};
    // With exceptions off, bad syntax gives a discarded value, which fromJson refuses as a
    // non-object.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    return fromJson(j).value_or(PlayerSettings{});
}

bool PlayerSettings::save(Storage& storage) const { return storage.writeAtomic(kFileName, toJson().dump()); }

namespace {
Presentation presentationFromSettings() {
    // Read afresh on each call, so changes carry through; textSize 125 gives 1.25.
    const PlayerSettings& s = PlayerSettings::current();
    return {static_cast<float>(s.textSize) / 100.f, s.reducedMotion};
}
}  // namespace

PlayerSettings& PlayerSettings::current() {
    // The first use points the engine's labels and effects at these settings.
    static PlayerSettings settings = [] {
        // The source itself calls current(), so it must not run before this initializer returns.
        setPresentationSource(&presentationFromSettings);
        return PlayerSettings{};
    }();
    return settings;
}

}  // namespace qv
