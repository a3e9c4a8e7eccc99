// The whole program with the real sound server beside it (audio to a fake
// sink), its MIDI music played through the server: the server stopped in
// play (SIGSTOP, as a hung or swapped-out server) costs the game one
// message's timeout, not one per message, and once the server is continued
// it answers the game's sounds again.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <thread>

#include "game/flow/sound.h"
#include "media/soundpump_player.h"
#include "platform/ipc/window_registry.h"
#include "tests/support/built_programs.h"
#include "tests/support/gamedriver.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace ipc = platform::ipc;
using Clock = std::chrono::steady_clock;

constexpr int32_t kQuestion = 24, kIntro = 33, kPlay = 14, kPauseMenu = 20;

std::vector<stepdriver::InputEvent> script(const std::string& name) {
    const char* root = std::getenv("BRAMBLE_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tests/game/e2e/golden/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<stepdriver::InputEvent> events;
    std::string error;
    EXPECT_TRUE(stepdriver::parseInputScript(text.str(), events, error)) << name << ": " << error;
    return events;
}

std::vector<stepdriver::InputEvent> events(const std::string& text) {
    std::vector<stepdriver::InputEvent> out;
    std::string error;
    EXPECT_TRUE(stepdriver::parseInputScript(text, out, error)) << error;
    return out;
}

// How many of the game's first sounds the server reports running (state 400).
int runningSounds() {
    int running = 0;
    for (std::uint32_t id = 0; id < 4; ++id) {
        const ipc::SendResult r = ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow,
                                                   ipc::Message::user(id, media::kMsgGetState), 5s);
        if (r.delivered() && r.result == 400) ++running;
    }
    return running;
}

// CPU seconds a process has used (user and system), from /proc.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class SoundServerHang : public testing::Test {
protected:
    void TearDown() override {
        if (m_server > 0) {
            ::kill(m_server, SIGCONT);
            ::kill(m_server, SIGKILL);
            int status = 0;
            ::waitpid(m_server, &status, 0);
        }
        game::setPlayerMaker(nullptr);
    }
    void startServer() {
        // The server serves only while the game's window exists.
        m_game = ipc::RegisteredWindow::create("TindrellClass", "Tindrell - Bramble Hollow Saga",
                                               [](const ipc::Message&) { return 0; });
        ASSERT_TRUE(m_game);
        char* argv[] = {const_cast<char*>("SoundPump.bin"), nullptr};
        ASSERT_EQ(posix_spawn(&m_server, testsupport::builtProgram("SOUNDPUMP_BIN"), nullptr, nullptr, argv, environ), 0);
        ASSERT_TRUE(media::waitForSoundServer(20s));
    }
    pid_t m_server = -1;
    std::unique_ptr<ipc::RegisteredWindow> m_game;
};

TEST_F(SoundServerHang, AStoppedServerCostsOneTimeoutAndSoundComesBackAfter) {
    gamedriver::Options o;
    o.folder = std::filesystem::current_path().string() + "/sound-hang";
    o.seed = 5;
    std::string error;
    gamedriver::GameDriver d;
    ASSERT_TRUE(d.boot(o, error)) << error;
    game::setPlayerMaker(nullptr);  // the program's own players: MIDI goes to the server
    startServer();

    // The sound question answered yes (up to its first row, then fire),
    // then the menus into a new game.
    ASSERT_TRUE(d.stepUntil(kQuestion, 2000));
    d.addInput(events("0 down up\n1 up up\n"), d.stepIndex());
    d.addInput(script("menus.input"), d.stepIndex() + 4);
    ASSERT_TRUE(d.stepUntil(kIntro, 2000));
    d.addInput(script("intro.input"), d.stepIndex());
    ASSERT_TRUE(d.stepUntil(kPlay, 400));
    for (int i = 0; i < 40; ++i) d.step();
    ASSERT_EQ(d.gameState(), kPlay);
    // The stage's music plays through the server (it may take a moment to open).
    int running = 0;
    for (int i = 0; i < 200 && (running = runningSounds()) == 0; ++i) {
        d.step();
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_GT(running, 0) << "no sound of the game runs in the server";
    // The server plays at the sound's pace, not as fast as it can decode.
    const double cpuBefore = cpuSeconds(m_server);
    const auto wallBefore = Clock::now();
    std::this_thread::sleep_for(3s);
    std::printf("server while playing: %.2f s of CPU in %.2f s\n", cpuSeconds(m_server) - cpuBefore,
                std::chrono::duration<double>(Clock::now() - wallBefore).count());

    // Stopped: then a pause, the pause menu's rows walked and play resumed,
    // each sending the server messages.
    ASSERT_EQ(::kill(m_server, SIGSTOP), 0);
    d.addInput(events("2 touch 4 664\n2 lift 4 664\n"
                      "30 down down\n31 up down\n40 down up\n41 up up\n50 down fire\n51 up fire\n"),
               d.stepIndex());
    std::vector<double> seconds;
    bool paused = false;
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        d.step();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        paused = paused || d.gameState() == kPauseMenu;
    }
    EXPECT_TRUE(paused) << "the pause menu was not reached";
    std::vector<double> sorted = seconds;
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("stopped server: longest step %.3f s, next longest %.3f s, 100 steps %.3f s\n", sorted[0], sorted[1],
                std::accumulate(seconds.begin(), seconds.end(), 0.0));
    // Hang guards (seconds): one message waits its timeout, no other step waits.
    const double timeout = std::chrono::duration<double>(media::kSoundServerTimeout).count();
    EXPECT_LT(sorted[0], timeout + 5.0);
    EXPECT_LT(sorted[1], 5.0) << "a second step waited for the stopped server";
    EXPECT_TRUE(SoundPumpPlayer::serverSilent());

    // Continued: the server answers the watch, and the game's next sounds
    // go to it again (a pause and a resume start the music anew).
    ASSERT_EQ(::kill(m_server, SIGCONT), 0);
    const auto deadline = Clock::now() + 30s;
    while (SoundPumpPlayer::serverSilent() && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(SoundPumpPlayer::serverSilent()) << "the server was not heard again";
    for (int i = 0; i < 40; ++i) d.step();
    d.addInput(events("2 touch 4 664\n2 lift 4 664\n30 down fire\n31 up fire\n"), d.stepIndex());
    for (int i = 0; i < 80; ++i) d.step();
    ASSERT_EQ(d.gameState(), kPlay);
    running = 0;
    for (int i = 0; i < 200 && (running = runningSounds()) == 0; ++i) {
        d.step();
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GT(running, 0) << "no sound runs in the server after it was continued";
    for (const std::string& v : d.violations()) ADD_FAILURE() << v;
}

}  // namespace
