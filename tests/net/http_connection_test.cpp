// HttpConnectionImpl end to end against a loopback HTTP server (the client's
// fixed port 80 is redirected to it): the exact request, lazy sending, the
// response getters and streams, hostile servers, the wait animation, and a
// collection while another Java thread waits in a request.
#include "tests/net/java_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "net/wait_animation.h"
#include "platform/net/testing.h"
#include "tests/net/support/loopback_server.h"

using namespace bramble::test;
using namespace std::chrono_literals;

namespace {

// Every test's connections reach a loopback server through the port-80 redirect, and TearDown
// resets that redirect and the request deadline.
class HttpConnection : public JavaNetTest {
protected:
    // Both platform settings are process-wide. They are set back to zero before the base teardown,
    // so a redirect or short deadline from one test never carries into the next.
    void TearDown() override {
        bramble::platform::net::testing::redirectHttpToLoopback(0);
        bramble::platform::net::testing::setRequestDeadline(0ms);
        JavaNetTest::TearDown();
    }

    // An HTTP connection for `url` whose port-80 traffic reaches `server`.
    javax_microedition_io_HttpConnection* connect(const HttpTestServer& server,
                                                  const char* url = "http://example.test/") {
        // Points the port-80 redirect at this server before the URL is opened. It stays there
        // until another connect call or TearDown changes it.
        bramble::platform::net::testing::redirectHttpToLoopback(server.port());
        Object* connection = open(url);
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in void functions.
        // A null connection is still passed on to http().
        EXPECT_NE(connection, nullptr);
        return http(connection);
    }
};

// A server that writes the same fixed response on every accepted request and ignores the request
// text and its index. The response is captured by value, so the lambda does not depend on the
// argument's lifetime.
HttpTestServer answering(std::string response) {
    return HttpTestServer([response](int fd, const std::string&, size_t) { writeAll(fd, response); });
}

TEST_F(HttpConnection, SendsOneExactRequestAndReadsTheResponse) {
    // Two spellings of Content-Type show which one getType takes. X-Empty has an empty value,
    // which getHeaderField returns as "" rather than null.
    const std::string head =
        "HTTP/1.0 200 OK Fine\r\nContent-Type: text/plain\r\ncontent-type: text/lower\r\n"
        "Content-Length: 11\r\nX-Empty:\r\n\r\n";
    HttpTestServer server = answering(head + "hello world");
    // The expected request below keeps "?q=1&r=2#top" in the path and drops ":8080" from the Host
    // header. The traffic still goes through the port-80 redirect.
    javax_microedition_io_HttpConnection* c = connect(server, "http://example.test:8080/dir/file?q=1&r=2#top");
    c->setRequestProperty(jstr("X-Game"), jstr("Bramble"));
    c->setRequestProperty(jstr("Accept"), jstr("text/plain"));
    EXPECT_TRUE(server.requests().empty());  // nothing goes out before a response getter

    EXPECT_EQ(c->getResponseCode(), 200);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0],
              "GET /dir/file?q=1&r=2#top HTTP/1.0\r\n"
              "Host: example.test\r\n"
              "User-Agent: CeHttp\r\n"
              "Accept: text/plain\r\n"
              "Pragma: no-cache\r\n"
              "X-Game:Bramble\r\n"
              "\r\n");
    // The message is all of the status line after the code, inner space included.
    EXPECT_EQ(text(c->getResponseMessage()), "OK Fine");
    EXPECT_EQ(text(c->getHeaderField(jstr("Content-Length"))), "11");
    EXPECT_EQ(text(c->getHeaderField(jstr("X-Empty"))), "");
    EXPECT_EQ(text(c->getType()), "text/lower");  // the lower-case key, case-sensitively
    EXPECT_EQ(c->getLength(), 11);

    java_io_InputStream* in = c->openInputStream();
    ASSERT_NE(in, nullptr);
    // The whole body is already held in memory, which is why the stream is a ByteArrayInputStream.
    EXPECT_EQ(in->classId(), cid::java_io_ByteArrayInputStream);
    EXPECT_EQ(readAll(in), "hello world");

    java_io_DataInputStream* data = c->openDataInputStream();
    ASSERT_NE(data, nullptr);
    // The data stream starts again at the body's first byte, even though the stream above read it
    // all. "hell" gives 0x68<<24 | 0x65<<16 | 0x6C<<8 | 0x6C = 0x68656C6C.
    EXPECT_EQ(data->readInt(), ('h' << 24) | ('e' << 16) | ('l' << 8) | 'l');
    // Zero means nothing is pending, so none of the getters above raised.
    EXPECT_EQ(takeException(), 0);

    // All of that was one request.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpConnection, ChangesMakeTheRequestPendingAgain) {
    // X-Index carries the server's request index, counted from 0, so each answer shows which
    // request produced it.
    HttpTestServer server([](int fd, const std::string&, size_t index) {
        writeAll(fd, "HTTP/1.0 200 OK\r\nX-Index: " + std::to_string(index) + "\r\n\r\n");
    });
    javax_microedition_io_HttpConnection* c = connect(server);
    // Two getters in a row make one request; the response is kept until something changes.
    EXPECT_EQ(c->getResponseCode(), 200);
    EXPECT_EQ(c->getResponseCode(), 200);
    EXPECT_EQ(server.requests().size(), 1u);

    // A property change makes the request pending again. The next getter sends it, and the answer
    // carries index 1.
    c->setRequestProperty(jstr("X-A"), jstr("1"));
    EXPECT_EQ(text(c->getHeaderField(jstr("X-Index"))), "1");
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].find("X-A:1\r\n"), std::string::npos);

    // Another method sends nothing and leaves the empty response.
    c->setRequestMethod(jstr("POST"));
    // The method reads back exactly as it was set.
    EXPECT_EQ(text(c->getRequestMethod()), "POST");
    EXPECT_EQ(c->getResponseCode(), 200);  // the last response is still held
    // Under POST, a property change sends nothing either.
    c->setRequestProperty(jstr("X-B"), jstr("2"));
    EXPECT_EQ(server.requests().size(), 2u);
    // GET in any case sends again, with the same client.
    c->setRequestMethod(jstr("get"));
    // The lower-case "get" counts as GET. The pending change goes out as the third request, index
    // 2.
    EXPECT_EQ(text(c->getHeaderField(jstr("X-Index"))), "2");
    EXPECT_EQ(server.requests().size(), 3u);
    // Neither null call sends anything. The log check below shows only that one of them logged a
    // NullPointer.
    c->setRequestMethod(nullptr);
    c->setRequestProperty(nullptr, jstr("v"));  // logged, changes nothing
    EXPECT_TRUE(m_log.contains("NullPointer"));
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(HttpConnection, NonGetMethodsNeverSend) {
    // Setting POST before any getter means no request is ever made.
    HttpTestServer server = answering("HTTP/1.0 200 OK\r\n\r\n");
    javax_microedition_io_HttpConnection* c = connect(server);
    c->setRequestMethod(jstr("POST"));
    EXPECT_EQ(c->getResponseCode(), -1);
    EXPECT_EQ(c->getLength(), 0);
    // The getters fall back to -1, 0 and null, and the IOException checked next is pending after
    // them.
    EXPECT_EQ(c->getResponseMessage(), nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    EXPECT_EQ(c->openInputStream(), nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpConnection, BodiesStatusesAndMissingHeaders) {
    struct Case {
        const char* name;
        std::string response;
        jint status;
        const char* body;  // null: openInputStream raises IOException
        const char* message;
    };
    // Without Content-Length, the bytes after the head are not read and the body is empty. Only
    // the two 200 cases give a stream; 404 and 204 raise. A status line with no reason gives the
    // message "".
    const Case cases[] = {
        {"no length: an empty body", "HTTP/1.0 200 OK\r\n\r\nunannounced", 200, "", "OK"},
        {"zero length", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 200, "", "OK"},
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", 404, nullptr, "Not Found"},
        {"no reason phrase", "HTTP/1.0 204\r\n\r\n", 204, nullptr, ""},
    };
    // Each case gets its own server and connection, and SCOPED_TRACE names the case in any
    // failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server = answering(c.response);
        javax_microedition_io_HttpConnection* connection = connect(server);
        EXPECT_EQ(connection->getResponseCode(), c.status);
        EXPECT_EQ(text(connection->getResponseMessage()), c.message);
        // The server's "Content-Type" is not the "content-type" getType asks for.
        EXPECT_EQ(connection->getType(), nullptr);
        // getType's null comes with an IOException.
        EXPECT_EQ(takeException(), cid::java_io_IOException);
        java_io_InputStream* in = connection->openInputStream();
        if (c.body) {
            ASSERT_NE(in, nullptr);
            EXPECT_EQ(readAll(in), c.body);
            // The length matches the body read, which is 0 in both 200 cases, even the one with no
            // Content-Length.
            EXPECT_EQ(connection->getLength(), static_cast<jlong>(std::strlen(c.body)));
        } else {
            EXPECT_EQ(in, nullptr);
            EXPECT_EQ(takeException(), cid::java_io_IOException);
            // openDataInputStream still returns a wrapper, but it wraps nothing and raises another
            // IOException.
            EXPECT_EQ(connection->openDataInputStream()->m_in, nullptr);
            EXPECT_EQ(takeException(), cid::java_io_IOException);
        }
    }
}

TEST_F(HttpConnection, HostileServersGiveNoResponseAndNoCrash) {
    struct Case {
        const char* name;
        std::function<void(int)> serve;
    };
    // Every case must end as a failed request: -1, length 0, no headers and no stream.
    const Case cases[] = {
        {"huge Content-Length",
         [](int fd) { writeAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: 99999999999\r\n\r\nabc"); }},
        {"Content-Length past the limit",
         [](int fd) { writeAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: 4294967296\r\n\r\nabc"); }},
        {"negative Content-Length", [](int fd) { writeAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nabc"); }},
        {"closed at once", [](int) {}},
        {"closed inside the head", [](int fd) { writeAll(fd, "HTTP/1.0 200 OK\r\nX-Half: "); }},
        {"endless header",
         [](int fd) {
             writeAll(fd, "HTTP/1.0 200 OK\r\n");
             // Each line is 7 + 500 + 2 = 509 bytes, so 100,000 lines come to about 50.9 MB. The
             // loop stops early once writeAll fails, meaning the client has gone.
             std::string line = "X-Pad: " + std::string(500, 'p') + "\r\n";
             for (int i = 0; i < 100000 && writeAll(fd, line); ++i) {
             }
         }},
        {"garbage", [](int fd) { writeAll(fd, std::string(300, '\xff') + "\r\n\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda refers to c, which stays alive until this iteration ends and server is
        // destroyed.
        HttpTestServer server([&](int fd, const std::string&, size_t) { c.serve(fd); });
        javax_microedition_io_HttpConnection* connection = connect(server);
        // After a failed response, getResponseCode returns -1.
        EXPECT_EQ(connection->getResponseCode(), -1);
        EXPECT_EQ(connection->getLength(), 0);
        EXPECT_EQ(connection->getHeaderField(jstr("Content-Length")), nullptr);
        EXPECT_EQ(takeException(), cid::java_io_IOException);
        EXPECT_EQ(connection->openInputStream(), nullptr);
        EXPECT_EQ(takeException(), cid::java_io_IOException);
        // The client stays closed: a new request through this object answers
        // -1 without going out.
        connection->setRequestProperty(jstr("X-Again"), jstr("1"));
        EXPECT_EQ(connection->getResponseCode(), -1);
        // The property change made the request pending, yet the server still counts only the first
        // request.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

// A server that closes the connection in the middle of the body, before the
// length it announced: the MIDlet gets an IOException, as for a connection
// lost there, never the part as a whole, shorter body with status 200.
TEST_F(HttpConnection, ABodyCutShortIsAnIOException) {
    // The server announces 100,000 bytes, sends 1,000, then returns.
    HttpTestServer server([](int fd, const std::string&, size_t) {
        writeAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 100000\r\n\r\n" +
                         std::string(1000, 'b'));
    });
    javax_microedition_io_HttpConnection* c = connect(server);
    // The request goes out here, from openInputStream, and fails as a whole. Every later getter
    // sees no response.
    EXPECT_EQ(c->openInputStream(), nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    EXPECT_EQ(c->openDataInputStream()->m_in, nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    // The failure leaves no status, length or message behind, as the checks below show.
    EXPECT_EQ(c->getResponseCode(), -1);
    EXPECT_EQ(c->getLength(), 0);
    EXPECT_EQ(c->getResponseMessage(), nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    EXPECT_EQ(server.requests().size(), 1u);
    // The log gives both the received and the announced byte counts.
    EXPECT_TRUE(m_log.contains("body ended after 1000 of 100000 announced bytes"));
}

// A server that trickles its body (or its header) a byte at a time never
// holds a request past its deadline: the request ends in an IOException.
TEST_F(HttpConnection, ATrickledResponseEndsAtTheRequestsDeadline) {
    // Each byte arrives 200 ms after the last, well inside 1.5 s, so only a limit on the whole
    // request can end it. The server's own end, after 150 bytes (30 s), lies beyond the 11.5 s
    // hang guard.
    constexpr auto kDeadline = 1500ms;
    bramble::platform::net::testing::setRequestDeadline(kDeadline);
    struct Case {
        const char* name;
        const char* head;
    } cases[] = {
        {"body", "HTTP/1.0 200 OK\r\nContent-Length: 1000000\r\n\r\n"},
        {"header", "HTTP/1.0 200 OK\r\nX-Slow: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the bytes trickled, showing the server was still sending when the client gave up.
        std::atomic<int> trickled{0};
        // Bounded: it stops when the client has gone, or after 30 s.
        HttpTestServer server([&](int fd, const std::string&, size_t) {
            // If the client has already gone, the head write fails and nothing is trickled.
            if (!writeAll(fd, c.head)) return;
            for (int i = 0; i < 150 && writeAll(fd, "x"); ++i) {
                trickled.fetch_add(1);
                std::this_thread::sleep_for(200ms);
            }
        });
        javax_microedition_io_HttpConnection* connection = connect(server);
        // Only getResponseCode is timed, since the request is sent and fails inside it.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(connection->getResponseCode(), -1);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(connection->openInputStream(), nullptr);
        EXPECT_EQ(takeException(), cid::java_io_IOException);
        EXPECT_GT(trickled.load(), 0) << "the server was still sending";
        EXPECT_LT(took, kDeadline + 10s) << "hang guard";
        // The actual time is printed for inspection only; nothing asserts on it.
        std::printf("trickled %s: IOException after %lld ms (deadline %lld ms)\n", c.name,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                    static_cast<long long>(kDeadline.count()));
    }
}

TEST_F(HttpConnection, LongHeaderValuesFailCleanly) {
    const std::string fits(8191, 'v');   // with its terminator: 8,192 characters
    const std::string tooLong(8192, 'w');
    // A reason phrase too long for the response message.
    const std::string reason(1100, 'r');
    HttpTestServer server = answering("HTTP/1.0 200 " + reason + "\r\nX-Fits: " + fits + "\r\nX-Long: " + tooLong +
                                      "\r\n\r\n");
    javax_microedition_io_HttpConnection* c = connect(server);
    EXPECT_EQ(c->getResponseCode(), 200);
    // The 8,191-character value comes back whole.
    EXPECT_EQ(text(c->getHeaderField(jstr("X-Fits"))), fits);
    // One character more gives null and an IOException, while the status line still reads as 200.
    EXPECT_EQ(c->getHeaderField(jstr("X-Long")), nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    EXPECT_EQ(c->getResponseMessage(), nullptr);  // 1,100 characters do not fit 1,024
    EXPECT_EQ(takeException(), cid::java_io_IOException);
}

TEST_F(HttpConnection, RequestHeaderBlockDropsWholeLines) {
    HttpTestServer server = answering("HTTP/1.0 204 No Content\r\n\r\n");
    javax_microedition_io_HttpConnection* c = connect(server);
    // B2 is left out as a whole line, yet C3 after it still goes in. Lines are dropped one by one,
    // never cut.
    c->setRequestProperty(jstr("A1"), String::fromUtf8(std::string(100, 'a')));
    c->setRequestProperty(jstr("B2"), String::fromUtf8(std::string(200, 'b')));  // would pass 255
    c->setRequestProperty(jstr("C3"), jstr("small"));
    // The CR LF in D4's value must not put an "Injected" header line into the request.
    c->setRequestProperty(jstr("D4"), jstr("x\r\nInjected: 1"));
    EXPECT_EQ(c->getResponseCode(), 204);
    const std::string request = server.requests().at(0);
    EXPECT_NE(request.find("A1:" + std::string(100, 'a') + "\r\n"), std::string::npos);
    EXPECT_NE(request.find("C3:small\r\n"), std::string::npos);
    EXPECT_EQ(request.find("B2"), std::string::npos);
    EXPECT_EQ(request.find("Injected"), std::string::npos);
    // The log names each header it drops.
    EXPECT_TRUE(m_log.contains("request header \"B2\" left out"));
}

TEST_F(HttpConnection, HttpsGoesOutInClearAndIsLogged) {
    HttpTestServer server = answering("HTTP/1.0 200 OK\r\n\r\n");
    // The https URL is sent in plain HTTP to the same redirected port, and a log line records it.
    javax_microedition_io_HttpConnection* c = connect(server, "https://secure.test/x");
    EXPECT_TRUE(m_log.contains("https URL for secure.test goes out unencrypted"));
    // The protocol reports "http" even for the https URL.
    EXPECT_EQ(text(c->getProtocol()), "http");
    EXPECT_EQ(c->getResponseCode(), 200);
    // requestLine takes the request's first line, which shows only the path "/x" was sent.
    EXPECT_EQ(HttpTestServer::requestLine(server.requests().at(0)), "GET /x HTTP/1.0");
}

TEST_F(HttpConnection, CloseDropsTheResponse) {
    HttpTestServer server = answering("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi");
    javax_microedition_io_HttpConnection* c = connect(server);
    EXPECT_EQ(c->getResponseCode(), 200);
    // close discards the held response, so the getters behave as if nothing was ever received.
    c->close();
    EXPECT_EQ(c->getResponseCode(), -1);
    EXPECT_EQ(c->openInputStream(), nullptr);
    EXPECT_EQ(takeException(), cid::java_io_IOException);
    c->close();  // twice is harmless
}

// A fake screen for the wait animation.
struct AnimationRecorder {
    // Installs a global draw hook and removes it in the destructor, so later tests draw nowhere.
    // The mutex guards frames between the hook and count(), which runs on the server thread.
    AnimationRecorder() {
        bramble::net::ScreenOverlay::setDrawText([this](int x, int y, std::u16string_view text, uint32_t rgb) {
            std::lock_guard lock(mutex);
            frames.push_back({x, y, std::u16string(text), rgb});
        });
    }
    ~AnimationRecorder() { bramble::net::ScreenOverlay::setDrawText(nullptr); }
    size_t count() {
        std::lock_guard lock(mutex);
        return frames.size();
    }
    struct Frame {
        int x, y;
        std::u16string text;
        uint32_t rgb;
    };
    // Guards frames; the test body reads frames directly only after the request has ended.
    std::mutex mutex;
    std::vector<Frame> frames;
};

TEST_F(HttpConnection, TheWaitAnimationRunsOnlyWhileTheRequestDoes) {
    AnimationRecorder screen;
    std::atomic<bool> drawnDuringRequest{false};
    HttpTestServer server([&](int fd, const std::string&, size_t) {
        // The server holds its answer until a frame appears, for up to 20 s, so drawing is seen
        // while the request is in flight.
        for (int i = 0; i < 20000 && screen.count() == 0; ++i) std::this_thread::sleep_for(1ms);
        drawnDuringRequest = screen.count() > 0;
        writeAll(fd, "HTTP/1.0 200 OK\r\n\r\n");
    });
    javax_microedition_io_HttpConnection* c = connect(server);
    EXPECT_EQ(c->getResponseCode(), 200);
    EXPECT_TRUE(drawnDuringRequest.load());
    size_t drawn = screen.count();
    ASSERT_GE(drawn, 1u);
    // The first frame's position, text and colour are checked as fixed values.
    EXPECT_EQ(screen.frames[0].x, 75);
    EXPECT_EQ(screen.frames[0].y, 240);
    EXPECT_EQ(screen.frames[0].text, u"    . . . . . . .    ");
    EXPECT_EQ(screen.frames[0].rgb, 0xFFFFFFu);
    // No frames added in 20 ms shows the animation stopped with the request.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(screen.count(), drawn);  // stopped with the request
    // With nothing pending, the getter sends no request and draws nothing.
    c->getResponseCode();              // no request: no animation
    EXPECT_EQ(screen.count(), drawn);
}

// A Java thread waiting in a request does not hold up a collection.
struct RequestState {
    std::atomic<bool> collected{false};
    std::atomic<bool> serverWaited{false};
    std::atomic<jint> status{0};
    std::string body;
};
// The Java thread's task receives nullptr as its argument and reaches the test's state through
// this global.
RequestState* g_request = nullptr;

void requestOnJavaThread(void*) {
    Object* connection = bramble::net::openConnection(String::fromUtf8("http://example.test/slow"), 3, 0);
    auto* c = http(connection);
    // An atomic status, so the main thread can read it once the Java thread has ended.
    g_request->status = c->getResponseCode();
    java_io_InputStream* in = c->openInputStream();
    // The body is read only when a stream was returned.
    if (in) g_request->body = readAll(in);
}

TEST_F(HttpConnection, ACollectionNeverWaitsForARequest) {
    RequestState state;
    g_request = &state;
    HttpTestServer server([&](int fd, const std::string&, size_t) {
        // Answers once the collection is over (or after 60 s, which fails the test).
        for (int i = 0; i < 60000 && !state.collected; ++i) std::this_thread::sleep_for(1ms);
        // True only if the wait above ran out before the collections finished.
        state.serverWaited = !state.collected;
        writeAll(fd, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody");
    });
    bramble::platform::net::testing::redirectHttpToLoopback(server.port());
    // The request runs on a separate Java thread, so the main thread can collect while it waits.
    auto* thread = newObject<java_lang_Thread>(newObject<Task>(&requestOnJavaThread, nullptr));
    ASSERT_GE(java_lang_Thread::start(thread), 0);
    // Once the server has the request, the Java thread is inside getResponseCode, and both
    // collections run while it waits there.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    collect();
    collect();
    // Releases the server, which answers only now, after both collections.
    state.collected = true;
    ASSERT_TRUE(waitFor([&] { return !java_lang_Thread::isAlive(thread); }));
    // A false value means both collections ended without waiting on the request.
    EXPECT_FALSE(state.serverWaited.load());
    EXPECT_EQ(state.status.load(), 200);
    // The body arrives whole, so the connection survived both collections while it waited.
    EXPECT_EQ(state.body, "body");
    g_request = nullptr;
}

}  // namespace
