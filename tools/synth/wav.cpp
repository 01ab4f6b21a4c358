// 16-bit PCM WAV, the plain 44-byte header SDL_mixer and every tool reads.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "tools/synth/synth.h"

namespace hc::synth {

namespace {

// Fills a buffer sized up front; growing it with insert() trips a false
// -Wstringop-overflow in g++ 12.
class Writer {
public:
    // The size must match what is written exactly, as the writes do no bounds check.
    explicit Writer(std::size_t size) : bytes_(size) {}
    // Low byte first, as WAV requires on any host: 44100 (0xAC44) written by u32 becomes 44 AC 00
    // 00.
    void u16(std::uint32_t v) {
        bytes_[at_++] = static_cast<std::uint8_t>(v & 0xff);
        bytes_[at_++] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    // The array size of 5 admits a four-letter literal with its terminating zero, which is not
    // written. This is why "fmt " needs its space.
    void tag(const char (&t)[5]) {
        for (int i = 0; i < 4; ++i) bytes_[at_++] = static_cast<std::uint8_t>(t[i]);
    }
    std::vector<std::uint8_t> done() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encode_wav(const Audio& audio) {
    const auto channels = static_cast<std::uint32_t>(audio.channels);
    const auto rate = static_cast<std::uint32_t>(audio.rate);
    const auto data_bytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
    Writer w(44 + data_bytes);
    w.tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes. One second of mono at 44100 Hz has 88200
    // data bytes, 88236 here and 88244 in the file.
    w.u32(36 + data_bytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1);  // PCM
    w.u16(channels);
    w.u32(rate);
    w.u32(rate * channels * 2);
    w.u16(channels * 2);
    w.u16(16);
    w.tag("data");
    w.u32(data_bytes);
    for (float s : audio.samples) {
        // Scaling by 32767 keeps both ends symmetric: -1 becomes -32767 and 0.5 becomes 16384. The
        // clamp keeps the result within 16 bits.
        auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        w.u16(static_cast<std::uint16_t>(v));
    }
    return w.done();
}

void write_wav(const std::filesystem::path& path, const Audio& audio) {
    const auto bytes = encode_wav(audio);
    auto temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A failed open or write also shows up here, and throwing before the rename leaves an
        // existing output file untouched. The enclosing block closes the stream before the file is
        // renamed.
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, path);
}

}  // namespace hc::synth
