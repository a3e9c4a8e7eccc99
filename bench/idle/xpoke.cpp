// The benches' hands and eyes on an X server (XTest): finds a window by
// its title, taps a point of it (a press held for a while), presses and
// lets go of keys, reads a pixel and writes the window as a PNG.
//
// usage: xpoke find TITLE                      prints the window's id
//        xpoke tap WINDOW X Y [HOLD_MS]        a tap at window point (X, Y)
//        xpoke key WINDOW KEYSYM down|up|tap   KEYSYM by name (Right, Escape, a)
//        xpoke pixel WINDOW X Y                prints RRGGBB
//        xpoke shot WINDOW FILE.png
//        xpoke unfocus WINDOW                  the focus goes to the root window
//                                              (the player turned to another one)
// The display is DISPLAY's. Exit status 0 on success, 1 on failure.
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

std::string nameOf(Display* d, ::Window w) {
    XTextProperty p;
    if (!XGetWMName(d, w, &p) || !p.value) return {};
    std::string s(reinterpret_cast<char*>(p.value), p.nitems);
    XFree(p.value);
    return s;
}

::Window findWindow(Display* d, ::Window under, const std::string& title) {
    if (nameOf(d, under).find(title) != std::string::npos) return under;
    ::Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, under, &root, &parent, &children, &count)) return 0;
    ::Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = findWindow(d, children[i], title);
    if (children) XFree(children);
    return found;
}

// The window point on the screen.
bool screenPoint(Display* d, ::Window w, int x, int y, int& sx, int& sy) {
    ::Window child;
    return XTranslateCoordinates(d, w, DefaultRootWindow(d), x, y, &sx, &sy, &child);
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool writePng(const char* path, const std::vector<unsigned char>& rgb, int w, int h) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&rgb[size_t(y) * size_t(w) * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xpoke find TITLE | tap W X Y [MS] | key W KEYSYM down|up|tap | pixel W X Y | shot W FILE\n");
        return 1;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xpoke: no display\n");
        return 1;
    }
    const std::string verb = argv[1];
    int rc = 1;
    if (verb == "find") {
        if (::Window w = findWindow(d, DefaultRootWindow(d), argv[2])) {
            std::printf("%lu\n", w);
            rc = 0;
        }
    } else {
        const ::Window w = std::strtoul(argv[2], nullptr, 0);
        if (verb == "tap" && argc >= 5) {
            int sx, sy;
            if (screenPoint(d, w, std::atoi(argv[3]), std::atoi(argv[4]), sx, sy)) {
                XTestFakeMotionEvent(d, -1, sx, sy, CurrentTime);
                XFlush(d);
                pause(20);
                XTestFakeButtonEvent(d, 1, True, CurrentTime);
                XFlush(d);
                pause(argc >= 6 ? std::atoi(argv[5]) : 150);
                XTestFakeButtonEvent(d, 1, False, CurrentTime);
                XFlush(d);
                rc = 0;
            }
        } else if (verb == "key" && argc >= 5) {
            const KeySym sym = XStringToKeysym(argv[3]);
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
            if (code) {
                XSetInputFocus(d, w, RevertToParent, CurrentTime);
                const std::string how = argv[4];
                if (how == "down" || how == "tap") XTestFakeKeyEvent(d, code, True, CurrentTime);
                if (how == "tap") {
                    XFlush(d);
                    pause(120);
                }
                if (how == "up" || how == "tap") XTestFakeKeyEvent(d, code, False, CurrentTime);
                XFlush(d);
                rc = 0;
            }
        } else if (verb == "unfocus") {
            XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
            XFlush(d);
            rc = 0;
        } else if (verb == "pixel" && argc >= 5) {
            if (XImage* image = XGetImage(d, w, std::atoi(argv[3]), std::atoi(argv[4]), 1, 1, AllPlanes, ZPixmap)) {
                std::printf("%06lX\n", XGetPixel(image, 0, 0) & 0xFFFFFF);
                XDestroyImage(image);
                rc = 0;
            }
        } else if (verb == "shot" && argc >= 4) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, w, &a)) {
                if (XImage* image = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap)) {
                    std::vector<unsigned char> rgb(size_t(a.width) * size_t(a.height) * 3);
                    for (int y = 0; y < a.height; ++y)
                        for (int x = 0; x < a.width; ++x) {
                            const unsigned long p = XGetPixel(image, x, y);
                            unsigned char* o = &rgb[(size_t(y) * size_t(a.width) + size_t(x)) * 3];
                            o[0] = (p >> 16) & 0xFF;
                            o[1] = (p >> 8) & 0xFF;
                            o[2] = p & 0xFF;
                        }
                    XDestroyImage(image);
                    rc = writePng(argv[3], rgb, a.width, a.height) ? 0 : 1;
                }
            }
        }
    }
    XCloseDisplay(d);
    return rc;
}
