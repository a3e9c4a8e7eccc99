// SoundPumpPlayer, the sound server's client (see soundpump_player.h).
#include "media/soundpump_player.h"

#include "media/player_lock.h"
#include "platform/fs/fs.h"
#include "platform/ipc/window_registry.h"
#include "runtime/jint.h"
#include "runtime/log.h"
#include "runtime/string.h"
#include "runtime/threads.h"

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace ipc = platform::ipc;
namespace pfs = platform::fs;
using media::PlayerLock;

namespace {

std::atomic<std::uint32_t> g_nextPlayerId{0};

// A finalizer runs inside a collection, where the world stands still: its
// last message waits less.
constexpr std::chrono::milliseconds kFinalizeTimeout{1000};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A server that is alive but does not answer (stopped, hung in its media
// library) would cost every message its full timeout. After one unanswered
// message the server counts as silent: messages answer 0 at once, as for a
// server that is gone, while a watcher thread asks it (a message it answers
// without acting, each wait short) until it answers again or its window is
// gone.
class ServerWatch {
public:
    bool silent() const { return m_silent.load(std::memory_order_acquire); }

    // After a message that was not answered in time.
    void unanswered(std::uint32_t id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_silent.exchange(true)) return;
        logPrintf("SoundPumpPlayer: the sound server did not answer (player %u); sounds stay silent until it "
                  "answers again",
                  id);
        if (m_thread.joinable()) m_thread.join();  // a watch that has ended
        m_thread = std::thread([this] { watch(); });
    }

    ~ServerWatch() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void watch() {
        // A user message other than the first: the server answers it with 0
        // and does nothing else.
        const ipc::Message probe = ipc::Message::user(0, 0, 1);
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            lock.unlock();
            const ipc::SendResult r =
                ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow, probe, kProbeTimeout);
            lock.lock();
            if (m_stopping) return;
            if (r.status == ipc::SendStatus::Delivered || r.status == ipc::SendStatus::NoWindow) {
                m_silent.store(false, std::memory_order_release);
                logPrintf("SoundPumpPlayer: %s", r.delivered() ? "the sound server answers again"
                                                               : "the sound server has gone");
                return;
            }
            m_wake.wait_for(lock, kProbePause, [this] { return m_stopping; });
        }
    }

    static constexpr std::chrono::milliseconds kProbeTimeout{1000};
    static constexpr std::chrono::milliseconds kProbePause{200};
    std::atomic<bool> m_silent{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

ServerWatch g_watch;

// What the game told the server about one open sound, kept so that a
// server started again after a death is told it again: the file, the loop
// count, the volume, and whether the sound runs, is paused, stopped or
// placed by a set position, with its place (the set position's argument,
// in the server's units of 100 ns, plus the time it has run since).
struct SoundRecord {
    enum class Run { Opened, Started, Paused, Stopped, Placed };
    std::u16string path;
    std::uint32_t loopCount = 0;          // the last loop count sent (0: none)
    std::optional<std::uint32_t> volume;  // the last volume word sent
    Run run = Run::Opened;
    std::uint64_t place = 0;  // where it stood when it last started, paused or was placed
    std::chrono::steady_clock::time_point since;  // while Started: when it started from `place`

    bool looping() const { return loopCount > 1; }
    // The place now, in the server's units: `place`, plus the time run since
    // `since` while started.
    std::uint64_t placeAt(std::chrono::steady_clock::time_point now) const {
        if (run != Run::Started || now <= since) return place;
        const auto ran = std::chrono::duration_cast<std::chrono::nanoseconds>(now - since).count();
        return place + static_cast<std::uint64_t>(ran / 100);
    }
};

// The server's start and its start again after it died. The program starts
// it and goes on; the first message waits for its window. A message that
// finds no window starts it again (at most once every kRestartEvery) and
// puts the sounds still open back on it as the game left them. Players
// register their sounds from the open on until their close, and note every
// command that changes what the server holds.
class ServerLink {
public:
    using Run = SoundRecord::Run;

    void setStarter(media::SoundServerStarter starter) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_starter = starter;
    }

    bool start(std::chrono::milliseconds wait) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_starter || !m_starter()) return false;
        m_wait = wait;
        m_readyBy = std::chrono::steady_clock::now() + wait;
        m_lastRestart.reset();  // a program's start: no start again has been made in it
        m_starting.store(true, std::memory_order_release);
        return true;
    }

    void ending() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_starter = nullptr;
        m_starting.store(false, std::memory_order_release);
    }

    // Before a message: a server just started is waited for, once. (No lock
    // is held over a wait: a thread blocked on it outside a blocking region
    // would hold up a collection, and the waiter with it.)
    void awaitStart() {
        if (!m_starting.load(std::memory_order_acquire)) return;
        std::chrono::steady_clock::time_point readyBy;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            readyBy = m_readyBy;
        }
        const auto left = readyBy - std::chrono::steady_clock::now();
        bool found = true;
        if (left > std::chrono::steady_clock::duration::zero()) {
            BlockingRegion blocking;
            found = static_cast<bool>(ipc::waitForWindow(media::kSoundServerWindow, media::kSoundServerWindow,
                                                         std::chrono::duration_cast<std::chrono::milliseconds>(left)));
        }
        if (m_starting.exchange(false) && !found)
            logPrintf("Warning - SoundPump window not found, application may not have sound\n");
    }

    void opened(std::uint32_t id, const std::u16string& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        SoundRecord record;
        record.path = path;
        m_open[id] = std::move(record);
    }
    void closed(std::uint32_t id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.erase(id);
    }

    // The commands that change what the server holds for a sound, noted
    // once sent (answered, or taken as answered without a server).
    void played(std::uint32_t id) {
        update(id, [](SoundRecord& r, auto now) {
            if (r.run == Run::Started) return;  // a play of a running sound changes nothing
            if (r.run == Run::Stopped || r.run == Run::Opened) r.place = 0;
            r.run = Run::Started;
            r.since = now;
        });
    }
    void paused(std::uint32_t id) {
        update(id, [](SoundRecord& r, auto now) {
            r.place = r.placeAt(now);
            r.run = Run::Paused;
        });
    }
    void stopped(std::uint32_t id) {
        update(id, [](SoundRecord& r, auto) {
            r.place = 0;
            r.run = Run::Stopped;
        });
    }
    void placed(std::uint32_t id, std::uint32_t place) {
        update(id, [place](SoundRecord& r, auto) {
            r.place = place;
            r.run = Run::Placed;  // the server pauses the sound there
        });
    }
    void loopCountSent(std::uint32_t id, std::uint32_t count) {
        update(id, [count](SoundRecord& r, auto) { r.loopCount = count; });
    }
    void volumeSent(std::uint32_t id, std::uint32_t volume) {
        update(id, [volume](SoundRecord& r, auto) { r.volume = volume; });
    }

    // A message found no server window: starts the server again when one
    // may be started now, and puts the sounds still open back on it (see
    // restore). True when it answers; `reopened` then tells whether player
    // `id`'s sound was among them.
    bool restartAfterLoss(std::uint32_t id, bool* reopened) {
        media::SoundServerStarter starter;
        std::chrono::milliseconds wait;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto now = std::chrono::steady_clock::now();
            if (!m_starter || m_starting.load() || (m_lastRestart && now - *m_lastRestart < kRestartEvery))
                return false;
            m_lastRestart = now;
            starter = m_starter;
            wait = m_wait;
        }
        logPrintf("SoundPumpPlayer: no sound server answers (player %u); starting it again", id);
        if (!starter()) return false;
        bool back;
        {
            BlockingRegion blocking;
            back = static_cast<bool>(ipc::waitForWindow(media::kSoundServerWindow, media::kSoundServerWindow, wait));
        }
        if (!back) {
            logPrintf("SoundPumpPlayer: the sound server did not come back; sounds stay silent");
            return false;
        }
        std::map<std::uint32_t, SoundRecord> open;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            open = m_open;
        }
        *reopened = false;
        const auto now = std::chrono::steady_clock::now();
        int playing = 0, paused = 0;
        for (const auto& [openId, record] : open) {
            switch (restore(openId, record, now)) {
            case Run::Started: ++playing; break;
            case Run::Paused:
            case Run::Placed: ++paused; break;
            default: break;
            }
            if (openId == id) *reopened = true;
        }
        logPrintf("SoundPumpPlayer: the sound server is back; %zu sound(s) opened on it again, %d playing again, %d "
                  "paused",
                  open.size(), playing, paused);
        return true;
    }

private:
    template <typename Change>
    void update(std::uint32_t id, Change change) {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_open.find(id);
        if (it != m_open.end()) change(it->second, now);
    }

    static std::int64_t tell(const ipc::Message& message) {
        BlockingRegion blocking;
        return ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow, message,
                                media::kSoundServerTimeout)
            .result;
    }

    // Puts one sound back on a new server as the game left it: opened, its
    // loop count and volume, then a sound that ran plays again (a loop from
    // its start, any other from the place it has reached, unless that place
    // lies past its end: the server refuses it, and the sound stays as it
    // ended), a paused one is paused at its place (a loop at its start), a
    // placed one is placed. Answers how it was left.
    static Run restore(std::uint32_t id, const SoundRecord& r, std::chrono::steady_clock::time_point now) {
        tell(ipc::Message::copyData(id, 1, media::encodeCommand(media::kCmdOpen, 0, r.path)));
        if (r.looping())
            tell(ipc::Message::copyData(id, r.loopCount, media::encodeCommand(media::kCmdSetLoopCount, 0, r.path)));
        if (r.volume) tell(ipc::Message::user(*r.volume, media::kMsgSetVolume));
        auto placeAt = [&](std::uint64_t place) {
            const auto argument = static_cast<std::int32_t>(static_cast<std::uint32_t>(
                std::min<std::uint64_t>(place, std::numeric_limits<std::uint32_t>::max())));
            return tell(ipc::Message::copyData(id, 1, media::encodeCommand(media::kCmdSetPosition, argument, r.path)));
        };
        switch (r.run) {
        case Run::Opened:
        case Run::Stopped: return Run::Stopped;
        case Run::Placed: return placeAt(r.place) >= 0 ? Run::Placed : Run::Stopped;
        case Run::Paused:
            if (!r.looping() && r.place > 0) placeAt(r.place);
            tell(ipc::Message::user(id, media::kMsgPause));
            return Run::Paused;
        case Run::Started: {
            const std::uint64_t place = r.looping() ? 0 : r.placeAt(now);
            if (place > 0 && placeAt(place) < 0) return Run::Stopped;
            tell(ipc::Message::user(id, media::kMsgPlay));
            return Run::Started;
        }
        }
        return Run::Stopped;
    }

    static constexpr std::chrono::seconds kRestartEvery{5};
    std::mutex m_mutex;
    media::SoundServerStarter m_starter = nullptr;
    std::chrono::milliseconds m_wait{3000};  // how long a start may take (the program's)
    std::atomic<bool> m_starting{false};
    std::chrono::steady_clock::time_point m_readyBy;
    std::optional<std::chrono::steady_clock::time_point> m_lastRestart;
    std::map<std::uint32_t, SoundRecord> m_open;
};

ServerLink g_link;

bool isOpenRecord(const ipc::Message& message) {
    return message.kind == ipc::MessageKind::CopyData && message.data.size() >= 4 && message.data[0] == media::kCmdOpen &&
           message.data[1] == 0 && message.data[2] == 0 && message.data[3] == 0;
}

// Sends one message to the server's window; the answer as the 32-bit result
// the game sees (0 without a window, without an answer, or while the server
// is silent).
jint sendToServer(const ipc::Message& message, bool finalizing, std::uint32_t id) {
    if (g_watch.silent()) return 0;
    auto sendOnce = [&] {
        if (finalizing)
            return ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow, message, kFinalizeTimeout);
        BlockingRegion blocking;
        return ipc::sendMessage(media::kSoundServerWindow, media::kSoundServerWindow, message,
                                media::kSoundServerTimeout);
    };
    if (!finalizing) g_link.awaitStart();
    ipc::SendResult r = sendOnce();
    if (r.status == ipc::SendStatus::NoWindow && !finalizing) {
        bool reopened = false;
        if (g_link.restartAfterLoss(id, &reopened) && !(reopened && isOpenRecord(message))) r = sendOnce();
    }
    if (r.status == ipc::SendStatus::TimedOut)
        g_watch.unanswered(id);
    else if (r.status == ipc::SendStatus::Failed)
        logPrintf("SoundPumpPlayer: the sound server did not answer (player %u)", id);
    return static_cast<jint>(static_cast<std::int32_t>(r.result));
}

}  // namespace

namespace media {

std::vector<std::uint8_t> encodeCommand(std::uint32_t command, std::int32_t argument, std::u16string_view path) {
    std::vector<std::uint8_t> r(kCommandRecordBytes, 0);
    const auto arg = static_cast<std::uint32_t>(argument);
    for (int i = 0; i < 4; ++i) {
        r[i] = static_cast<std::uint8_t>(command >> (8 * i));
        r[4 + i] = static_cast<std::uint8_t>(arg >> (8 * i));
    }
    for (std::size_t i = 0; i < path.size() && i < kCommandPathUnits - 1; ++i) {
        r[8 + 2 * i] = static_cast<std::uint8_t>(path[i]);
        r[8 + 2 * i + 1] = static_cast<std::uint8_t>(path[i] >> 8);
    }
    return r;
}

const char* extensionForType(std::string_view type) {
    const std::size_t slash = type.find('/');
    const std::string_view subtype = slash == std::string_view::npos ? type : type.substr(slash + 1);
    if (equalsIgnoringCase(subtype, "x-wav")) return "wav";
    if (equalsIgnoringCase(subtype, "midi")) return "mid";
    if (equalsIgnoringCase(subtype, "amr")) return "amr";
    if (equalsIgnoringCase(subtype, "mpeg")) return "mp3";
    if (equalsIgnoringCase(subtype, "aac")) return "aac";
    return "NULL";
}

bool waitForSoundServer(std::chrono::milliseconds timeout) {
    BlockingRegion blocking;
    return static_cast<bool>(ipc::waitForWindow(kSoundServerWindow, kSoundServerWindow, timeout));
}

void setSoundServerStarter(SoundServerStarter starter) { g_link.setStarter(starter); }

bool startSoundServer(std::chrono::milliseconds wait) { return g_link.start(wait); }

void soundServerEnding() { g_link.ending(); }

}  // namespace media

struct SoundPumpPlayer::Core {
    std::recursive_mutex op;
    jint state = media::kStateUnrealized;
    jint level = 0;
    std::string type;
    const char* extension = "NULL";
    std::uint32_t id = 0;
    std::string path;            // "\temp\sound<id + 1>.<ext>"
    std::u16string pathUtf16;
    bool fileWritten = false;
    bool silent = false;
};

SoundPumpPlayer::SoundPumpPlayer(const std::uint8_t* bytes, std::size_t length, const char* contentType)
    : Object(cid::javax_microedition_media_Player), m_core(new Core) {
    Core& c = *m_core;
    c.id = g_nextPlayerId.fetch_add(1);
    c.type = contentType ? contentType : "";
    c.extension = media::extensionForType(c.type);
    char path[48];
    std::snprintf(path, sizeof path, "\\temp\\sound%u.%s", c.id + 1, c.extension);
    c.path = path;
    c.pathUtf16.assign(c.path.begin(), c.path.end());

    if (c.id >= media::kSoundServerSlots) {
        logPrintf("SoundPumpPlayer: player %u is beyond the sound server's %u sounds; it stays silent", c.id,
                  media::kSoundServerSlots);
        c.silent = true;
        return;
    }
    {
        BlockingRegion blocking;
        pfs::File file = pfs::File::open(c.path, pfs::OpenMode::Write);
        if (file) {
            c.fileWritten = (length == 0 || file.write(bytes, length)) && file.close();
            if (!c.fileWritten) {
                file.close();
                pfs::remove(c.path);  // no half-written sound is left behind
            }
        }
    }
    if (!c.fileWritten) {
        logPrintf("SoundPumpPlayer: cannot write the sound file \"%s\"; the sound stays silent", c.path.c_str());
        c.silent = true;
        return;
    }
    g_link.opened(c.id, c.pathUtf16);
    sendRecord(media::kCmdOpen, 0, 1);  // the answer is not looked at
}

void SoundPumpPlayer::finalize() {
    if (m_core) {
        closePlayer(true);
        delete m_core;
        m_core = nullptr;
    }
    Object::finalize();
}

void* SoundPumpPlayer::getInterface(jint id) {
    switch (id) {
    case media::kPlayerId: return static_cast<javax_microedition_media_Player*>(this);
    case media::kControllableId:
        return static_cast<javax_microedition_media_Controllable*>(static_cast<javax_microedition_media_Player*>(this));
    case media::kVolumeControlId: return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default: return nullptr;
    }
}

// --- messages -------------------------------------------------------------------

jint SoundPumpPlayer::send(std::int64_t subCommand, bool finalizing) {
    const Core& c = *m_core;
    if (c.silent) return 0;
    return sendToServer(ipc::Message::user(c.id, subCommand), finalizing, c.id);
}

jint SoundPumpPlayer::sendVolume(jint volume) {
    const Core& c = *m_core;
    if (c.silent) return 0;
    // wParam carries the volume, as the 32-bit word the server reads.
    const jint r =
        sendToServer(ipc::Message::user(static_cast<std::uint32_t>(volume), media::kMsgSetVolume), false, c.id);
    if (r >= 0) g_link.volumeSent(c.id, static_cast<std::uint32_t>(volume));
    return r;
}

jint SoundPumpPlayer::sendRecord(std::uint32_t command, std::int32_t argument, std::uint64_t dwData) {
    const Core& c = *m_core;
    if (c.silent) return 0;
    return sendToServer(ipc::Message::copyData(c.id, dwData, media::encodeCommand(command, argument, c.pathUtf16)),
                        false, c.id);
}

// --- Player ------------------------------------------------------------------------

Object* SoundPumpPlayer::getControl(String* name) { return media::nameIs(name, "VolumeControl") ? this : nullptr; }

void SoundPumpPlayer::realize() {
    PlayerLock lock(m_core->op);
    if (m_core->state != media::kStateClosed) m_core->state = media::kStateRealized;
}

void SoundPumpPlayer::prefetch() {
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state == media::kStateClosed) return;
    if (c.state != media::kStateRealized) realize();
    c.state = media::kStatePrefetched;
}

void SoundPumpPlayer::start() {
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state == media::kStateClosed) return;
    if (c.state != media::kStatePrefetched) {
        prefetch();
        if (c.state != media::kStatePrefetched) return;
    }
    if (send(media::kMsgPlay) >= 0) {
        c.state = media::kStateStarted;
        g_link.played(c.id);
    } else
        logPrintf("ERROR - Could not send play to server window.\n");
}

void SoundPumpPlayer::stop() {
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state != media::kStatePrefetched && c.state != media::kStateStarted) return;
    if (send(media::kMsgStop) >= 0) {
        c.state = media::kStateStopped;
        g_link.stopped(c.id);
    } else
        logPrintf("ERROR - Could not send MSG_STOP to server window.\n");
}

void SoundPumpPlayer::pause() {
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state != media::kStatePrefetched && c.state != media::kStateStarted) return;
    if (send(media::kMsgPause) >= 0) {
        c.state = media::kStatePaused;
        g_link.paused(c.id);
    } else
        logPrintf("ERROR - Could not send MSG_PAUSE to server window.\n");
}

bool SoundPumpPlayer::canChangeState(jint from, jint to) {
    const bool running = from == media::kStatePrefetched || from == media::kStateStarted;
    if (to == media::kStateStopped || to == media::kStatePaused) return running;
    if (to == media::kStatePrefetched) return from == media::kStateRealized;
    if (to == media::kStateStarted) return from == media::kStatePrefetched;
    return false;
}

void SoundPumpPlayer::close() { closePlayer(false); }

void SoundPumpPlayer::closePlayer(bool finalizing) {
    if (!m_core) return;
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state == media::kStateClosed) return;
    if (send(media::kMsgClose, finalizing) < 0) {
        logPrintf("ERROR - Could not send MSG_CLOSE to server window.\n");
        if (!finalizing) return;  // a player that goes away releases its file anyway
    }
    g_link.closed(c.id);
    if (c.fileWritten) {
        if (finalizing) {
            pfs::remove(c.path);
        } else {
            BlockingRegion blocking;
            pfs::remove(c.path);
        }
        c.fileWritten = false;
    }
    c.state = media::kStateClosed;
}

jlong SoundPumpPlayer::setMediaTime(jlong now) {
    PlayerLock lock(m_core->op);
    if (m_core->state < media::kStateRealized) return -1;
    const jint r = sendRecord(media::kCmdSetPosition, static_cast<std::int32_t>(now), 1);
    if (r < 0)
        logPrintf("ERROR - Could not send MSG_SETPOSITION to server window.\n");
    else if (!m_core->silent)
        g_link.placed(m_core->id, static_cast<std::uint32_t>(static_cast<std::int32_t>(now)));
    return r;
}

jlong SoundPumpPlayer::getMediaTime() {
    PlayerLock lock(m_core->op);
    if (m_core->state < media::kStateRealized) return 0;
    const jint r = send(media::kMsgGetPosition);
    if (r < 0) {
        logPrintf("ERROR - Could not get media stream position.\n");
        return -1;
    }
    return r;
}

jint SoundPumpPlayer::getState() {
    PlayerLock lock(m_core->op);
    if (m_core->state == media::kStateClosed) return media::kStateClosed;
    const jint r = send(media::kMsgGetState);
    if (r < 0) {
        logPrintf("ERROR - Could not get media state.\n");
        return 0;
    }
    return r;
}

jlong SoundPumpPlayer::getDuration() {
    PlayerLock lock(m_core->op);
    if (getState() < media::kStateRealized) return 0;
    const jint r = send(media::kMsgGetDuration);
    if (r < 0) {
        logPrintf("ERROR - Could not get media duration.\n");
        return 0;
    }
    return r;
}

String* SoundPumpPlayer::getContentType() { return String::fromLatin1(m_core->type); }

void SoundPumpPlayer::setLoopCount(jint count) {
    PlayerLock lock(m_core->op);
    if (m_core->state == media::kStateClosed) return;
    if (count < 0) count = 100000;
    if (count == 0 || count == 1) return;
    realize();
    const jint r = sendRecord(media::kCmdSetLoopCount, 0, static_cast<std::uint32_t>(count));
    if (r >= 0) {
        logPrintf("loopcount sent, %d\n", count);
        if (!m_core->silent) g_link.loopCountSent(m_core->id, static_cast<std::uint32_t>(count));
    }
    else
        logPrintf("ERROR - Could not send MSG_SETLOOPCOUNT to server window.");
}

// --- VolumeControl ------------------------------------------------------------------

jint SoundPumpPlayer::getLevel() {
    PlayerLock lock(m_core->op);
    if (m_core->state < media::kStateRealized) return 0;
    const jint r = send(media::kMsgGetVolume);
    if (r == media::kMutedVolume) return java::idiv(r, 100);  // the muted value reads back as -100
    if (r < 0) {
        logPrintf("ERROR - Could not getLevel().\n");
        return 0;
    }
    return java::idiv(r, 100);
}

jboolean SoundPumpPlayer::isMuted() {
    PlayerLock lock(m_core->op);
    if (m_core->state < media::kStateRealized) return 0;
    return getLevel() == -100 ? 1 : 0;
}

jint SoundPumpPlayer::setLevel(jint level) {
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state < media::kStateRealized) return -1;
    const jint previous = c.level;
    c.level = level;
    if (sendVolume(level) >= 0) return previous;
    logPrintf("ERROR - Could not set volume level.\n");
    return 0;
}

void SoundPumpPlayer::setMute(jboolean mute) {
    PlayerLock lock(m_core->op);
    Core& c = *m_core;
    if (c.state < media::kStateRealized) return;
    if (sendVolume(mute ? media::kMutedVolume : c.level) < 0) logPrintf("ERROR - Could not set volume level.\n");
}

// --- for tests and the owner -----------------------------------------------------------

jint SoundPumpPlayer::localState() const { return m_core->state; }
std::uint32_t SoundPumpPlayer::playerId() const { return m_core->id; }
std::string SoundPumpPlayer::filePath() const { return m_core->path; }
bool SoundPumpPlayer::silent() const { return m_core->silent; }
bool SoundPumpPlayer::serverSilent() { return g_watch.silent(); }
void SoundPumpPlayer::setNextIdForTesting(std::uint32_t id) { g_nextPlayerId.store(id); }
