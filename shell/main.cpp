// BrambleGame: the game program.
#include <string>

#include "platform/fs/fs.h"
#include "platform/window/window.h"
#include "runtime/application.h"
#include "runtime/log.h"
#include "shell/game_program.h"
#include "shell/shell.h"

int main() {
    BRAMBLE_RECORD_STACK_TOP();
    // A game nobody can see ends at once, with one line saying why.
    if (const std::string why = platform::missingDisplay(); !why.empty()) {
        logPrintf("BrambleGame: %s", why.c_str());
        return 1;
    }
    installGameProgram();
    ShellOptions options;
    // Nothing of the game runs without its archive.
    options.requiredFile = std::string(platform::fs::kAppFolder) + "\\data.bar";
    return WinMain(options);
}
