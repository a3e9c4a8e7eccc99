// A stage played by the screen-only player (player.h), by keys or by one
// finger on the on-screen controls, or by the careless player
// (careless.h), refereed: the player sees only the screen view and
// its keys reach the game a reaction time later; the referee here reads the
// game to count the deaths, tell the stage's end, and note what the play
// brought about.
#include "tests/game/e2e/bot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "game/actor/actor.h"
#include "game/actor/pool.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/variables.h"
#include "game/sprite/sprite.h"

#include "tests/game/e2e/careless.h"
#include "tests/game/e2e/missing_content.h"
#include "tests/game/e2e/player.h"
#include "tests/game/e2e/screenview.h"
#include "tests/support/stepdriver.h"

namespace e2e {

namespace {

constexpr int kPlay = 14, kAfterDeath = 22, kGameOver = 19, kLevelDone = 21, kGameDone = 18, kEndState = 16;
constexpr int kFly = 38;
// The flying hero's shot (its template) and its animation when a push
// zone throws it.
constexpr int kFlyShotTemplate = 199, kFlyThrownAnim = 84;

// The actors drawn in play whose pose shows nothing: the animation they
// play is missing from their sprite or has no frames, or the frame they
// are on draws nothing. One line each, added to `lines`.
void noteEmptyPoses(std::set<std::string>& lines) {
    for (jint k = 0; k < game::cg().activeActorCount; ++k) {
        cActor* a = game::activeActor(k);
        if (!a || !(a->flags & 0x80) || !(a->flags & 0x20) || !a->sprite || a->fade <= 0) continue;
        BSprite* s = a->sprite;
        const std::string who = "actor type " + std::to_string(a->type) + " (subtype " + std::to_string(a->subtype) +
                                ") plays animation " + std::to_string(a->anim);
        if (a->anim < 0 || a->anim >= s->getAnimCount() || s->getAFrameCount(a->anim) == 0) {
            lines.insert(who + ", which its sprite has not");
            continue;
        }
        const jint palette = s->currentPalette;
        const sprite::Box b = s->measureAFrame(a->anim, a->frame, 0, 0, 0);
        s->currentPalette = palette;
        if (b.maxX < b.minX || b.maxY < b.minY) lines.insert(who + ", whose frame " + std::to_string(a->frame) + " draws nothing");
    }
}

}  // namespace

const std::vector<int>& frameworkTypes() {
    static const std::vector<int> t = {3, 59, 61, 62, 64, 74, 75, 80};
    return t;
}

namespace {

// A player or careless player as a thumb.
template <class T>
class ThumbOf : public Thumb {
public:
    template <class... Args>
    explicit ThumbOf(Args&&... args) : t_(std::forward<Args>(args)...) {}
    void see(const ScreenView& view) override { t_.see(view); }
    void liftAll() override { t_.liftAll(); }
    std::string describe() const override { return t_.describe(); }

private:
    T t_;
};

// FNV-1a over the keys as they reach the game.
void printKey(uint64_t& h, int step, const KeyEvent& e) {
    for (const int32_t v : {step, e.down ? 1 : 0, e.code})
        for (int b = 0; b < 4; ++b) {
            h ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
            h *= 1099511628211ull;
        }
}

// One finger on the on-screen controls in place of the keys: each key the
// thumb holds is the cell or button that does what it does, at its
// middle (canvas points). A key let go and another pressed before the same
// step is the finger slid from one to the other, as a mouse held down
// moves; a key let go alone lifts the finger. Keys with no place on the
// controls are not pressed.
class Finger {
public:
    explicit Finger(stepdriver::StepDriver& d) : d_(d) {}
    // The events due before one step, in the order they came.
    void apply(const std::vector<KeyEvent>& events) {
        int32_t want = held_;
        for (const KeyEvent& e : events) {
            if (!place(e.code, nullptr)) continue;
            if (e.down) want = e.code;
            else if (want == e.code) want = 0;
        }
        if (want == held_) return;
        int32_t x = 0, y = 0;
        if (want == 0) {
            place(held_, &x, &y);
            d_.touchUp(x, y);
        } else {
            place(want, &x, &y);
            if (held_) d_.touchDrag(x, y);
            else d_.touchDown(x, y);
        }
        held_ = want;
    }

private:
    static bool place(int32_t code, int32_t* x, int32_t* y = nullptr) {
        struct Spot {
            int32_t code, x, y;
        };
        // The pad's cells (right, left, up, down, the upper corners, the
        // lower corners), the jump and sword buttons and the skip corner.
        static const Spot kSpots[] = {{-4, 130, 242}, {-3, 130, 43},  {-1, 242, 130}, {-2, 43, 130},
                                      {'3', 227, 227}, {'1', 217, 43}, {'9', 43, 217}, {'7', 43, 43},
                                      {'2', 174, 726}, {-5, 60, 600},  {-7, 45, 730}};
        for (const Spot& s : kSpots)
            if (s.code == code) {
                if (x) *x = s.x;
                if (y) *y = s.y;
                return true;
            }
        return false;
    }
    stepdriver::StepDriver& d_;
    int32_t held_ = 0;
};

// The play and its referee, whoever holds the keys: `makeThumb`(keys)
// gives the thumb once the stage is in place; with `byTouches` its keys
// reach the game as one finger on the controls (Finger).
PlayResult play(int stage, uint32_t seed, int maxSteps, const MakeThumb& makeThumb,
                const std::function<void(int step)>& watch = {}, bool byTouches = false) {
    PlayResult r;
    r.stage = stage;
    MissingContent missing;
    stepdriver::StepDriver d;
    stepdriver::Options o;
    o.level = "stage:" + std::to_string(stage);
    o.seed = seed;
    o.newGame = true;
    std::string error;
    if (!d.load(o, error)) {
        r.stuckOn = "stage did not load: " + error;
        return r;
    }
    r.reserveLives = game::getVariable(5);
    KeyLine keys(kReactionSteps);
    std::unique_ptr<Thumb> thumb = makeThumb(keys);
    Thumb& player = *thumb;
    r.keyPrint = 14695981039346656037ull;
    int hasty = 0;  // keys that came sooner than a reaction time
    std::vector<bool> opening;  // per frame shown: the stage's opening still ran (the side panel sliding in)
    // BRAMBLE_PLAY_TRACE=N prints a line a step for stage N: what the
    // player saw near the hero and the rule that decided.
    const char* traceStage = std::getenv("BRAMBLE_PLAY_TRACE");
    const bool trace = traceStage && std::atoi(traceStage) == stage;
    int previousState = game::cg().gameState;
    std::map<cActor*, int> foeStates;  // the rule-driven foes' AI states after the last step
    std::set<std::string> emptyPoses;
    Finger finger(d);
    for (int i = 0; i < maxSteps; ++i) {
        std::vector<KeyEvent> due;
        for (KeyEvent e; keys.next(i, e);) {
            if (i - e.decidedOn < kReactionSteps && hasty++ < 3)
                r.violations.push_back("a key reached the game " + std::to_string(i - e.decidedOn) +
                                       " steps after the frame it was decided on (step " + std::to_string(i) + ")");
            printKey(r.keyPrint, i, e);
            if (e.down && e.decidedOn >= 0 && static_cast<size_t>(e.decidedOn) < opening.size() &&
                opening[static_cast<size_t>(e.decidedOn)])
                ++r.keysInOpening;
            if (byTouches) due.push_back(e);
            else e.down ? d.keyDown(e.code) : d.keyUp(e.code);
        }
        if (byTouches) finger.apply(due);
        const bool skippable = game::cg().cutsceneSkippable && !game::cg().skipCutscene;
        d.step();
        if (watch) watch(i);
        keys.showFrame(i);
        const ScreenView seen = captureScreen(i);
        opening.push_back(seen.screen == Screen::Play && seen.panelSliding);
        player.see(seen);
        r.steps = i + 1;
        if (trace) std::printf("play %d: %s\n", i, player.describe().c_str());
        const jint state = game::cg().gameState;
        // The skip ends the scene within the step (its flag is cleared again
        // by then): its sound tells it.
        if (skippable)
            for (const std::string& l : d.lastLines())
                if (l.size() > 12 && l.compare(l.size() - 12, 12, " sound id=34") == 0) r.sceneSkipped = true;
        if (state == kAfterDeath && previousState != kAfterDeath) ++r.livesLost;
        previousState = state;
        if (cActor* h = game::cg().hero; h && state == kPlay) {
            r.updatedTypes.insert(h->type);
            r.heroStates.insert(game::ca().heroState);
        }
        // (Only the hero runs the hero's routine: another actor of type 0 is
        // left alone.)
        for (jint k = 0; k < game::cg().activeActorCount; ++k)
            if (cActor* a = game::activeActor(k); a && (a->flags & 0x20) && (a->type != 0 || a == game::cg().hero))
                r.updatedTypes.insert(a->type);
        if (cActor* h = game::cg().hero; h && game::ca().heroState == kFly && h->anim == kFlyThrownAnim)
            r.flightPush = true;
        // A rule-driven foe that starts dying beside a flying hero's shot.
        for (jint k = 0; k < game::cg().activeActorCount; ++k) {
            cActor* a = game::activeActor(k);
            if (!a || a->type != 6) continue;
            const int was = foeStates.count(a) ? foeStates[a] : -1;
            foeStates[a] = a->aiState;
            if (a->aiState != 1 || was == 1) continue;
            for (jint j = 0; j < game::cg().activeActorCount; ++j)
                if (cActor* s = game::activeActor(j); s && s->subtype == kFlyShotTemplate &&
                                                      std::abs(s->posX - a->posX) < 80 && std::abs(s->posY - a->posY) < 80)
                    r.flightShotHit = true;
        }
        if (state == kPlay) noteEmptyPoses(emptyPoses);
        if (game::cg().bannerTimer > 0) r.banner = true;
        if (game::cg().fireworksOn && state == kPlay) r.show = true;
        if (game::ca().type2Countdown > 0) r.rewardOverlay = true;
        r.secretsTotal = std::max<int>(r.secretsTotal, game::cg().secretsTotal);
        if (game::cg().levelFinished || state == kLevelDone || state == kGameDone || state == kEndState) {
            r.finished = true;
            break;
        }
        if (state == kGameOver) {
            r.gameOver = true;
            break;
        }
    }
    if (!r.finished)
        r.stuckOn = (r.gameOver ? "game over: " : "not finished in " + std::to_string(r.steps) + " steps: ") +
                    player.describe();
    player.liftAll();
    std::vector<KeyEvent> last;
    for (KeyEvent e; keys.next(r.steps + keys.delay(), e);) {
        if (byTouches) last.push_back(e);
        else e.down ? d.keyDown(e.code) : d.keyUp(e.code);
    }
    if (byTouches) finger.apply(last);
    r.missingContent = missing.lines();
    r.missingContent.insert(r.missingContent.end(), emptyPoses.begin(), emptyPoses.end());
    const std::vector<std::string> broken = d.violations();
    r.violations.insert(r.violations.begin(), broken.begin(), broken.end());
    return r;
}

}  // namespace

MakeThumb screenOnlyPlayer(int stage, uint32_t seed) {
    return [stage, seed](KeyLine& keys) -> std::unique_ptr<Thumb> {
        return std::make_unique<ThumbOf<Player>>(stage, seed, keys);
    };
}

PlayResult playStage(int stage, uint32_t seed, int maxSteps) {
    return play(stage, seed, maxSteps, screenOnlyPlayer(stage, seed));
}

PlayResult playStageByTouches(int stage, uint32_t seed, int maxSteps) {
    return play(stage, seed, maxSteps, screenOnlyPlayer(stage, seed), {}, true);
}

PlayResult playStageCarelessly(int stage, uint32_t seed, int maxSteps, CarelessWay way) {
    return play(stage, seed, maxSteps,
                [&](KeyLine& keys) { return std::make_unique<ThumbOf<CarelessThumb>>(stage, seed, keys, way); });
}

PlayResult playStageWith(int stage, uint32_t seed, int maxSteps, const MakeThumb& makeThumb,
                         const std::function<void(int step)>& watch) {
    return play(stage, seed, maxSteps, makeThumb, watch);
}

}  // namespace e2e
