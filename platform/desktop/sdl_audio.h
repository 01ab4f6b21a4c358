// Sound on the desktop: SDL2_mixer, every asset a chunk on its own channel so
// that one master volume reaches music and effects alike. The mixer and its
// codecs (some forty libraries) are loaded, not linked, on a thread of their
// own, so that the game's start does not wait for them.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <array>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hc::platform::desktop {

class SdlAudio : public Audio {
public:
    // Loads Bgm01.wav, SeClick.wav and ItemGet.wav from `soundDir`; a missing
    // or broken file throws std::runtime_error naming it. Without an audio
    // device the game plays silently (play() returns -1).
    // `openLater`: only a missing file is told here; the mixer is loaded by
    // load(), the device opened and the files read by open(), and sounds
    // played before then start then. Without the mixer `library` the game
    // plays silently, saying why.
    explicit SdlAudio(const std::string& soundDir, bool openLater = false,
                      const std::string& library = "libSDL2_mixer-2.0.so.0");
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Starts loading the mixer on a thread, once.
    void load();
    // The mixer is in (or known missing): open() will not wait.
    bool loaded() const;
    // Opens the device and loads the sounds, once, after waiting for the
    // mixer (loading it if load() was not called); throws naming a broken file.
    void open();

    ChannelId play(const std::string& name, double volume) override;
    void setGlobalVolume(double volume) override;
    double globalVolume() const override { return globalVolume_; }
    void setAmbientMode() override;
    void setCompletionHandler(std::function<void(ChannelId)> handler) override { handler_ = std::move(handler); }
    void pollCompletions(double elapsedSeconds) override;

    bool hasDevice() const { return open_; }
    bool ambient() const { return ambient_; }

    static constexpr int kChannels = 16;

    struct Mixer;  // SDL_mixer's functions, looked up once per process

private:
    static void SDLCALL channelFinished(int channel);
    void shutdown();
    void openDevice();
    // Plays `name` as instance `id`: `id`, or -1 when it could not start.
    ChannelId start(const std::string& name, double volume, ChannelId id);

    struct Waiting {
        std::string name;
        double volume = 0;
        ChannelId id = 0;
    };
    struct Loaded {
        const Mixer* mixer = nullptr;
        std::string error;  // why there is none
    };
    std::string library_;
    std::future<Loaded> loading_;  // from load() until open()
    bool loadStarted_ = false;
    const Mixer* mix_ = nullptr;
    std::vector<std::string> paths_;  // by kSoundNames
    bool opened_ = false;             // open() has run
    std::vector<Waiting> waiting_;    // played before open()
    std::vector<ChannelId> endedUnplayed_;  // waited for a device there was not

    bool ownsAudio_ = false;
    bool open_ = false;
    bool ambient_ = false;
    double globalVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::function<void(ChannelId)> handler_;
    ChannelId nextId_ = 1;
    // Ids started on each mixer channel, oldest first: the n-th end of a
    // channel belongs to its n-th start, however soon a channel is reused.
    std::vector<std::vector<ChannelId>> started_ = std::vector<std::vector<ChannelId>>(kChannels);  // by mixer channel

    std::mutex finishedLock_;             // shared with the audio thread
    std::vector<int> finished_;           // mixer channels that ended
    std::vector<int> delivering_;         // game-thread copy, reused
};

}  // namespace hc::platform::desktop
