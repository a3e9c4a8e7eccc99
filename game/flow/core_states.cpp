// The flow library's own state handler: the question menu state 24. The
// start chain's states (1, 2, 3, 4, 11 and the rest) are the screens'
// (installScreenStates).
#include "game/flow/states.h"

namespace game {

void installCoreStateHandlers() { setStateHandler(24, &stateMenu); }

}  // namespace game
