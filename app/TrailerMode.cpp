/*
 * Sets up a capture-mode run in two steps. trailerDirs picks the folders the run writes to, and
 * addTrailer puts the hand picture and the ad_trailer component on a main scene that already holds
 * the play field, the map and the languages. A filled error is the sign of refusal: both folders
 * are then left empty, so it has to be looked at before they are used.
 */
#include "app/TrailerMode.h"

#include <filesystem>

#include "app/scene/HandArt.h"
#include "menu/GameManager_MainMenu.h"
#include "menu/LanguageManager.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Camera.h"
#include "play/BubbleManager.h"
#include "play/ad_trailer.h"

namespace qv {

namespace {
std::filesystem::path resolved(const std::string& dir) {
    std::error_code ec;
    // The weak form also accepts a folder that does not exist yet: the part that exists is
    // resolved through its links, the rest is only normalised.
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    if (ec) p = std::filesystem::path(dir).lexically_normal();
    // "dir/" and "dir" are the same place.
    if (p.filename().empty()) p = p.parent_path();
    return p;
}

template <typename T>
T* findComponent(const Scene& scene, std::string_view objectName) {
    Object* o = scene.find(objectName);
    return o ? o->get<T>() : nullptr;
}
}  // namespace

TrailerDirs trailerDirs(const Options& o) {
    TrailerDirs d;
    const std::string player = defaultDataDir();
    if (o.dataDir.empty()) {
        const std::filesystem::path scratch = std::filesystem::path(defaultCacheDir()) / "trailer";
        d.dataDir = (scratch / "data").string();
        d.cacheDir = o.cacheDir.empty() ? (scratch / "cache").string() : o.cacheDir;
        d.note = "trailer mode: saves go to " + d.dataDir + ", never to the player's " + player;
        return d;
    }
    if (resolved(o.dataDir) == resolved(player)) {
        d.error = "--trailer never runs on the player's saves (" + player +
                  "): give another --data-dir, or none for a scratch one";
        return d;
    }
    d.dataDir = o.dataDir;
    d.cacheDir = o.cacheDir;
    return d;
}

void addTrailer(Scene& scene, const Options& o) {
    BubbleManager* bMS = findComponent<BubbleManager>(scene, "BubbleManager");
    // Drawn above everything, popups included, in the play field's world units.
    Object& root = scene.addRoot("TrailerCanvas");
    auto& camera = root.add<Camera>();
    // The size must be set before scale() is read below, as the hand's scale is derived from it: a
    // scale of 100 pixels per unit would give 0.01.
    camera.orthographicSize = bMS->cami->orthographicSize;
    Object& hand = root.addChild("TrailerHand");
    Object& art = hand.addChild("Art");
    const float unitsPerPixel = 1 / camera.scale();
    art.localScale = {unitsPerPixel, unitsPerPixel, 1};
    buildHandArt(art);

    auto& trailer = root.add<ad_trailer>();
    trailer.gMMS = findComponent<GameManager_MainMenu>(scene, "GameManager_MainMenu");
    trailer.bMS = bMS;
    trailer.adHand = &hand;
    trailer.lMS = findComponent<LanguageManager>(scene, "LanguageManager");
    // The option counts levels from 1, the component from 0: level 5 becomes 4.
    trailer.targetLevel = o.trailer ? *o.trailer - 1 : 0;
    trailer.cami = &camera;
    if (o.trailerLang) {
        trailer.forceLanguageIndex = *o.trailerLang;
        // After the start-up has chosen or restored the language (the map's first frame).
        trailer.invoke("LangChange", 0.2f);
    }
    // Comes last, once the fields above are filled.
    scene.requireWiring();
}

}  // namespace qv
