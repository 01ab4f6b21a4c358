// SdlAudio on SDL's dummy audio driver (which mixes in real time) and with no
// device at all.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <thread>
#include <vector>

#include "platform/desktop/sdl_audio.h"

namespace hc::platform::desktop {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of a square wave at full amplitude `amp`.
void writeWav(const fs::path& path, double seconds, int amp) {
    const int rate = 22050;
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    for (std::uint32_t i = 0; i < n; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>((i / 25) % 2 ? amp : -amp)));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hc_audio_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writeWav(dir_ / "Bgm01.wav", 3.0, 8000);
        writeWav(dir_ / "SeClick.wav", 0.05, 8000);
        writeWav(dir_ / "ItemGet.wav", 0.2, 8000);
        ASSERT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "each test opens its own driver";
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        fs::remove_all(dir_);
    }
    // Polls until `done` or the deadline, as the game loop would.
    template <class Done>
    void pollUntil(SdlAudio& audio, Done done, int ms = 3000) {
        for (int waited = 0; !done() && waited < ms; waited += 10) {
            SDL_Delay(10);
            audio.pollCompletions(0.01);
        }
    }
    fs::path dir_;
};

TEST_F(AudioTest, OverlappingSoundsEndThroughPollOnTheGameThread) {
    SdlAudio audio(dir_.string());
    ASSERT_TRUE(audio.hasDevice());
    std::vector<ChannelId> ended;
    std::set<std::thread::id> threads;
    audio.setCompletionHandler([&](ChannelId id) {
        ended.push_back(id);
        threads.insert(std::this_thread::get_id());
    });

    const ChannelId click1 = audio.play("SeClick", 1);
    const ChannelId chime = audio.play("ItemGet", 0.5);
    const ChannelId click2 = audio.play("SeClick", 1);
    ASSERT_GT(click1, 0);
    ASSERT_GT(chime, 0);
    ASSERT_GT(click2, 0);
    EXPECT_EQ(std::set<ChannelId>({click1, chime, click2}).size(), 3u) << "each playing instance has its own id";
    EXPECT_EQ(audio.play("NoSuchSound", 1), -1);

    SDL_Delay(600);  // all have ended on the audio thread by now
    EXPECT_TRUE(ended.empty()) << "nothing is delivered outside pollCompletions";
    audio.pollCompletions(0.6);
    EXPECT_EQ(std::multiset<ChannelId>(ended.begin(), ended.end()), std::multiset<ChannelId>({click1, chime, click2}));
    EXPECT_EQ(threads, std::set<std::thread::id>({std::this_thread::get_id()}));
    audio.pollCompletions(0.1);
    EXPECT_EQ(ended.size(), 3u) << "each end delivered once";
}

TEST_F(AudioTest, MoreSoundsAtOnceThanChannelsStillAllPlayAndEnd) {
    SdlAudio audio(dir_.string());
    ASSERT_TRUE(audio.hasDevice());
    std::multiset<ChannelId> ended;
    audio.setCompletionHandler([&](ChannelId id) { ended.insert(id); });
    std::multiset<ChannelId> started;
    for (int i = 0; i < 40; ++i) {  // the music pass after a burst of chimes must still start
        const ChannelId id = audio.play(i == 39 ? "Bgm01" : "ItemGet", 0.2);
        ASSERT_GT(id, 0) << "sound " << i;
        started.insert(id);
    }
    pollUntil(audio, [&] { return ended.size() == started.size(); }, 5000);
    EXPECT_EQ(ended, started);
}

TEST_F(AudioTest, ChannelReusedBeforePollStillReportsEachInstance) {
    SdlAudio audio(dir_.string());
    ASSERT_TRUE(audio.hasDevice());
    std::vector<ChannelId> ended;
    audio.setCompletionHandler([&](ChannelId id) { ended.push_back(id); });
    // Two clicks one after the other take the same mixer channel; the game
    // has not polled in between.
    const ChannelId first = audio.play("SeClick", 1);
    while (Mix_Playing(-1) > 0) SDL_Delay(5);
    const ChannelId second = audio.play("SeClick", 1);
    while (Mix_Playing(-1) > 0) SDL_Delay(5);
    EXPECT_NE(first, second);
    audio.pollCompletions(0.2);
    EXPECT_EQ(ended, (std::vector<ChannelId>{first, second}));
}

// The loudest sample the mixer produced since the last reset.
std::atomic<int> gPeak{0};
void SDLCALL measurePeak(void*, Uint8* stream, int len) {
    const auto* s = reinterpret_cast<const std::int16_t*>(stream);
    int peak = gPeak.load();
    for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    gPeak = peak;
}

TEST_F(AudioTest, GlobalAndChannelVolumeReachWhatIsPlaying) {
    SdlAudio audio(dir_.string());
    ASSERT_TRUE(audio.hasDevice());
    Mix_SetPostMix(measurePeak, nullptr);
    // The loudest sample of a 100 ms window, taken again until two windows in
    // a row agree: buffers mixed at the old volume may still be playing out,
    // for longer on a busy machine.
    auto settledPeak = [] {
        int last = -1;
        for (int i = 0; i < 30; ++i) {
            gPeak = 0;
            SDL_Delay(100);
            const int peak = gPeak.load();
            if (last >= 0 && std::abs(peak - last) <= std::max(1, last / 50)) return peak;
            last = peak;
        }
        return last;
    };
    ASSERT_GT(audio.play("Bgm01", 1), 0);
    const int full = settledPeak();
    ASSERT_GT(full, 4000);

    audio.setGlobalVolume(0.5);
    EXPECT_DOUBLE_EQ(audio.globalVolume(), 0.5);
    EXPECT_NEAR(settledPeak(), full / 2.0, full * 0.05) << "music already playing follows the global volume";

    // Channel and global volume multiply. One instance at a time: two copies of
    // the tone at a phase that depends on timing would not add up predictably.
    Mix_HaltChannel(-1);
    ASSERT_GT(audio.play("Bgm01", 0.5), 0);
    EXPECT_NEAR(settledPeak(), full * 0.25, full * 0.05);

    audio.setGlobalVolume(0);
    EXPECT_EQ(settledPeak(), 0);
    Mix_SetPostMix(nullptr, nullptr);
}

TEST_F(AudioTest, AmbientModeSetsTheHintBeforeAndAfterOpening) {
    SDL_ResetHint(SDL_HINT_AUDIO_CATEGORY);
    SdlAudio audio(dir_.string());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_CATEGORY), "ambient");
    audio.setAmbientMode();
    audio.setAmbientMode();
    EXPECT_TRUE(audio.ambient());
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_AUDIO_CATEGORY), "ambient");
}

TEST_F(AudioTest, WithoutADevicePlaysSilently) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no_such_audio_driver", SDL_HINT_OVERRIDE);
    SdlAudio audio(dir_.string());
    EXPECT_FALSE(audio.hasDevice());
    int calls = 0;
    audio.setCompletionHandler([&](ChannelId) { ++calls; });
    EXPECT_EQ(audio.play("Bgm01", 0.08), -1);
    EXPECT_EQ(audio.play("SeClick", 1), -1);
    audio.setGlobalVolume(0.3);
    EXPECT_DOUBLE_EQ(audio.globalVolume(), 0.3);
    audio.setAmbientMode();
    audio.pollCompletions(1);
    EXPECT_EQ(calls, 0);
}

// The window opens the device after its first frame: what boot played
// before then starts as the device opens, or ends unheard without one.
TEST_F(AudioTest, PlayedBeforeTheDeviceOpensStartsWhenItDoes) {
    SdlAudio audio(dir_.string(), true);
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "nothing opened yet";
    std::vector<ChannelId> ended;
    audio.setCompletionHandler([&](ChannelId id) { ended.push_back(id); });
    const ChannelId click = audio.play("SeClick", 1);
    ASSERT_GT(click, 0);
    EXPECT_EQ(audio.play("NoSuchSound", 1), -1);
    SDL_Delay(150);  // longer than the click
    audio.pollCompletions(0.15);
    EXPECT_TRUE(ended.empty()) << "it has not played yet";

    audio.open();
    ASSERT_TRUE(audio.hasDevice());
    const ChannelId chime = audio.play("ItemGet", 1);
    EXPECT_GT(chime, click);
    pollUntil(audio, [&] { return ended.size() == 2; });
    EXPECT_EQ(ended, (std::vector<ChannelId>{click, chime}));
    audio.open();  // once
    EXPECT_TRUE(audio.hasDevice());
}

TEST_F(AudioTest, WithoutADeviceWhatWaitedEndsUnheard) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no_such_audio_driver", SDL_HINT_OVERRIDE);
    SdlAudio audio(dir_.string(), true);
    std::vector<ChannelId> ended;
    audio.setCompletionHandler([&](ChannelId id) { ended.push_back(id); });
    const ChannelId music = audio.play("Bgm01", 0.08);
    ASSERT_GT(music, 0);
    audio.open();
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_TRUE(ended.empty()) << "told only in pollCompletions";
    audio.pollCompletions(0.1);
    EXPECT_EQ(ended, (std::vector<ChannelId>{music})) << "so the music's loop ends";
    EXPECT_EQ(audio.play("Bgm01", 0.08), -1);
    audio.pollCompletions(0.1);
    EXPECT_EQ(ended.size(), 1u);
}

// The mixer is loaded when the game starts, not linked: without it the game
// plays on silently and the log says which library was missing.
TEST_F(AudioTest, WithoutTheMixerLibraryPlaysSilentlySayingWhy) {
    std::vector<std::string> said;
    SDL_LogOutputFunction before = nullptr;
    void* beforeData = nullptr;
    SDL_LogGetOutputFunction(&before, &beforeData);
    SDL_LogSetOutputFunction(
        [](void* to, int, SDL_LogPriority, const char* message) {
            static_cast<std::vector<std::string>*>(to)->push_back(message);
        },
        &said);
    {
        SdlAudio audio(dir_.string(), true, "libhc-no-such-mixer.so.0");
        std::vector<ChannelId> ended;
        audio.setCompletionHandler([&](ChannelId id) { ended.push_back(id); });
        const ChannelId music = audio.play("Bgm01", 0.08);
        ASSERT_GT(music, 0);
        EXPECT_FALSE(audio.loaded()) << "nothing is loaded before load()";
        audio.load();
        for (int waited = 0; !audio.loaded() && waited < 3000; ++waited) SDL_Delay(1);
        ASSERT_TRUE(audio.loaded()) << "a missing library is known once its load has failed";
        audio.open();
        EXPECT_FALSE(audio.hasDevice());
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "no device opened for a mixer that is not there";
        audio.pollCompletions(0.1);
        EXPECT_EQ(ended, (std::vector<ChannelId>{music}));
        EXPECT_EQ(audio.play("SeClick", 1), -1);
    }
    SDL_LogSetOutputFunction(before, beforeData);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("libhc-no-such-mixer.so.0"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("silently"), std::string::npos) << said[0];
    // The real one still loads afterwards.
    SdlAudio audio(dir_.string());
    EXPECT_TRUE(audio.hasDevice());
}

TEST_F(AudioTest, MissingSoundFileIsNamed) {
    fs::remove(dir_ / "ItemGet.wav");
    try {
        SdlAudio audio(dir_.string());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir_ / "ItemGet.wav").string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "nothing left open";
    // A later instance can still be made.
    writeWav(dir_ / "ItemGet.wav", 0.2, 8000);
    EXPECT_NO_THROW(SdlAudio{dir_.string()});
}

TEST_F(AudioTest, BrokenSoundFileIsNamedAndReleasesTheDevice) {
    std::ofstream(dir_ / "SeClick.wav") << "not a wav";
    try {
        SdlAudio audio(dir_.string());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("SeClick.wav"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    // Opened later, the same file is named when the device opens.
    SdlAudio later(dir_.string(), true);
    try {
        later.open();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("SeClick.wav"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

}  // namespace
}  // namespace hc::platform::desktop
