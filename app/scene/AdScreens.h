#pragma once

#include "app/scene/MainSceneParts.h"

namespace qv {

class AdManager;
class AdScreen;
class CustomAdManager;
class InternetCheck;
class LoadingEffect;
class Object;
class PopupControls;

/// The video screens and the loading overlays, above every popup.
struct AdScreens {
    AdScreen* screen = nullptr;
    LoadingEffect* lDS = nullptr;
    LoadingEffect* miniLDS = nullptr;
    InternetCheck* iES = nullptr;
    CustomAdManager* cadMS = nullptr;
};

/// Builds the house ads' and ad server's full-screen video with its banner strip, the
/// cross-promotion screen and its manager, the full-screen and small loading overlays and the
/// connectivity check, and wires them to the popup controller and the advertising component.
AdScreens buildAdScreens(MainSceneParts& parts, Object& host, PopupControls& pc, AdManager& ads);

}  // namespace qv
