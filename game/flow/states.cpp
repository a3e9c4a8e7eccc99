// The game-state machine (states.h): handler slots, the four operations,
// deferred requests, the question menu state and its actions.
#include "game/flow/states.h"

#include "game/data/progress.h"
#include "game/actor/actor.h"
#include "game/data/statics.h"
#include "game/flow/flow_statics.h"
#include "game/flow/input.h"
#include "game/flow/loading.h"
#include "game/flow/screens.h"
#include "game/flow/sound.h"
#include "game/world/panel.h"
#include "runtime/log.h"

namespace game {

namespace {

// One handler per state slot. Slot 0 is never set or returned, so usable states run from 1 to
// kStateSlots - 1, and a slot left null makes dispatch do nothing for that state.
StateHandler g_handlers[kStateSlots] = {};

// Index 0 of the stack arrays is never written: the first push stores the covered state at index
// 1, so depth d occupies indices 1..d and the deepest allowed depth is kStackEntries - 1.
constexpr jint kMaxDepth = kStackEntries - 1;

// Element 0 of an entry is a counter zeroed on every enter and read by getCurrentEntryValue;
// element 1 holds flag bits, 1 for an in-transition and 2 for an out-transition. Null when there
// is no table or the state is out of its range.
IntArray* tableEntry(jint state) {
    ObjectArray* t = cg().stateTable;
    return t && t->inBounds(state) ? static_cast<IntArray*>(t->data()[state]) : nullptr;
}

void zeroCounter(jint state) {
    if (IntArray* e = tableEntry(state)) e->data()[0] = 0;
}

jint stackAt(jint depth) { return IntArray::at(cg().stateStack, depth); }

// The counter is zeroed after both enter messages, so the state's timing starts from zero once its
// own enter handling is done.
void enter(jint s) {
    gameStateDispatch(s, kMsgEnter);
    gameStateDispatch(s, kMsgAfterEnter);
    zeroCounter(s);
}

void leave(jint s) {
    gameStateDispatch(s, kMsgBeforeExit);
    gameStateDispatch(s, kMsgExit);
}

// A later request before applyPendingState overwrites this one. The out-transition flag is read
// from the state that is current now, so that state plays its out-transition before the change is
// applied.
void request(jint op, jint s) {
    cGameStatics& f = cg();
    f.pendingOp = op;
    f.pendingState = s;
    f.statePending = 1;
    f.outTransition = stateHasOutTransition();
    f.transitionTicks = 0;
}

}  // namespace

void setStateHandler(jint state, StateHandler handler) {
    if (state < 1 || state >= kStateSlots) {
        logPrintf("setStateHandler: state %d outside 1-35", state);
        return;
    }
    g_handlers[state] = handler;
}

StateHandler stateHandler(jint state) { return state >= 1 && state < kStateSlots ? g_handlers[state] : nullptr; }

// A state with no handler still gets fullRedraw on enter.
void gameStateDispatch(jint state, jint message) {
    if (StateHandler h = stateHandler(state)) h(message);
    if (message == kMsgEnter) cg().fullRedraw = 1;
}

// Empties the whole stack: the current state leaves, then each covered state, top down, becomes
// current and leaves. Example: 24 current over stack [6, 19] at depth 2: 24 leaves, then 19, then
// 6, and previousState ends as 6.
void setState(jint s) {
    cGameStatics& g = cg();
    if (g.gameState >= 0) leave(g.gameState);
    // Unwind top-down: each covered state becomes current and leaves once.
    while (g.stateStackDepth > 0) {
        g.gameState = stackAt(g.stateStackDepth);
        g.stateStackDepth -= 1;
        leave(g.gameState);
    }
    g.previousState = g.gameState;
    g.stateStackDepth = 0;
    g.gameState = s;
    g.stateTicks = 0;
    enter(s);
}

// Only the current state is replaced; the stack, hudMode, stateParam and previousState are left as
// they are.
void switchState(jint s) {
    cGameStatics& g = cg();
    if (g.gameState >= 0) leave(g.gameState);
    cg().stateTicks = 0;
    g.gameState = s;
    enter(s);
}

// The covered state gets only before-exit, not exit; it stays under the new state, and popState
// later sends it after-enter rather than enter. Its hudMode and stateParam are saved at the same
// depth index.
void pushState(jint s) {
    cGameStatics& g = cg();
    if (g.stateStackDepth >= kMaxDepth) {
        logPrintf("pushState(%d): the state stack is full (%d covered states)", s, g.stateStackDepth);
        return;
    }
    // A negative depth is treated as empty, so the first push writes index 1.
    if (g.stateStackDepth < 0) g.stateStackDepth = 0;
    gameStateDispatch(g.gameState, kMsgBeforeExit);
    g.stateStackDepth += 1;
    const jint d = g.stateStackDepth;
    g.stateStack->data()[d] = g.gameState;
    g.stateStackHudModes->data()[d] = g.hudMode;
    g.stateStackParams->data()[d] = g.stateParam;
    g.gameState = s;
    g.stateTicks = 0;
    enter(s);
}

// The restored state receives after-enter but not enter, so its entry counter and enter-time setup
// stay as they were when it was covered.
void popState() {
    cGameStatics& g = cg();
    if (g.stateStackDepth <= 0) {
        logPrintf("popState: no covered state under state %d", g.gameState);
        return;
    }
    const jint old = g.gameState;
    leave(old);
    const jint d = g.stateStackDepth;
    g.gameState = g.stateStack->data()[d];
    gameStateDispatch(g.gameState, kMsgAfterEnter);
    g.hudMode = g.stateStackHudModes->data()[d];
    g.stateParam = g.stateStackParams->data()[d];
    g.stateStackDepth -= 1;
    g.stateTicks = 0;
    g.fullRedraw = 1;
    // Question 7 ("Start over? Saved progress is lost.") pushes the
    // difficulty over itself once answered yes; going back from the
    // difficulty leaves the answered question too, to the game menu. No
    // menu row of this game asks question 7 (NEW GAME erases nothing; the
    // options' ERASE PROGRESS, question 23, is the one way to start over),
    // so this rule and the question's answer (onMenuAction) do not run in
    // play. They are kept as the state machine defines them, with the
    // question's text in the game data, so that the question does what it
    // says wherever a menu asks it.
    if (old == 29 && g.gameState == 24 && questionMenuId() == 7) {
        // This second pop is immediate, not requested, so the answered question leaves in the same
        // call.
        popState();
        resetMenuCursor(g.gameMenu);
    }
}

// Does nothing while no request is pending or a transition flag is still set. At most one
// operation runs, because pendingOp matches a single value. The in-transition flag is then read
// from the new current state.
void applyPendingState() {
    cGameStatics& f = cg();
    if (!f.statePending || f.inTransition || f.outTransition) return;
    if (f.pendingOp == kOpSet) setState(f.pendingState);
    if (f.pendingOp == kOpSwitch) switchState(f.pendingState);
    if (f.pendingOp == kOpPush) pushState(f.pendingState);
    if (f.pendingOp == kOpPop) popState();
    f.inTransition = stateHasInTransition();
    f.transitionTicks = 0;
    f.statePending = 0;
}

// Painting the state below may open that state's own text box, so the current box, menu cursor and
// transition ticks are put back afterwards; this happens only when a box was open. A stored -1
// means no state to paint.
void paintUnderlyingState() {
    cGameStatics& g = cg();
    if (g.stateStackDepth <= 0) return;
    const jint below = stackAt(g.stateStackDepth);
    if (below == -1) return;
    Object* menu = currentTextBox();
    const jint cursor = g.menuCursor, ticks = g.transitionTicks;
    gameStateDispatch(below, kMsgPaint);
    if (menu) {
        openTextBox(static_cast<ObjectArray*>(menu));
        g.menuCursor = cursor;
        g.transitionTicks = ticks;
    }
}

// The switch is immediate and keeps the stack, so the message state takes the current state's
// place over whatever it covers.
void showMessageState(jint id) {
    cg().messageTextId = id;
    switchState(25);
}

void requestSetState(jint s) { request(kOpSet, s); }
void requestPushState(jint s) { request(kOpPush, s); }
// A pop uses no target state; the 0 is ignored by applyPendingState.
void requestPopState() { request(kOpPop, 0); }

namespace {
// The question id is int 9 of the int array held in slot 1 of the menu's first element. Any
// missing piece, wrong class or short array gives null, so reads return -1 and writes are dropped.
IntArray* questionMenuIds() {
    ObjectArray* menu = cg().questionMenu;
    if (!menu || menu->length() < 1) return nullptr;
    Object* head = menu->data()[0];
    if (!head || head->classId() != cid::ObjectArray) return nullptr;
    auto* h = static_cast<ObjectArray*>(head);
    if (h->length() < 2 || !h->data()[1] || h->data()[1]->classId() != cid::IntArray) return nullptr;
    auto* ids = static_cast<IntArray*>(h->data()[1]);
    return ids->length() > 9 ? ids : nullptr;
}
}  // namespace

jint questionMenuId() {
    IntArray* ids = questionMenuIds();
    return ids ? ids->data()[9] : -1;
}

void setQuestionMenuId(jint id) {
    if (IntArray* ids = questionMenuIds()) ids->data()[9] = id;
}

// The id and cursor parameter are set now; state 24 itself is pushed at the next
// applyPendingState.
void pushQuestionMenu(jint menuId, jint param) {
    setQuestionMenuId(menuId);
    cg().questionMenuParam = param;
    requestPushState(24);
}

// Stages 0 to 9 go to state 21, later ones to 18. Example: stage 9 gives 10 < 11, so 21; stage 10
// gives 18.
void requestLevelEnd() {
    game::world::endRewardOverlay();
    cg().levelFinished = 1;
    cg().bossMaskCount = 17;
    requestSetState(cg().stage + 1 < 11 ? 21 : 18);
}

// The request values are written only when the load request holds at least four ints; state 11 is
// requested either way.
void requestLoad(jint kind, jint stageIndex, jint subMode, jint nextState) {
    clearLoadRequest();
    IntArray* r = cg().loadRequest;
    if (r && r->length() >= 4) {
        r->data()[0] = kind;
        r->data()[1] = stageIndex;
        r->data()[2] = subMode;
        r->data()[3] = nextState;
    }
    requestSetState(11);
}

// When the pending load kind is 5, a kind 4 load is requested instead (subMode 1 inside a level),
// continuing to state 6.
void returnToMainMenu() {
    if (IntArray::at(cg().loadRequest, 0) == 5) {
        requestLoad(4, 0, cg().inLevel ? 1 : 0, 6);
    } else {
        requestSetState(6);
    }
}

void startOutTransition() {
    cg().outTransition = stateHasOutTransition();
    cg().transitionTicks = 0;
}

void startInTransition() {
    cg().inTransition = stateHasInTransition();
    cg().transitionTicks = 0;
}

jint getCurrentEntryValue() {
    IntArray* e = tableEntry(cg().gameState);
    return e ? e->data()[0] : 0;
}

namespace {
// False when there is no current state (negative) or no table entry for it.
bool currentFlag(jint value) {
    if (cg().gameState < 0) return false;
    IntArray* e = tableEntry(cg().gameState);
    return e && (e->data()[1] & value) != 0;
}
}  // namespace

bool stateHasInTransition() { return currentFlag(1); }
bool stateHasOutTransition() { return currentFlag(2); }

// The flag is changed in the shared table entry, so it holds for every later entry of this state
// until cleared.
void setInTransitionFlag() {
    if (IntArray* e = tableEntry(cg().gameState)) e->data()[1] |= 1;
}
void clearInTransitionFlag() {
    if (IntArray* e = tableEntry(cg().gameState)) e->data()[1] &= ~1;
}

// For the current state, this is the stack top. For a covered state at index i, it is the state at
// i - 1, but 0 rather than -1 for the deepest one. Example: 24 over [6, 19] gives 24→19, 19→6 and
// 6→0; the first match from the bottom wins.
jint getStateBelow(jint s) {
    cGameStatics& g = cg();
    const jint depth = g.stateStackDepth;
    if (s == g.gameState) return depth > 0 ? stackAt(depth) : -1;
    for (jint i = 1; i <= depth; ++i)
        if (stackAt(i) == s) return i == 1 ? 0 : stackAt(i - 1);
    return -1;
}

jint getStackTop() { return cg().stateStackDepth > 0 ? stackAt(cg().stateStackDepth) : -1; }

bool transitionFlag64Idle() { return (cg().cameraFlags & 64) != 0 && cg().scrollDelay == -1; }
void stopTransitionScroll() { cg().scrollDelay = -1; }

// cameraFlags is replaced with 9, not combined with its old bits, and hero flag 0x200 is cleared
// when there is a hero.
void resetTransition() {
    cGameStatics& g = cg();
    g.scrollDelay = -1;
    g.scrollStepX = g.scrollStepY = 0;
    g.cameraFlags = 9;
    if (cActor* h = g.hero) h->flags &= ~0x200;
}

// Handler of the question menu. On enter it opens the menu and places the cursor from
// questionMenuParam; each update passes any delayed action (-1 meaning none) to onMenuAction with
// the current question id.
void stateMenu(jint message) {
    switch (message) {
    case kMsgEnter:
        openTextBox(cg().questionMenu);
        setMenuCursor(cg().questionMenuParam);
        break;
    case kMsgUpdate: {
        updateListTouch();
        updateMenu(cg().questionMenu);
        const jint action = getMenuActionDelayed();
        if (action != -1) onMenuAction(questionMenuId(), action);
        break;
    }
    case kMsgPaint: {
        // Only when this state sits directly over state 19 is that state painted beneath, with
        // inLevel cleared. inLevel is then set to 1, not restored to its earlier value.
        const bool over19 = getStateBelow(24) == 19;
        if (over19) {
            cg().inLevel = 0;
            paintUnderlyingState();
        }
        paintScreen(cg().questionMenu);
        if (over19) cg().inLevel = 1;
        break;
    }
    default: break;
    }
}

// Action 13 confirms and 16 goes back. Other actions do nothing, except for question 5, where any
// action leads on to state 3.
void onMenuAction(jint menuId, jint action) {
    const bool confirm = action == 13, back = action == 16;
    switch (menuId) {
    case 4:
        if (confirm) requestSetState(16);
        if (back) requestPopState();
        break;
    case 7:
        // Start over, then choose the difficulty of the new game. No menu
        // row asks this question (see popState).
        if (confirm) {
            resetProgress(false);
            saveProgress();
            loadProgress();
            saveProgress();
            requestPushState(29);
        }
        if (back) requestPopState();
        break;
    // The question state is replaced at once by the message state, keeping the stack below, and
    // the options menu cursor is reset.
    case 23:
        if (confirm) {
            resetProgress(false);
            saveProgress();
            loadProgress();
            cg().messageTextId = 0x10087;
            switchState(25);
            resetMenuCursor(cg().optionsMenu);
        }
        if (back) requestPopState();
        break;
    case 21:
        if (confirm) {
            // After a game over the stored record comes back (what the lost
            // game changed is dropped), but the lives the game over gave
            // back stay: the reload would otherwise bring back the count
            // last saved, down to none.
            const bool afterGameOver = getStateBelow(cg().gameState) == 19;
            restartLevel();
            loadProgress();
            if (afterGameOver) resetCurrentLevelState();
        }
        if (back) {
            // Back from question 21 over state 19 leaves the level for the main menu instead of
            // popping back to that state.
            if (getStateBelow(cg().gameState) == 19) {
                unloadLevel();
                returnToMainMenu();
            } else {
                requestPopState();
            }
        }
        break;
    // Confirming saves after unloading the level, then reloads the record before going to the main
    // menu.
    case 6:
        if (confirm) {
            unloadLevel();
            saveProgress();
            loadProgress();
            returnToMainMenu();
        }
        if (back) requestPopState();
        break;
    // Confirm turns sound on, back stops and disables all sounds; state 3 is requested after
    // either action, or any other.
    case 5:
        if (confirm) {
            cg().soundOn = 1;
        } else if (back) {
            stopAllSoundsAndDisable();
        }
        requestSetState(3);
        break;
    default: break;
    }
}

}  // namespace game
