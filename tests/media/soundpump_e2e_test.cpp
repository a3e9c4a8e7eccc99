// The sound-server client against the real SoundPump program (its audio
// going to a fake sink): the test stands in for the game's window, starts
// the server, waits for its window as the game does, and drives a MIDI
// player through the game's play sequence, reading the server's states.
#include "media/manager.h"
#include "media/soundpump_player.h"
#include "platform/ipc/window_registry.h"
#include "tests/media/media_fixture.h"
#include "tests/platform/audio/sound_fixtures.h"
#include "tests/support/built_programs.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace mediatest;
using namespace std::chrono_literals;
namespace ipc = platform::ipc;

class SoundPumpEndToEnd : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The server serves only while the game's window exists.
        m_game = ipc::RegisteredWindow::create("TindrellClass", "Tindrell - Bramble Hollow Saga",
                                               [](const ipc::Message&) { return 0; });
        ASSERT_TRUE(m_game);
        char* argv[] = {const_cast<char*>("SoundPump.bin"), nullptr};
        ASSERT_EQ(posix_spawn(&m_server, testsupport::builtProgram("SOUNDPUMP_BIN"), nullptr, nullptr, argv, environ), 0);
    }
    void TearDown() override {
        if (m_server > 0) {
            ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow, ipc::Message::close());
            int status = 0;
            bool ended = false;
            for (int i = 0; i < 2000 && !ended; ++i) {
                ended = ::waitpid(m_server, &status, WNOHANG) == m_server;
                if (!ended) std::this_thread::sleep_for(5ms);
            }
            if (!ended) {
                ::kill(m_server, SIGKILL);
                ::waitpid(m_server, &status, 0);
            }
            EXPECT_TRUE(ended) << "the server did not end on close";
        }
        MediaTest::TearDown();
    }
    pid_t m_server = -1;
    std::unique_ptr<ipc::RegisteredWindow> m_game;
};

TEST_F(SoundPumpEndToEnd, AMidiPlayerPlaysThroughTheServer) {
    ASSERT_TRUE(media::waitForSoundServer(20s));
    SoundPumpPlayer::setNextIdForTesting(0);
    Object* object = javax_microedition_media_Manager::createPlayer(streamOf(fixtures::midi(96)), nullptr);
    auto* player = interfaceOf<javax_microedition_media_Player>(object, media::kPlayerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getContentType()->toUtf8(), "audio/midi");
    EXPECT_TRUE(std::filesystem::exists(deviceRoot() + "/temp/sound1.mid"));

    // The server answers 600 (stopped) once its graph for the file is ready;
    // a busy machine may take a while over the sound font.
    jint ready = 0;
    for (int i = 0; i < 2000 && (ready = player->getState()) != 600; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(ready, 600);

    // The game's sequence for one play.
    player->setLoopCount(2);
    EXPECT_TRUE(m_log.contains("loopcount sent, 2"));
    auto* volume = interfaceOf<javax_microedition_media_control_VolumeControl>(
        player->getControl(String::fromLatin1("VolumeControl")), media::kVolumeControlId);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->setLevel(80), 0);
    EXPECT_EQ(player->setMediaTime(0), 0);  // the server rewinds
    player->start();
    EXPECT_EQ(player->getState(), 400);

    player->stop();
    EXPECT_EQ(player->getState(), 600);
    player->start();
    EXPECT_EQ(player->getState(), 400);
    static_cast<SoundPumpPlayer*>(object)->pause();
    EXPECT_EQ(player->getState(), 500);
    EXPECT_EQ(player->getDuration(), 0);  // the server keeps no duration
    EXPECT_FALSE(volume->isMuted());      // nor a volume

    player->close();
    EXPECT_EQ(player->getState(), 0);
    EXPECT_FALSE(std::filesystem::exists(deviceRoot() + "/temp/sound1.mid"));
    // The server has closed the sound: it refuses further commands for it.
    EXPECT_EQ(ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow,
                               ipc::Message::user(0, media::kMsgGetState), 20s)
                  .result,
              -1);
    EXPECT_FALSE(m_log.contains("ERROR"));
}

namespace {

// Servers the program's starter starts (the real program, or one held back
// by a shell that sleeps first), ended by the test.
std::vector<pid_t>& startedServers() {
    static std::vector<pid_t> pids;
    return pids;
}
bool spawnServer(const char* heldBackSeconds) {
    pid_t pid = -1;
    const std::string script = std::string("sleep ") + heldBackSeconds + "; exec \"$0\"";
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
                    const_cast<char*>(testsupport::builtProgram("SOUNDPUMP_BIN")), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) return false;
    startedServers().push_back(pid);
    return true;
}
bool startServer() { return spawnServer("0"); }
bool startHeldBackServer() { return spawnServer("1"); }

void endServers() {
    for (pid_t pid : startedServers()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    startedServers().clear();
}

// The client starts the server itself, as the program does.
class SoundPumpStart : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        m_game = ipc::RegisteredWindow::create("TindrellClass", "Tindrell - Bramble Hollow Saga",
                                               [](const ipc::Message&) { return 0; });
        ASSERT_TRUE(m_game);
        SoundPumpPlayer::setNextIdForTesting(0);
    }
    void TearDown() override {
        media::soundServerEnding();
        ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow, ipc::Message::close(), 5s);
        endServers();
        media::setSoundServerStarter(nullptr);
        MediaTest::TearDown();
    }
    javax_microedition_media_Player* midiPlayer(std::uint8_t ticks) {
        Object* object = javax_microedition_media_Manager::createPlayer(streamOf(fixtures::midi(ticks)), nullptr);
        return interfaceOf<javax_microedition_media_Player>(object, media::kPlayerId);
    }
    std::unique_ptr<ipc::RegisteredWindow> m_game;
};

}  // namespace

// The program starts the server and goes on; the first sound waits for the
// server's window (here held back a second), so its open reaches the server:
// the state is the opened sound's at once (without the wait the open would
// have gone nowhere and the server would refuse the sound).
TEST_F(SoundPumpStart, TheFirstSoundWaitsForAServerStillStarting) {
    media::setSoundServerStarter(&startHeldBackServer);
    ASSERT_TRUE(media::startSoundServer(60s));  // hang guard
    EXPECT_FALSE(ipc::findWindow(media::kSoundServerWindow, media::kSoundServerWindow));  // still starting
    auto* player = midiPlayer(48);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(ipc::findWindow(media::kSoundServerWindow, media::kSoundServerWindow));
    EXPECT_EQ(player->getState(), 600);
    player->start();
    EXPECT_EQ(player->getState(), 400);
    player->close();
}

// A server killed in play is started again by the next sound, which then
// plays: the sounds still open are opened on the new server (the killed one
// knew them), and both ends are logged. Within a few seconds of that start
// a second death starts none again.
TEST_F(SoundPumpStart, AKilledServerIsStartedAgainByTheNextSoundAndAnswers) {
    media::setSoundServerStarter(&startServer);
    ASSERT_TRUE(media::startSoundServer(60s));
    auto* music = midiPlayer(96);
    auto* effect = midiPlayer(24);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(music->getState(), 600);
    ASSERT_EQ(startedServers().size(), 1u);
    ::kill(startedServers().front(), SIGKILL);
    ::waitpid(startedServers().front(), nullptr, 0);
    startedServers().clear();

    music->setMediaTime(0);  // the next message finds no server: it is started again
    music->start();
    EXPECT_EQ(startedServers().size(), 1u);
    EXPECT_TRUE(m_log.contains("no sound server answers (player 0); starting it again"));
    EXPECT_TRUE(m_log.contains("the sound server is back; 2 sound(s) opened on it again"));
    EXPECT_EQ(music->getState(), 400);
    EXPECT_EQ(effect->getState(), 600);  // opened again, not played
    effect->start();
    EXPECT_EQ(effect->getState(), 400);

    ::kill(startedServers().front(), SIGKILL);
    ::waitpid(startedServers().front(), nullptr, 0);
    startedServers().clear();
    music->stop();
    EXPECT_TRUE(startedServers().empty()) << "started again within seconds of the last start";
    EXPECT_EQ(music->getState(), 0);  // no server: every message answers 0
}

// A server killed while its sounds play: the next message of any sound
// starts it again, and the sounds come back as the game left them, with no
// command of the game's: the looping music plays again (from its start,
// with its loop count and volume), a paused sound is paused, one never
// started stays as opened. Both the kill and the return are logged. (The
// exact messages of the return, loop count and volume among them, are
// SoundPumpClientTest's.)
TEST_F(SoundPumpStart, AKilledServersSoundsComeBackAsTheyWere) {
    media::setSoundServerStarter(&startServer);
    ASSERT_TRUE(media::startSoundServer(60s));
    auto* music = midiPlayer(96);
    auto* paused = midiPlayer(48);
    auto* effect = midiPlayer(24);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(paused, nullptr);
    ASSERT_NE(effect, nullptr);
    // The game's sequence for its music: a loop for ever, a volume, the start.
    music->setLoopCount(-1);
    auto* volume = interfaceOf<javax_microedition_media_control_VolumeControl>(
        music->getControl(String::fromLatin1("VolumeControl")), media::kVolumeControlId);
    ASSERT_NE(volume, nullptr);
    volume->setLevel(80);
    music->setMediaTime(0);
    music->start();
    ASSERT_EQ(music->getState(), 400);
    paused->start();
    static_cast<SoundPumpPlayer*>(paused)->pause();
    ASSERT_EQ(paused->getState(), 500);
    ASSERT_EQ(effect->getState(), 600);

    ASSERT_EQ(startedServers().size(), 1u);
    ::kill(startedServers().front(), SIGKILL);
    ::waitpid(startedServers().front(), nullptr, 0);
    startedServers().clear();

    // Another sound's question finds no server: it is started again.
    EXPECT_EQ(effect->getState(), 600);
    EXPECT_EQ(startedServers().size(), 1u);
    EXPECT_TRUE(m_log.contains("no sound server answers (player 2); starting it again"));
    EXPECT_TRUE(m_log.contains("the sound server is back; 3 sound(s) opened on it again, 1 playing again, 1 paused"));
    EXPECT_EQ(music->getState(), 400) << "the music does not play on the new server";
    EXPECT_EQ(paused->getState(), 500);
    // The game goes on driving them there.
    music->stop();
    EXPECT_EQ(music->getState(), 600);
    paused->start();
    EXPECT_EQ(paused->getState(), 400);
    EXPECT_FALSE(m_log.contains("ERROR"));
}
