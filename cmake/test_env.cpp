// Linked into every test program: a program run by hand, without the
// environment that ctest gives it, gets the same defaults before anything
// else runs (headless window and sound, answered message boxes, and a device
// root and window folder in its own work folder, which also becomes the
// current folder), so it never touches the user's real device folder.
// Variables already set are left alone. The defaults lie beside the program
// in <program>.env (written when the build is configured), or in the file
// BRAMBLE_TEST_DEFAULTS names (a program that shares its executable with
// others is started by a script that says which): its work folder on the
// first line, then one NAME=value a line. One object serves every test
// program of a build.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// One line of the file without its line end; false at the end.
bool readLine(FILE* f, std::string& line) {
    line.clear();
    for (int c; (c = std::fgetc(f)) != EOF;) {
        if (c == '\n') return true;
        line += char(c);
    }
    return !line.empty();
}

[[gnu::constructor(101)]] void setTestDefaults() {
    std::string file;
    if (const char* given = std::getenv("BRAMBLE_TEST_DEFAULTS")) {
        file = given;
    } else {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0) return;
        file = std::string(exe, size_t(n)) + ".env";
    }
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return;
    std::string line;
    // Without a device root the program was not started by ctest: it works
    // in its own work folder as ctest would have it do.
    if (readLine(f, line) && !std::getenv("BRAMBLE_DEVICE_ROOT") && chdir(line.c_str()) != 0) {
        // The folder is made at configure time; without it the current one stays.
    }
    while (readLine(f, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0) setenv(line.substr(0, eq).c_str(), line.c_str() + eq + 1, 0);
    }
    std::fclose(f);
}

}  // namespace

// Under the sanitizer build the same options as under ctest (leaks of the
// libraries underneath are not ours to judge); read before main.
extern "C" [[gnu::used]] const char* __asan_default_options() { return "detect_leaks=0:abort_on_error=0"; }
