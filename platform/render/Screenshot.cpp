/*
 * Draws a scene into an offscreen target and saves it from there, stopping before any drawing when
 * the target reports a failure, whose reason goes to the caller.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Context.h"
#include "platform/core/Scene.h"
#include "platform/render/OffscreenTarget.h"

namespace qv {

bool savePng(const Scene& scene, const std::string& path, int width, int height, std::string* error) {
    FontSource* fonts = scene.hasContext() ? scene.context().fonts : nullptr;
    OffscreenTarget target(width, height, fonts);
    if (!target.ok()) {
        if (error) *error = target.error();
        return false;
    }
    target.render(scene);
    return target.savePng(path, error);
}

}  // namespace qv
