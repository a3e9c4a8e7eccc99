// The wave-out device: handles that play PCM buffers on the machine's audio
// output (SDL2 audio), mixed in software, and the master volume of the
// volume keys. Each handle is one voice with its own format, volume word and
// playback rate; see wave_types.h for buffers and the done callback.
// Invariants: the SDL device is open exactly while a handle that has
// played is open; the
// master volume is separate from every handle's volume; a closed handle
// answers InvalidHandle and never calls back again.
//
// Typical use (one buffer played `loops` times):
//   std::unique_ptr<WaveOut> out;
//   if (WaveOut::open(format, [this](WaveBuffer& b) { onDone(b); }, &out) != WaveResult::Ok) ...
//   out->prepare(buffer); out->write(buffer);   // later: reset(), unprepare(), close()
//
// SDL's audio subsystem runs only while the device is held: a handle takes
// the device at its first write (or restart), not when it opens, and the
// last handle that held it lets it go when it closes; so a program that
// has not played a sound yet runs none of SDL's audio threads. When the
// device cannot be opened, SDL's audio is stopped again and for a while
// deviceCount() answers 0 and writes answer NoDevice.
#pragma once

#include "platform/audio/mixer.h"
#include "platform/audio/wave_types.h"

#include <cstdint>
#include <atomic>
#include <memory>

namespace platform::audio {

// Number of output devices: 1 unless the device could not be opened a
// short while ago, else 0. Starts nothing.
unsigned deviceCount();
// Whether SDL's audio runs now (a handle holds the device).
bool deviceRunning();
// True: handles support a volume word (the device has no separate left and
// right voice levels; the low 16 bits apply to all channels).
bool deviceSupportsVolume();

// The master volume (device 0): low 16 bits the left level, high 16 bits the
// right, 0xFFFF each at full; it scales everything the device plays.
std::uint32_t masterVolume();
void setMasterVolume(std::uint32_t volume);

class WaveOut {
public:
    // Opens a voice on the audio device (opening the device when it is the first).
    static WaveResult open(const WaveFormat& format, DoneCallback callback, std::unique_ptr<WaveOut>* out);
    // Opens a voice on a given mixer (offline rendering, tests).
    static WaveResult open(Mixer& mixer, const WaveFormat& format, DoneCallback callback,
                           std::unique_ptr<WaveOut>* out);

    ~WaveOut();  // close()
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    // Resets (buffers still queued are called back before it returns) and
    // closes; the device closes with its last handle. Later calls answer
    // InvalidHandle; no callback runs after close() returns.
    WaveResult close();

    WaveResult prepare(WaveBuffer& buffer);
    WaveResult unprepare(WaveBuffer& buffer);
    WaveResult write(WaveBuffer& buffer);
    WaveResult reset();
    WaveResult pause();
    WaveResult restart();
    WaveResult getVolume(std::uint32_t* volume) const;
    WaveResult setVolume(std::uint32_t volume);
    WaveResult getPlaybackRate(std::uint32_t* rate) const;  // 16.16
    WaveResult setPlaybackRate(std::uint32_t rate);          // 0x100 .. 0x100000
    WaveResult getPositionMs(std::uint32_t* ms) const;

    const WaveFormat& format() const { return format_; }

private:
    WaveOut(Mixer* mixer, Mixer::VoiceId id, const WaveFormat& format, bool onDevice)
        : mixer_(mixer), id_(id), format_(format), onDevice_(onDevice) {}
    // A handle on the device takes it before its first sound; false when it
    // cannot be had.
    bool holdDevice();
    Mixer* mixer_;
    Mixer::VoiceId id_;
    WaveFormat format_;
    bool onDevice_;
    std::atomic<bool> holdsDevice_{false};
    std::atomic<bool> closed_{false};
};

}  // namespace platform::audio
