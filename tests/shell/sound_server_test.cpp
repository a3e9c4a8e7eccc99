// The program in-process (the shell with the fake MIDlet) with the real
// sound server beside it, started by the shell from a program folder of
// the test's own, whose "SoundPump.bin" notes each start's process id and
// then becomes the real server. The server's socket file is removed under
// it (as a cleaner of temporary folders would): the next sound message finds
// no server, and the shell ends the server it started before it starts
// another, so that one server plays for the game, never two; the music that
// played goes on on the new one.
#include "shell_fixture.h"

#include "platform/ipc/window_registry.h"
#include "runtime/runtime.h"
#include "tests/support/built_programs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace shelltest;
using namespace std::chrono_literals;

std::vector<pid_t> startedServers(const fs::path& file) {
    std::ifstream in(file);
    std::vector<pid_t> pids;
    for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
    return pids;
}

// Whether a process runs (an ended one not reaped yet does not).
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return false;
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

template <typename Done>
bool waitUntil(std::chrono::milliseconds limit, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The music's player and the last state its key asked for (the keys run on
// the window thread, inside the program's Java calls).
javax_microedition_media_Player* g_music = nullptr;
std::atomic<jint> g_stateAsked{-1};
constexpr jint kPlayKey = 'P', kAskKey = 'Q';

void onKey(jint key) {
    if (key == kPlayKey && !g_music) {
        g_music = keptNotePlayer();
        if (!g_music) return;
        g_music->setLoopCount(-1);
        g_music->start();
    } else if (key == kAskKey && g_music) {
        g_stateAsked = g_music->getState();
    }
}

}  // namespace

TEST_F(ShellRun, ASoundServerOutOfReachIsEndedBeforeAnotherStarts) {
    const fs::path folder = fs::path(::testing::TempDir()) / ("unreachable-server-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path starts = folder / "starts";
    {
        std::ofstream script(folder / kSoundServerProgram);
        script << "#!/bin/sh\necho $$ >> \"" << starts.string() << "\"\nexec \""
               << testsupport::builtProgram("SOUNDPUMP_PATH") << "\" \"$@\"\n";
    }
    fs::permissions(folder / kSoundServerProgram, fs::perms::owner_all);
    const fs::path windows = std::getenv("BRAMBLE_WINDOW_DIR");
    ShellOptions options;
    options.programFolder = folder.string() + "/";
    options.soundServerWaitMs = 60000;  // hang guards
    options.soundServerFirstFrameWaitMs = 0;
    fakeSettings().gameThread = true;
    fakeSettings().paintColour = 0x336699;
    fakeSettings().onKeyPressed = &onKey;
    g_music = nullptr;
    g_stateAsked = -1;

    std::vector<pid_t> before, after;
    std::vector<std::string> removed;
    int runningAfter = 0;
    run([&](platform::Window& w) {
        // The first server, and its window.
        ASSERT_TRUE(waitUntil(60s, [&] {
            return startedServers(starts).size() == 1 &&
                   platform::ipc::findWindow(kSoundServerWindow, kSoundServerWindow);
        }));
        size_t from = calls().size();
        w.postMessage(platform::msg::KeyDown, kPlayKey, 0);
        ASSERT_GE(calls().waitFor("keyPressed " + std::to_string(kPlayKey), from), 0);
        settle(w);
        ASSERT_NE(g_music, nullptr);
        from = calls().size();
        w.postMessage(platform::msg::KeyDown, kAskKey, 0);
        settle(w);
        EXPECT_EQ(g_stateAsked.load(), 400) << "the music does not play on the first server";

        // Its socket file goes.
        before = startedServers(starts);
        const std::string mark = "-" + std::to_string(before.front()) + "-";
        for (const auto& entry : fs::directory_iterator(windows)) {
            const std::string name = entry.path().filename().string();
            if (name.find(mark) != std::string::npos && name.ends_with(".sock")) {
                fs::remove(entry.path());
                removed.push_back(name);
            }
        }
        ASSERT_EQ(removed.size(), 1u);
        ASSERT_TRUE(running(before.front()));

        // The next sound message finds no server.
        g_stateAsked = -1;
        w.postMessage(platform::msg::KeyDown, kAskKey, 0);
        settle(w);
        after = startedServers(starts);
        for (pid_t pid : after) runningAfter += running(pid);
        EXPECT_EQ(g_stateAsked.load(), 400) << "the music does not play on the new server";
    }, options);

    std::printf("sound servers started: %zu; running once the next started: %d\n", after.size(), runningAfter);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(runningAfter, 1);
    EXPECT_FALSE(running(after[0])) << "the unreachable server still runs";
    const std::string line = "BrambleGame: the sound server started earlier (process " + std::to_string(after[0]) +
                             ") still runs but cannot be reached; it is ended before a new one starts";
    const std::vector<std::string> said = logLines().lines();
    EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << line;
    // The run's end closes the new one.
    EXPECT_TRUE(waitUntil(60s, [&] { return !running(after[1]); })) << "the new server outlived the game";
    for (pid_t pid : after)
        if (running(pid)) ::kill(pid, SIGKILL);
    fs::remove_all(folder);
}
