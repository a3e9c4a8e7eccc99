// Media graphs on GStreamer with a file sink: a WAVE file decodes to the
// expected bytes, runs to its end of stream, stops back at the start and
// plays again after a rewind; MIDI plays through the synthesizer with the
// sound font, AMR through its decoder; bad files fail to open with a reason;
// the search for the audio output ends even when a sink's open never does.
#include "platform/audio/media_graph.h"
#include "tests/platform/audio/sound_fixtures.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

using namespace platform::media;
using namespace std::chrono_literals;

namespace {

std::string soundFont() {
    const char* env = std::getenv("BRAMBLE_SOUNDFONT");
    return env && *env ? env : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
}

// A sink that appends to a file through an inherited descriptor: a file
// sink would truncate its file on every flushing seek.
GraphOptions toFile(const std::string& out) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    EXPECT_GE(fd, 0);
    GraphOptions o;
    o.sink = "audio/x-raw,format=S16LE,channels=1,rate=8000 ! fdsink fd=" + std::to_string(fd);
    o.soundFont = soundFont();
    return o;
}

// Runs the graph and waits for the end of stream (or an error, or 20 s).
GraphEvent runToEnd(MediaGraph& g) {
    std::mutex m;
    std::condition_variable cv;
    bool ready = false;
    g.setEventNotify([&] {
        std::lock_guard<std::mutex> lock(m);
        ready = true;
        cv.notify_all();
    });
    EXPECT_TRUE(g.run());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    GraphEvent result = GraphEvent::Error;
    for (bool got = false; !got;) {
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait_until(lock, deadline, [&] { return ready; });
            ready = false;
        }
        auto events = g.takeEvents();
        if (!events.empty()) {
            result = events.front();
            got = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "no end of stream";
            got = true;
        }
    }
    g.setEventNotify(nullptr);
    return result;
}

}  // namespace

TEST(MediaGraph, WaveRunsToItsEndStopsAndPlaysAgain) {
    fixtures::writeFile("tone.wav", fixtures::wav(8000, 4000));
    auto g = MediaGraph::open("tone.wav", toFile("tone.raw"), nullptr);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state(), GraphState::Paused);
    EXPECT_EQ(g->durationNs(), 500000000);
    EXPECT_EQ(runToEnd(*g), GraphEvent::EndOfStream);
    EXPECT_EQ(g->state(), GraphState::Running);  // a graph stays running at its end
    EXPECT_EQ(fixtures::fileSize("tone.raw"), 8000u);

    // Rewinding a running graph at its end plays the sound once more.
    ASSERT_TRUE(g->seek(0));
    for (int i = 0; i < 4000 && fixtures::fileSize("tone.raw") < 16000; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(fixtures::fileSize("tone.raw"), 16000u);

    ASSERT_TRUE(g->stop());
    for (int i = 0; i < 4000 && g->state() != GraphState::Paused; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(g->state(), GraphState::Paused);
    g->takeEvents();
    EXPECT_EQ(runToEnd(*g), GraphEvent::EndOfStream);
    EXPECT_EQ(fixtures::fileSize("tone.raw"), 24000u);
}

TEST(MediaGraph, MidiPlaysThroughTheSynthesizer) {
    ASSERT_TRUE(std::filesystem::exists(soundFont())) << soundFont();
    fixtures::writeFile("note.mid", fixtures::midi(48));
    auto g = MediaGraph::open("note.mid", toFile("note.raw"), nullptr);
    ASSERT_TRUE(g);
    EXPECT_EQ(runToEnd(*g), GraphEvent::EndOfStream);
    // A quarter-second note at 8000 frames per second, 2 bytes a frame.
    EXPECT_GE(fixtures::fileSize("note.raw"), 4000u);
}

TEST(MediaGraph, AGraphStillPreparingAfterTheWaitPlaysWhenReady) {
    fixtures::writeFile("slow.mid", fixtures::midi(24));
    GraphOptions hasty = toFile("slow.raw");
    hasty.openTimeout = 1ms;  // the synthesizer is still loading its sound font
    auto g = MediaGraph::open("slow.mid", hasty, nullptr);
    ASSERT_TRUE(g);
    EXPECT_EQ(runToEnd(*g), GraphEvent::EndOfStream);
    EXPECT_GE(fixtures::fileSize("slow.raw"), 2000u);
}

TEST(MediaGraph, AmrPlaysThroughItsDecoder) {
    if (!fixtures::makeAmr("tone.amr")) GTEST_SKIP() << "no AMR-NB encoder to make a fixture";
    auto g = MediaGraph::open("tone.amr", toFile("amr.raw"), nullptr);
    ASSERT_TRUE(g);
    EXPECT_EQ(runToEnd(*g), GraphEvent::EndOfStream);
    EXPECT_EQ(fixtures::fileSize("amr.raw"), 32000u);  // 2 s at 8000 frames per second
}

TEST(MediaGraph, BadFilesFailWithAReason) {
    fixtures::writeFile("words.txt", std::vector<std::uint8_t>(300, 'x'));
    fixtures::writeFile("empty.wav", {});
    auto badWave = fixtures::wav(8000, 100);
    badWave[20] = 0x55;  // an unknown format tag
    fixtures::writeFile("bad.wav", badWave);
    std::filesystem::create_directories("folder.wav");
    // Each fails on its own error, long before the open's wait would end.
    GraphOptions patient = toFile("bad.raw");
    patient.openTimeout = 60s;
    for (const char* path : {"missing.mid", "words.txt", "empty.wav", "bad.wav", "folder.wav", ""}) {
        SCOPED_TRACE(path);
        std::string why;
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(MediaGraph::open(path, patient, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 30s);
    }
    GraphOptions broken;
    broken.sink = "nosuchsinkelement";
    fixtures::writeFile("ok.wav", fixtures::wav(8000, 100));
    std::string why;
    EXPECT_FALSE(MediaGraph::open("ok.wav", broken, &why));
    EXPECT_FALSE(why.empty());
}

// A silent graph keeps each sound's length on its clock (a test's clock,
// turned by hand): no end of stream a millisecond before the length, the
// end by one game step (62 ms) after it; a pause is not counted, a rewind
// plays the whole length again, and nextEventDue() names the moment.
TEST(MediaGraph, ASilentGraphEndsAfterItsSoundsLength) {
    std::atomic<std::int64_t> clock{1'000'000'000};
    GraphOptions o;
    o.silent = true;
    o.soundFont = soundFont();
    o.clock = [&clock] { return clock.load(); };
    constexpr std::int64_t kMs = 1'000'000;
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        std::int64_t lengthMs;
    };
    const Case cases[] = {
        {"s100.wav", fixtures::wav(8000, 800), 100},
        {"s250.wav", fixtures::wav(8000, 2000), 250},
        {"s1000.wav", fixtures::wav(22050, 22050), 1000},
        {"s3700.wav", fixtures::wav(8000, 29600), 3700},
        {"s250.mid", fixtures::midi(48), 250},
        {"s500.mid", fixtures::midi(96), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fixtures::writeFile(c.file, c.bytes);
        std::string why;
        auto g = MediaGraph::open(c.file, o, &why);
        ASSERT_TRUE(g) << why;
        EXPECT_TRUE(g->isSilent());
        EXPECT_EQ(g->state(), GraphState::Paused);
        EXPECT_FALSE(g->nextEventDue());
        const std::int64_t length = c.lengthMs * kMs;
        EXPECT_GE(g->durationNs(), length);
        EXPECT_LT(g->durationNs(), length + 62 * kMs);

        const std::int64_t start = clock;
        ASSERT_TRUE(g->run());
        EXPECT_EQ(g->state(), GraphState::Running);
        ASSERT_TRUE(g->nextEventDue());
        EXPECT_EQ(*g->nextEventDue(), start + g->durationNs());
        clock = start + length - kMs;
        EXPECT_TRUE(g->takeEvents().empty());
        clock = start + length + 62 * kMs;
        EXPECT_EQ(g->takeEvents(), std::vector<GraphEvent>{GraphEvent::EndOfStream});
        EXPECT_TRUE(g->takeEvents().empty());  // once
        EXPECT_EQ(g->state(), GraphState::Running);  // still running at its end
        EXPECT_FALSE(g->nextEventDue());

        // Rewound and run again, paused halfway for ten seconds: the end
        // comes the whole length of playing later, the pause not counted.
        ASSERT_TRUE(g->stop());
        EXPECT_EQ(g->state(), GraphState::Paused);
        const std::int64_t again = clock;
        g->run();
        clock = again + length / 2;
        g->pause();
        clock += 10'000 * kMs;
        EXPECT_TRUE(g->takeEvents().empty());
        EXPECT_FALSE(g->nextEventDue());
        const std::int64_t resumed = clock;
        g->run();
        clock = resumed + (g->durationNs() - length / 2) - kMs;
        EXPECT_TRUE(g->takeEvents().empty());
        clock = resumed + (g->durationNs() - length / 2);
        EXPECT_EQ(g->takeEvents(), std::vector<GraphEvent>{GraphEvent::EndOfStream});

        // A rewind while it runs at its end plays the whole length again.
        ASSERT_TRUE(g->seek(0));
        EXPECT_EQ(*g->nextEventDue(), clock + g->durationNs());
    }
}

// A file that holds no sound fails to open silent as it does with a sink.
TEST(MediaGraph, ASilentGraphOfABadFileFailsWithAReason) {
    fixtures::writeFile("not-a-sound.wav", std::vector<std::uint8_t>(300, 'x'));
    GraphOptions o;
    o.silent = true;
    std::string why;
    EXPECT_FALSE(MediaGraph::open("not-a-sound.wav", o, &why));
    EXPECT_FALSE(why.empty());
}

// An audio sink whose open never returns (an audio library blocked on a lock
// that a killed process left held) makes the search for the audio output
// answer "none" after its bound, naming that sink; while it still hangs, a
// second search answers so at once instead of starting another. Once the
// sink lets go, searches run again.
TEST(AudioOutput, ASinkThatNeverOpensCountsAsNoOutputAfterTheBound) {
    ASSERT_TRUE(initialize());
    const char* plugin = std::getenv("HELD_SINK_PLUGIN");
    ASSERT_TRUE(plugin && *plugin);
    GError* err = nullptr;
    GstPlugin* held = gst_plugin_load_file(plugin, &err);
    ASSERT_TRUE(held) << (err ? err->message : "");
    void* module = ::dlopen(plugin, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(module);
    auto release = reinterpret_cast<void (*)()>(::dlsym(module, "held_audio_sink_release"));
    ASSERT_TRUE(release);

    const AudioOutput first = findAudioOutput(300ms);
    EXPECT_EQ(first.sink, "");
    EXPECT_NE(first.problem.find("\"heldaudiosink\" did not open within 300 ms"), std::string::npos) << first.problem;
    const AudioOutput second = findAudioOutput(60s);  // answers at once: nothing waits 60 s
    EXPECT_EQ(second.sink, "");
    EXPECT_NE(second.problem.find("\"heldaudiosink\" has not returned"), std::string::npos) << second.problem;
    EXPECT_TRUE(audioOutputSearchHangs());

    // Let go, the held open fails and the left search goes on to the
    // machine's own sinks; a search after it has ended runs anew.
    release();
    AudioOutput after = findAudioOutput();
    for (int i = 0; i < 2000 && after.problem.find("earlier search") != std::string::npos; ++i) {  // 20 s guard
        std::this_thread::sleep_for(10ms);
        after = findAudioOutput();
    }
    EXPECT_EQ(after.problem, "");
    EXPECT_NE(after.sink, "heldaudiosink");
    EXPECT_FALSE(audioOutputSearchHangs());
    ::dlclose(module);
    gst_object_unref(held);
}
