// The game program's parts put in place before the shell starts.
#include "shell/game_program.h"

#include "game/behaviour/behaviour.h"
#include "game/flow/canvas.h"
#include "game/flow/program.h"
#include "game/showcase/install.h"
#include "game/world/world.h"
#include "shell/application_impl.h"
#include "shell/rest.h"
#include "shell/services.h"

#include "runtime/threads.h"

namespace {

// The game's clock in the program: between steps the game thread rests
// until the next one is due, or until the window thread hands the
// application an event; while the game is paused it rests until an event
// (the resume among them), with no timer. The run loop's 1 ms pacing sleeps
// (after the sound service, after a paint, before a pass with work waiting)
// only pass a safe point for the collector: the thread goes on without a
// timer's wake-up or a yield each time.
class ProgramClock final : public game::GameClock {
public:
    void sleep(jint ms) override {
        if (ms > 1) {
            GameClock::sleep(ms);
            return;
        }
        BlockingRegion blocking;
    }
    void waitUntil(jlong due) override {
        for (jlong left = due - now(); left > 0; left = due - now()) {
            if (rest::restFor(left)) return;
        }
    }
    void waitForEvent() override { rest::restUntilEvent(); }
};

}  // namespace

void installGameProgram() {
    setMidletCreator([] { return static_cast<javax_microedition_midlet_MIDlet*>(newObject<RavitBHSG>()); });
    game::registerGameProgram();
    game::world::registerPlay();
    game::behaviour::registerBehaviours();
    game::behaviour::installBehaviours();
    game::installShowcase();
    installDeviceServices();
    static ProgramClock* clock = new ProgramClock;  // used by the game thread to the end
    game::setGameClock(clock);
}
