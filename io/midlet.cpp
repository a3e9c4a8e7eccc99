// MIDlet properties from the descriptor, and the MIDlet natives.
#include "io/midlet.h"

#include <mutex>

#include "io/file.h"
#include "io/jad.h"
#include "io/resource.h"
#include "javalib/hashtable.h"
#include "javalib/io_support.h"
#include "runtime/application.h"
#include "runtime/exception.h"
#include "runtime/log.h"
#include "runtime/string.h"
#include "runtime/threads.h"

// Registers the MIDlet's statics block; its one field, running, is listed by offset as a reference
// field, and getRunning and setRunning read and write it.
StaticsContribution g_MIDletStatics = StaticsContribution::of<MIDlet_Statics>(
    "javax_microedition_midlet_MIDlet", kClinitLibrary, nullptr, {offsetof(MIDlet_Statics, running)});

namespace {

// One lock guards both shell handlers: the setters replace a handler under it, and the natives
// copy a handler out under it before calling it.
std::mutex g_hookLock;
bramble::io::PlatformRequestHandler g_platformRequest;
bramble::io::NotifyDestroyedHandler g_notifyDestroyed;


}  // namespace

namespace bramble::io {

// A pending exception or a missing resource is cleared and answered with null, so the constructor
// just leaves the property table empty.
String* loadJadProperties() {
    ByteArray* bytes = readResource(String::fromLatin1("app.jad"));
    if (javaio::pending() || !bytes) {
        Application::clearPendingException();
        return nullptr;
    }
    // Each byte becomes one character (Latin-1), so a byte 0xE9 becomes U+00E9; no UTF-8 decoding
    // happens here.
    std::string text(reinterpret_cast<const char*>(bytes->data()), static_cast<size_t>(bytes->length()));
    return String::fromLatin1(text);
}

void setPlatformRequestHandler(PlatformRequestHandler handler) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_platformRequest = std::move(handler);
}

void setNotifyDestroyedHandler(NotifyDestroyedHandler handler) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_notifyDestroyed = std::move(handler);
}

}  // namespace bramble::io

javax_microedition_midlet_MIDlet::javax_microedition_midlet_MIDlet(uint16_t classId) : Object(classId) {
    m_properties = nullptr;
    // m_properties is nulled and registered as a reference field before the table is allocated, so
    // it never holds an unset pointer while registered.
    StaticClass::setRefFieldOffsets(this, {&m_properties});
    MethodScope scope("javax_microedition_midlet_MIDlet.<init>");
    m_properties = newObject<java_util_Hashtable>(java_util_Hashtable::kDefaultCapacity);
    String* text = bramble::io::loadJadProperties();
    // An empty or absent descriptor leaves the table empty: getAppProperty then answers null for
    // every key but the platform.
    if (!text || text->length() == 0) return;
    size_t dropped = 0;
    // Lines beyond kMaxJadProperties are counted in dropped and logged; the pairs that were kept
    // are still added.
    const auto pairs = bramble::io::parseJad(text->toUtf16(), &dropped);
    if (dropped)
        logPrintf("javax_microedition_midlet_MIDlet: the descriptor has more than %zu properties; %zu line(s) dropped",
                  bramble::io::kMaxJadProperties, dropped);
    for (const auto& [key, value] : pairs) {
        String* k = String::fromUtf16(key);
        String* v = String::fromUtf16(value);
        m_properties->put(k, v);
        // A put that leaves an exception pending stops the filling; later pairs are not added.
        if (javaio::pending()) return;
    }
}

String* javax_microedition_midlet_MIDlet::getAppProperty(String* key) {
    if (!key) {
        rt::throwNewDefault(cid::java_lang_NullPointerException);
        return nullptr;
    }
    // The platform key is answered before the table is consulted, so a descriptor entry with that
    // name is never returned.
    if (key->toUtf16() == u"microedition.platform") return String::fromLatin1("windows mobile");
    if (!m_properties) return nullptr;
    return static_cast<String*>(m_properties->get(key));
}

jboolean javax_microedition_midlet_MIDlet::platformRequest(String* url) {
    if (!url) {
        rt::logNullPointer();
        return 0;
    }
    std::u16string units = url->toUtf16();
    // The cut is in UTF-16 code units: a 300-unit URL keeps its first 255 units, then is converted
    // to UTF-8.
    if (units.size() > 255) units.resize(255);
    const std::string text = toUtf8(String::fromUtf16(units));
    bramble::io::PlatformRequestHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        // The handler is copied under the lock and called outside it, so a handler waiting for the
        // user does not hold the lock against the setters.
        handler = g_platformRequest;
    }
    bool asked = false;
    if (!handler) {
        logPrintf("javax_microedition_midlet_MIDlet::platformRequest: no browser hand-off available for %s", text.c_str());
    } else {
        BlockingRegion blocking;  // message box and browser start wait for the user and other processes
        asked = handler(text);
    }
    // A link nobody could be asked about is not opened: the request fails,
    // and the caller goes on without it.
    if (!asked) rt::throwNewDefault(cid::javax_microedition_io_ConnectionNotFoundException);
    // Answers 0 whether the player was asked or not; failure shows only as the exception thrown
    // above.
    return 0;
}

void javax_microedition_midlet_MIDlet::notifyDestroyed() {
    bramble::io::NotifyDestroyedHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        handler = g_notifyDestroyed;
    }
    // Called outside the lock, like the platform request handler.
    if (handler)
        handler();
    else
        logPrintf("javax_microedition_midlet_MIDlet::notifyDestroyed: no application to end");
}

javax_microedition_midlet_MIDlet* javax_microedition_midlet_MIDlet::getRunning() {
    return statics<MIDlet_Statics>(g_MIDletStatics)->running;
}

void javax_microedition_midlet_MIDlet::setRunning(javax_microedition_midlet_MIDlet* midlet) {
    statics<MIDlet_Statics>(g_MIDletStatics)->running = midlet;
}
