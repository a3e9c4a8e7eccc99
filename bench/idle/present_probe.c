/* Preloaded into a program under measure (LD_PRELOAD): every frame it
 * presents through SDL's window surface (SDL_UpdateWindowSurface and
 * SDL_UpdateWindowSurfaceRects) or puts into an X window from shared
 * memory itself (XShmPutImage, other than SDL's own inside its update)
 * appends its CLOCK_MONOTONIC time in nanoseconds, one line each, to the
 * file BRAMBLE_PRESENT_LOG names; the call then goes on to the library.
 * The benches count a screen's presents from it and time a start's first
 * present against its exec.
 *
 * At the first present, when BRAMBLE_START_CPU_LOG names a file, one line
 * goes there: "cpu_ns=N runq_ns=N threads=N", the time the process's
 * threads so far ran on a core and waited for one (the kernel's schedstat,
 * summed over the threads alive then): what of a start was work and what
 * was the machine's load. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void noteStartCpu(void) {
    const char* path = getenv("BRAMBLE_START_CPU_LOG");
    if (!path || !*path) return;
    unsigned long long run = 0, wait = 0;
    int threads = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    struct dirent* e;
    while ((e = readdir(tasks))) {
        if (e->d_name[0] == '.') continue;
        char name[64];
        snprintf(name, sizeof name, "/proc/self/task/%s/schedstat", e->d_name);
        FILE* f = fopen(name, "r");
        if (!f) continue;
        unsigned long long r, w;
        if (fscanf(f, "%llu %llu", &r, &w) == 2) {
            run += r;
            wait += w;
            ++threads;
        }
        fclose(f);
    }
    closedir(tasks);
    FILE* out = fopen(path, "w");
    if (!out) return;
    fprintf(out, "cpu_ns=%llu runq_ns=%llu threads=%d\n", run, wait, threads);
    fclose(out);
}

typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

/* Inside SDL's update on this thread: its puts are that present's. */
static __thread int inSdlUpdate;

static int logFd(void) {
    static int fd = -2;
    if (fd == -2) {
        const char* path = getenv("BRAMBLE_PRESENT_LOG");
        fd = path && *path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    return fd;
}

static void stamp(void) {
    const int fd = logFd();
    if (fd < 0) return;
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[32];
    const int n = snprintf(line, sizeof line, "%lld\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    if (n > 0) (void)!write(fd, line, (size_t)n);
    static int first = 1;
    if (first) {
        first = 0;
        noteStartCpu();
    }
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*next)(SDL_Window*) = 0;
    if (!next) next = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    stamp();
    ++inSdlUpdate;
    const int result = next(window);
    --inSdlUpdate;
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*next)(SDL_Window*, const SDL_Rect*, int) = 0;
    if (!next) next = (int (*)(SDL_Window*, const SDL_Rect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    stamp();
    ++inSdlUpdate;
    const int result = next(window, rects, count);
    --inSdlUpdate;
    return result;
}

/* Xlib's types, as far as this passes them on. */
typedef int (*PutImage)(void* display, unsigned long drawable, void* gc, void* image, int srcX, int srcY, int dstX,
                        int dstY, unsigned width, unsigned height, int sendEvent);

int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int srcX, int srcY, int dstX,
                 int dstY, unsigned width, unsigned height, int sendEvent) {
    static PutImage next = 0;
    if (!next) next = (PutImage)dlsym(RTLD_NEXT, "XShmPutImage");
    if (!inSdlUpdate) stamp();
    return next(display, drawable, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent);
}
