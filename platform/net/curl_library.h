// libcurl, loaded the first time HTTP is used rather than with the program:
// its TLS, LDAP and SSH stack (some thirty libraries) costs every start of a
// game that may never go online. The calls the HTTP client makes, as a table
// of the library's own functions.
#pragma once

#include <curl/curl.h>

namespace bramble::platform::net {

struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_pause)(CURL* easy, int bitmask);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned count, int timeoutMs, int* ready);
    struct curl_slist* (*slist_append)(struct curl_slist* list, const char* line);
    void (*slist_free_all)(struct curl_slist* list);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU* url);
    CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** out, unsigned flags);
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* text, unsigned flags);
    void (*free)(void* p);
};

// The library, loaded and globally initialised once (thread-safe); null
// when it cannot be loaded or started (logged once): HTTP then fails.
const CurlLibrary* curlLibrary();

// Whether the library has been loaded into this process (for tests).
bool curlLibraryLoaded();

}  // namespace bramble::platform::net
