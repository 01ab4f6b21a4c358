#include "platform/desktop/sdl_drawer.h"

#include "platform/desktop/blend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_set>

namespace hc::platform::desktop {

using engine::PictureSpec;

namespace {

// Texts unseen for this many frames give their texture back (fields that died).
constexpr std::uint64_t kTextIdleFrames = 300;
constexpr std::uint64_t kSweepEvery = 64;
// Draws at one alpha in a row before that alpha is baked into a copy: a
// fade that changes every frame never gets one.
constexpr int kSteadyAlphaDraws = 8;
// New texts in one frame before they are made on the workers while the
// screen waits (a new screen's labels and numbers); fewer are made at once.
constexpr std::size_t kTextBatch = 4;

// Whole pixels, as SDL's software renderer takes a rectangle.
SDL_Rect wholePixels(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale, int workers)
    : renderer_(renderer), rasterScale_(rasterScale), raster_(fonts) {
    if (!renderer_) throw std::runtime_error("SdlDrawer needs a renderer");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = info.flags & SDL_RENDERER_SOFTWARE;
        bakeFades_ = software_ && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    }
    // A window's software renderer draws into the window's surface.
    window_ = software_ ? SDL_RenderGetWindow(renderer_) : nullptr;
    keepPixels_ = window_ && blend::drawable(SDL_GetWindowSurface(window_));
    fadeRequests_.reserve(64);
    arrived_.reserve(64);
    if (workers > 0) worker_ = std::make_unique<RasterWorker>(raster_, workers);
    setViewport(0, 0, rasterScale);
}

SdlDrawer::~SdlDrawer() {
    worker_.reset();  // no thread touches an entry after this
    for (auto& [key, entry] : byLook_) release(entry.tex);
    for (auto& [key, entry] : texts_) release(entry.tex);
}

void SdlDrawer::setViewport(double offsetX, double offsetY, double scale) {
    lastValid_ = false;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    scale_ = scale;
    clip_ = {static_cast<int>(std::lround(offsetX)), static_cast<int>(std::lround(offsetY)),
             static_cast<int>(std::lround(kDisplayWidth * scale)),
             static_cast<int>(std::lround(kDisplayHeight * scale))};
}

void SdlDrawer::drawStraightInto(SDL_Surface* frame) {
    straightInto_ = software_ && blend::drawable(frame) ? frame : nullptr;
    keepPixels_ = straightInto_ != nullptr;
}

void SdlDrawer::setRasterScale(double pixelsPerUnit) {
    if (pixelsPerUnit == rasterScale_ || pixelsPerUnit <= 0) return;
    rasterScale_ = pixelsPerUnit;
    lastValid_ = false;
    // What is on screen is made at once when next drawn; the rest is made
    // again in the background, the latest drawn first. Results on their way
    // at the old density are dropped when they arrive.
    std::vector<std::pair<std::uint64_t, const PictureSpec*>> again;
    for (auto& [key, entry] : byLook_) {
        if (entry.densityFree && entry.state == State::Ready) continue;
        if (entry.state == State::Ready || entry.state == State::Queued) again.emplace_back(entry.lastUsed, entry.pic);
        release(entry.tex);
        if (entry.state != State::Failed) entry.state = State::Empty;
    }
    arrived_.clear();
    queued_.clear();
    queuedNext_ = 0;
    std::sort(again.begin(), again.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const PictureSpec*> pics;
    for (const auto& [used, pic] : again) pics.push_back(pic);
    prefetch(pics);
    for (auto& [key, entry] : texts_) {
        release(entry.tex);
        entry.made = false;
        entry.asked = false;  // what arrives at the old density is dropped
    }
}

void SdlDrawer::check(const std::vector<const PictureSpec*>& pictures) { raster_.check(pictures); }

void SdlDrawer::checkLater(const std::vector<const PictureSpec*>& pictures) {
    // Each file and glyph once, however many pictures share it.
    std::unordered_map<std::string, CheckUnit*> files, glyphs;
    const std::size_t first = checks_.size();
    auto unit = [this](std::unordered_map<std::string, CheckUnit*>& index, const std::string& key,
                       const std::string& svg) -> CheckUnit& {
        CheckUnit*& u = index[key];
        if (!u) {
            checks_.push_back(CheckUnit{svg, {}});
            u = &checks_.back();
        }
        return *u;
    };
    for (const PictureSpec* pic : pictures) {
        if (!pic) continue;
        if (pic->kind == engine::PictureKind::Svg) unit(files, pic->svg, pic->svg).pics.push_back(pic);
        if (pic->kind != engine::PictureKind::Emoji) continue;
        unit(glyphs, pic->emoji, std::string()).pics.push_back(pic);
        if (!pic->overlaySvg.empty()) unit(files, pic->overlaySvg, pic->overlaySvg).pics.push_back(pic);
    }
    checksLeft_ += checks_.size() - first;
    for (std::size_t i = first; i < checks_.size(); ++i) {
        const CheckUnit& u = checks_[i];
        if (worker_) {
            worker_->requestCheck(&u, u.pics.front(), u.svg);
            continue;
        }
        std::string error;
        try {
            if (u.svg.empty()) raster_.checkEmoji(*u.pics.front());
            else raster_.checkSvg(u.svg);
        } catch (const std::exception& e) {
            error = e.what();
            if (error.empty()) error = "cannot be made";
        }
        checked(u, error);
    }
}

void SdlDrawer::checked(const CheckUnit& unit, const std::string& error) {
    --checksLeft_;
    if (error.empty()) return;
    std::string ids;
    bool news = false;  // not every picture of it failed (and was reported) already
    for (const PictureSpec* p : unit.pics) {
        PictureEntry& e = entryFor(*p);
        if (e.state == State::Ready) continue;  // made after all
        news |= e.state != State::Failed;
        release(e.tex);
        e.state = State::Failed;  // what a worker is making of it is dropped
        ids += (ids.empty() ? "" : ", ") + std::to_string(p->id);
    }
    if (!news) return;
    checkFaults_.push_back((unit.pics.size() > 1 ? "pictures " : "picture ") + ids + " left out: " + error);
    SDL_Log("%s", checkFaults_.back().c_str());
}

SdlDrawer::PictureEntry& SdlDrawer::entryFor(const PictureSpec& pic) {
    if (auto it = byId_.find(pic.id); it != byId_.end() && it->second->pic) return *it->second;
    PictureEntry& e = byLook_[pictureKey(pic)];
    if (!e.pic) e.pic = &pic;
    byId_[pic.id] = &e;
    return e;
}

void SdlDrawer::prefetch(const std::vector<const PictureSpec*>& pictures) {
    for (const PictureSpec* pic : pictures) {
        if (!pic) continue;
        PictureEntry& e = entryFor(*pic);
        e.unwanted = false;
        if (e.state != State::Empty) continue;
        e.state = State::Queued;
        if (worker_) worker_->request(&e, e.pic, rasterScale_);
        else queued_.push_back(&e);
    }
}

void SdlDrawer::collect() {
    if (!worker_) return;
    const std::size_t before = arrived_.size();
    worker_->take(arrived_);
    // A check makes nothing: answered here, never uploaded.
    for (std::size_t i = before; i < arrived_.size();) {
        if (!arrived_[i].check) {
            ++i;
            continue;
        }
        checked(*static_cast<const CheckUnit*>(arrived_[i].tag), arrived_[i].error);
        arrived_.erase(arrived_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool SdlDrawer::pump(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    collect();
    bool first = true;
    auto timeLeft = [&] {
        const bool go = first || secondsSince(start) < seconds;
        first = false;
        return go;
    };
    while (!arrived_.empty() && timeLeft()) {
        // Each turn settles at least the oldest result.
        if (!arrived_.front().pic) uploadArrivedText();
        else uploadArrived(static_cast<PictureEntry*>(const_cast<void*>(arrived_.front().tag)));
    }
    while (!worker_ && queuedNext_ < queued_.size() && timeLeft()) {
        PictureEntry* e = queued_[queuedNext_++];
        if (e->state != State::Queued) continue;
        try {
            ++rasterCount_;
            finish(*e, raster_.picture(*e->pic, rasterScale_));
        } catch (const std::exception& ex) {
            failed(*e, ex.what());
        }
    }
    if (queuedNext_ == queued_.size()) {
        queued_.clear();
        queuedNext_ = 0;
    }
    return !arrived_.empty() || queuedNext_ < queued_.size() || (worker_ && worker_->outstanding() > 0);
}

void SdlDrawer::finishPrefetch() {
    if (worker_) worker_->waitIdle();
    while (pump(1)) {
        if (worker_) worker_->waitIdle();
    }
}

// Uploads what arrived for `entry` (dropping stale results met on the way).
// Returns whether the entry is ready now.
bool SdlDrawer::uploadArrived(PictureEntry* entry) {
    for (std::size_t i = 0; i < arrived_.size(); ++i) {
        if (arrived_[i].tag != entry) continue;
        RasterWorker::Done d = std::move(arrived_[i]);
        arrived_.erase(arrived_.begin() + static_cast<std::ptrdiff_t>(i));
        ++rasterCount_;
        // Made for another density, or no longer wanted: the entry moved on.
        if (d.scale != rasterScale_ || entry->state != State::Queued) {
            --i;
            continue;
        }
        if (!d.error.empty()) failed(*entry, d.error);
        else finish(*entry, std::move(d.raster));
        return true;
    }
    return entry->state == State::Ready || entry->state == State::Failed;
}

void SdlDrawer::uploadArrivedText() {
    RasterWorker::Done d = std::move(arrived_.front());
    arrived_.erase(arrived_.begin());
    ++rasterCount_;
    // Entries asked of a worker are never swept, so the tag is still one.
    auto* e = static_cast<TextEntry*>(const_cast<void*>(d.tag));
    if (d.scale != rasterScale_ || !e->asked || e->text != d.text || !(e->style == d.style) || e->boxW != d.boxW)
        return;  // made at once meanwhile, or changed again
    release(e->tex);
    e->tex = upload(d.raster);
    e->asked = false;
    e->made = true;
}

void SdlDrawer::finish(PictureEntry& e, Raster r) {
    release(e.tex);
    e.densityFree = r.densityFree;
    e.tex = upload(r);
    e.state = State::Ready;
    e.lastUsed = frame_;
}

void SdlDrawer::failed(PictureEntry& e, const std::string& why) {
    release(e.tex);
    e.state = State::Failed;
    SDL_Log("picture %d: %s", e.pic->id, why.c_str());
}

void SdlDrawer::release(const std::vector<const PictureSpec*>& drop, const std::vector<const PictureSpec*>& keep) {
    std::unordered_set<const PictureEntry*> kept;
    for (const PictureSpec* p : keep)
        if (p) kept.insert(&entryFor(*p));
    for (const PictureSpec* p : drop) {
        if (!p) continue;
        PictureEntry& e = entryFor(*p);
        if (kept.count(&e)) continue;
        if (e.drawn != 0 && e.drawn + 1 >= frame_) {
            // On screen still (the stage behind the overlay that led on).
            if (!e.unwanted) unwanted_.push_back(&e);
            e.unwanted = true;
            continue;
        }
        if (e.state == State::Ready || e.state == State::Queued) {
            release(e.tex);
            e.state = State::Empty;  // a result still on its way is dropped when it comes
        }
    }
}

void SdlDrawer::releaseUnwanted() {
    std::size_t keep = 0;
    for (PictureEntry* e : unwanted_) {
        if (!e->unwanted) continue;  // wanted again
        if (e->drawn == frame_) {
            unwanted_[keep++] = e;
            continue;
        }
        e->unwanted = false;
        release(e->tex);
        if (e->state == State::Ready || e->state == State::Queued) e->state = State::Empty;
    }
    unwanted_.resize(keep);
}

bool SdlDrawer::waitingFor(const engine::DrawList& list) {
    collect();
    for (std::size_t i = 0; i < arrived_.size();) {
        if (arrived_[i].pic) {
            ++i;
            continue;
        }
        std::swap(arrived_[i], arrived_.front());
        uploadArrivedText();
    }
    bool waiting = false;
    std::size_t newTexts = 0;
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (!cmd.picture) continue;
            if (isPlainFill(*cmd.picture, cmd.transform)) continue;
            PictureEntry& e = entryFor(*cmd.picture);
            if (e.state == State::Queued && !uploadArrived(&e)) waiting = true;
        } else if (cmd.text && cmd.style) {
            auto it = texts_.find(cmd.text);
            if (it != texts_.end() && it->second.shows(cmd) && (it->second.made || it->second.asked)) {
                waiting |= it->second.asked;
                continue;
            }
            ++newTexts;
        }
    }
    if (worker_ && newTexts >= kTextBatch) {
        for (const auto& cmd : list) {
            if (cmd.kind != engine::DrawKind::Text || !cmd.text || !cmd.style) continue;
            TextEntry& e = texts_[cmd.text];
            if (e.shows(cmd) && (e.made || e.asked)) continue;
            e.text = *cmd.text;
            e.style = *cmd.style;
            e.boxW = cmd.w;
            e.made = false;
            e.asked = true;
            e.lastUsed = frame_;
            worker_->requestText(&e, e.text, e.style, e.boxW, rasterScale_);
        }
        waiting = true;
    }
    return waiting;
}

void SdlDrawer::prepare(const engine::DrawList& list) {
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (cmd.picture && !isPlainFill(*cmd.picture, cmd.transform)) ensurePicture(*cmd.picture);
        } else {
            ensureText(cmd);
        }
    }
}

SdlDrawer::PictureEntry& SdlDrawer::ensurePicture(const PictureSpec& pic) {
    PictureEntry& e = entryFor(pic);
    if (e.state == State::Ready || e.state == State::Failed) return e;
    if (e.state == State::Queued) {
        collect();
        if (uploadArrived(&e)) return e;
    }
    // Needed now and not ready: made here, whatever is on its way.
    ++madeNow_;
    ++rasterCount_;
    try {
        finish(e, raster_.picture(*e.pic, rasterScale_));
    } catch (const std::exception& ex) {
        failed(e, ex.what());
    }
    return e;
}

SdlDrawer::TextEntry* SdlDrawer::ensureText(const engine::DrawCmd& cmd) {
    if (!cmd.text || !cmd.style) return nullptr;
    // Keyed by the field's own string: a steady field is found without
    // hashing or copying its text.
    auto it = texts_.find(cmd.text);
    if (it == texts_.end()) it = texts_.emplace(cmd.text, TextEntry{}).first;
    TextEntry& e = it->second;
    e.lastUsed = frame_;
    if (e.made && e.shows(cmd)) return &e;
    if (e.asked && e.shows(cmd)) {
        collect();
        for (std::size_t i = 0; i < arrived_.size() && e.asked; ++i) {
            if (arrived_[i].tag != &e) continue;
            std::swap(arrived_[i], arrived_.front());
            uploadArrivedText();
            i = static_cast<std::size_t>(-1);  // the order changed: look again from the start
        }
        if (e.made) return &e;
    }
    e.asked = false;
    release(e.tex);
    if (e.text != *cmd.text) e.text = *cmd.text;
    e.style = *cmd.style;
    e.boxW = cmd.w;
    e.made = true;
    ++madeNow_;
    ++rasterCount_;
    Raster r = raster_.text(e.text, e.style, e.boxW, rasterScale_);
    e.tex = upload(r);
    return &e;
}

SdlDrawer::Cached SdlDrawer::upload(Raster& r) {
    Cached c;
    c.x = r.x;
    c.y = r.y;
    c.w = r.w;
    c.h = r.h;
    c.alpha = r.alpha;
    c.opaque = r.opaque;
    if (!r.surface) return c;
    if (keepPixels_ && r.surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !(r.surface->flags & SDL_RLEACCEL)) {
        ++uploads_;
        c.bytes = static_cast<std::size_t>(r.surface->w) * static_cast<std::size_t>(r.surface->h) * 4;
        textureBytes_ += c.bytes;
        c.pixels = std::move(r.surface);
        return c;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, r.surface.get());
    if (!t) throw std::runtime_error(std::string("cannot make a texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    ++uploads_;
    c.texture = t;
    c.bytes = static_cast<std::size_t>(r.surface->w) * static_cast<std::size_t>(r.surface->h) * 4;
    textureBytes_ += c.bytes;
    return c;
}

SDL_Texture* SdlDrawer::textureOf(Cached& c) {
    if (c.texture || !c.pixels) return c.texture;
    c.texture = SDL_CreateTextureFromSurface(renderer_, c.pixels.get());
    if (!c.texture) return nullptr;  // not drawn, rather than stop the game
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    // Held once: from now on this picture goes through SDL.
    c.pixels.reset();
    return c.texture;
}

void SdlDrawer::release(Cached& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.faded) SDL_DestroyTexture(c.faded);
    textureBytes_ -= std::min(textureBytes_, c.bytes);
    c = {};
}

void SdlDrawer::evictOverBudget() {
    if (textureBytes_ <= budget_) return;
    evictable_.clear();
    for (auto& [key, entry] : byLook_) {
        if (entry.tex.held() && entry.lastUsed < frame_) evictable_.emplace_back(entry.lastUsed, &entry);
    }
    std::sort(evictable_.begin(), evictable_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->pic->id < b.second->pic->id;
    });
    for (const auto& [used, entry] : evictable_) {
        if (textureBytes_ <= budget_) break;
        release(entry->tex);
        entry->state = State::Empty;
        ++evictions_;
    }
}

void SdlDrawer::makeFaded(Cached& c) {
    if (!c.texture || c.askedAlpha < 0) return;
    int w = 0, h = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
    SDL_Texture* t = c.faded && c.fadedAlpha >= 0 ? c.faded : nullptr;
    if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!t) return;
        const auto bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        c.bytes += bytes;
        textureBytes_ += bytes;
    }
    // Copied without blending, the modulation lands in the copy's alpha.
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(c.texture, static_cast<Uint8>(c.askedAlpha));
    SDL_RenderCopy(renderer_, c.texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    c.faded = t;
    c.fadedAlpha = c.askedAlpha;
}

void SdlDrawer::dropFaded() {
    lastValid_ = false;
    auto drop = [this](Cached& c) {
        if (!c.faded) return;
        SDL_DestroyTexture(c.faded);
        int w = 0, h = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
        const auto bytes = std::min(c.bytes, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        c.bytes -= bytes;
        textureBytes_ -= std::min(textureBytes_, bytes);
        c.faded = nullptr;
        c.fadedAlpha = -1;
    };
    for (auto& [key, entry] : byLook_) drop(entry.tex);
    for (auto& [key, entry] : texts_) drop(entry.tex);
}

bool SdlDrawer::sameAsLastDraw(const engine::DrawList& list) const {
    if (!lastValid_ || list.size() != lastDrawn_.size()) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::DrawCmd& a = list[i];
        const engine::DrawCmd& b = lastDrawn_[i];
        if (a.kind != b.kind || a.picture != b.picture || a.text != b.text || a.style != b.style || a.w != b.w ||
            a.h != b.h || a.alpha != b.alpha) {
            return false;
        }
        const engine::Affine& s = a.transform;
        const engine::Affine& t = b.transform;
        if (s.a != t.a || s.b != t.b || s.c != t.c || s.d != t.d || s.tx != t.tx || s.ty != t.ty) return false;
        if (a.kind == engine::DrawKind::Text && a.text) {
            // The same field may hold a new text: compare with what was drawn.
            auto it = texts_.find(a.text);
            if (it == texts_.end() || !it->second.made || it->second.text != *a.text ||
                !(a.style && it->second.style == *a.style)) {
                return false;
            }
        }
    }
    return true;
}

void SdlDrawer::draw(const engine::DrawList& list) {
    target_ = nullptr;
    if (keepPixels_ && !SDL_GetRenderTarget(renderer_)) {
        SDL_Surface* s = straightInto_ ? straightInto_ : SDL_GetWindowSurface(window_);
        int w = 0, h = 0;
        // Mid-resize the renderer may not have the new surface yet.
        if (blend::drawable(s) && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && s->w == w && s->h == h)
            target_ = s;
    }
    sdlQueued_ = true;  // the bars and the backdrop, asked before this
    SDL_RenderSetClipRect(renderer_, &clip_);
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (!cmd.picture || fillPlain(*cmd.picture, cmd.transform, cmd.alpha)) continue;
            PictureEntry& e = ensurePicture(*cmd.picture);
            e.lastUsed = e.drawn = frame_;
            if (!e.tex.held()) continue;
            if (cmd.picture == e.pic || (cmd.picture->w == e.pic->w && cmd.picture->h == e.pic->h)) {
                drawCached(e.tex, cmd.transform, cmd.alpha);
            } else {
                // A glyph shared by boxes of one shape and another size.
                const double kx = e.tex.w > 0 && cmd.picture->w > 0 ? cmd.picture->w / e.tex.w : 1;
                const double ky = e.tex.h > 0 && cmd.picture->h > 0 ? cmd.picture->h / e.tex.h : 1;
                drawCached(e.tex, cmd.transform * engine::Affine::make(0, 0, kx, ky, 0), cmd.alpha);
            }
        } else if (TextEntry* e = ensureText(cmd)) {
            if (e->tex.held()) drawCached(e->tex, cmd.transform, cmd.alpha);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    target_ = nullptr;
    // After the frame: a target switch inside it would lose the clip.
    for (Cached* c : fadeRequests_) makeFaded(*c);
    fadeRequests_.clear();
    lastDrawn_ = list;  // reuses its capacity once grown
    lastValid_ = true;
    if (!unwanted_.empty()) releaseUnwanted();
    evictOverBudget();

    if (++frame_ % kSweepEvery == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastUsed > kTextIdleFrames && !it->second.asked) {
                release(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool SdlDrawer::isPlainFill(const engine::PictureSpec& pic, const engine::Affine& t) {
    if (pic.kind != engine::PictureKind::Shape || pic.shape != engine::ShapeKind::Rect) return false;
    if ((pic.stroke.a > 0 && pic.strokeWidth > 0) || pic.w <= 0 || pic.h <= 0) return false;
    return std::abs(t.b) <= 1e-9 && std::abs(t.c) <= 1e-9;  // not turned
}

bool SdlDrawer::fillPlain(const engine::PictureSpec& pic, const engine::Affine& t, double alpha) {
    if (!isPlainFill(pic, t)) return false;
    const int a8 = static_cast<int>(std::lround(std::clamp(alpha * pic.fill.a / 255.0, 0.0, 1.0) * 255));
    if (a8 == 0) return true;
    const double s = scale_;
    const double x0 = offsetX_ + s * t.tx, y0 = offsetY_ + s * t.ty;
    const double x1 = x0 + s * t.a * pic.w, y1 = y0 + s * t.d * pic.h;
    const SDL_FRect dst{static_cast<float>(std::min(x0, x1)), static_cast<float>(std::min(y0, y1)),
                        static_cast<float>(std::abs(x1 - x0)), static_cast<float>(std::abs(y1 - y0))};
    if (target_) {
        flushSdl();
        blend::fill(target_, wholePixels(dst), clip_, {pic.fill.r, pic.fill.g, pic.fill.b, 255}, a8);
        return true;
    }
    sdlQueued_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, a8 == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, pic.fill.r, pic.fill.g, pic.fill.b, static_cast<Uint8>(a8));
    SDL_RenderFillRectF(renderer_, &dst);
    return true;
}

void SdlDrawer::flushSdl() {
    if (!sdlQueued_) return;
    SDL_RenderFlush(renderer_);
    sdlQueued_ = false;
}

bool SdlDrawer::drawStraight(Cached& c, const SDL_FRect& dst, int alpha) {
    const SDL_Rect r = wholePixels(dst);
    if (r.w <= 0 || r.h <= 0) return true;
    if (r.x >= clip_.x + clip_.w || r.y >= clip_.y + clip_.h || r.x + r.w <= clip_.x || r.y + r.h <= clip_.y)
        return true;  // off the display (the other page)
    const SDL_Surface* src = c.pixels.get();
    if (r.w != src->w || r.h != src->h) {
        // Scaled (a pop, a zoom): stretched into scratch, then blended. One
        // grown far past the frame goes through SDL, which stretches only
        // what shows.
        if (static_cast<double>(r.w) * r.h > 2.0 * target_->w * target_->h) return false;
        if (!scratch_ || scratch_->w < r.w || scratch_->h < r.h) {
            const int w = std::max(r.w, scratch_ ? scratch_->w : 0), h = std::max(r.h, scratch_ ? scratch_->h : 0);
            scratch_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!scratch_) return false;
        }
        SDL_Rect part{0, 0, r.w, r.h};
        if (SDL_SoftStretchLinear(c.pixels.get(), nullptr, scratch_.get(), &part) != 0) return false;
        src = scratch_.get();
    }
    flushSdl();
    blend::over(src, r.w, r.h, target_, r.x, r.y, clip_, alpha, c.opaque);
    return true;
}

void SdlDrawer::drawCached(Cached& c, const engine::Affine& t, double alpha) {
    const int a8 = static_cast<int>(std::lround(std::clamp(alpha * c.alpha, 0.0, 1.0) * 255));
    if (a8 == 0) return;
    // Local box -> output pixels, split into rotation, scale and a mirror
    // (a skew, which the engine never makes, is dropped).
    const double s = scale_;
    const double a = s * t.a, b = s * t.b, cc = s * t.c, d = s * t.d;
    const double tx = offsetX_ + s * t.tx, ty = offsetY_ + s * t.ty;
    const double sx = std::hypot(a, b);
    if (sx < 1e-9) return;
    double sy = (a * d - b * cc) / sx;
    double angle = std::atan2(b, a) * 180.0 / std::numbers::pi;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (sy < 0) {
        sy = -sy;
        flip = SDL_FLIP_VERTICAL;
        if (std::abs(std::abs(angle) - 180) < 0.01) {  // a plain left-right mirror
            flip = SDL_FLIP_HORIZONTAL;
            angle = 0;
        }
    }
    if (sy < 1e-9) return;
    if (std::abs(angle) < 0.01) angle = 0;

    const double lcx = c.x + c.w / 2, lcy = c.y + c.h / 2;
    const double cx = a * lcx + cc * lcy + tx, cy = b * lcx + d * lcy + ty;
    SDL_FRect dst{static_cast<float>(cx - c.w * sx / 2), static_cast<float>(cy - c.h * sy / 2),
                  static_cast<float>(c.w * sx), static_cast<float>(c.h * sy)};
    if (angle == 0) {
        // Drawn at the size it was made for: land on whole pixels, stay sharp.
        int texW = 0, texH = 0;
        if (c.pixels) {
            texW = c.pixels->w;
            texH = c.pixels->h;
        } else {
            SDL_QueryTexture(c.texture, nullptr, nullptr, &texW, &texH);
        }
        if (std::abs(dst.w - texW) < 0.05f && std::abs(dst.h - texH) < 0.05f) {
            dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(texW), static_cast<float>(texH)};
        }
    }
    if (angle == 0 && flip == SDL_FLIP_NONE && target_ && c.pixels && drawStraight(c, dst, a8)) return;

    SDL_Texture* texture = textureOf(c);
    if (!texture) return;
    int mod = a8;
    if (a8 < 255 && bakeFades_) {
        if (c.faded && c.fadedAlpha == a8) {
            texture = c.faded;
            mod = 255;
        } else if (a8 != c.askedAlpha) {
            c.askedAlpha = a8;
            c.askedTimes = 1;
        } else if (++c.askedTimes == kSteadyAlphaDraws && fadeRequests_.size() < fadeRequests_.capacity()) {
            fadeRequests_.push_back(&c);
        }
    }
    sdlQueued_ = true;
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(mod));
    if (angle == 0 && flip == SDL_FLIP_NONE) {
        // An opaque picture needs no blending (a full-screen backdrop is
        // most of a frame's pixels).
        const bool plainCopy = c.opaque && mod == 255 && texture == c.texture;
        if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        if (plainCopy) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, flip);
    }
}

}  // namespace hc::platform::desktop
