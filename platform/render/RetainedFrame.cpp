/*
 * Repaints only the parts of a kept texture whose draw commands changed. update() records the
 * scene into next_, compares it with last_ to collect damage regions, swaps the lists, then
 * replays into each region the commands that meet it. The bounds vectors run parallel to the
 * command lists, so an unchanged command reuses the rectangle measured for it earlier.
 * copyToTarget() is a separate step after update() and does nothing in direct mode, where update()
 * has already drawn to the current target.
 */
#include "platform/render/RetainedFrame.h"

#include <SDL.h>

#include <cmath>

#include "platform/render/Letterbox.h"

namespace qv {

namespace {
// At most this many separate regions are drawn again in a frame.
constexpr size_t kMaxRegions = 32;
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.f)); }
}  // namespace

RetainedFrame::~RetainedFrame() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void RetainedFrame::addDamage(PixelRect r) {
    if (r.empty()) return;
    // Regions that touch become one, so no pixel is drawn twice in a frame.
    for (size_t i = 0; i < damage_.size();) {
        const PixelRect& d = damage_[i];
        // Growing d by one pixel also catches neighbours that only share an edge: 0 to 10 and 10
        // to 20 become one region, since the second is tested as 9 to 21.
        if (r.intersects({d.x0 - 1, d.y0 - 1, d.x1 + 1, d.y1 + 1})) {
            r = r.unite(d);
            damage_.erase(damage_.begin() + static_cast<long>(i));
            // The grown r may now reach regions already passed, so the search starts over.
            i = 0;
        } else {
            ++i;
        }
    }
    damage_.push_back(r);
    if (damage_.size() <= kMaxRegions) return;
    // Too many: join the two whose union adds the fewest pixels (it may now touch others).
    size_t best0 = 0, best1 = 1;
    // Kept regions do not overlap, so growth is never negative and -1 can stand for no pair chosen
    // yet. Two 10x10 regions side by side with a gap of 10 grow by 300 - 200 = 100 pixels.
    long long bestGrowth = -1;
    for (size_t i = 0; i < damage_.size(); ++i)
        for (size_t j = i + 1; j < damage_.size(); ++j) {
            const long long growth = damage_[i].unite(damage_[j]).area() - damage_[i].area() - damage_[j].area();
            if (bestGrowth < 0 || growth < bestGrowth) {
                bestGrowth = growth;
                best0 = i;
                best1 = j;
            }
        }
    const PixelRect joined = damage_[best0].unite(damage_[best1]);
    // best1 is the higher index, so erasing it first leaves best0 valid.
    damage_.erase(damage_.begin() + static_cast<long>(best1));
    damage_.erase(damage_.begin() + static_cast<long>(best0));
    // Two regions are gone before one is added, so the count falls back to at most kMaxRegions and
    // the recursion ends.
    addDamage(joined);
}

bool RetainedFrame::update(const Scene& scene, const Renderer& colors, int width, int height) {
    SDL_Renderer* r = painter_.sdlRenderer();
    if (!direct_ && (!texture_ || width != width_ || height != height_)) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (SDL_RenderTargetSupported(r))
            texture_ = SDL_CreateTexture(r, format_ ? format_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888),
                                         SDL_TEXTUREACCESS_TARGET, std::max(1, width), std::max(1, height));
        // Once set, direct_ stays set: the check above then skips every later attempt to create a
        // texture.
        direct_ = texture_ == nullptr;
        width_ = width;
        height_ = height;
        // A new texture holds no picture yet, so the comparison with last_ must not be used for
        // it.
        valid_ = false;
    }
    if (direct_) {
        colors.render(scene, painter_, width, height);
        redrawn_ = static_cast<long long>(width) * height;
        return true;
    }

    const Letterbox box = Letterbox::fit(width, height);
    // bounds() and the replay both go through this mapping, so it has to be set before either.
    painter_.setCanvasToTarget(box.canvasToTarget());
    next_.clear();
    RecordingPainter recorder(next_, painter_.fonts());
    Renderer::drawScene(scene, recorder);

    // Bounds of unchanged commands carry over; changed ones mark their old and new pixels.
    damage_.clear();
    nextBounds_.assign(next_.size(), {});
    const size_t n = next_.size(), m = last_.size();
    if (!valid_) {
        for (size_t i = 0; i < n; ++i) nextBounds_[i] = painter_.bounds(next_[i]);
    } else if (n == m) {
        // With equal lengths, commands are paired by index. The old bounds must be cleared and the
        // new ones drawn, since a moved shape leaves its former place uncovered.
        for (size_t i = 0; i < n; ++i) {
            if (next_[i] == last_[i]) {
                nextBounds_[i] = lastBounds_[i];
                continue;
            }
            nextBounds_[i] = painter_.bounds(next_[i]);
            addDamage(lastBounds_[i]);
            addDamage(nextBounds_[i]);
        }
    } else {
        // With different lengths, the common start and end are matched and only the middle is
        // damaged. Going from A B C D to A X B C D gives prefix 1 and suffix 3, so only X is
        // redrawn.
        size_t prefix = 0;
        while (prefix < n && prefix < m && next_[prefix] == last_[prefix]) {
            nextBounds_[prefix] = lastBounds_[prefix];
            ++prefix;
        }
        size_t suffix = 0;
        // The limits subtract the prefix so that no command is matched from both ends.
        while (suffix < n - prefix && suffix < m - prefix && next_[n - 1 - suffix] == last_[m - 1 - suffix]) {
            nextBounds_[n - 1 - suffix] = lastBounds_[m - 1 - suffix];
            ++suffix;
        }
        for (size_t i = prefix; i < m - suffix; ++i) addDamage(lastBounds_[i]);
        for (size_t i = prefix; i < n - suffix; ++i) {
            nextBounds_[i] = painter_.bounds(next_[i]);
            addDamage(nextBounds_[i]);
        }
    }
    // From here last_ and lastBounds_ describe the new frame, and the replay below reads them.
    std::swap(last_, next_);
    std::swap(lastBounds_, nextBounds_);
    // Damage can be empty even though commands changed, when their old and new bounds are both
    // empty.
    if (valid_ && damage_.empty()) {
        redrawn_ = 0;
        return false;
    }

    // Each region replays every command that touches it: when that adds up to more draw calls
    // than the list holds, one region around them all is cheaper (a renderer pays per call).
    if (valid_ && damage_.size() > 1) {
        size_t replays = 0;
        for (const PixelRect& d : damage_)
            for (const PixelRect& b : lastBounds_) replays += b.intersects(d) ? 1 : 0;
        // With 10 commands and three regions touched by 4 each, 12 replays exceed 10 and the
        // regions are merged.
        if (replays > last_.size()) {
            PixelRect all;
            for (const PixelRect& d : damage_) all = all.unite(d);
            damage_.assign(1, all);
        }
    }

    float x, y, w, h;
    box.viewport(x, y, w, h);
    const SDL_Rect canvas{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                          static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    const PixelRect canvasPx{canvas.x, canvas.y, canvas.x + canvas.w, canvas.y + canvas.h};
    SDL_SetRenderTarget(r, texture_);
    if (!valid_) {
        // Everything, as Renderer::render draws it.
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, byte(colors.barColor.r), byte(colors.barColor.g), byte(colors.barColor.b), 255);
        SDL_RenderClear(r);
        damage_.assign(1, canvasPx);
    }
    painter_.beginFrame();
    redrawn_ = 0;
    for (const PixelRect& d : damage_) {
        // The bars are painted only on a full redraw, so damage reaching outside the canvas is cut
        // off here.
        const PixelRect clip = d.intersect(canvasPx);
        if (clip.empty()) continue;
        redrawn_ += clip.area();
        const SDL_Rect c{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(r, &c);
        // Blending is off for the background so that the fill replaces the old pixels, then on
        // again for the commands.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, byte(colors.clearColor.r), byte(colors.clearColor.g), byte(colors.clearColor.b), 255);
        SDL_RenderFillRect(r, &canvas);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        // Commands replay in list order, so overlapping shapes stack as in a full redraw.
        for (size_t i = 0; i < last_.size(); ++i)
            if (lastBounds_[i].intersects(clip)) RecordingPainter::play(last_[i], painter_);
    }
    // bounds() changes the painter's transform and alpha, so both are put back to neutral values.
    painter_.setTransform({});
    painter_.setAlpha(1);
    painter_.endFrame();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    valid_ = true;
    return true;
}

void RetainedFrame::copyToTarget() {
    if (direct_ || !texture_) return;
    SDL_Renderer* r = painter_.sdlRenderer();
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderCopy(r, texture_, nullptr, nullptr);
}

}  // namespace qv
