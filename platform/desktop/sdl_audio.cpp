#include "platform/desktop/sdl_audio.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/input_file.h"

namespace hc::platform::desktop {

namespace {

// Mix_ChannelFinished takes a plain function; the mixer is one per process.
std::atomic<SdlAudio*> gAudio{nullptr};

const char* const kSoundNames[] = {"Bgm01", "SeClick", "ItemGet"};

int mixVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(const std::string& soundDir, bool openLater) {
    SdlAudio* expected = nullptr;
    if (!gAudio.compare_exchange_strong(expected, this)) {
        throw std::runtime_error("only one SdlAudio may exist at a time");
    }
    finished_.reserve(64);
    delivering_.reserve(64);

    for (const char* name : kSoundNames) {
        const std::string path = (std::filesystem::path(soundDir) / (std::string(name) + ".wav")).string();
        // Checked with or without a sound device, so a broken install shows at once.
        std::string error;
        const int fd = openInputFile(path, FileKind::Sound, error);
        if (fd < 0) {
            shutdown();
            throw std::runtime_error(error);
        }
        ::close(fd);
        paths_.push_back(path);
    }
    if (!openLater) open();
}

void SdlAudio::open() {
    if (opened_) return;
    opened_ = true;
    try {
        openDevice();
    } catch (...) {
        waiting_.clear();
        throw;
    }
    // Played before there was a device: started now, or ended unheard.
    for (const Waiting& w : waiting_)
        if (start(w.name, w.volume, w.id) < 0) endedUnplayed_.push_back(w.id);
    waiting_.clear();
}

void SdlAudio::openDevice() {
    const std::vector<std::string>& paths = paths_;

    // The category must be known before the device opens to count on iOS.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_Log("no audio (%s): playing silently", SDL_GetError());
            return;
        }
        ownsAudio_ = true;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("no audio device (%s): playing silently", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    Mix_MasterVolume(mixVolume(globalVolume_));

    for (std::size_t i = 0; i < paths.size(); ++i) {
        InputFile file = readInputFile(paths[i], FileKind::Sound);
        if (!file) {
            shutdown();
            throw std::runtime_error(file.error);
        }
        // Our own RWops: SDL_mixer leaks the one it opens when a file does not decode.
        SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        const std::string why = chunk ? "" : (rw ? Mix_GetError() : SDL_GetError());
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            shutdown();
            throw std::runtime_error("the sound file " + paths[i] + " does not load: " + why);
        }
        chunks_.emplace(kSoundNames[i], chunk);
    }
    Mix_ChannelFinished(&SdlAudio::channelFinished);
}

SdlAudio::~SdlAudio() { shutdown(); }

void SdlAudio::shutdown() {
    if (open_) {
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        chunks_.clear();
        Mix_CloseAudio();
        open_ = false;
    }
    if (ownsAudio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsAudio_ = false;
    }
    SdlAudio* self = this;
    gAudio.compare_exchange_strong(self, nullptr);
}

void SDLCALL SdlAudio::channelFinished(int channel) {
    // Audio thread: record only; the game hears of it in pollCompletions.
    SdlAudio* audio = gAudio.load();
    if (!audio) return;
    std::lock_guard<std::mutex> lock(audio->finishedLock_);
    audio->finished_.push_back(channel);
}

ChannelId SdlAudio::play(const std::string& name, double volume) {
    if (!opened_) {
        if (std::find(std::begin(kSoundNames), std::end(kSoundNames), name) == std::end(kSoundNames)) return -1;
        waiting_.push_back({name, volume, nextId_});
        return nextId_++;
    }
    const ChannelId id = start(name, volume, nextId_);
    if (id > 0) ++nextId_;
    return id;
}

ChannelId SdlAudio::start(const std::string& name, double volume, ChannelId id) {
    if (!open_) return -1;
    auto it = chunks_.find(name);
    if (it == chunks_.end()) return -1;
    // Choose the channel here, so its volume is set before the first sample.
    int channel = -1;
    const int channels = static_cast<int>(started_.size());
    for (int c = 0; c < channels; ++c) {
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    }
    if (channel < 0) {
        // Every channel busy: more channels, so that a music pass is never dropped.
        if (Mix_AllocateChannels(channels + 8) != channels + 8) return -1;
        started_.resize(static_cast<std::size_t>(channels + 8));
        channel = channels;
    }
    Mix_Volume(channel, mixVolume(volume));
    if (Mix_PlayChannel(channel, it->second, 0) < 0) return -1;
    started_[channel].push_back(id);
    return id;
}

void SdlAudio::setGlobalVolume(double volume) {
    globalVolume_ = std::clamp(volume, 0.0, 1.0);
    if (open_) Mix_MasterVolume(mixVolume(globalVolume_));
}

void SdlAudio::setAmbientMode() {
    // Only the next device opening reads the hint; setting it again is harmless.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
    ambient_ = true;
}

void SdlAudio::pollCompletions(double /*elapsedSeconds*/) {
    if (!endedUnplayed_.empty()) {
        const std::vector<ChannelId> ended = std::move(endedUnplayed_);
        endedUnplayed_.clear();
        for (ChannelId id : ended)
            if (handler_) handler_(id);
    }
    delivering_.clear();
    {
        std::lock_guard<std::mutex> lock(finishedLock_);
        delivering_.swap(finished_);
    }
    for (int channel : delivering_) {
        if (channel < 0 || channel >= static_cast<int>(started_.size()) || started_[channel].empty()) continue;
        const ChannelId id = started_[channel].front();
        started_[channel].erase(started_[channel].begin());
        if (handler_) handler_(id);
    }
}

}  // namespace hc::platform::desktop
