#include "platform/desktop/sdl_audio.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <type_traits>

#include "platform/input_file.h"

namespace hc::platform::desktop {

struct SdlAudio::Mixer {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_MasterVolume) MasterVolume;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_ChannelFinished) ChannelFinished;
};

namespace {

// Looks the mixer's functions up, once per library name for the process; it
// stays loaded to the end, as its codecs' libraries expect.
SdlAudio::Mixer const* loadMixer(const std::string& library, std::string& error) {
    static std::mutex lock;
    static std::map<std::string, SdlAudio::Mixer> loaded;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = loaded.find(library); it != loaded.end()) return &it->second;
    // Bound now, on the loading thread: the audio thread never stops to bind.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "SDL_mixer could not be loaded: " + std::string(why ? why : library);
        return nullptr;
    }
    SdlAudio::Mixer m{};
    bool complete = true;
    auto find = [&](auto& fn, const char* name) {
        void* sym = dlsym(handle, name);
        if (!sym && complete) {
            complete = false;
            error = library + " has no " + name + ": SDL_mixer 2.6 or newer is needed";
        }
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
    };
    find(m.OpenAudio, "Mix_OpenAudio");
    find(m.CloseAudio, "Mix_CloseAudio");
    find(m.AllocateChannels, "Mix_AllocateChannels");
    find(m.MasterVolume, "Mix_MasterVolume");
    find(m.Volume, "Mix_Volume");
    find(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    find(m.FreeChunk, "Mix_FreeChunk");
    find(m.PlayChannel, "Mix_PlayChannel");
    find(m.Playing, "Mix_Playing");
    find(m.HaltChannel, "Mix_HaltChannel");
    find(m.ChannelFinished, "Mix_ChannelFinished");
    if (!complete) return nullptr;
    return &loaded.emplace(library, m).first->second;
}

// Mix_ChannelFinished takes a plain function; the mixer is one per process.
std::atomic<SdlAudio*> gAudio{nullptr};

const char* const kSoundNames[] = {"Bgm01", "SeClick", "ItemGet"};

int mixVolume(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::SdlAudio(const std::string& soundDir, bool openLater, const std::string& library) : library_(library) {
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

void SdlAudio::load() {
    if (loadStarted_) return;
    loadStarted_ = true;
    loading_ = std::async(std::launch::async, [library = library_] {
        Loaded l;
        l.mixer = loadMixer(library, l.error);
        return l;
    });
}

bool SdlAudio::loaded() const {
    return opened_ || (loading_.valid() && loading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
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
    load();
    Loaded loaded = loading_.get();
    if (!loaded.mixer) {
        SDL_Log("no sound (%s): playing silently", loaded.error.c_str());
        return;
    }
    const Mixer& mix = *loaded.mixer;
    mix_ = &mix;

    // The category must be known before the device opens to count on iOS.
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_Log("no audio (%s): playing silently", SDL_GetError());
            return;
        }
        ownsAudio_ = true;
    }
    if (mix.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("no audio device (%s): playing silently", Mix_GetError());
        return;
    }
    open_ = true;
    mix.AllocateChannels(kChannels);
    mix.MasterVolume(mixVolume(globalVolume_));

    for (std::size_t i = 0; i < paths.size(); ++i) {
        InputFile file = readInputFile(paths[i], FileKind::Sound);
        if (!file) {
            shutdown();
            throw std::runtime_error(file.error);
        }
        // Our own RWops: SDL_mixer leaks the one it opens when a file does not decode.
        SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
        Mix_Chunk* chunk = rw ? mix.LoadWAV_RW(rw, 0) : nullptr;
        const std::string why = chunk ? "" : (rw ? Mix_GetError() : SDL_GetError());
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            shutdown();
            throw std::runtime_error("the sound file " + paths[i] + " does not load: " + why);
        }
        chunks_.emplace(kSoundNames[i], chunk);
    }
    mix.ChannelFinished(&SdlAudio::channelFinished);
}

SdlAudio::~SdlAudio() { shutdown(); }

void SdlAudio::shutdown() {
    if (open_) {
        mix_->ChannelFinished(nullptr);
        mix_->HaltChannel(-1);
        for (auto& [name, chunk] : chunks_) mix_->FreeChunk(chunk);
        chunks_.clear();
        mix_->CloseAudio();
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
        if (!mix_->Playing(c)) {
            channel = c;
            break;
        }
    }
    if (channel < 0) {
        // Every channel busy: more channels, so that a music pass is never dropped.
        if (mix_->AllocateChannels(channels + 8) != channels + 8) return -1;
        started_.resize(static_cast<std::size_t>(channels + 8));
        channel = channels;
    }
    mix_->Volume(channel, mixVolume(volume));
    if (mix_->PlayChannel(channel, it->second, 0) < 0) return -1;
    started_[channel].push_back(id);
    return id;
}

void SdlAudio::setGlobalVolume(double volume) {
    globalVolume_ = std::clamp(volume, 0.0, 1.0);
    if (open_) mix_->MasterVolume(mixVolume(globalVolume_));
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
