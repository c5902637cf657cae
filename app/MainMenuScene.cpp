#include "app/Scenes.h"
#include "platform/core/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv {

std::unique_ptr<Scene> buildMainMenuScene(Context& context) {
    auto scene = std::make_unique<Scene>("MainMenu", &context);
    EventSystem::install(*scene);
    Object& canvas = scene->addRoot("MapCanvas");
    canvas.size = {1080, 1920};
    Object& bg = canvas.addChild("Background");
    bg.size = {1080, 1920};
    auto& image = bg.add<Image>(Image::Shape::Rect, Color::rgb(120, 200, 255));
    image.gradient = true;
    image.gradientColor = Color::rgb(255, 236, 170);
    image.raycastTarget = false;
    Object& title = canvas.addChild("Title");
    title.localPosition = {0, 700, 0};
    title.size = {1000, 120};
    auto& label = title.add<Label>("Quorvel", 96, Color::rgb(50, 60, 120));
    label.bold = true;
    return scene;
}

}  // namespace qv
