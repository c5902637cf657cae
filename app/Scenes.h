#pragma once

#include <memory>

namespace qv {

class Scene;
struct Context;

/// The boot scene: the splash and its controller, which loads "MainMenu" in the background.
std::unique_ptr<Scene> buildBootScene(Context& context);
/// The main scene "MainMenu": the level map and the play field.
std::unique_ptr<Scene> buildMainMenuScene(Context& context);

}  // namespace qv
