// The real program in two processes: a second start finds the first window,
// brings it forward, says so in one line and exits 0 without starting a
// sound server; a start on a device root without the game's data says once
// where it looked and how to make the data, and ends at once. The program is
// copied into a folder of its own with a "SoundPump.bin" that notes each
// start and then runs the real sound server; the device root holds the kit's
// demo data. Each start's output goes to a file of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ipc/window_registry.h"
#include "platform/process/process.h"
#include "tests/support/built_programs.h"
#include "tools/kit/demo.h"

namespace {

namespace fs = std::filesystem;
namespace ipc = platform::ipc;
using namespace std::chrono_literals;

constexpr const char* kClass = "TindrellClass";
constexpr const char* kTitle = "Tindrell - Bramble Hollow Saga";
constexpr const char* kServer = "RavitSoundPump";

class TwoProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::current_path() / "program";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(testsupport::builtProgram("BRAMBLE_GAME_PATH"), folder_ / "BrambleGame");
        starts_ = folder_ / "soundpump-starts.txt";
        std::ofstream script(folder_ / "SoundPump.bin");
        script << "#!/bin/sh\necho started >> \"" << starts_.string() << "\"\nexec \"" << testsupport::builtProgram("SOUNDPUMP_PATH")
               << "\" \"$@\"\n";
        script.close();
        fs::permissions(folder_ / "SoundPump.bin", fs::perms::owner_all, fs::perm_options::add);
        // The test's device root (BRAMBLE_DEVICE_ROOT is <work>/device) with the demo data.
        kit::buildDemoRoot(fs::current_path().string());
    }
    void TearDown() override {
        for (pid_t pid : started_) {
            if (!platform::waitForChild(pid, 0)) {
                ipc::sendMessage(kClass, kTitle, ipc::Message::close(), 30s);
                if (!platform::waitForChild(pid, 60000)) ::kill(pid, SIGKILL);
            }
        }
    }

    // Starts the program with its output into `output` (in the work folder).
    pid_t startGame(const std::string& output = "game.log") {
        const fs::path out = fs::current_path() / output;
        fs::remove(out);
        const pid_t pid = platform::startCommand(
            {"/bin/sh", "-c", "exec \"$0\" > \"$1\" 2>&1", (folder_ / "BrambleGame").string(), out.string()});
        if (pid > 0) started_.push_back(pid);
        return pid;
    }
    static std::vector<std::string> outputLines(const std::string& output) {
        std::ifstream in(fs::current_path() / output);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static int linesWith(const std::vector<std::string>& lines, const std::string& text) {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    int soundServerStarts() {
        std::ifstream in(starts_);
        int n = 0;
        std::string line;
        while (std::getline(in, line)) ++n;
        return n;
    }
    static bool waitForWindow(const char* cls, const char* title, bool present, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (static_cast<bool>(ipc::findWindow(cls, title)) != present) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    static int exitStatus(pid_t pid, int timeoutMs) {
        int status = 0;
        if (!platform::waitForChild(pid, timeoutMs, &status)) return -1000;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1 - WTERMSIG(status);
    }

    fs::path folder_;
    fs::path starts_;
    std::vector<pid_t> started_;
};

TEST_F(TwoProcesses, SecondStartLeavesTheFirstInFrontAndEnds) {
    const pid_t first = startGame();
    ASSERT_GT(first, 0);
    // Every limit here is a hang guard, far beyond a slow sanitizer build.
    ASSERT_TRUE(waitForWindow(kClass, kTitle, true, 120s));
    ASSERT_TRUE(waitForWindow(kServer, kServer, true, 120s));
    EXPECT_EQ(soundServerStarts(), 1);
    // HTTP's library (and its TLS, LDAP and SSH stack) is not loaded by a
    // game that has not gone online.
    {
        std::ifstream maps("/proc/" + std::to_string(first) + "/maps");
        std::stringstream text;
        text << maps.rdbuf();
        EXPECT_FALSE(text.str().empty());
        EXPECT_EQ(text.str().find("libcurl"), std::string::npos);
    }

    const pid_t second = startGame("second.log");
    ASSERT_GT(second, 0);
    EXPECT_EQ(exitStatus(second, 120000), 0);
    EXPECT_EQ(soundServerStarts(), 1);         // no second sound server
    const std::vector<std::string> said = outputLines("second.log");
    EXPECT_EQ(linesWith(said, "BrambleGame is already running: its window is brought to the front and this start ends"), 1);
    EXPECT_EQ(said.size(), 1u);
    // The first said where it keeps its files and which language it speaks.
    const std::vector<std::string> firstSaid = outputLines("game.log");
    EXPECT_EQ(linesWith(firstSaid, "BrambleGame: device root " + (fs::current_path() / "device").string() +
                                        ", window folder " + std::getenv("BRAMBLE_WINDOW_DIR") + ", language "),
              1);
    EXPECT_FALSE(platform::waitForChild(first, 0));  // the first runs on
    EXPECT_TRUE(ipc::findWindow(kClass, kTitle));

    // Closing the first ends it, and the sound server with it.
    EXPECT_TRUE(ipc::sendMessage(kClass, kTitle, ipc::Message::close(), 60s).delivered());
    EXPECT_EQ(exitStatus(first, 120000), 0);
    EXPECT_TRUE(waitForWindow(kClass, kTitle, false, 60s));
    EXPECT_TRUE(waitForWindow(kServer, kServer, false, 60s));
}

TEST_F(TwoProcesses, SecondStartBringsTheRunningWindowForward) {
    std::atomic<int> raised{0};
    std::atomic<int> other{0};
    auto running = ipc::RegisteredWindow::create(kClass, kTitle, [&](const ipc::Message& m) -> std::int64_t {
        if (m.kind == ipc::MessageKind::BringToFront) ++raised;
        else ++other;
        return 1;
    });
    ASSERT_TRUE(running);
    const pid_t pid = startGame();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exitStatus(pid, 20000), 0);
    EXPECT_EQ(raised.load(), 1);
    EXPECT_EQ(other.load(), 0);
    EXPECT_EQ(soundServerStarts(), 0);
    EXPECT_FALSE(ipc::findWindow(kServer, kServer));
}

// A device root without the game's data: one explanation naming the host
// folder searched and how to make the data, then an orderly end with a
// non-zero status: no window, no sound server, nothing of the game run.
TEST_F(TwoProcesses, DeviceRootWithoutTheDataSaysSoAndEnds) {
    const fs::path empty = fs::current_path() / "empty-device";
    fs::remove_all(empty);
    const std::string saved = std::getenv("BRAMBLE_DEVICE_ROOT");
    setenv("BRAMBLE_DEVICE_ROOT", empty.c_str(), 1);
    const pid_t pid = startGame("nodata.log");
    setenv("BRAMBLE_DEVICE_ROOT", saved.c_str(), 1);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exitStatus(pid, 120000), 1);
    EXPECT_EQ(soundServerStarts(), 0);
    EXPECT_FALSE(ipc::findWindow(kClass, kTitle));
    const std::vector<std::string> said = outputLines("nodata.log");
    EXPECT_EQ(linesWith(said, "BrambleGame: no game data: " + (empty / "Program Files/Tindrell/Bramble Hollow Saga/data.bar").string() +
                                  " is missing (device root " + empty.string() + ", from BRAMBLE_DEVICE_ROOT)"),
              1);
    EXPECT_EQ(linesWith(said, "make run"), 1);
    EXPECT_EQ(linesWith(said, "make-demo-data DIR"), 1);
    EXPECT_EQ(linesWith(said, "NullPointer"), 0);
    EXPECT_EQ(linesWith(said, "Application::init"), 0);
    EXPECT_LE(said.size(), 3u);
}

// No display to show the game on and no video driver chosen: one line says
// so and the program ends at once with a non-zero status, before any window
// or sound server; a driver chosen on purpose (the tests' offscreen) wins.
TEST_F(TwoProcesses, NoDisplaySaysSoInOneLineAndEnds) {
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    for (const char* n : names) unsetenv(n);
    const pid_t pid = startGame("nodisplay.log");
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(exitStatus(pid, 120000), 1);
    EXPECT_EQ(soundServerStarts(), 0);
    EXPECT_FALSE(ipc::findWindow(kClass, kTitle));
    const std::vector<std::string> said = outputLines("nodisplay.log");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(linesWith(said, "BrambleGame: no display to show the game on"), 1) << said[0];
    EXPECT_EQ(linesWith(said, "SDL_VIDEODRIVER=offscreen"), 1) << said[0];
}


// A display named but not answering (an X server still starting, a stale
// DISPLAY) and no video driver chosen: SDL would fall back to drawing where
// nobody sees; the program says so in one line naming the display and ends
// with a non-zero status, before any sound server, leaving no window.
TEST_F(TwoProcesses, ADisplayThatDoesNotAnswerSaysSoAndEnds) {
    int free = 200;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free)) || fs::exists("/tmp/.X" + std::to_string(free) + "-lock"))
        ++free;
    const std::string display = ":" + std::to_string(free);
    const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "BRAMBLE_HEADLESS"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    for (const char* n : names) unsetenv(n);
    setenv("DISPLAY", display.c_str(), 1);
    const pid_t pid = startGame("deaddisplay.log");
    unsetenv("DISPLAY");
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
    ASSERT_GT(pid, 0);
    const int status = exitStatus(pid, 120000);  // a hang guard: it ends at once
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1000) << "the program did not end";
    EXPECT_GT(status, 0) << "ended by a signal";
    EXPECT_EQ(soundServerStarts(), 0);
    EXPECT_FALSE(ipc::findWindow(kClass, kTitle));
    const std::vector<std::string> said = outputLines("deaddisplay.log");
    EXPECT_EQ(linesWith(said, "the display \"" + display + "\" cannot be reached"), 1);
    EXPECT_EQ(linesWith(said, "Application::startApp"), 0);
}

}  // namespace
