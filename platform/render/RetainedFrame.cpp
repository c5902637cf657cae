#include "platform/render/RetainedFrame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Letterbox.h"

namespace qv {

namespace {
// At most this many separate regions are drawn again in a frame.
constexpr size_t kMaxRegions = 32;
// Layers kept at most, the frames a command must stay the same before it goes into one, and the
// fewest commands worth a layer.
constexpr size_t kMaxLayers = 6;
constexpr int kStableFrames = 20;
constexpr size_t kMinLayerCommands = 4;
constexpr long long kMaxLayerScreens = 3;
// How far ahead the frame's list is searched for where it meets the last one again.
constexpr size_t kLookAhead = 96;
// What a draw call costs beside its pixels, in pixels.
constexpr long long kCallCost = 2000;
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.f)); }
}  // namespace

RetainedFrame::~RetainedFrame() {
    dropLayers();
    if (scratch_) SDL_DestroyTexture(scratch_);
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

bool RetainedFrame::matches(DrawCommand& next, const DrawCommand& last) const {
    if (next == last) return true;
    // Text and pictures snap to whole pixels and sample textures: only the same will do.
    if (next.kind != last.kind || next.kind == DrawCommand::Kind::Text || next.kind == DrawCommand::Kind::Image)
        return false;
    constexpr float kStep = 0.5f / 255.f;
    auto close = [&](const Color& p, const Color& q) {
        return std::abs(p.r - q.r) <= kStep && std::abs(p.g - q.g) <= kStep && std::abs(p.b - q.b) <= kStep &&
               std::abs(p.a - q.a) <= kStep;
    };
    if (std::abs(next.alpha - last.alpha) > kStep || !close(next.color, last.color) || !close(next.color2, last.color2))
        return false;
    // Everything but the transform and the colours must be the same.
    DrawCommand probe = next;
    probe.transform = last.transform;
    probe.alpha = last.alpha;
    probe.color = last.color;
    probe.color2 = last.color2;
    if (!(probe == last)) return false;
    // How far the shape's corners moved, in target pixels.
    float x0, y0, x1, y1;
    const float grow = next.width / 2;
    if (next.kind == DrawCommand::Kind::Line) {
        x0 = std::min(next.from.x, next.to.x) - grow;
        x1 = std::max(next.from.x, next.to.x) + grow;
        y0 = std::min(next.from.y, next.to.y) - grow;
        y1 = std::max(next.from.y, next.to.y) + grow;
    } else if (next.kind == DrawCommand::Kind::FillCircle || next.kind == DrawCommand::Kind::StrokeCircle) {
        x0 = next.rect.x - next.radius - grow;
        x1 = next.rect.x + next.radius + grow;
        y0 = next.rect.y - next.radius - grow;
        y1 = next.rect.y + next.radius + grow;
    } else {
        x0 = next.rect.left() - grow;
        x1 = next.rect.right() + grow;
        y0 = next.rect.bottom() - grow;
        y1 = next.rect.top() + grow;
    }
    const Affine& p = next.transform;
    const Affine& q = last.transform;
    float moved = 0;
    for (const Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}}) {
        const Vec2 a = p.apply(c), b = q.apply(c);
        moved = std::max({moved, std::abs(a.x - b.x), std::abs(a.y - b.y)});
    }
    // An edge moved by d pixels changes a pixel by at most d times the shape's opacity (its
    // feathered edge ramps over one pixel): faint shapes may lag further and still stay within a
    // colour step of where they are; opaque ones a 128th of a pixel.
    float opacity = next.color.a;
    if (next.kind == DrawCommand::Kind::Gradient) opacity = std::max(opacity, next.color2.a);
    opacity *= next.alpha;
    const float allowed = std::clamp(1.f / (std::max(opacity, 1e-3f) * 255.f), 1.f / 128.f, 1.f);
    if (moved * pxPerUnit_ > allowed) return false;
    next = last;
    return true;
}

void RetainedFrame::dropLayers() {
    for (Layer& l : layers_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    layers_.clear();
}

long long RetainedFrame::layeredPixels() const {
    long long n = 0;
    for (const Layer& l : layers_) n += l.rect.area();
    return n;
}

size_t RetainedFrame::layeredCommands() const {
    size_t n = 0;
    for (const Layer& l : layers_) n += l.end - l.begin;
    return n;
}

void RetainedFrame::keepLayers() {
    const size_t n = nextLayer_.size();
    std::vector<size_t> count(layers_.size(), 0), first(layers_.size(), n), last(layers_.size(), 0);
    for (size_t i = 0; i < n; ++i) {
        const int l = nextLayer_[i];
        if (l < 0) continue;
        const auto k = static_cast<size_t>(l);
        ++count[k];
        first[k] = std::min(first[k], i);
        last[k] = std::max(last[k], i);
    }
    std::vector<int> renumber(layers_.size(), -1);
    std::vector<Layer> kept;
    for (size_t k = 0; k < layers_.size(); ++k) {
        Layer& l = layers_[k];
        if (count[k] == l.end - l.begin && count[k] > 0 && last[k] - first[k] + 1 == count[k]) {
            l.begin = first[k];
            l.end = last[k] + 1;
            renumber[k] = static_cast<int>(kept.size());
            kept.push_back(l);
        } else if (l.texture) {
            SDL_DestroyTexture(l.texture);
        }
    }
    for (int& l : nextLayer_)
        if (l >= 0) l = renumber[static_cast<size_t>(l)];
    layers_ = std::move(kept);
}

void RetainedFrame::promote(const Renderer& colors, const PixelRect& canvasPx) {
    if (layers_.size() >= kMaxLayers) return;
    // The heaviest run of commands that are in no layer and have stayed the same for a while.
    size_t bestBegin = 0, bestEnd = 0;
    long long bestWeight = 0;
    const size_t n = last_.size();
    for (size_t i = 0; i < n;) {
        if (lastLayer_[i] >= 0 || lastAge_[i] < kStableFrames) {
            ++i;
            continue;
        }
        size_t j = i;
        long long weight = 0;
        while (j < n && lastLayer_[j] < 0 && lastAge_[j] >= kStableFrames) {
            weight += lastBounds_[j].intersect(canvasPx).area();
            ++j;
        }
        if (j - i >= kMinLayerCommands && weight > bestWeight) {
            bestWeight = weight;
            bestBegin = i;
            bestEnd = j;
        }
        i = j;
    }
    if (bestEnd == bestBegin) return;

    // The first layer starts with the canvas colour, so it covers the canvas.
    PixelRect rect;
    if (bestBegin == 0)
        rect = canvasPx;
    else
        for (size_t i = bestBegin; i < bestEnd; ++i) rect = rect.unite(lastBounds_[i].intersect(canvasPx));
    if (rect.empty()) return;

    SDL_Renderer* r = painter_.sdlRenderer();
    if (!scratch_) {
        scratch_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(1, width_),
                                     std::max(1, height_));
        if (!scratch_) return;
    }
    // Layers together hold at most a few pictures' worth of pixels.
    if (layeredPixels() + rect.area() > kMaxLayerScreens * static_cast<long long>(width_) * height_) return;
    const int w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
    SDL_Texture* texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return;

    // Drawn over transparent pixels, the layer holds colours multiplied by their coverage; they
    // are divided back out so the layer blends like any picture.
    SDL_SetRenderTarget(r, scratch_);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    const SDL_Rect clip{rect.x0, rect.y0, w, h};
    SDL_RenderSetClipRect(r, &clip);
    if (bestBegin == 0) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, byte(colors.clearColor.r), byte(colors.clearColor.g), byte(colors.clearColor.b), 255);
        SDL_RenderFillRect(r, &clip);
    }
    painter_.beginFrame();
    for (size_t i = bestBegin; i < bestEnd; ++i) RecordingPainter::play(last_[i], painter_);
    painter_.setTransform({});
    painter_.setAlpha(1);
    painter_.endFrame();
    pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const int read = SDL_RenderReadPixels(r, &clip, SDL_PIXELFORMAT_RGBA32, pixels_.data(), w * 4);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    if (read != 0) {
        SDL_DestroyTexture(texture);
        return;
    }
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        for (size_t c = 0; c < 3; ++c)
            pixels_[i + c] =
                a == 0 ? 0 : static_cast<unsigned char>(std::min(255u, (pixels_[i + c] * 255u + a / 2) / a));
    }
    SDL_UpdateTexture(texture, nullptr, pixels_.data(), w * 4);
    // Layers are drawn now and then: their working memory is not kept between them.
    std::vector<unsigned char>().swap(pixels_);
    SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    SDL_SetTextureBlendMode(texture, bestBegin == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const int id = static_cast<int>(layers_.size());
    layers_.push_back({texture, rect, bestBegin, bestEnd});
    for (size_t i = bestBegin; i < bestEnd; ++i) lastLayer_[i] = id;
}

PixelRect RetainedFrame::opaqueCore(size_t i) const {
    const DrawCommand& c = last_[i];
    const bool fill = c.kind == DrawCommand::Kind::FillRoundedRect && c.color.a >= 1;
    const bool gradient = c.kind == DrawCommand::Kind::Gradient && c.color.a >= 1 && c.color2.a >= 1;
    if (!(fill || gradient) || c.radius > 0 || c.alpha < 1 || c.transform.b != 0 || c.transform.c != 0) return {};
    // The bounds reach two pixels past the floor of the left/top edge and three past the ceiling
    // of the right/bottom one; a pixel a whole pixel inside the edge, clear of its softening, is
    // the fill's own colour.
    const PixelRect& b = lastBounds_[i];
    return {b.x0 + 4, b.y0 + 4, b.x1 - 5, b.y1 - 5};
}

bool RetainedFrame::update(const Scene& scene, const Renderer& colors, int width, int height) {
    SDL_Renderer* r = painter_.sdlRenderer();
    if (!direct_ && (!texture_ || width != width_ || height != height_)) {
        if (texture_) SDL_DestroyTexture(texture_);
        if (scratch_) SDL_DestroyTexture(scratch_);
        texture_ = scratch_ = nullptr;
        if (SDL_RenderTargetSupported(r))
            texture_ = SDL_CreateTexture(r, format_ ? format_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888),
                                         SDL_TEXTUREACCESS_TARGET, std::max(1, width), std::max(1, height));
        direct_ = texture_ == nullptr;
        width_ = width;
        height_ = height;
        valid_ = false;
    }
    if (direct_) {
        colors.render(scene, painter_, width, height);
        redrawn_ = static_cast<long long>(width) * height;
        return true;
    }
    if (!valid_) dropLayers();

    const Letterbox box = Letterbox::fit(width, height);
    const Affine canvasToTarget = box.canvasToTarget();
    painter_.setCanvasToTarget(canvasToTarget);
    pxPerUnit_ = std::max(canvasToTarget.scaleX(), canvasToTarget.scaleY());
    next_.clear();
    RecordingPainter recorder(next_, painter_.fonts());
    Renderer::drawScene(scene, recorder);

    // Unchanged commands carry over their bounds, age and layer; changed ones mark their old and
    // new pixels.
    damage_.clear();
    const size_t n = next_.size(), m = last_.size();
    nextBounds_.assign(n, {});
    nextAge_.assign(n, 0);
    nextLayer_.assign(n, -1);
    auto carry = [&](size_t i, size_t j) {
        nextBounds_[i] = lastBounds_[j];
        nextAge_[i] = std::min(lastAge_[j] + 1, kStableFrames);
        nextLayer_[i] = lastLayer_[j];
    };
    auto fresh = [&](size_t i) {
        nextBounds_[i] = painter_.bounds(next_[i]);
        addDamage(nextBounds_[i]);
    };
    if (!valid_) {
        for (size_t i = 0; i < n; ++i) nextBounds_[i] = painter_.bounds(next_[i]);
    } else {
        // Walk both lists side by side. Where they part, look a little ahead in each for the
        // next command they share: what lies before it was added or removed; with nothing shared
        // nearby, the two commands at hand are one that changed.
        size_t i = 0, j = 0;
        while (i < n && j < m) {
            if (matches(next_[i], last_[j])) {
                carry(i++, j++);
                continue;
            }
            size_t added = 0, removed = 0;
            for (size_t d = 1; d <= kLookAhead && !added && !removed; ++d) {
                if (i + d < n && next_[i + d] == last_[j])
                    added = d;
                else if (j + d < m && next_[i] == last_[j + d])
                    removed = d;
            }
            if (added) {
                for (size_t k = 0; k < added; ++k) fresh(i++);
            } else if (removed) {
                for (size_t k = 0; k < removed; ++k) addDamage(lastBounds_[j++]);
            } else {
                addDamage(lastBounds_[j++]);
                fresh(i++);
            }
        }
        while (j < m) addDamage(lastBounds_[j++]);
        while (i < n) fresh(i++);
    }
    keepLayers();
    std::swap(last_, next_);
    std::swap(lastBounds_, nextBounds_);
    std::swap(lastAge_, nextAge_);
    std::swap(lastLayer_, nextLayer_);

    float x, y, w, h;
    box.viewport(x, y, w, h);
    const SDL_Rect canvas{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                          static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
    const PixelRect canvasPx{canvas.x, canvas.y, canvas.x + canvas.w, canvas.y + canvas.h};
    if (valid_ && damage_.empty()) {
        redrawn_ = 0;
        promote(colors, canvasPx);
        return false;
    }

    // What a region replays, in order: a layer as one copy, any other command by itself.
    struct Element {
        PixelRect bounds;
        size_t command;
        int layer;
    };
    std::vector<Element> elements;
    elements.reserve(last_.size());
    for (size_t i = 0; i < last_.size();) {
        if (const int l = lastLayer_[i]; l >= 0) {
            const Layer& layer = layers_[static_cast<size_t>(l)];
            elements.push_back({layer.rect, i, l});
            i = layer.end;
        } else {
            elements.push_back({lastBounds_[i], i, -1});
            ++i;
        }
    }

    // Each region replays every element touching it, and a renderer pays per call as well as per
    // pixel: when one region around them all costs less, it is drawn instead.
    if (valid_ && damage_.size() > 1) {
        auto cost = [&](const PixelRect& d) {
            long long c = 0;
            for (const Element& e : elements)
                if (e.bounds.intersects(d)) c += kCallCost + e.bounds.intersect(d).area();
            return c;
        };
        long long apart = 0;
        PixelRect all;
        for (const PixelRect& d : damage_) {
            apart += cost(d);
            all = all.unite(d);
        }
        if (cost(all) < apart) damage_.assign(1, all);
    }

    SDL_SetRenderTarget(r, texture_);
    if (!valid_) {
        // Everything, as Renderer::render draws it.
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, byte(colors.barColor.r), byte(colors.barColor.g), byte(colors.barColor.b), 255);
        SDL_RenderClear(r);
        damage_.assign(1, canvasPx);
        pendingAll_ = true;
    }
    const bool coveredByFirst = !elements.empty() && elements.front().layer >= 0 && elements.front().command == 0;
    // Elements that paint their pixels opaquely (a full-screen video's backdrop): in a region
    // they cover, replay starts at the last of them, as nothing beneath it shows there.
    std::vector<std::pair<size_t, PixelRect>> occluders;
    for (size_t k = 1; k < elements.size(); ++k) {
        const Element& e = elements[k];
        const PixelRect core = opaqueCore(e.command).intersect(e.bounds);
        if (!core.empty()) occluders.emplace_back(k, core);
    }
    auto replay = [&](const PixelRect& clip, size_t from) {
        if (clip.empty()) return;
        const SDL_Rect c{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(r, &c);
        if (from == 0 && !coveredByFirst) {
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, byte(colors.clearColor.r), byte(colors.clearColor.g), byte(colors.clearColor.b),
                                   255);
            SDL_RenderFillRect(r, &canvas);
        }
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        for (size_t k = from; k < elements.size(); ++k) {
            const Element& e = elements[k];
            if (!e.bounds.intersects(clip)) continue;
            if (e.layer < 0) {
                RecordingPainter::play(last_[e.command], painter_);
                continue;
            }
            const Layer& layer = layers_[static_cast<size_t>(e.layer)];
            const PixelRect part = clip.intersect(layer.rect);
            const SDL_Rect src{part.x0 - layer.rect.x0, part.y0 - layer.rect.y0, part.x1 - part.x0, part.y1 - part.y0};
            const SDL_Rect dst{part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0};
            SDL_RenderCopy(r, layer.texture, &src, &dst);
        }
    };
    painter_.beginFrame();
    redrawn_ = 0;
    for (const PixelRect& d : damage_) {
        const PixelRect clip = d.intersect(canvasPx);
        if (clip.empty()) continue;
        redrawn_ += clip.area();
        pending_.push_back(clip);
        // The last opaque element over most of the region: inside it, replay from there; the
        // strips of the region around it, in full.
        size_t from = 0;
        PixelRect inner;
        for (auto o = occluders.rbegin(); o != occluders.rend(); ++o) {
            const PixelRect part = clip.intersect(o->second);
            if (part.area() * 2 >= clip.area()) {
                from = o->first;
                inner = part;
                break;
            }
        }
        if (from == 0) {
            replay(clip, 0);
            continue;
        }
        replay(inner, from);
        replay({clip.x0, clip.y0, clip.x1, inner.y0}, 0);
        replay({clip.x0, inner.y1, clip.x1, clip.y1}, 0);
        replay({clip.x0, inner.y0, inner.x0, inner.y1}, 0);
        replay({inner.x1, inner.y0, clip.x1, inner.y1}, 0);
    }
    painter_.setTransform({});
    painter_.setAlpha(1);
    painter_.endFrame();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    valid_ = true;
    promote(colors, canvasPx);
    return true;
}

void RetainedFrame::copyToTarget(bool changedOnly) {
    if (direct_ || !texture_) return;
    SDL_Renderer* r = painter_.sdlRenderer();
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(r, nullptr);
    if (changedOnly && !pendingAll_) {
        for (const PixelRect& p : pending_) {
            const SDL_Rect rect{p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0};
            SDL_RenderCopy(r, texture_, &rect, &rect);
        }
    } else {
        SDL_RenderCopy(r, texture_, nullptr, nullptr);
    }
    pending_.clear();
    pendingAll_ = false;
}

}  // namespace qv
