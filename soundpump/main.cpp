// SoundPump: the sound server program that the game starts at launch.
#include "platform/audio/media_graph.h"
#include "soundpump/sound_server.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int code = soundpump::runSoundPump(soundpump::runOptionsFrom(argc, argv));
    // A search for the audio output still blocked in an audio library: the
    // exit handlers might wait for the locks it holds, so none runs.
    if (platform::media::audioOutputSearchHangs()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
