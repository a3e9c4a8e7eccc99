// Media graphs of the sound server: one GStreamer pipeline per sound file
// (file source, automatic decoding, conversion, the configured audio sink),
// with run, pause, stop (pause and rewind), seek, a state query that never
// waits, and the graph's events (end of stream, errors) handed to the owner.
// MIDI decodes through the FluidSynth synthesizer with the given sound font,
// AMR-NB through its decoder plugin, everything else GStreamer recognises
// through its own decoders.
//
// A silent graph (no audio output) plays to nobody: the file is decoded
// once at open to learn the sound's length, and the graph then keeps only a
// clock. It runs, pauses, seeks and rewinds as a playing one does, and its
// end of stream falls when the clock has run the rest of the sound's length;
// nothing wakes while it plays: the owner asks nextEventDue() when to look.
//
// Invariants: a graph is used by one thread at a time (its owner); the only
// call from other threads is the owner's event notifier, which must not call
// back into the graph. After the destructor returns no notifier runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::media {

// Starts GStreamer once for the process; false (with the reason) when it cannot.
bool initialize(std::string* error = nullptr);

// The audio output of this machine, as the automatic sink would choose it:
// the audio sinks are opened once each, highest rank first, until one opens.
struct AudioOutput {
    // The sink element that opened ("pulsesink"); empty when none did.
    std::string sink;
    // Why there is none, when a sink's open did not return within the bound.
    std::string problem;
};

// How long the search for an audio output may take at most.
inline constexpr std::chrono::milliseconds kAudioOutputBound{3000};

// Finds the audio output (see AudioOutput). An audio library can block for
// ever in a sink's open (a device or a lock held by a process that died), so
// the sinks are opened on a thread of their own, and a search still under
// way after `bound` is left to itself: the answer is then no output, with the
// sink that did not return named in `problem`. While such a search still
// hangs, later calls start no other and answer the same at once. What the
// libraries print about missing devices is kept off the console. Starts
// GStreamer.
AudioOutput findAudioOutput(std::chrono::milliseconds bound = kAudioOutputBound);
// Whether a search left behind by findAudioOutput() has still not returned.
bool audioOutputSearchHangs();

struct GraphOptions {
    // The audio sink: one element or a chain ("fakesink", "autoaudiosink",
    // "filesink location=out.raw"); converted audio flows into it.
    std::string sink = "autoaudiosink";
    // General MIDI sound font for MIDI files; empty: the synthesizer's default.
    std::string soundFont;
    // How long open() waits for the graph to become playable. A graph still
    // preparing after that (no error yet) is answered all the same: it gets
    // ready by itself, and commands given meanwhile take effect then.
    std::chrono::milliseconds openTimeout{4000};
    // No audio output: the graph is silent (see above); the sink is not used.
    bool silent = false;
    // The silent graphs' clock in nanoseconds (a test turns it by hand);
    // empty: the steady clock.
    std::function<std::int64_t()> clock;
};

// The steady clock in nanoseconds, the silent graphs' default.
std::int64_t steadyNanoseconds();

enum class GraphState { Stopped, Paused, Running, Changing };

enum class GraphEvent { EndOfStream, Error };

class MediaGraph {
public:
    // Builds the graph for the file and waits (at most openTimeout) until it
    // is ready to play (paused at the start). Null with a reason when the
    // file cannot be read or decoded.
    static std::unique_ptr<MediaGraph> open(const std::string& path, const GraphOptions& options,
                                            std::string* error);
    ~MediaGraph();
    MediaGraph(const MediaGraph&) = delete;
    MediaGraph& operator=(const MediaGraph&) = delete;

    bool run();
    bool pause();
    // Pauses and seeks (flushing) to the start, so that the graph can still seek.
    bool stop();
    // Flushing seek to a position in nanoseconds; the run state is kept.
    // When waitMs > 0, waits that long at most for a paused graph to settle.
    bool seek(std::int64_t positionNs, int waitMs = 0);
    // Length of the sound in nanoseconds, or -1 when unknown.
    std::int64_t durationNs() const;
    // The state without waiting; Changing while a state change is under way.
    GraphState state() const;

    // Called from any thread whenever an event waits to be taken. Set it
    // before running the graph; it must not call into the graph.
    void setEventNotify(std::function<void()> notify);
    // Takes the waiting events (oldest first); error texts go to `errors`.
    std::vector<GraphEvent> takeEvents(std::vector<std::string>* errors = nullptr);
    // A silent graph that runs: the clock reading (the options' clock, in
    // nanoseconds) at which its end of stream falls, for takeEvents() to
    // give then. Nothing for any other graph: its events wake the notifier.
    std::optional<std::int64_t> nextEventDue() const;
    bool isSilent() const;

    struct Impl;

private:
    explicit MediaGraph(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::media
