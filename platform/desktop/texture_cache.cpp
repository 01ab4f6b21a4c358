/*
 * Turns picture specs and text commands into SDL textures or kept pixels, and decides when each is
 * made, reused and let go. A picture's entry goes from Empty to Queued in prefetch(), then to
 * Ready or Failed when its raster comes back through arrived_ or is made on the spot; letting it
 * go puts it back to Empty. Workers are handed entry pointers, and a result that no longer fits
 * its entry's state or density is dropped here, not cancelled there. endFrame() must close each
 * frame: it advances frame_, against which the marks for release, eviction and the text sweep are
 * compared.
 */
#include "platform/desktop/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_set>

namespace hc::platform::desktop {

using engine::PictureSpec;

namespace {

// Texts unseen for this many frames give their texture back (fields that died).
constexpr std::uint64_t kTextIdleFrames = 300;
constexpr std::uint64_t kSweepEvery = 64;
// New texts in one frame before they are made on the workers while the
// screen waits (a new screen's labels and numbers); fewer are made at once.
constexpr std::size_t kTextBatch = 4;

// Divides ticks by ticks per second: 30,000 ticks at 10,000,000 a second give 0.003.
double secondsSince(Uint64 start) {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

bool drawnAsFill(const engine::PictureSpec& pic, const engine::Affine& t) {
    if (pic.kind != engine::PictureKind::Shape || pic.shape != engine::ShapeKind::Rect) return false;
    // An outline counts only if it has both alpha and width, so a rect with a stroke 2 wide but
    // fully transparent is still a plain fill. waitingFor() and prepare() both skip whatever
    // passes this test, so such a rect never gets an entry from them.
    if ((pic.stroke.a > 0 && pic.strokeWidth > 0) || pic.w <= 0 || pic.h <= 0) return false;
    return std::abs(t.b) <= 1e-9 && std::abs(t.c) <= 1e-9;  // not turned
}

TextureCache::TextureCache(SDL_Renderer* renderer, const GameFonts& fonts, double rasterScale, int workers)
    : renderer_(renderer), rasterScale_(rasterScale), raster_(fonts) {
    arrived_.reserve(64);
    // Without workers worker_ stays null, and each `if (worker_)` below picks the path on the
    // calling thread. The workers share raster_, which is declared before worker_ and so outlives
    // it.
    if (workers > 0) worker_ = std::make_unique<RasterWorker>(raster_, workers);
}

// The renderer must still exist at this point, since the textures belong to it.
TextureCache::~TextureCache() {
    worker_.reset();  // no thread touches an entry after this
    for (auto& [key, entry] : byLook_) release(entry.tex);
    for (auto& [key, entry] : texts_) release(entry.tex);
}

bool TextureCache::setRasterScale(double pixelsPerUnit) {
    if (pixelsPerUnit == rasterScale_ || pixelsPerUnit <= 0) return false;
    rasterScale_ = pixelsPerUnit;
    // What is on screen is made at once when next drawn; the rest is made
    // again in the background, the latest drawn first. Results on their way
    // at the old density are dropped when they arrive.
    std::vector<std::pair<std::uint64_t, const PictureSpec*>> again;
    for (auto& [key, entry] : byLook_) {
        // Such a raster comes out the same at any density, so it stays. densityFree is only known
        // after a first raster, which is why the state is tested as well.
        if (entry.densityFree && entry.state == State::Ready) continue;
        if (entry.state == State::Ready || entry.state == State::Queued) again.emplace_back(entry.lastUsed, entry.pic);
        release(entry.tex);
        // prefetch() below queues only Empty entries, so without this reset nothing would be made
        // again. Failed ones stay Failed and are not retried at the new density.
        if (entry.state != State::Failed) entry.state = State::Empty;
    }
    // No check is lost here: collect() takes the answers to checks out of arrived_ before it
    // returns.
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
    return true;
}

void TextureCache::checkLater(const std::vector<const PictureSpec*>& pictures) {
    // Each file and glyph once, however many pictures share it.
    std::unordered_map<std::string, CheckUnit*> files, glyphs;
    const std::size_t first = checks_.size();
    auto unit = [this](std::unordered_map<std::string, CheckUnit*>& index, const std::string& key,
                       const std::string& svg) -> CheckUnit& {
        CheckUnit*& u = index[key];
        if (!u) {
            // A deque keeps its elements in place when it grows at the end. The two maps here and
            // the requests to the workers hold pointers into it, which a vector would break.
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
    // Counted before the loop, because checked() takes one off for each unit and, without workers,
    // runs inside it. Two emoji pictures with the same glyph and the same overlay add 2 here: one
    // glyph unit and one file unit.
    checksLeft_ += checks_.size() - first;
    // Requests go out only once the grouping is done, so a unit's list of pictures no longer
    // changes when a worker is given it.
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
            // An empty error means the check passed, so a failure without a message needs some
            // text.
            if (error.empty()) error = "cannot be made";
        }
        checked(u, error);
    }
}

void TextureCache::checked(const CheckUnit& unit, const std::string& error) {
    --checksLeft_;
    if (error.empty()) return;
    std::string ids;
    bool news = false;  // not every picture of it failed (and was reported) already
    for (const PictureSpec* p : unit.pics) {
        PictureEntry& e = entryFor(*p);
        if (e.state == State::Ready) continue;  // made after all
        // A picture with a glyph and an overlay is in two units. If both fail, the second finds it
        // Failed already and, with nothing else new in that unit, adds no second report.
        news |= e.state != State::Failed;
        release(e.tex);
        e.state = State::Failed;  // what a worker is making of it is dropped
        ids += (ids.empty() ? "" : ", ") + std::to_string(p->id);
    }
    if (!news) return;
    checkFaults_.push_back((unit.pics.size() > 1 ? "pictures " : "picture ") + ids + " left out: " + error);
    SDL_Log("%s", checkFaults_.back().c_str());
}

// Looks by id first, which spares building the look's key on every call; a picture's look must
// therefore not change under the same id. The entry keeps a pointer to the first spec with its
// look and rasterises from it later, so that spec has to stay alive as long as the entry may be
// made again.
TextureCache::PictureEntry& TextureCache::entryFor(const PictureSpec& pic) {
    if (auto it = byId_.find(pic.id); it != byId_.end() && it->second->pic) return *it->second;
    PictureEntry& e = byLook_[pictureKey(pic)];
    if (!e.pic) e.pic = &pic;
    byId_[pic.id] = &e;
    return e;
}

void TextureCache::prefetch(const std::vector<const PictureSpec*>& pictures) {
    for (const PictureSpec* pic : pictures) {
        if (!pic) continue;
        PictureEntry& e = entryFor(*pic);
        e.unwanted = false;
        // Ready, Queued and Failed entries are left alone, so asking twice costs nothing and a
        // failed picture is not tried again.
        if (e.state != State::Empty) continue;
        e.state = State::Queued;
        if (worker_) worker_->request(&e, e.pic, rasterScale_);
        else queued_.push_back(&e);
    }
}

void TextureCache::collect() {
    if (!worker_) return;
    // take() adds to what is already waiting, and the older results were sorted through by earlier
    // calls, so only the new tail is searched for checks.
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

bool TextureCache::pump(double seconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    collect();
    bool first = true;
    auto timeLeft = [&] {
        // The first item passes whatever the time, so even pump(0) makes progress. Both loops
        // share the flag: once a result was uploaded, the second loop gets no free turn.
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
        // An entry may have been released, or made at once by ensurePicture(), since it was
        // queued. Released and prefetched again, it is in the list twice, and the second turn
        // finds it Ready and skips it.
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

void TextureCache::finishPrefetch() {
    if (worker_) worker_->waitIdle();
    // pump() returns true while something is left, so its one second is a slice and not a limit on
    // the whole wait.
    while (pump(1)) {
        if (worker_) worker_->waitIdle();
    }
}

// Uploads what arrived for `entry` (dropping stale results met on the way).
// Returns whether the entry is ready now.
bool TextureCache::uploadArrived(PictureEntry* entry) {
    for (std::size_t i = 0; i < arrived_.size(); ++i) {
        if (arrived_[i].tag != entry) continue;
        RasterWorker::Done d = std::move(arrived_[i]);
        arrived_.erase(arrived_.begin() + static_cast<std::ptrdiff_t>(i));
        ++rasterCount_;
        // Made for another density, or no longer wanted: the entry moved on.
        if (d.scale != rasterScale_ || entry->state != State::Queued) {
            // The erase moved the next result to this index, so the step back cancels the loop's
            // ++i. At 0 it wraps to the largest value and ++i brings it back to 0, which is well
            // defined for an unsigned type.
            --i;
            continue;
        }
        if (!d.error.empty()) failed(*entry, d.error);
        else finish(*entry, std::move(d.raster));
        return true;
    }
    // Failed counts as settled too, so callers neither wait for it nor make it again.
    return entry->state == State::Ready || entry->state == State::Failed;
}

void TextureCache::uploadArrivedText() {
    RasterWorker::Done d = std::move(arrived_.front());
    arrived_.erase(arrived_.begin());
    ++rasterCount_;
    // Entries asked of a worker are never swept, so the tag is still one.
    auto* e = static_cast<TextEntry*>(const_cast<void*>(d.tag));
    // A worker's text is used only if density, text, style and width all still match the entry.
    // The field may have changed several times since the request, and an older result must not
    // replace a newer one.
    if (d.scale != rasterScale_ || !e->asked || e->text != d.text || !(e->style == d.style) || e->boxW != d.boxW)
        return;  // made at once meanwhile, or changed again
    release(e->tex);
    e->tex = upload(d.raster);
    e->asked = false;
    e->made = true;
}

void TextureCache::finish(PictureEntry& e, Raster r) {
    // The old texture goes first, so textureBytes_ never counts both.
    release(e.tex);
    e.densityFree = r.densityFree;
    e.tex = upload(r);
    e.state = State::Ready;
    // Marks it as used now, since evictOverBudget() spares what was used in the current frame;
    // otherwise a prefetched picture could go in the frame that uploaded it.
    e.lastUsed = frame_;
}

void TextureCache::failed(PictureEntry& e, const std::string& why) {
    release(e.tex);
    e.state = State::Failed;
    SDL_Log("picture %d: %s", e.pic->id, why.c_str());
}

void TextureCache::release(const std::vector<const PictureSpec*>& drop, const std::vector<const PictureSpec*>& keep) {
    std::unordered_set<const PictureEntry*> kept;
    for (const PictureSpec* p : keep)
        if (p) kept.insert(&entryFor(*p));
    for (const PictureSpec* p : drop) {
        if (!p) continue;
        PictureEntry& e = entryFor(*p);
        if (kept.count(&e)) continue;
        // A drawn of 0 means never drawn, as frame_ starts at 1. Between frames frame_ is already
        // the next number: drawn in frame 9, asked in frame 10, 9 + 1 >= 10 holds and the release
        // waits for endFrame().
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

void TextureCache::releaseUnwanted() {
    std::size_t keep = 0;
    for (PictureEntry* e : unwanted_) {
        if (!e->unwanted) continue;  // wanted again
        // Runs before endFrame() advances frame_, so equality means the frame just finished still
        // drew it. Entries kept are moved to the front and the rest cut off by resize().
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

bool TextureCache::waitingFor(const engine::DrawList& list) {
    collect();
    for (std::size_t i = 0; i < arrived_.size();) {
        if (arrived_[i].pic) {
            ++i;
            continue;
        }
        // uploadArrivedText() takes the front, so the text is swapped there. After its erase,
        // index i holds the next result not yet looked at, which is why i does not move.
        std::swap(arrived_[i], arrived_.front());
        uploadArrivedText();
    }
    bool waiting = false;
    std::size_t newTexts = 0;
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (!cmd.picture) continue;
            if (drawnAsFill(*cmd.picture, cmd.transform)) continue;
            PictureEntry& e = entryFor(*cmd.picture);
            if (e.state == State::Queued && !uploadArrived(&e)) waiting = true;
        } else if (cmd.text && cmd.style) {
            auto it = texts_.find(cmd.text);
            if (it != texts_.end() && it->second.shows(cmd) && (it->second.made || it->second.asked)) {
                // A text already with a worker is waited for but not counted as new. With three
                // new texts nothing is sent and ensureText() makes them at once; with four, all go
                // to the workers.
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
            // The same field drawn twice in the list is asked for once: the second command finds
            // `asked` set.
            if (e.shows(cmd) && (e.made || e.asked)) continue;
            e.text = *cmd.text;
            e.style = *cmd.style;
            e.boxW = cmd.w;
            // The old texture stays in the entry until uploadArrivedText() replaces it, but with
            // made false it does not pass for the new text.
            e.made = false;
            e.asked = true;
            e.lastUsed = frame_;
            worker_->requestText(&e, e.text, e.style, e.boxW, rasterScale_);
        }
        waiting = true;
    }
    return waiting;
}

void TextureCache::prepare(const engine::DrawList& list) {
    for (const auto& cmd : list) {
        if (cmd.kind == engine::DrawKind::Picture) {
            if (cmd.picture && !drawnAsFill(*cmd.picture, cmd.transform)) ensurePicture(*cmd.picture);
        } else {
            ensureText(cmd);
        }
    }
}

TextureCache::PictureEntry& TextureCache::ensurePicture(const PictureSpec& pic) {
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

TextureCache::TextEntry* TextureCache::ensureText(const engine::DrawCmd& cmd) {
    if (!cmd.text || !cmd.style) return nullptr;
    // Keyed by the field's own string: a steady field is found without
    // hashing or copying its text.
    auto it = texts_.find(cmd.text);
    if (it == texts_.end()) it = texts_.emplace(cmd.text, TextEntry{}).first;
    TextEntry& e = it->second;
    e.lastUsed = frame_;
    // The pointer alone is not enough: the string behind it may have been rewritten, or another
    // may now live at the same address, so shows() compares the content, style and width.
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
    // Tells uploadArrivedText() to drop the result still on its way, since the text is made here
    // instead.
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

CachedTexture TextureCache::upload(Raster& r) {
    CachedTexture c;
    c.x = r.x;
    c.y = r.y;
    c.w = r.w;
    c.h = r.h;
    c.alpha = r.alpha;
    c.opaque = r.opaque;
    // Nothing to draw: held() is false for the result, and picture() and text() then return null.
    if (!r.surface) return c;
    // Only plain 32-bit ARGB pixels can be read directly by a software draw; an RLE surface holds
    // encoded pixels. Anything else becomes a texture even when pixels are to be kept.
    if (keepPixels_ && r.surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !(r.surface->flags & SDL_RLEACCEL)) {
        ++uploads_;
        // Worked out before the move below, which leaves r.surface empty. A surface of 200 by 100
        // counts as 80,000 bytes.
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

void TextureCache::release(CachedTexture& c) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    if (c.faded) SDL_DestroyTexture(c.faded);
    // Clamped so that the unsigned total cannot wrap below zero. Resetting `c` afterwards also
    // frees kept pixels and zeroes its bytes, so a second release changes nothing.
    textureBytes_ -= std::min(textureBytes_, c.bytes);
    c = {};
}

void TextureCache::evictOverBudget() {
    if (textureBytes_ <= budget_) return;
    evictable_.clear();
    for (auto& [key, entry] : byLook_) {
        // Texts count towards textureBytes_ but are not candidates, so the total can stay over the
        // budget. Failed entries hold nothing and are passed over, so they are not turned back to
        // Empty.
        if (entry.tex.held() && entry.lastUsed < frame_) evictable_.emplace_back(entry.lastUsed, &entry);
    }
    std::sort(evictable_.begin(), evictable_.end(), [](const auto& a, const auto& b) {
        // Ties are settled by id, so the order does not depend on how the hash map iterates.
        return a.first != b.first ? a.first < b.first : a.second->pic->id < b.second->pic->id;
    });
    for (const auto& [used, entry] : evictable_) {
        // Stops as soon as the total fits: with a budget of 32 MB, 36 MB held and idle pictures of
        // 3, 2 and 4 MB from the oldest on, the first two go (33, then 31) and the third stays.
        if (textureBytes_ <= budget_) break;
        release(entry->tex);
        entry->state = State::Empty;
        ++evictions_;
    }
}

CachedTexture* TextureCache::picture(const PictureSpec& pic, engine::Affine& transform) {
    PictureEntry& e = ensurePicture(pic);
    // lastUsed orders eviction, and finish() sets it too; drawn is set only here and tells the
    // release calls what is on screen.
    e.lastUsed = e.drawn = frame_;
    if (!e.tex.held()) return nullptr;
    if (&pic != e.pic && (pic.w != e.pic->w || pic.h != e.pic->h)) {
        // A glyph shared by boxes of one shape and another size.
        const double kx = e.tex.w > 0 && pic.w > 0 ? pic.w / e.tex.w : 1;
        const double ky = e.tex.h > 0 && pic.h > 0 ? pic.h / e.tex.h : 1;
        transform = transform * engine::Affine::make(0, 0, kx, ky, 0);
    }
    return &e.tex;
}

CachedTexture* TextureCache::text(const engine::DrawCmd& cmd) {
    TextEntry* e = ensureText(cmd);
    return e && e->tex.held() ? &e->tex : nullptr;
}

bool TextureCache::madeAsItReads(const engine::DrawCmd& cmd) const {
    // The same field may hold a new text: compare with what was made.
    auto it = texts_.find(cmd.text);
    // A null cmd.text is never a key, so the search fails before the string is read. The box width
    // is not compared, unlike in shows().
    return it != texts_.end() && it->second.made && it->second.text == *cmd.text &&
           (cmd.style && it->second.style == *cmd.style);
}

void TextureCache::endFrame() {
    // Goes before the eviction, so that bytes freed here may spare other pictures.
    if (!unwanted_.empty()) releaseUnwanted();
    evictOverBudget();

    if (++frame_ % kSweepEvery == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            // The sweep runs on multiples of 64, so a text last used in frame 10 goes at 320 (310
            // > 300), while one from frame 20 is at exactly 300 then and waits until 384.
            if (frame_ - it->second.lastUsed > kTextIdleFrames && !it->second.asked) {
                release(it->second.tex);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void TextureCache::grew(CachedTexture& c, std::size_t bytes) {
    // Both figures move together, because release() later subtracts c.bytes from the total.
    c.bytes += bytes;
    textureBytes_ += bytes;
}

void TextureCache::shrank(CachedTexture& c, std::size_t bytes) {
    c.bytes -= bytes;
    textureBytes_ -= std::min(textureBytes_, bytes);
}

// Also visits entries that hold nothing at the moment, so `f` must cope with an empty texture.
void TextureCache::eachTexture(const std::function<void(CachedTexture&)>& f) {
    for (auto& [key, entry] : byLook_) f(entry.tex);
    for (auto& [key, entry] : texts_) f(entry.tex);
}

}  // namespace hc::platform::desktop
