// Util's stream reader and the small drawing routines (see util.h).
// Exceptions of the stream stay pending for the caller's handler.
#include "game/data/util.h"

#include "display/lcdui/graphics.h"
#include "game/data/statics.h"
#include "javalib/inputstreams.h"
#include "runtime/runtime.h"

namespace game {

// Answers -1 at the end of the stream or when there is no stream; bytesRead counts only bytes
// actually read.
jint utilReadByte() {
    java_io_InputStream* s = util().stream;
    if (!s) {
        rt::logNullPointer();
        return -1;
    }
    const jint v = s->read();
    if (v >= 0) util().bytesRead++;
    return v;
}

jint utilReadInt32() {
    jint v = 0;
    // The bytes are read big-endian: 01 02 03 04 gives 0x01020304. An end-of-stream -1 is masked
    // to 0xFF.
    for (int i = 0; i < 4; ++i) v = (v << 8) | (utilReadByte() & 0xFF);
    return v;
}

jint utilRead(ByteArray* b) {
    java_io_InputStream* s = util().stream;
    if (!s) {
        rt::logNullPointer();
        return -1;
    }
    const jint n = s->read(b);
    // Only positive counts are added, so an end-of-stream -1 leaves bytesRead as it is.
    if (n > 0) util().bytesRead += n;
    return n;
}

void utilClose() {
    if (java_io_InputStream* s = util().stream) s->close();
    // The stream is cleared even when none was open.
    util().stream = nullptr;
    java_lang_System::gc();
}

void setClip(javax_microedition_lcdui_Graphics* g, jint x, jint y, jint w, jint h) {
    if (!g) {
        rt::logNullPointer();
        return;
    }
    g->setClip(x, y, w, h);
}

void setAlphaFillColor(jint argb) {
    cGameStatics& g = cg();
    // Skips the refill when the colour is unchanged and the row already exists.
    if (g.fillColor == argb && g.fillRow) return;
    g.fillColor = argb;
    // The 256-entry row is made once and refilled with each new colour.
    if (!g.fillRow) g.fillRow = newIntArray(256);
    jint* row = cg().fillRow->data();
    for (jint i = 0; i < 256; ++i) row[i] = argb;
}

}  // namespace game
