#pragma once

#include <string>

#include "platform/core/Canvas.h"

namespace qv {

class Clock;
class Random;
class Input;
class Engine;
class AudioOut;
class Storage;
class Resources;
class Prefs;
class Analytics;
class UrlOpener;
class FontSource;
class PurchaseService;
class Reachability;
class NotificationService;
class Clipboard;
class InstalledApps;
class ShareSheet;

/// Screen size in pixels (the window, or the canvas when headless).
struct Screen {
    int width = Canvas::Width;
    int height = Canvas::Height;
    /// Keep the screen on (a level) or let it sleep by the system setting (the map).
    bool neverSleep = false;
    int targetFrameRate = 60;
};

/// The services a scene's components may reach, handed to every scene by the engine. Pointers
/// stay valid for the life of the engine; tests fill in only what they need.
struct Context {
    Clock* clock = nullptr;
    Random* random = nullptr;
    Input* input = nullptr;
    Engine* engine = nullptr;
    AudioOut* audio = nullptr;
    Storage* storage = nullptr;
    Resources* resources = nullptr;
    Prefs* prefs = nullptr;
    Analytics* analytics = nullptr;
    UrlOpener* urls = nullptr;
    FontSource* fonts = nullptr;
    PurchaseService* purchases = nullptr;
    Reachability* reachability = nullptr;
    NotificationService* notifications = nullptr;
    Clipboard* clipboard = nullptr;
    InstalledApps* installedApps = nullptr;
    ShareSheet* shareSheet = nullptr;
    /// Frames follow the real clock (a window); otherwise they are fixed steps that must give
    /// the same run every time (headless runs, tests).
    bool realTime = false;
    /// Something draws the scenes: a window, a recording or a screenshot. A run that draws
    /// nothing lets video players skip the pictures' pixels. True unless set.
    bool picturesShown = true;
    Screen screen;
    /// The system language and region, e.g. "el" and "GR" from LANG=el_GR.UTF-8.
    std::string systemLanguage = "en";
    std::string systemRegion = "US";
};

}  // namespace qv
