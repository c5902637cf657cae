#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "platform/core/Engine.h"
#include "state/DataHolder.h"

namespace qv {

std::string buildReport(Engine& engine) {
    nlohmann::ordered_json r;
    r["version"] = QV_VERSION;
    r["frames"] = engine.frameCount();
    Scene* scene = engine.scene();
    const std::string sceneName = scene ? scene->name() : "";
    r["scene"] = sceneName;
    r["screen"] = sceneName == "Boot" ? "boot" : "map";
    r["popup"] = nullptr;
    // The records as held in memory; null when nothing has touched them yet.
    r["light"] = DataHolder::hasDataLight() ? DataHolder::DataLight().toJson() : nlohmann::ordered_json();
    r["heavy"] = DataHolder::hasDataHeavy() ? DataHolder::DataHeavy().toJson() : nlohmann::ordered_json();
    return r.dump(2);
}

}  // namespace qv
