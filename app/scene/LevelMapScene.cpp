#include "app/scene/MainSceneParts.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv {

// A plain backdrop and title until the level map is assembled here.
void buildLevelMap(MainSceneParts& parts) {
    Object& bg = parts.backgroundCanvas->addChild("Background");
    bg.size = {1080, 1920};
    auto& image = bg.add<Image>(Image::Shape::Rect, Color::rgb(120, 200, 255));
    image.gradient = true;
    image.gradientColor = Color::rgb(255, 236, 170);
    image.raycastTarget = false;
    Object& title = parts.mapCanvas->addChild("Title");
    title.localPosition = {0, 700, 0};
    title.size = {1000, 120};
    auto& label = title.add<Label>("Quorvel", 96, Color::rgb(50, 60, 120));
    label.bold = true;
}

}  // namespace qv
