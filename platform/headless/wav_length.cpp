#include "platform/headless/wav_length.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <sstream>

#include "platform/input_file.h"

namespace hc::platform {

namespace {
std::uint32_t le32(const char* p) {
    return std::uint32_t(std::uint8_t(p[0])) | std::uint32_t(std::uint8_t(p[1])) << 8 |
           std::uint32_t(std::uint8_t(p[2])) << 16 | std::uint32_t(std::uint8_t(p[3])) << 24;
}
}  // namespace

double wavSeconds(std::istream& in, double fallback) {
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") return fallback;
    std::uint32_t byteRate = 0;
    // Every pass reads a chunk header, so a stream of any length ends the loop.
    for (;;) {
        char hdr[8];
        if (!in.read(hdr, 8)) return fallback;
        const std::uint32_t size = le32(hdr + 4);
        const std::string id(hdr, 4);
        const std::streamoff pad = size & 1;
        if (id == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return fallback;
            byteRate = le32(fmt + 8);
            in.seekg(std::streamoff(size) - 16 + pad, std::ios::cur);
        } else if (id == "data") {
            return byteRate ? double(size) / byteRate : fallback;
        } else {
            in.seekg(std::streamoff(size) + pad, std::ios::cur);
        }
    }
}

double wavSeconds(const std::string& path, double fallback) {
    // The chunk headers lie at the start; the samples are never needed.
    std::string error;
    const int fd = openInputFile(path, FileKind::Sound, error);
    if (fd < 0) return fallback;
    std::string head(64 * 1024, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    std::istringstream in(std::move(head));
    return wavSeconds(in, fallback);
}

}  // namespace hc::platform
