// No input file in the wrong state can hang the start or crash it: a FIFO, a
// folder or a device in a file's place is refused at once by name, a
// cosmetic file only costs itself, and a size limit only fails a save.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;  // the exit status, 124 when it hung, 128 + N when signal N ended it
    std::string out, err;
};

// The game binary under a time limit, so a start that waits shows as a failure.
GameRun runGame(const std::string& env, const std::vector<std::string>& args, const std::string& script = "",
            const std::string& limits = "") {
    TempDir io;
    std::ofstream(io.path() / "in.txt") << script;
    // The output goes through a pipe: a file-size limit is for the game's saves only.
    std::string cmd = env + " timeout -k 2 20 sh -c " + quote(limits + "exec " + quote(HC_BINARY) + " \"$@\"") +
                      " game";
    for (const auto& a : args) cmd += " " + quote(a);
    cmd += " < " + quote((io.path() / "in.txt").string()) + " 2> " + quote((io.path() / "err.txt").string()) +
           " | cat > " + quote((io.path() / "out.txt").string());
    cmd = "bash -o pipefail -c " + quote(cmd);
    const int status = std::system(cmd.c_str());
    GameRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(io.path() / "out.txt");
    r.err = readAll(io.path() / "err.txt");
    return r;
}

const char* kWindow = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HC_QUIT_AFTER_FRAMES=5";

// A copy of the shipped data with one entry put in another state.
struct Placed {
    TempDir dir;
    fs::path assets = dir.path() / "assets";
    fs::path data = dir.path() / "data";
    Placed() {
        fs::copy(HC_ASSET_DIR, assets, fs::copy_options::recursive);
        fs::create_directories(data);
    }
};

enum class As { Fifo, Folder, Garbage, RightFirstLineThenTooMuch };

struct Input {
    const char* name;
    const char* where;  // under the data copy ("assets/...") or the data folder ("data/...")
    As as;
    bool window;
    int status;
    const char* says;
};
void PrintTo(const Input& c, std::ostream* os) { *os << c.name; }

class StartUpInput : public ::testing::TestWithParam<Input> {};

TEST_P(StartUpInput, IsRefusedByNameOrCostsOnlyItselfNeverWaitedOn) {
    const Input& c = GetParam();
    Placed p;
    const fs::path at = p.dir.path() / c.where;
    fs::remove_all(at);
    switch (c.as) {
        case As::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); break;
        case As::Folder: fs::create_directory(at); break;
        case As::Garbage: std::ofstream(at, std::ios::binary) << "<svg \x01\xff garbage"; break;
        case As::RightFirstLineThenTooMuch:
            std::ofstream(at, std::ios::binary) << "640 960\n" << std::string(70000, 'x');
            break;
    }
    std::vector<std::string> args = {"--assets", p.assets.string(), "--data-dir", p.data.string()};
    if (std::string(c.where) == "assets/settings.json") args.insert(args.end(), {"--settings", at.string()});
    if (!c.window) args.insert(args.begin(), "--headless");
    const GameRun r = runGame(c.window ? kWindow : "", args, "tick 3\nstate\n");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.status != 0) {
        EXPECT_NE(r.err.find(at.string()), std::string::npos) << "names the file: " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUpInput,
    ::testing::Values(
        Input{"settings_fifo", "assets/settings.json", As::Fifo, false, 1, "not a regular file (a FIFO)"},
        Input{"item_table_fifo", "assets/items.json", As::Fifo, false, 1, "the item table"},
        Input{"item_table_folder", "assets/items.json", As::Folder, false, 1, "not a regular file (a folder)"},
        Input{"timeline_fifo", "assets/timelines/shell.json", As::Fifo, false, 1, "the timeline"},
        Input{"window_file_fifo", "data/window.txt", As::Fifo, true, 0, "the window file"},
        Input{"window_file_too_long", "data/window.txt", As::RightFirstLineThenTooMuch, true, 0,
              "larger than 65536 bytes"},
        Input{"icon_garbage", "assets/icon/hungry-critter.svg", As::Garbage, true, 0, "the window has no icon"},
        Input{"icon_fifo", "assets/icon/hungry-critter.svg", As::Fifo, true, 0, "not a regular file (a FIFO)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SizeLimit, FailsTheSaveLikeAFullDiskAndTheGamePlaysOn) {
    TempDir data;
    // A value long enough that the save passes a 2 KiB file-size limit.
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=0\nnote=" << std::string(3000, 'n') << "\n";
    const std::string clear = expandSteps(
        "tick 3\ntap r509/start_cl\ntap r509/n_1\ntap %st001_01_124/cl_1\ntap %st001_01_124/cl_2_2\n"
        "tap r509/item_mc0\ntap %st001_03_125/cl_1\nwait 6.5\nevents\nstate\n");
    const GameRun r = runGame("", {"--headless", "--seed", "1", "--data-dir", data.str()}, clear, "ulimit -f 2; ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"("ok":false,"error":"cannot write)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(R"("clear_stage":1)"), std::string::npos) << r.out;  // raised in memory all the same
    EXPECT_EQ(readAll(data.path() / "r509save.txt").substr(0, 14), "clear_stage=0\n");
}

}  // namespace
}  // namespace hc::test
