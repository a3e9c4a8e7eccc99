// libcurl loaded on first use (curl_library.h): dlopen of the versioned
// library name, every entry looked up by name, curl_global_init once.
#include "platform/net/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace bramble::platform::net {

namespace {

// Set by load() as soon as dlopen succeeds, before any entry is bound. It therefore reads true
// even when binding or curl_global_init fails afterwards.
std::atomic<bool> g_loaded{false};

template <typename F>
bool bind(void* library, const char* name, F& slot) {
    // dlsym's result is cast straight to the slot's own function-pointer type. The slot is written
    // even when the name is missing, which leaves it null.
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

bool load(CurlLibrary& c, std::string* why) {
    // RTLD_NOW resolves all of the library's symbols at load time, so an incomplete library fails
    // here rather than at its first call. RTLD_LOCAL keeps those symbols out of the global
    // namespace.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        *why = error ? error : "libcurl.so.4 not found";
        return false;
    }
    g_loaded = true;  // kept for the rest of the process: handles may outlive any owner
    // The && chain stops at the first missing name. Slots after it keep their zero-initialised
    // value from the static in curlLibrary().
    const bool all = bind(library, "curl_global_init", c.global_init) && bind(library, "curl_easy_init", c.easy_init) &&
                     bind(library, "curl_easy_setopt", c.easy_setopt) &&
                     bind(library, "curl_easy_cleanup", c.easy_cleanup) &&
                     bind(library, "curl_easy_pause", c.easy_pause) && bind(library, "curl_multi_init", c.multi_init) &&
                     bind(library, "curl_multi_add_handle", c.multi_add_handle) &&
                     bind(library, "curl_multi_remove_handle", c.multi_remove_handle) &&
                     bind(library, "curl_multi_cleanup", c.multi_cleanup) &&
                     bind(library, "curl_multi_perform", c.multi_perform) &&
                     bind(library, "curl_multi_info_read", c.multi_info_read) &&
                     bind(library, "curl_multi_poll", c.multi_poll) &&
                     bind(library, "curl_slist_append", c.slist_append) &&
                     bind(library, "curl_slist_free_all", c.slist_free_all) && bind(library, "curl_url", c.url) &&
                     bind(library, "curl_url_cleanup", c.url_cleanup) && bind(library, "curl_url_get", c.url_get) &&
                     bind(library, "curl_url_set", c.url_set) && bind(library, "curl_free", c.free);
    if (!all) {
        *why = "libcurl.so.4 lacks an entry the HTTP client needs";
        return false;
    }
    // Runs only once every slot is bound. global_init is called through the slot just filled in.
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        *why = "curl_global_init failed";
        return false;
    }
    return true;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    static std::once_flag once;
    static CurlLibrary library;
    static bool ok = false;
    // call_once runs load() exactly once, even with concurrent first callers. A failed load is
    // never retried, so the message prints once and every later call answers null.
    std::call_once(once, [] {
        std::string why;
        ok = load(library, &why);
        if (!ok) {
            std::printf("internet: HTTP is not available: %s\n", why.c_str());
            std::fflush(stdout);
        }
    });
    return ok ? &library : nullptr;
}

bool curlLibraryLoaded() { return g_loaded.load(); }

}  // namespace bramble::platform::net
