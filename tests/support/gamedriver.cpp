// The whole-program headless driver (gamedriver.h): the program's own
// statics and start-up over a device root with the demo archive, the run
// loop pass by pass on a clock of its own, a silent player for every sound,
// and an offscreen 480 x 800 screen that the canvas paints after each step.
#include "tests/support/gamedriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/manual_clock.h"
#include "display/lcdui/graphics.h"
#include "display/lcdui/image.h"
#include "display/lcdui/lcdui.h"
#include "game/behaviour/behaviour.h"
#include "game/data/statics.h"
#include "game/flow/canvas.h"
#include "game/flow/flow_statics.h"
#include "game/flow/program.h"
#include "game/flow/sound.h"
#include "game/flow/screens/levelstart.h"
#include "game/flow/states.h"
#include "game/showcase/install.h"
#include "game/world/world.h"
#include "io/resource.h"
#include "io/statics.h"
#include "javalib/lang.h"
#include "javalib/random.h"
#include "javalib/utilstatics.h"
#include "media/dummy_player.h"
#include "platform/fs/fs.h"
#include "runtime/application.h"
#include "runtime/log.h"
#include "runtime/resource.h"
#include "runtime/statics.h"
#include "runtime/system.h"
#include "tools/kit/demo.h"

namespace gamedriver {

namespace {

// The game state in which step() advances the clock by the longer step and checks the play
// invariants. It has the same value as kPlay in enterStage.
constexpr int32_t kPlayState = 14;
// The game time, in milliseconds, that each pass of step() adds to the clock: 62 in the play
// state, 41 in every other state.
constexpr jlong kPlayStepMs = 62, kOtherStepMs = 41;
// Passes that run no logic step (the game paused) before a step gives up.
constexpr int kIdlePassLimit = 64;


// One clock for the whole process. boot() resets it to zero and hooks it in as both the game clock
// and the System tick source, so the game and currentTimeMillis always agree.
stepdriver::ManualClock g_clock;
// True from a successful Application::init until a booted driver is destroyed. While it is set,
// boot() refuses, so only one driver can own the program's statics at a time.
bool g_live = false;

// The player maker for every sound. It ignores the stream and type and hands back a DummyPlayer,
// so nothing is ever heard.
Object* silentPlayer(java_io_InputStream*, String*) { return newObject<DummyPlayer>(); }

// The statics, state handlers and hooks of the whole program, as the
// program's main registers and installs them (again at every boot: a step
// driver run before may have replaced or removed hooks; registering a
// contribution twice keeps one).
void registerProgram() {
    registerLangStatics();
    registerUtilStatics();
    bramble::io::registerStatics();
    lcdui::registerStatics();
    game::registerGameProgram();
    game::world::registerPlay();
    game::behaviour::registerBehaviours();
    game::behaviour::installBehaviours();
    game::installShowcase();
}

// Formats as 0x followed by eight upper-case hex digits, e.g. 255 becomes "0x000000FF". That is 10
// characters plus the terminator, which fits in 16.
std::string hex8(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

}  // namespace

// The screen is 480 x 800 16-bit pixels, zeroed. boot() wraps an image around this buffer's data,
// so the buffer must stay the same size while the driver lives.
GameDriver::GameDriver() : m_screen(480 * 800, 0) {}

// Unroots Graphics and the image first, because both point into m_screen, which is destroyed after
// this body. Then it clears every hook boot() set and frees g_live for another driver.
GameDriver::~GameDriver() {
    if (m_booted) {
        if (Application* app = Application::instance()) {
            app->setRoot(Application::kScreenGraphics, nullptr);
            app->setRoot(Application::kScreenImage, nullptr);
            app->close();
        }
        game::setPlayerMaker(nullptr);
        game::setGameClock(nullptr);
        java_lang_System::setTickSource(nullptr);
        game::world::uninstallWorld();
        rt::setResourceReader(nullptr);
        g_live = false;
    }
}

std::string GameDriver::deviceRoot() const { return m_options.folder + "/device"; }

std::string GameDriver::appFolder() const { return deviceRoot() + "/" + kit::kAppFolder; }

// Every check that can fail before anything changes comes first. After Application::init succeeds,
// a failure still leaves m_booted set, so this driver cannot boot again and its destructor still
// cleans up.
bool GameDriver::boot(const Options& options, std::string& error) {
    namespace fs = std::filesystem;
    if (m_booted) {
        error = "the driver has booted already";
        return false;
    }
    if (g_live) {
        error = "another GameDriver is running in this process";
        return false;
    }
    if (options.folder.empty()) {
        error = "no folder for the device root";
        return false;
    }
    m_options = options;
    std::error_code ec;
    // Errors from the removal are ignored through ec. A removed root has no data.bar, so the demo
    // root is built again just below.
    if (options.freshDevice) fs::remove_all(deviceRoot(), ec);
    if (!fs::exists(appFolder() + "/data.bar")) {
        try {
            kit::buildDemoRoot(options.folder);
        } catch (const std::exception& e) {
            error = std::string("demo device root: ") + e.what();
            return false;
        }
    }
    // The variable is overwritten and the device root reloaded before any statics are registered,
    // so everything started afterwards sees this driver's root.
    setenv("BRAMBLE_DEVICE_ROOT", deviceRoot().c_str(), 1);
    platform::fs::reloadDeviceRoot();

    registerProgram();
    g_clock.reset();
    game::setGameClock(&g_clock);
    // System.currentTimeMillis (the cross-promotion screen's blink and
    // scroll) follows the same clock, not the host's.
    java_lang_System::setTickSource([] { return static_cast<uint32_t>(g_clock.now()); });
    game::setPlayerMaker(&silentPlayer);
    bramble::io::installResourceReader();
    RavitBHSG::setStartsThread(false);

    Application::Config config;
    // 16 << 20 is 16 MiB for objects; 48 << 20 is 48 MiB for data.
    config.objectHeapSize = 16 << 20;
    config.dataHeapSize = 48 << 20;
    config.loadConstants = &StaticClass::loadConstants;
    Application* app = Application::init(config);
    if (!app) {
        error = "the application did not start";
        return false;
    }
    // Set before the exception check below so that an early return here still counts as booted for
    // the destructor.
    g_live = true;
    m_booted = true;
    if (Application::pendingException()) {
        error = "the class initialisers left an exception pending";
        return false;
    }
    // The screen: an image over the driver's own buffer, rooted as the
    // program's screen image and Graphics.
    auto* image = javax_microedition_lcdui_Image::createScreenImage(480, 800, m_screen.data());
    app->setRoot(Application::kScreenImage, image);
    auto* graphics = javax_microedition_lcdui_Graphics::make(image);
    app->setRoot(Application::kScreenGraphics, graphics);

    auto* midlet = newObject<RavitBHSG>();
    app->setRoot(Application::kMidlet, midlet);
    javax_microedition_midlet_MIDlet::setRunning(midlet);
    midlet->startApp();
    if (Application::pendingException()) {
        error = "MIDlet.startApp left an exception pending";
        return false;
    }
    cGame::runStart();
    // Seeded after runStart, and only when the generator exists, so the same seed and input replay
    // the same run.
    if (java_util_Random* r = game::cg().randomGenerator) r->setSeed(static_cast<jlong>(options.seed));
    m_nextInput = 0;
    m_step = 0;
    return true;
}

// Returns -1 before boot, which never equals a real state, so stepUntil and pressUntil do nothing
// on an unbooted driver.
int32_t GameDriver::gameState() const { return m_booted ? game::cg().gameState : -1; }

// Keeps only the events not yet delivered and adds the new ones shifted by offset. For example, an
// event at step 3 with offset 10 lands at step 13. The stable sort keeps equal steps in their
// order, old events before new ones, and delivery restarts from index 0.
void GameDriver::addInput(const std::vector<stepdriver::InputEvent>& events, int offset) {
    std::vector<stepdriver::InputEvent> rest(m_options.input.begin() + static_cast<std::ptrdiff_t>(m_nextInput),
                                             m_options.input.end());
    for (stepdriver::InputEvent e : events) {
        e.step += offset;
        rest.push_back(e);
    }
    std::stable_sort(rest.begin(), rest.end(),
                     [](const stepdriver::InputEvent& a, const stepdriver::InputEvent& b) { return a.step < b.step; });
    m_options.input = std::move(rest);
    m_nextInput = 0;
}

void GameDriver::keyDown(int32_t code) {
    if (auto* canvas = static_cast<cGame*>(game::cg().instance)) canvas->keyPressed(code);
}

void GameDriver::keyUp(int32_t code) {
    if (auto* canvas = static_cast<cGame*>(game::cg().instance)) canvas->keyReleased(code);
}

// Events due at or before m_step are consumed even when there is no canvas, so they are dropped
// rather than delayed.
bool GameDriver::step() {
    if (!m_booted || m_ended) return false;
    auto* canvas = static_cast<cGame*>(game::cg().instance);
    const auto& input = m_options.input;
    while (m_nextInput < input.size() && input[m_nextInput].step <= m_step) {
        const stepdriver::InputEvent& e = input[m_nextInput++];
        if (!canvas) continue;
        switch (e.kind) {
        case stepdriver::InputEvent::Kind::Down: canvas->keyPressed(e.code); break;
        case stepdriver::InputEvent::Kind::Up: canvas->keyReleased(e.code); break;
        case stepdriver::InputEvent::Kind::Touch: canvas->pointerPressed(e.x, e.y); break;
        case stepdriver::InputEvent::Kind::Drag: canvas->pointerDragged(e.x, e.y); break;
        case stepdriver::InputEvent::Kind::Lift: canvas->pointerReleased(e.x, e.y); break;
        }
    }
    // One pass that runs a logic step: the clock crosses exactly one step
    // boundary of the current state.
    const jint before = cGame::stepsRun();
    // Passes run until a logic step has run, at most 64 times. In play that is at most 64 x 62 =
    // 3968 ms of game time before the step gives up. A false runPass ends the game.
    for (int idle = 0; idle < kIdlePassLimit && cGame::stepsRun() == before; ++idle) {
        g_clock.advance(game::cg().gameState == kPlayState ? kPlayStepMs : kOtherStepMs);
        if (!cGame::runPass()) {
            m_ended = true;
            break;
        }
    }
    const std::string at = "step " + std::to_string(m_step) + ": ";
    if (!m_ended && cGame::stepsRun() == before) m_violations.push_back(at + "no logic step ran (the game stays paused)");
    // The exception is recorded and cleared so the next step starts without it.
    if (Application::pendingException()) {
        m_violations.push_back(at + "a Java exception was left pending");
        Application::clearPendingException();
    }
    if (!m_ended) paint();
    // The record is made even after the game ends, so the trace gets its "game ended" line.
    record();
    if (!m_ended) {
        // The play invariants are checked only when a hero exists. In any other state, the check
        // is only that the state has a handler.
        if (game::cg().gameState == kPlayState && game::cg().hero) {
            stepdriver::checkPlayInvariants(m_step, m_violations);
        } else {
            const jint s = game::cg().gameState;
            if (!stepdriver::stateIsHandled(s))
                m_violations.push_back(at + "game state " + std::to_string(s) + " has no handler");
        }
    }
    ++m_step;
    return !m_ended;
}

// Stops at the limit, at the end of the game, or as soon as the state is reached. No step runs if
// the game is already in that state.
bool GameDriver::stepUntil(int32_t state, int limit) {
    for (int i = 0; i < limit && !m_ended && gameState() != state; ++i) step();
    return gameState() == state;
}

// Runs a four-step cycle: key down, key up, then two steps with no key. That gives one press every
// fourth step, so a limit of 200 allows at most 50 presses.
bool GameDriver::pressUntil(int32_t code, int32_t state, int limit) {
    for (int i = 0; i < limit && !m_ended && gameState() != state; ++i) {
        if (i % 4 == 0) keyDown(code);
        if (i % 4 == 1) keyUp(code);
        step();
    }
    return gameState() == state;
}

bool GameDriver::enterStage(int32_t level, int32_t difficulty) {
    // Fire is the key code; the other values are game states this path waits for.
    constexpr int32_t kFire = -5, kSoundQuestion = 24, kTitle = 3, kMainMenu = 6, kIntro = 33, kPlay = 14;
    if (!stepUntil(kSoundQuestion, 2000) || !pressUntil(kFire, kTitle, 200) || !pressUntil(kFire, kMainMenu, 800))
        return false;
    game::cg().difficulty = difficulty;
    game::startLevel(level);
    for (int i = 0; i < 3000 && gameState() != kPlay && !m_ended; ++i) {
        // An intro screen is pressed through with fire until play starts.
        if (gameState() == kIntro) pressUntil(kFire, kPlay, 200);
        step();
    }
    return gameState() == kPlay;
}

void GameDriver::paint() {
    Application* app = Application::instance();
    auto* canvas = static_cast<cGame*>(game::cg().instance);
    if (!app || !canvas) return;
    // The repaint's Graphics: no translation, the whole screen as clip.
    auto* g = static_cast<javax_microedition_lcdui_Graphics*>(app->root(Application::kScreenGraphics));
    if (!g) return;
    // Translating by the negative of the current offset brings the translation back to zero,
    // whatever an earlier paint left behind.
    g->translate(-g->getTranslateX(), -g->getTranslateY());
    g->setClip(0, 0, 480, 800);
    g->setColor(0xFFFFFF);
    canvas->paint(g);
    if (Application::pendingException()) {
        m_violations.push_back("step " + std::to_string(m_step) + ": paint left a Java exception pending");
        Application::clearPendingException();
    }
}

// Fills every pixel of the buffer the screen image wraps.
void GameDriver::markScreen(uint16_t colour) { std::fill(m_screen.begin(), m_screen.end(), colour); }

void GameDriver::repaint() {
    if (m_booted && !m_ended) paint();
}

// 32-bit FNV-1a over each pixel's low byte and then its high byte, i.e. the buffer's little-endian
// bytes.
uint32_t GameDriver::frameHash() const {
    uint32_t h = 2166136261u;
    for (uint16_t p : m_screen) {
        h = (h ^ (p & 0xFF)) * 16777619u;
        h = (h ^ (p >> 8)) * 16777619u;
    }
    return h;
}

// m_last holds only this step's lines; m_trace collects every step's lines. m_states adds a state
// only when it differs from the last one, so the states 3, 3, 6 record as [3, 6]. A frame hash
// line is added only for steps listed in frames.
void GameDriver::record() {
    m_last.clear();
    const std::string n = std::to_string(m_step);
    if (m_ended) {
        m_last.push_back(n + " game ended");
    } else {
        const jint s = game::cg().gameState;
        const game::cGameStatics& f = game::cg();
        m_last.push_back(n + " game state=" + std::to_string(s) + " ticks=" + std::to_string(f.stateTicks) +
                         " depth=" + std::to_string(game::cg().stateStackDepth) + " trans=" + std::to_string(f.inTransition ? 1 : 0));
        if (s == kPlayState && game::cg().hero) m_last.push_back(stepdriver::heroTraceLine(m_step));
        if (m_states.empty() || m_states.back() != s) m_states.push_back(s);
        if (m_options.frames.count(m_step)) m_last.push_back(n + " frame hash=" + hex8(frameHash()));
    }
    m_trace.insert(m_trace.end(), m_last.begin(), m_last.end());
}

}  // namespace gamedriver
