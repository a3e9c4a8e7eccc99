// The MIDlet's descriptor and natives, the connection framework's converted
// parts with the file connection, and the audio clip over the media hooks.
#include <filesystem>

#include "io/audioclip.h"
#include "io/connection.h"
#include "io/file.h"
#include "io/midlet.h"
#include "javalib/hashtable.h"
#include "tools/kit/jad.h"
#include "tests/io/io_fixture.h"

using namespace iotest;

namespace {


// Each byte is widened to one UTF-16 unit without decoding, so only ASCII text keeps its
// characters.
std::u16string u16(const char* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

}  // namespace

class MidletTest : public IoTest {
protected:
    // The text goes into a new archive as app.jad. The descriptor is read only from the archive,
    // since a loose app.jad is ignored further down.
    void putJad(const std::string& text) {
        kit::ArchiveWriter archive;
        archive.add("app.jad", Bytes(text.begin(), text.end()));
        writeArchive(archive);
    }
    // A null String maps to "<null>", so a missing key and an empty value stay distinct in the
    // assertions.
    std::string property(javax_microedition_midlet_MIDlet* m, const char* key) {
        String* v = m->getAppProperty(str(key));
        return v ? toUtf8(v) : "<null>";
    }
    // Every hook a test may install is cleared before the base tear-down, so the next test starts
    // without handlers left over from this one.
    void TearDown() override {
        bramble::io::setPlatformRequestHandler(nullptr);
        bramble::io::setNotifyDestroyedHandler(nullptr);
        bramble::io::setConnectionOpener(nullptr);
        bramble::io::setAudioClipPlayerHooks({});
        IoTest::TearDown();
    }
};

TEST_F(MidletTest, DescriptorLinesBecomeProperties) {
    // This yields five keys: Name, Url, Version, the empty key and Tail. The second Name line
    // replaces the first rather than adding a key, and the key and value of the Url line are
    // trimmed of spaces.
    putJad("Name: Game\r\n\r\nnot a property\n  Url :  a:b  \nVersion: 1.0\nName: Again\n:empty key\nTail: last");
    auto* m = newObject<javax_microedition_midlet_MIDlet>();
    EXPECT_EQ(property(m, "Name"), "Again") << "a repeated key replaces the value";
    EXPECT_EQ(property(m, "Url"), "a:b") << "everything after the first ':'";
    EXPECT_EQ(property(m, "Version"), "1.0");
    EXPECT_EQ(property(m, "Tail"), "last");
    EXPECT_EQ(property(m, ""), "empty key");
    EXPECT_EQ(property(m, "not a property"), "<null>") << "a line without ':' is skipped";
    // The skipped line must not join the next line's text into one key.
    EXPECT_EQ(property(m, "\nnot a property\n  Url"), "<null>") << "never paired with a later colon";
    EXPECT_EQ(m->m_properties->size(), 5);
    EXPECT_EQ(takeException(), 0);
}

// A damaged descriptor of very many lines keeps a bounded number of
// properties and the program goes on.
TEST_F(MidletTest, DescriptorOfVeryManyLinesIsBounded) {
    std::string text;
    // This makes 100000 distinct keys and then repeats k0. With 1024 keys kept (k0 to k1023), the
    // repeat updates k0 and the other 100000 - 1024 = 98976 lines are dropped, the count the log
    // must show.
    for (int i = 0; i < 100000; ++i) text += "k" + std::to_string(i) + ": v\n";
    text += "k0: last\n";
    putJad(text);
    auto* m = newObject<javax_microedition_midlet_MIDlet>();
    EXPECT_EQ(m->m_properties->size(), static_cast<jint>(bramble::io::kMaxJadProperties));
    EXPECT_EQ(property(m, "k0"), "last") << "a kept key still takes a later value";
    EXPECT_EQ(property(m, "k99999"), "<null>");
    EXPECT_TRUE(m_log.contains("more than 1024 properties; 98976 line(s) dropped"));
    EXPECT_EQ(takeException(), 0);
}

// Both parsers must give the same key and value pairs in the same order for each text.
TEST_F(MidletTest, ParserAgreesWithTheKit) {
    const std::vector<std::string> texts = {
        "Name: Game\r\nVersion: 1.0", "\n\n\nA:1\n\nB:2\n", "no colon at all", "x:\ny: \r\n:\n", "K: v1\nK: v2\nL:w",
        "MIDlet-1: Bramble, /icon.png, RavitBHSG\r\nMIDlet-Vendor: Tindrell\r\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The program's parser takes UTF-16 text and the kit's takes bytes; u16 converts the ASCII
        // input to UTF-16 for the one and back for comparing with the other.
        const auto ours = bramble::io::parseJad(u16(text.c_str()));
        const auto theirs = kit::parseJad(kit::Bytes(text.begin(), text.end()));
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].first, u16(theirs[i].first.c_str()));
            EXPECT_EQ(ours[i].second, u16(theirs[i].second.c_str()));
        }
    }
}

TEST_F(MidletTest, PlatformPropertyAndMissingDescriptor) {
    putJad("microedition.platform: other\n");
    auto* m = newObject<javax_microedition_midlet_MIDlet>();
    // The descriptor's "other" does not win: this key gets a fixed answer.
    EXPECT_EQ(property(m, "microedition.platform"), "windows mobile");
    restartApp();
    // After a restart, an archive with no entries gives a MIDlet with no properties.
    writeArchive(kit::ArchiveWriter());
    auto* empty = newObject<javax_microedition_midlet_MIDlet>();
    EXPECT_EQ(empty->m_properties->size(), 0);
    EXPECT_EQ(property(empty, "Name"), "<null>");
    // A descriptor file beside the archive is not read.
    writeAppFile("app.jad", {'N', ':', '1'});
    EXPECT_EQ(property(newObject<javax_microedition_midlet_MIDlet>(), "N"), "<null>");
    // The running MIDlet is stored statically, and getRunning returns the same object.
    javax_microedition_midlet_MIDlet::setRunning(m);
    EXPECT_EQ(javax_microedition_midlet_MIDlet::getRunning(), m);
    EXPECT_EQ(takeException(), 0);
}

TEST_F(MidletTest, PlatformRequestAndNotifyDestroyedGoToTheShell) {
    putJad("");
    auto* m = newObject<javax_microedition_midlet_MIDlet>();
    // Nobody to ask: the request fails and the caller goes on.
    EXPECT_EQ(m->platformRequest(str("http://example.com/")), 0);
    EXPECT_TRUE(m_log.contains("no browser hand-off"));
    EXPECT_EQ(takeException(), cid::javax_microedition_io_ConnectionNotFoundException);
    std::string seen;
    bool asked = true;
    // The handler receives the URL as std::string. Its return value tells whether the player could
    // be asked.
    bramble::io::setPlatformRequestHandler([&](const std::string& url) {
        seen = url;
        return asked;
    });
    // The URL is 9 + 400 = 409 characters; the handler sees only the first 255.
    EXPECT_EQ(m->platformRequest(String::fromUtf8("http://x/" + std::string(400, 'a'))), 0);
    EXPECT_EQ(seen.size(), 255u) << "at most 255 characters";
    EXPECT_EQ(takeException(), 0) << "the player was asked: the request went through";
    // The shell could not put the question: the request fails too.
    asked = false;
    EXPECT_EQ(m->platformRequest(str("http://example.com/")), 0);
    EXPECT_EQ(takeException(), cid::javax_microedition_io_ConnectionNotFoundException);
    int destroyed = 0;
    bramble::io::setNotifyDestroyedHandler([&] { ++destroyed; });
    // notifyDestroyed is static and reaches the installed handler exactly once.
    javax_microedition_midlet_MIDlet::notifyDestroyed();
    EXPECT_EQ(destroyed, 1);
}

// --- connections --------------------------------------------------------------

TEST_F(MidletTest, FileConnectionMapsUrlsIntoTheAppFolder) {
    // Mode 3 is the read-write mode, the one Connector's plain open passes further down.
    auto* c = javax_microedition_io_file_FileConnectionImpl::open(str("file:///Saves/slot1/a.dat"), 3, 0);
    // The expected path is the app folder, then two backslashes, then the URL's folders and file
    // name joined by single backslashes.
    EXPECT_EQ(toUtf8(c->m_fullPath), std::string(platform::fs::kAppFolder) + "\\\\Saves\\slot1\\a.dat");
    EXPECT_TRUE(std::filesystem::is_directory(appFolder() + "/Saves/slot1")) << "folders on the way are created";
    EXPECT_NE(c->getInterface(cid::javax_microedition_io_file_FileConnection), nullptr);
    EXPECT_NE(c->getInterface(cid::javax_microedition_io_Connection), nullptr);
    // A file connection answers as FileConnection and Connection but not as InputConnection. For
    // this reason Connector's stream openers return null for it below.
    EXPECT_EQ(c->getInterface(cid::javax_microedition_io_InputConnection), nullptr);

    EXPECT_EQ(c->exists(), 0);
    // A file that does not exist reports exists 0 and size -1.
    EXPECT_EQ(c->fileSize(), -1);
    c->openInputStream();
    EXPECT_EQ(takeException(), cid::java_io_IOException) << "no file, no stream";
    c->create();
    EXPECT_EQ(takeException(), 0);
    EXPECT_EQ(c->exists(), 1);
    auto* out = c->openDataOutputStream();
    ASSERT_NE(out, nullptr);
    out->writeInt(0x01020304);
    out->writeUTF(str("hi"));
    out->close();
    // The file is 8 bytes: 4 for the int, then 2 for writeUTF's length prefix and 2 for "hi".
    EXPECT_EQ(c->fileSize(), 8);
    auto* in = c->openDataInputStream();
    EXPECT_EQ(in->readInt(), 0x01020304);
    EXPECT_EQ(toUtf8(in->readUTF()), "hi");
    in->close();
    EXPECT_EQ(takeException(), 0);

    c->truncate(2);
    EXPECT_EQ(c->fileSize(), 2);
    // A negative length is refused with IllegalArgumentException rather than IOException.
    c->truncate(-1);
    EXPECT_EQ(takeException(), cid::java_lang_IllegalArgumentException);
    c->rename(str("b.dat"));
    EXPECT_EQ(takeException(), 0);
    EXPECT_TRUE(std::filesystem::exists(appFolder() + "/Saves/slot1/b.dat"));
    // A new name must not hold '/', so rename stays inside the same folder.
    c->rename(str("x/y"));
    EXPECT_EQ(takeException(), cid::java_lang_IllegalArgumentException);
    c->fileDelete();
    EXPECT_EQ(takeException(), 0);
    EXPECT_EQ(c->exists(), 0);

    // Operations that cannot do their work say so.
    c->fileDelete();
    // Once the file is deleted, delete, rename, truncate and openOutputStream all raise
    // IOException.
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    c->rename(str("c.dat"));
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    c->truncate(0);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    c->openOutputStream();
    EXPECT_EQ(takeException(), cid::java_io_IOException);

    // The fixed answers.
    EXPECT_EQ(c->totalSize(), 0);
    EXPECT_EQ(c->canRead(), 0);
    EXPECT_EQ(c->isDirectory(), 0);
    EXPECT_EQ(c->getName(), nullptr);
    EXPECT_NE(c->list(), nullptr);
    c->close();
    // close clears the stored path.
    EXPECT_EQ(c->m_fullPath, nullptr);
}

TEST_F(MidletTest, ConnectorGoesThroughTheRegisteredOpener) {
    // Without an opener, open returns null and logs it.
    EXPECT_EQ(javax_microedition_io_Connector::open(str("file:///x")), nullptr);
    EXPECT_TRUE(m_log.contains("no connections available"));
    jint lastMode = -1;
    // The opener records each mode: 3 for open, 1 for openDataInputStream and 2 for
    // openOutputStream.
    bramble::io::setConnectionOpener([&](String* name, jint mode, jboolean) -> Object* {
        lastMode = mode;
        return javax_microedition_io_file_FileConnectionImpl::open(name, mode, 0);
    });
    Object* c = javax_microedition_io_Connector::open(str("file:///y.dat"));
    EXPECT_EQ(lastMode, 3);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->classId(), cid::javax_microedition_io_file_FileConnectionImpl);
    // A file connection is no input connection: logged, no stream.
    EXPECT_EQ(javax_microedition_io_Connector::openDataInputStream(str("file:///y.dat")), nullptr);
    EXPECT_EQ(lastMode, 1);
    EXPECT_EQ(javax_microedition_io_Connector::openOutputStream(str("file:///y.dat")), nullptr);
    EXPECT_EQ(lastMode, 2);
    EXPECT_EQ(takeException(), 0);
}

// --- audio clip ------------------------------------------------------------------

namespace {
// ClipCalls records what the hooks saw. A loop of -1 means setLoopCount was never called, and -2
// means it was called for a different player.
struct ClipCalls {
    int created = 0;
    jint loop = -1;
    int started = 0;
    Bytes bytes;
    std::string type;
    Object* player = nullptr;
};
// The player calls are plain function pointers that cannot capture, so they reach the test's
// record through this global, which must be set before a clip plays.
ClipCalls* g_clipCalls = nullptr;
// A start counts only when it comes for the player that createPlayer returned.
void clipStart(Object* p) { g_clipCalls->started += p == g_clipCalls->player; }
void clipStop(Object*) {}
// The table has static lifetime because its address is handed to setPlayerCalls, and it is cleared
// only at the end of the test.
const com_samsung_util_AudioClip::PlayerCalls kClipCalls = {&clipStart, &clipStop};
}  // namespace

TEST_F(MidletTest, AudioClipChecksItsArgumentsAndDrivesThePlayer) {
    ClipCalls calls;
    g_clipCalls = &calls;
    calls.player = newObject<Object>(cid::Object);
    bramble::io::AudioClipPlayerHooks hooks;
    // createPlayer drains the stream one byte at a time until read returns a negative value, so
    // calls.bytes holds exactly what the clip passed on.
    hooks.createPlayer = [&](java_io_InputStream* in, String* type) -> Object* {
        ++calls.created;
        calls.type = toUtf8(type);
        for (jint c = in->read(); c >= 0; c = in->read()) calls.bytes.push_back(static_cast<uint8_t>(c));
        return calls.player;
    };
    hooks.setLoopCount = [&](Object* p, jint n) { calls.loop = p == calls.player ? n : -2; };
    bramble::io::setAudioClipPlayerHooks(hooks);
    com_samsung_util_AudioClip::setPlayerCalls(&kClipCalls);

    // Type 4 is refused, and so is offset 1 with length 5 on a 2-byte array. No player is created
    // for either, so both checks come before creation.
    bramble::io::newAudioClip(4, byteArrayOf({1}), 0, 1);
    EXPECT_EQ(pendingMessage(), "Illegal audio clip type: 4");
    EXPECT_EQ(takeException(), cid::java_lang_IllegalArgumentException);
    bramble::io::newAudioClip(1, byteArrayOf({1, 2}), 1, 5);
    EXPECT_EQ(takeException(), cid::java_lang_ArrayIndexOutOfBoundsException);
    EXPECT_EQ(calls.created, 0);

    ByteArray* source = byteArrayOf({9, 8, 7, 6, 5});
    // Offset 1 and length 3 over 9, 8, 7, 6, 5 select 8, 7, 6, and type 2 gives "audio/x-wav".
    com_samsung_util_AudioClip* clip = bramble::io::newAudioClip(2, source, 1, 3);
    source->data()[2] = 0;  // the clip holds its own copy
    EXPECT_EQ(calls.bytes, (Bytes{8, 7, 6}));
    EXPECT_EQ(calls.type, "audio/x-wav");
    // A loop count of 1 leaves setLoopCount uncalled, while 2 passes it through; each play starts
    // the player.
    bramble::io::playAudioClip(clip, 1, 3);
    EXPECT_EQ(calls.loop, -1) << "no loop count for 1";
    EXPECT_EQ(calls.started, 1);
    bramble::io::playAudioClip(clip, 2, 3);
    EXPECT_EQ(calls.loop, 2);
    EXPECT_EQ(calls.started, 2);
    // A loop count of 256 and a volume of 6 are refused, and the start count stays at 2, so a
    // refused play never starts the player.
    bramble::io::playAudioClip(clip, 256, 3);
    EXPECT_EQ(pendingMessage(), "Illegal loop count: 256");
    EXPECT_EQ(takeException(), cid::java_lang_IllegalArgumentException);
    bramble::io::playAudioClip(clip, 1, 6);
    EXPECT_EQ(pendingMessage(), "Illegal volume: 6");
    EXPECT_EQ(takeException(), cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(calls.started, 2);
    // Clearing the table stops later tests from calling functions that read this test's ClipCalls
    // through g_clipCalls.
    com_samsung_util_AudioClip::setPlayerCalls(nullptr);
}
