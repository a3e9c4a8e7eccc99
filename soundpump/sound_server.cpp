// The sound server's slots and message protocol (see sound_server.h).
#include "soundpump/sound_server.h"

#include "platform/fs/fs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

namespace soundpump {

using platform::ipc::Message;
using platform::ipc::MessageKind;
using platform::media::GraphState;
using platform::media::MediaGraph;

namespace {

// Declared apart from its body so the printf format attribute lets the compiler check each call's
// arguments against its format string.
void logLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    // A message longer than 1023 bytes is cut short; vsnprintf always ends the buffer with a
    // terminator, so fputs never reads past it.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    std::fputs(buf, stdout);
    std::fflush(stdout);
}

// Reads four bytes as a little-endian number: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// UTF-16 (little-endian units) to UTF-8; unpaired surrogates fail.
std::optional<std::string> toUtf8(const std::uint8_t* units, std::size_t count) {
    // Each unit is two bytes, low byte first; count is in units, not bytes, so the caller must
    // supply 2 * count readable bytes.
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t c = units[2 * i] | (units[2 * i + 1] << 8);
        // A high surrogate must be followed by a low one. D83D then DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate as the last unit has no partner, so the whole path fails.
            if (i + 1 >= count) return std::nullopt;
            std::uint32_t low = units[2 * i + 2] | (units[2 * i + 3] << 8);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            // Skips the low unit that was just joined into c.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A low surrogate with no high one before it fails the whole path.
            return std::nullopt;
        }
        // Standard UTF-8 by range. For example, U+00E9 takes the two-byte branch: 0xE9 >> 6 = 3
        // gives 0xC3, and 0xE9 & 0x3F gives 0xA9.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Builds the record that copyData reads. The command is in bytes 0 to 3 and the argument in bytes
// 4 to 7, both little-endian (an argument of -1 becomes FF FF FF FF). The path follows from byte 8
// as UTF-16LE.
std::vector<std::uint8_t> makeRecord(std::uint32_t command, std::int32_t argument, const std::u16string& path) {
    std::vector<std::uint8_t> r(kRecordSize, 0);
    for (int i = 0; i < 4; ++i) {
        r[i] = static_cast<std::uint8_t>(command >> (8 * i));
        r[4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(argument) >> (8 * i));
    }
    // At most kPathUnits - 1 units are copied, so the zero-filled last unit always ends the path.
    // A longer path is cut short without notice.
    for (std::size_t i = 0; i < path.size() && i < kPathUnits - 1; ++i) {
        r[8 + 2 * i] = static_cast<std::uint8_t>(path[i]);
        r[8 + 2 * i + 1] = static_cast<std::uint8_t>(path[i] >> 8);
    }
    return r;
}

namespace {
// Paths in the game's messages are device paths, mapped by the shared path
// layer (which refuses anything that would leave the device root).
std::optional<std::string> mapDevicePath(const std::string& devicePath) {
    // An empty optional means the path was refused; open logs that and fails.
    return platform::fs::hostPath(devicePath);
}
}  // namespace

// Picks the sink in this order: SOUNDPUMP_SINK if set, then the output that findAudioOutput
// opened, else a silent fakesink.
ServerOptions optionsFromEnvironment() {
    ServerOptions o;
    const char* sink = std::getenv("SOUNDPUMP_SINK");
    if (sink && *sink) {
        // A bare fake sink plays to nobody: the graphs are silent, each sound
        // keeping its length on a clock (nothing is decoded in real time).
        o.graph.sink = sink;
        // Only the exact name "fakesink" is silent; any other sink given here is expected to play.
        o.graph.silent = std::string_view(sink) == "fakesink";
    } else if (const platform::media::AudioOutput output = platform::media::findAudioOutput();
               !output.sink.empty()) {
        // The sink that opened, by name: the automatic sink would try the
        // others before it again at every sound.
        o.graph.sink = output.sink;
    } else {
        // Said once here, instead of the audio libraries' complaints at every sound.
        if (output.problem.empty())
            logLine("SoundPump: no audio output can be opened on this machine; sounds play silently\n");
        else
            logLine("SoundPump: ERROR - no audio output: %s; sounds play silently\n", output.problem.c_str());
        o.graph.sink = "fakesink";
        o.graph.silent = true;
    }
    const char* font = std::getenv("BRAMBLE_SOUNDFONT");
    // The sound font comes from BRAMBLE_SOUNDFONT, or else the fixed system path.
    o.graph.soundFont = font && *font ? font : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path log a warning instead of
    // throwing.
    if (!std::filesystem::is_regular_file(o.graph.soundFont, ec))
        logLine("SoundPump: sound font \"%s\" not found; MIDI sounds will be silent\n", o.graph.soundFont.c_str());
    o.mapPath = mapDevicePath;
    return o;
}

// A caller's options without mapPath get the device mapping, so open can always call mapPath.
SoundServer::SoundServer(ServerOptions options) : options_(std::move(options)) {
    if (!options_.mapPath) options_.mapPath = mapDevicePath;
}

SoundServer::~SoundServer() { closeAll(); }

// Open slots become Closed, not Empty, so later commands on them are refused as closed. Empty and
// already-closed slots are left alone, so a second call does nothing.
void SoundServer::closeAll() {
    for (Slot& s : slots_) {
        if (s.use == Use::Open) {
            release(s);
            s.use = Use::Closed;
        }
    }
}

void SoundServer::setWakeup(std::function<void()> wakeup) { wakeup_ = std::move(wakeup); }

// Returns the last stored state without asking the graph, unlike state(); an id out of range gives
// -1.
int SoundServer::storedState(int id) const { return id >= 0 && id < kSlots ? slots_[id].state : -1; }

bool SoundServer::looping(int id) const { return id >= 0 && id < kSlots && slots_[id].looping; }

// Ends the slot's loop and releases its graph (the pipeline is torn down
// before the graph's memory goes, so no streaming thread outlives it).
void SoundServer::release(Slot& s) {
    s.looping = false;
    s.seekPaused = false;
    s.loopsLeft = 0;
    s.graph.reset();
    s.state = kStateClosed;
}

// A Close message only sets closeRequested_, which the server loop checks after each message to
// end itself.
std::int64_t SoundServer::handle(const Message& m) {
    switch (m.kind) {
    case MessageKind::CopyData: return copyData(m);
    // A User message with a nonzero userCode is answered 0 and otherwise ignored.
    case MessageKind::User: return m.userCode == 0 ? user(m) : 0;
    case MessageKind::Close:
        closeRequested_ = true;
        return 0;
    case MessageKind::BringToFront: return 0;
    }
    return 0;
}

// The slot for a command other than open: -1 (logged) for an id out of range
// or a slot that is empty or closed.
SoundServer::Slot* SoundServer::openSlot(std::uint64_t id, const char* what) {
    // The id is unsigned, so a negative wParam is a huge number here and fails this one range
    // check.
    if (id >= static_cast<std::uint64_t>(kSlots)) {
        logLine("SoundPump: %s refused: player id %llu out of range\n", what, static_cast<unsigned long long>(id));
        return nullptr;
    }
    Slot& s = slots_[id];
    if (s.use != Use::Open) {
        logLine("SoundPump: %s refused: sound %llu is %s\n", what, static_cast<unsigned long long>(id),
                s.use == Use::Empty ? "not open" : "closed");
        return nullptr;
    }
    return &s;
}

std::int64_t SoundServer::copyData(const Message& m) {
    // A record shorter than kRecordSize is refused; a longer one is accepted and its extra bytes
    // are ignored.
    if (m.data.size() < kRecordSize) {
        logLine("SoundPump: command refused: record of %zu bytes, %zu expected\n", m.data.size(), kRecordSize);
        return -1;
    }
    const std::uint8_t* r = m.data.data();
    switch (readU32(r)) {
    case kCmdOpen: return open(m.wParam, r);
    // The loop count comes from dwData, while the position comes from the record's argument field.
    case kCmdSetLoopCount: return setLoopCount(m.wParam, m.dwData);
    case kCmdSetPosition: return setPosition(m.wParam, static_cast<std::int32_t>(readU32(r + 4)));
    // An unknown command word is answered 0.
    default: return 0;
    }
}

std::int64_t SoundServer::open(std::uint64_t id, const std::uint8_t* record) {
    if (id >= static_cast<std::uint64_t>(kSlots)) {
        logLine("SoundPump: open refused: player id %llu out of range\n", static_cast<unsigned long long>(id));
        return -1;
    }
    const std::uint8_t* units = record + 8;
    std::size_t length = kPathUnits;
    // Finds the first zero unit; the path's length is the count of units before it.
    for (std::size_t i = 0; i < kPathUnits; ++i) {
        if (units[2 * i] == 0 && units[2 * i + 1] == 0) {
            length = i;
            break;
        }
    }
    if (length == kPathUnits) {
        logLine("SoundPump: open refused: the path has no terminator\n");
        return -1;
    }
    std::optional<std::string> devicePath = toUtf8(units, length);
    if (!devicePath) {
        logLine("SoundPump: open refused: the path is not valid UTF-16\n");
        return -1;
    }

    // The slot is marked Open before the path is mapped. If mapping or opening fails, the slot
    // stays Open with no graph, so later commands are accepted and change only the stored state.
    Slot& s = slots_[id];
    if (s.use == Use::Open) release(s);  // the earlier graph is closed, not leaked
    s.use = Use::Open;
    s.state = kStateOpened;
    s.path = *devicePath;

    std::optional<std::string> hostPath = options_.mapPath(*devicePath);
    if (!hostPath) {
        logLine("SoundPump: cannot open \"%s\": the path leaves the device folder\n", devicePath->c_str());
        return -1;
    }
    std::string why;
    s.graph = MediaGraph::open(*hostPath, options_.graph, &why);
    if (!s.graph) {
        logLine("SoundPump: cannot open \"%s\": %s\n", devicePath->c_str(), why.c_str());
        return -1;
    }
    // Graph events call the server's wakeup, which ends the loop's wait early.
    if (wakeup_) s.graph->setEventNotify(wakeup_);
    return 0;
}

std::int64_t SoundServer::setLoopCount(std::uint64_t id, std::uint64_t count) {
    Slot* s = openSlot(id, "loop count");
    if (!s) return -1;
    // A count of 0 or 1 means play once. While a loop is running, a new count is ignored.
    if (s->looping || count <= 1) return 0;
    if (s->graph) s->graph->takeEvents();  // ends of stream from before the loop do not count
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // Counts above INT_MAX are capped. A count of 3 leaves 2, so serviceEvents rewinds twice after
    // the first end.
    s->loopsLeft = static_cast<int>((count > limit ? limit : count) - 1);
    s->looping = true;
    return 0;
}

std::int64_t SoundServer::setPosition(std::uint64_t id, std::int32_t argument) {
    Slot* s = openSlot(id, "set position");
    if (!s) return -1;
    if (!s->graph) return -1;
    // The position is in units of 100 ns: the argument's 32 bits, unsigned.
    const std::int64_t position = static_cast<std::int64_t>(static_cast<std::uint32_t>(argument)) * 100;
    s->graph->pause();
    s->seekPaused = true;  // the stored state stays as it was
    const bool ok = s->graph->seek(position, 1000);
    // Events raised by the pause and seek are dropped, so serviceEvents does not act on them.
    s->graph->takeEvents();
    if (!ok) {
        logLine("SoundPump: sound %llu: seek failed\n", static_cast<unsigned long long>(id));
        return -1;
    }
    return 0;
}

std::int64_t SoundServer::state(Slot& s) {
    if (!s.graph) return s.state;
    // Changing keeps the last stored state.
    switch (s.graph->state()) {
    case GraphState::Running: s.state = kStateRunning; break;
    case GraphState::Paused:
        // A stop is a pause plus a rewind, so a paused graph reads as stopped
        // unless a pause or a set-position left it so.
        if (s.seekPaused) return kStatePaused;
        // A stored Paused stays Paused; any other stored state under a paused graph reads as
        // Stopped.
        s.state = s.state == kStatePaused ? kStatePaused : kStateStopped;
        break;
    case GraphState::Stopped: s.state = kStateStopped; break;
    case GraphState::Changing: break;
    }
    return s.state;
}

std::int64_t SoundServer::user(const Message& m) {
    // The command travels in lParam and the slot id in wParam.
    const std::int64_t command = m.lParam;
    switch (command) {
    case kMsgPlay:
    case kMsgRun: {
        Slot* s = openSlot(m.wParam, "play");
        if (!s) return -1;
        // A failed run is logged, but the stored state still becomes Running.
        if (s->graph && !s->graph->run())
            logLine("SoundPump: sound %llu: cannot play\n", static_cast<unsigned long long>(m.wParam));
        s->state = kStateRunning;
        s->seekPaused = false;
        return 0;
    }
    case kMsgPause: {
        Slot* s = openSlot(m.wParam, "pause");
        if (!s) return -1;
        if (s->graph) s->graph->pause();
        s->state = kStatePaused;
        s->seekPaused = false;
        return 0;
    }
    case kMsgStop: {
        Slot* s = openSlot(m.wParam, "stop");
        if (!s) return -1;
        if (s->graph) {
            s->graph->stop();
            // An end-of-stream already queued is dropped, so serviceEvents does not rewind and
            // restart a looping slot after the stop.
            s->graph->takeEvents();
        }
        s->state = kStateStopped;
        s->seekPaused = false;
        return 0;
    }
    case kMsgClose: {
        Slot* s = openSlot(m.wParam, "close");
        if (!s) return -1;
        // The slot becomes Closed, so later commands are refused until an open reuses it.
        release(*s);
        s->use = Use::Closed;
        return 0;
    }
    case kMsgGetState: {
        Slot* s = openSlot(m.wParam, "state");
        if (!s) return -1;
        return state(*s);
    }
    default:
        // Position, duration and volume have no handler; other values are unknown.
        return 0;
    }
}

std::optional<std::chrono::nanoseconds> SoundServer::nextEventIn() const {
    std::optional<std::int64_t> due;
    for (const Slot& s : slots_) {
        if (!s.graph) continue;
        // Keeps the earliest due time across all slots that have a graph.
        if (std::optional<std::int64_t> d = s.graph->nextEventDue(); d && (!due || *d < *due)) due = d;
    }
    if (!due) return std::nullopt;
    // A test's clock in the options replaces the steady clock, so due times and now are read on
    // the same clock.
    const std::int64_t now = options_.graph.clock ? options_.graph.clock() : platform::media::steadyNanoseconds();
    // An overdue event gives zero, so the loop's wait ends at once.
    return std::chrono::nanoseconds(std::max<std::int64_t>(0, *due - now));
}

void SoundServer::serviceEvents() {
    for (std::size_t id = 0; id < slots_.size(); ++id) {
        Slot& s = slots_[id];
        if (!s.graph) continue;
        std::vector<std::string> errors;
        // Events are taken from every slot, looping or not, so none pile up. Only an end-of-stream
        // on a looping slot acts.
        for (platform::media::GraphEvent e : s.graph->takeEvents(&errors)) {
            if (e != platform::media::GraphEvent::EndOfStream || !s.looping) continue;
            if (!s.graph->seek(0)) {
                logLine("ERROR - Could not rewind the stream.\n");
                s.looping = false;
                continue;
            }
            s.graph->run();
            // When loopsLeft was 2, this ends looping after the second rewind, and the next end of
            // stream is left alone.
            if (--s.loopsLeft <= 0) s.looping = false;
        }
        for (const std::string& e : errors) {
            logLine("SoundPump: sound %zu (\"%s\"): %s\n", id, s.path.c_str(), e.c_str());
            // Any error reported by the graph ends that slot's looping.
            s.looping = false;
        }
    }
}

}  // namespace soundpump
