#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Game.h"
#include "menu/GameManager_MainMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Label.h"
#include "play/BubbleItem.h"
#include "play/BubbleManager.h"
#include "state/DataHolder.h"

namespace qv {

namespace {

/// The level on the play field: its words ("" once spelled), and every active ball's piece and
/// canvas position in script coordinates (origin top-left, y down), so a script can tap it.
void addPlayField(nlohmann::ordered_json& r) {
    BubbleManager* bMS = DataHolder::bMS;
    if (!bMS) return;
    const bool onField = bMS->isPlaying || !bMS->words.empty();
    if (onField && bMS->gMMS && !bMS->gMMS->inMM) r["screen"] = "play";
    r["level"] = onField ? nlohmann::ordered_json(DataHolder::levelSelected + 1) : nlohmann::ordered_json();
    std::string subject;
    if (onField && DataHolder::gameData &&
        bMS->menuBubbleSelected < static_cast<int>(DataHolder::gameData->data.size()))
        subject = DataHolder::gameData->data[static_cast<size_t>(bMS->menuBubbleSelected)].subject;
    r["subject"] = subject;
    r["words"] = bMS->words;
    auto balls = nlohmann::ordered_json::array();
    for (BubbleItem* ball : bMS->bIS) {
        if (!ball || !ball->object().activeInHierarchy() || ball->selfFade || ball->ignoreMe) continue;
        const Vec3 w = ball->object().worldPosition();
        const Vec2 c = bMS->cami ? bMS->cami->worldToCanvas({w.x, w.y}) : Vec2{w.x, w.y};
        balls.push_back({{"label", ball->txt ? ball->txt->text : ""},
                         {"x", std::lround(c.x + 540)},
                         {"y", std::lround(960 - c.y)},
                         {"selected", std::find(bMS->selectedBubbles.begin(), bMS->selectedBubbles.end(), ball) !=
                                          bMS->selectedBubbles.end()}});
    }
    r["balls"] = balls;
    r["playing"] = bMS->isPlaying;
    r["timer"] = std::round(bMS->timer * 100) / 100;
    const auto& last = bMS->lastResult;
    r["result"] = last.level < 0 ? nlohmann::ordered_json()
                                 : nlohmann::ordered_json{{"level", last.level + 1},
                                                          {"stars", last.stars},
                                                          {"coins", last.coins},
                                                          {"seconds", last.seconds},
                                                          {"first", last.first}};
}

}  // namespace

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
    addPlayField(r);
    return r.dump(2);
}

}  // namespace qv
