// Dashed outlines: the same pixels every time, whatever memory the process
// held before and however many threads draw at once.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/rasteriser.h"

namespace hc::platform::desktop {
namespace {

// The coloured pencils' sheet: a curved, closed, dashed outline.
const std::string kPencilMarks =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="106" height="116" viewBox="0 0 106 116">)"
    R"(<path d="M53,30 q-10,-8 -22,-2 q-14,8 -10,30 q4,24 20,30 q6,2 12,-1 q6,3 12,1 q16,-6 20,-30 )"
    R"(q4,-22 -10,-30 q-12,-6 -22,2 z" fill="none" stroke="#e95a4a" stroke-width="2" )"
    R"(stroke-dasharray="6 4" opacity="0.6"/>)"
    R"(<ellipse cx="53" cy="100" rx="40" ry="8" fill="none" stroke="#5a8fd9" stroke-width="2" stroke-dasharray="5 3"/>)"
    R"(<rect x="4" y="4" width="98" height="108" rx="12" fill="none" stroke="#f0c88e" stroke-width="1.5" )"
    R"(stroke-dasharray="4 3"/></svg>)";

std::vector<std::uint32_t> pixelsOf(const SurfacePtr& s) {
    std::vector<std::uint32_t> out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// Leaves freed blocks of the sizes a rasteriser's point lists grow to,
// filled with `fill`, for the next allocations to pick up.
void dirtyHeap(std::uint8_t fill) {
    std::vector<void*> blocks;
    for (std::size_t size = 1024; size <= (64u << 10); size *= 2) {
        for (int i = 0; i < 8; ++i) {
            void* p = std::malloc(size);
            std::memset(p, fill, size);
            blocks.push_back(p);
        }
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
}

std::vector<std::uint32_t> drawn(std::uint8_t fill) {
    dirtyHeap(fill);
    return pixelsOf(svgSurface(kPencilMarks, 212, 232));
}

TEST(SvgDashes, ComeOutAlikeWhateverMemoryHeldBefore) {
    const auto clean = drawn(0);
    ASSERT_FALSE(clean.empty());
    for (std::uint8_t fill : {0x43, 0x47, 0xc3, 0x3f}) {
        EXPECT_EQ(drawn(fill), clean) << "after memory filled with 0x" << std::hex << int(fill);
    }
}

TEST(SvgDashes, ComeOutAlikeOnSeveralThreadsAtOnce) {
    const auto one = drawn(0);
    ASSERT_FALSE(one.empty());
    constexpr int kThreads = 4, kTimes = 6;
    std::vector<std::vector<std::vector<std::uint32_t>>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kTimes; ++i) got[t].push_back(drawn(static_cast<std::uint8_t>(0x41 + t + i)));
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kTimes; ++i) EXPECT_EQ(got[t][i], one) << "thread " << t << ", picture " << i;
}

// Alpha along a dashed horizontal line, one pixel per unit.
std::vector<int> alphaAlong(const std::string& dashAttrs, const std::string& shape = "path") {
    const std::string body = shape == "path" ? R"(<path d="M0,5 H100" )" : R"(<line x1="0" y1="5" x2="100" y2="5" )";
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="10" viewBox="0 0 100 10">)" +
                            body + R"(stroke="#000000" stroke-width="4" )" + dashAttrs + "/></svg>";
    SurfacePtr s = svgSurface(svg, 100, 10);
    std::vector<int> a;
    if (!s) return a;
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + 5 * s->pitch);
    for (int x = 0; x < s->w; ++x) a.push_back(static_cast<int>(row[x] >> 24));
    return a;
}

TEST(SvgDashes, FollowTheDashPattern) {
    struct Case {
        const char* attrs;
        const char* shape;
        std::vector<int> on, off;  // pixel columns inked and left clear
    } cases[] = {
        {R"(stroke-dasharray="10 10")", "path", {2, 7, 22, 45, 82}, {12, 17, 35, 58, 95}},
        {R"(stroke-dasharray="10")", "path", {2, 22, 82}, {12, 35, 95}},  // an odd list repeats
        {R"(stroke-dasharray="10 10" stroke-dashoffset="5")", "path", {2, 17, 22}, {7, 12, 27}},
        {R"(stroke-dasharray="10,20")", "line", {2, 32, 62}, {12, 22, 42}},
        {R"(stroke-dasharray="0 0")", "path", {2, 12, 50, 95}, {}},   // no pattern: a solid line
        {R"(stroke-dasharray="5 -1")", "path", {2, 12, 50, 95}, {}},  // a negative length: solid
    };
    for (const Case& c : cases) {
        const auto a = alphaAlong(c.attrs, c.shape);
        ASSERT_EQ(a.size(), 100u) << c.attrs;
        for (int x : c.on) EXPECT_GT(a[x], 200) << c.attrs << " at " << x;
        for (int x : c.off) EXPECT_LT(a[x], 40) << c.attrs << " at " << x;
    }
}

}  // namespace
}  // namespace hc::platform::desktop
