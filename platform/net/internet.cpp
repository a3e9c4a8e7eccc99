// HTTP requests over libcurl's multi interface. Each request owns one easy
// handle per hop (redirects are followed here, not by curl, so that every hop
// carries exactly our lines); the body is pulled as the caller asks for it,
// with at most kMaxBuffered bytes held before the transfer is paused.
#include "platform/net/internet.h"

#include "platform/net/curl_library.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/net/testing.h"
#include "platform/net/text_codec.h"

namespace bramble::platform::net {

namespace {

// Per thread, so each thread sees only its own failures. fail() is the only writer and successes
// never reset it, so a successful call leaves the previous error in place.
thread_local uint32_t t_lastError = internet_error::kNone;

void fail(uint32_t error) { t_lastError = error; }

std::atomic<uint16_t> g_loopbackPort{0};

// The first call performs the one-time load. HttpRequest::open calls curl() without this check, so
// it relies on InternetSession::open having succeeded earlier.
bool ensureCurl() { return curlLibrary() != nullptr; }

// The library's calls; only reached after ensureCurl() said it is there.
const CurlLibrary& curl() { return *curlLibrary(); }

constexpr size_t kMaxHeaderBlock = 64 * 1024;  // one response's status line and headers
// A soft limit: onBody checks it before appending. With 200 KiB held, a 100 KiB chunk is still
// taken (300 KiB held), and only the next chunk pauses.
constexpr size_t kMaxBuffered = 256 * 1024;    // body bytes held before pausing
constexpr int kMaxRedirects = 10;
constexpr long kConnectTimeoutMs = 30000;
// Paired with a low-speed limit of 1 byte per second, so a hop that averages under one byte a
// second for 60 seconds ends with CURLE_OPERATION_TIMEDOUT.
constexpr long kStallSeconds = 60;  // no byte for this long ends the transfer

// Written by testing::setRequestDeadline as a millisecond count. Any value of zero or below falls
// back to kRequestDeadline.
std::atomic<int64_t> g_deadlineMs{0};  // 0: kRequestDeadline

std::chrono::milliseconds requestDeadline() {
    const int64_t ms = g_deadlineMs.load();
    return ms > 0 ? std::chrono::milliseconds(ms) : std::chrono::milliseconds(kRequestDeadline);
}

// Only these codes have their own internet error. Every other code, a header-callback abort among
// them, reads as an invalid server response.
uint32_t errorFromCurl(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST: return internet_error::kNameNotResolved;
        case CURLE_COULDNT_CONNECT: return internet_error::kCannotConnect;
        case CURLE_OPERATION_TIMEDOUT: return internet_error::kTimeout;
        case CURLE_SEND_ERROR: return internet_error::kConnectionAborted;
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return internet_error::kConnectionReset;
        case CURLE_URL_MALFORMAT: return internet_error::kInvalidUrl;
        case CURLE_OUT_OF_MEMORY:
        case CURLE_FAILED_INIT: return internet_error::kInternalError;
        default: return internet_error::kInvalidServerResponse;
    }
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // ASCII-only folding: adding 32 maps 'A'..'Z' onto 'a'..'z', and every other byte compares as
    // it is.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Only the trailing end also strips CR and LF, so a received line ending in "\r\n" comes out
    // bare.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Name of a header line ("Name: value"), empty when it has no ':'.
std::string_view headerName(std::string_view line) {
    size_t colon = line.find(':');
    // The result is also empty when only blanks precede the ':'. send() drops such lines.
    return colon == std::string_view::npos ? std::string_view{} : trim(line.substr(0, colon));
}

// Status code of a header block's status line ("HTTP/1.0 200 OK"), -1 when
// the line is not one.
int statusOfBlock(std::string_view block) {
    if (!block.starts_with("HTTP/")) return -1;
    size_t sp = block.find(' ');
    // The check makes sure three characters follow the first space. Example: for "HTTP/1.1 404 Not
    // Found", sp is 8, and bytes 9..11 give 4, 40, then 404.
    if (sp == std::string_view::npos || block.size() < sp + 4) return -1;
    int code = 0;
    for (size_t i = sp + 1; i < sp + 4; ++i) {
        if (block[i] < '0' || block[i] > '9') return -1;
        code = code * 10 + (block[i] - '0');
    }
    return code;
}

std::optional<std::string> headerValue(std::string_view block, std::string_view name) {
    // The search starts past the first '\n', so the status line is never matched. The first
    // matching line wins, and the closing empty line has no ':' and is skipped.
    size_t pos = block.find('\n');
    while (pos != std::string_view::npos && pos + 1 < block.size()) {
        size_t next = block.find('\n', pos + 1);
        std::string_view line = block.substr(pos + 1, next == std::string_view::npos ? next : next - pos - 1);
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && equalsIgnoreCase(trim(line.substr(0, colon)), name))
            return std::string(trim(line.substr(colon + 1)));
        pos = next;
    }
    return std::nullopt;
}

bool isRedirect(int status) {
    // Other 3xx codes such as 300 and 304 are not followed; their block becomes the final
    // response.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Owns a CURLU handle.
struct UrlHandle {
    // A null handle is kept as it is. get() and every caller test u before using it.
    CURLU* u = curl().url();
    ~UrlHandle() { curl().url_cleanup(u); }
    std::optional<std::string> get(CURLUPart part, unsigned flags = 0) const {
        char* s = nullptr;
        // The string curl allocates is copied and released with curl_free, so the result holds no
        // curl memory.
        if (!u || curl().url_get(u, part, &s, flags) != CURLUE_OK) return std::nullopt;
        std::string out(s);
        curl().free(s);
        return out;
    }
};

std::optional<std::string> serverUrl(const std::string& host, uint16_t port) {
    UrlHandle url;
    // Fails when curl rejects the host or the port. The URL holds only scheme, host and port; the
    // path goes out separately as CURLOPT_REQUEST_TARGET.
    if (!url.u || curl().url_set(url.u, CURLUPART_SCHEME, "http", 0) != CURLUE_OK ||
        curl().url_set(url.u, CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl().url_set(url.u, CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    return url.get(CURLUPART_URL);
}

}  // namespace

uint32_t lastInternetError() { return t_lastError; }

namespace testing {
void redirectHttpToLoopback(uint16_t port) { g_loopbackPort.store(port); }
void setRequestDeadline(std::chrono::milliseconds deadline) { g_deadlineMs.store(deadline.count()); }
}  // namespace testing

// --- data connection -----------------------------------------------------

std::unique_ptr<DataConnection> DataConnection::establish(std::chrono::milliseconds) {
    // The timeout is not used: the connection is granted at once.
    return std::unique_ptr<DataConnection>(new DataConnection());
}

DataConnection::~DataConnection() = default;

// --- session and connection ------------------------------------------------

std::unique_ptr<InternetSession> InternetSession::open(std::u16string_view agent) {
    if (!ensureCurl()) {
        fail(internet_error::kInternalError);
        return nullptr;
    }
    // The agent is narrowed to Latin-1 because it goes out as raw header bytes.
    return std::unique_ptr<InternetSession>(new InternetSession(latin1FromUtf16(agent)));
}

InternetSession::~InternetSession() = default;

std::unique_ptr<InternetConnection> InternetConnection::connect(const InternetSession& session,
                                                                std::u16string_view host, uint16_t port) {
    // Only an empty host and port 0 are rejected here. Whether curl accepts the host is found out
    // at send time, in serverUrl.
    if (host.empty() || port == 0) {
        fail(internet_error::kInvalidParameter);
        return nullptr;
    }
    return std::unique_ptr<InternetConnection>(
        new InternetConnection(session.agent(), utf8FromUtf16(host), port));
}

InternetConnection::~InternetConnection() = default;

// --- request -------------------------------------------------------------

struct HttpRequest::Transfer {
    // What every hop sends.
    std::string agent;
    // nullopt sends a bare "Accept:", so curl adds no Accept line of its own.
    std::optional<std::string> accept;
    bool pragmaNoCache = false;
    long httpVersion = CURL_HTTP_VERSION_1_0;
    // Each entry is a trimmed line whose name before ':' is non-empty, kept in the caller's order.
    std::vector<std::string> callerLines;
    // Where the current hop goes.
    std::string host;
    uint16_t port = 80;
    // Already escaped, and always begins with '/' (open and followLocation see to that).
    std::string target;

    bool sent = false;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Both lists are rebuilt for each hop and freed by stopHop after the easy handle is gone,
    // because curl reads them during the transfer.
    curl_slist* connectTo = nullptr;

    // Cleared at each new status line, so after 1xx responses only the last response's block
    // remains.
    std::string block;  // header block of the response being received
    bool headersDone = false;
    bool headerOverflow = false;
    // read() only advances pendingPos; onBody erases the consumed prefix later.
    std::string pending;  // body bytes at hand, from pendingPos on
    size_t pendingPos = 0;
    // Set when onBody returns CURL_WRITEFUNC_PAUSE. queryDataAvailable clears it when it resumes
    // the transfer.
    bool paused = false;
    bool done = false;
    // The completed hop's code, or a code pump sets itself for the deadline or a multi failure.
    CURLcode result = CURLE_OK;
    std::u16string rawHeaders;
    bool endedEarly = false;
    // Every hop, header and body byte of the request comes before this.
    std::chrono::steady_clock::time_point deadline;

    long msLeft() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // Clamped at 0 once the deadline has passed. pump treats 0 as timed out, and startHop
        // raises it to 1 because a timeout of 0 would mean no timeout at all.
        return left > 0 ? static_cast<long>(left) : 0;
    }

    // stopHop must run first, so the easy handle leaves the multi handle while both still exist.
    ~Transfer() {
        stopHop();
        if (multi) curl().multi_cleanup(multi);
    }

    size_t buffered() const { return pending.size() - pendingPos; }

    // Leaves all three pointers null, so a later call from startHop or the destructor finds
    // nothing left to free.
    void stopHop() {
        if (easy) {
            curl().multi_remove_handle(multi, easy);
            curl().easy_cleanup(easy);
            easy = nullptr;
        }
        curl().slist_free_all(headerList);
        headerList = nullptr;
        curl().slist_free_all(connectTo);
        connectTo = nullptr;
    }

    // On failure the list is left as it was and still freed by stopHop.
    bool append(curl_slist*& list, const std::string& line) {
        curl_slist* grown = curl().slist_append(list, line.c_str());
        if (!grown) return false;
        list = grown;
        return true;
    }

    // Names are compared case-insensitively, so "user-agent: x" replaces the default User-Agent
    // line.
    bool callerHas(std::string_view name) const {
        return std::any_of(callerLines.begin(), callerLines.end(),
                           [&](const std::string& line) { return equalsIgnoreCase(headerName(line), name); });
    }

    bool buildHeaderList() {
        std::string hostLine = "Host: " + host;
        // Example: host "game.test" on port 8080 gives "Host: game.test:8080"; on port 80 it is
        // just "Host: game.test".
        if (port != 80) hostLine += ":" + std::to_string(port);
        if (!callerHas("Host") && !append(headerList, hostLine)) return false;
        if (!callerHas("User-Agent") && !append(headerList, "User-Agent: " + agent)) return false;
        if (!callerHas("Accept")) {
            // "Accept:" with nothing after it keeps curl from adding its own.
            if (!append(headerList, accept ? "Accept: " + *accept : std::string("Accept:"))) return false;
        }
        if (pragmaNoCache && !callerHas("Pragma") && !append(headerList, "Pragma: no-cache")) return false;
        // The caller's lines always follow the default lines.
        for (const std::string& line : callerLines) {
            // curl drops "Name:" with an empty value; "Name;" makes it send "Name:".
            std::string_view value = std::string_view(line).substr(line.find(':') + 1);
            bool empty = trim(value).empty();
            if (!append(headerList, empty ? line.substr(0, line.find(':')) + ";" : line)) return false;
        }
        return true;
    }

    // Resets every per-response field, so nothing from a redirect's block or body carries into the
    // next hop.
    bool startHop() {
        stopHop();
        block.clear();
        headersDone = headerOverflow = paused = done = false;
        result = CURLE_OK;
        pending.clear();
        pendingPos = 0;

        std::optional<std::string> url = serverUrl(host, port);
        if (!url) {
            fail(internet_error::kInvalidUrl);
            return false;
        }
        easy = curl().easy_init();
        if (!easy || !buildHeaderList()) {
            fail(internet_error::kInternalError);
            return false;
        }
        if (uint16_t loopback = g_loopbackPort.load()) {
            // The CONNECT_TO entry leaves both host and port empty, so it matches any host and
            // port of the hop.
            if (!append(connectTo, "::127.0.0.1:" + std::to_string(loopback))) {
                fail(internet_error::kInternalError);
                return false;
            }
            curl().easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
        }
        curl().easy_setopt(easy, CURLOPT_URL, url->c_str());
        // The escaped target is sent verbatim instead of the URL's path.
        curl().easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str());
        curl().easy_setopt(easy, CURLOPT_HTTP_VERSION, httpVersion);
        curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
        curl().easy_setopt(easy, CURLOPT_PROXY, "");  // never a proxy from the environment
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
        // Redirects are left to send(), which rebuilds every header line for each hop.
        curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        // The hop's own timeout is whatever remains of the whole request.
        curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, msLeft()));
        curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        // Both callbacks are static; they get this Transfer back through HEADERDATA and WRITEDATA.
        curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl().easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        curl().easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // Adding the handle sends nothing yet; the transfer moves only when pump calls
        // multi_perform.
        if (curl().multi_add_handle(multi, easy) != CURLM_OK) {
            fail(internet_error::kInternalError);
            return false;
        }
        return true;
    }

    // Runs the transfer until `ready` holds or it is over; past the
    // request's deadline it is over, timed out (also while paused).
    void pump(const std::function<bool()>& ready) {
        // Each round drives curl once, drains completion messages, then waits for activity for up
        // to a second. The deadline is checked every round, so a paused transfer, which curl
        // itself would leave waiting, still ends.
        while (!ready() && !done) {
            if (msLeft() == 0) {
                done = true;
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            int running = 0;
            // Any multi error is recorded as CURLE_OUT_OF_MEMORY. send() reports that as an
            // invalid server response, and queryDataAvailable as an internal error.
            if (curl().multi_perform(multi, &running) != CURLM_OK) {
                done = true;
                result = CURLE_OUT_OF_MEMORY;
                break;
            }
            int queued = 0;
            while (CURLMsg* msg = curl().multi_info_read(multi, &queued)) {
                // The multi handle only ever holds this hop's easy handle, so a DONE message
                // belongs to the current hop.
                if (msg->msg == CURLMSG_DONE) {
                    done = true;
                    result = msg->data.result;
                }
            }
            // Skips the wait when this round already satisfied the caller or finished the hop.
            if (ready() || done) break;
            curl().multi_poll(multi, nullptr, 0, static_cast<int>(std::min(1000L, std::max(1L, msLeft()))), nullptr);
        }
    }

    // Next hop from a Location value, relative to the current one.
    bool followLocation(const std::string& location) {
        UrlHandle url;
        std::string base = "http://" + host + ":" + std::to_string(port) + target;
        const unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;
        if (!url.u || curl().url_set(url.u, CURLUPART_URL, base.c_str(), flags) != CURLUE_OK ||
            curl().url_set(url.u, CURLUPART_URL, location.c_str(), flags) != CURLUE_OK)
            return false;
        std::optional<std::string> scheme = url.get(CURLUPART_SCHEME);
        std::optional<std::string> newHost = url.get(CURLUPART_HOST);
        // CURLU_DEFAULT_PORT fills in 80 for an http URL that names no port.
        std::optional<std::string> newPort = url.get(CURLUPART_PORT, CURLU_DEFAULT_PORT);
        std::optional<std::string> path = url.get(CURLUPART_PATH);
        std::optional<std::string> query = url.get(CURLUPART_QUERY);
        if (!scheme || !equalsIgnoreCase(*scheme, "http") || !newHost || newHost->empty() || !newPort)
            return false;
        long portNumber = std::strtol(newPort->c_str(), nullptr, 10);
        // Rejects a port that is non-numeric, zero or beyond 16 bits before it is narrowed to
        // uint16_t.
        if (portNumber <= 0 || portNumber > 65535) return false;
        host = *newHost;
        port = static_cast<uint16_t>(portNumber);
        // The path and the query are escaped again for the next request line. An empty path
        // becomes "/".
        target = escapeRequestTargetBytes(path && !path->empty() ? *path : "/");
        if (query) target += "?" + escapeRequestTargetBytes(*query);
        return true;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t length = size * count;
        if (t->headersDone) return length;  // trailers after a chunked body
        std::string_view line(data, length);
        // Each 1xx interim response starts with its own status line, and clearing here drops the
        // previous block.
        if (line.starts_with("HTTP/")) t->block.clear();  // a new response (after a 1xx)
        // Example: with 65,000 bytes held, a 600-byte line would make 65,600, which is over
        // 65,536. Returning 0 instead of the length makes curl stop the hop.
        if (t->block.size() + length > kMaxHeaderBlock) {
            t->headerOverflow = true;
            return 0;  // aborts the transfer
        }
        t->block.append(line);
        if (line == "\r\n" || line == "\n") {
            int status = statusOfBlock(t->block);
            // A block whose status line does not parse gives -1 and also counts as final. Setting
            // headersDone ends send()'s pump.
            if (status < 100 || status >= 200) t->headersDone = true;
        }
        return length;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t length = size * count;
        // The test looks at bytes already held, not at this chunk.
        if (t->buffered() >= kMaxBuffered) {
            t->paused = true;
            return CURL_WRITEFUNC_PAUSE;  // curl keeps the chunk and offers it again
        }
        // Compacts once at least half the string is consumed, so erasing stays rare and the string
        // does not keep growing. Example: 300 KiB pending with 200 KiB read drops those 200 KiB.
        if (t->pendingPos > 0 && t->pendingPos >= t->pending.size() / 2) {
            t->pending.erase(0, t->pendingPos);
            t->pendingPos = 0;
        }
        t->pending.append(data, length);
        return length;
    }
};

HttpRequest::HttpRequest(std::unique_ptr<Transfer> transfer) : m_transfer(std::move(transfer)) {}

HttpRequest::~HttpRequest() = default;

std::unique_ptr<HttpRequest> HttpRequest::open(const InternetConnection& connection, std::u16string_view verb,
                                               std::u16string_view objectName, std::u16string_view version,
                                               const std::optional<std::u16string>& acceptType,
                                               HttpRequestOptions options) {
    long httpVersion;
    // The version is checked before the verb, and both fail the same way.
    if (version == u"HTTP/1.0") {
        httpVersion = CURL_HTTP_VERSION_1_0;
    } else if (version == u"HTTP/1.1") {
        httpVersion = CURL_HTTP_VERSION_1_1;
    } else {
        fail(internet_error::kInvalidParameter);
        return nullptr;
    }
    if (verb != u"GET") {
        fail(internet_error::kInvalidParameter);
        return nullptr;
    }
    auto transfer = std::make_unique<Transfer>();
    // One multi handle per request, shared by every hop and freed in ~Transfer.
    transfer->multi = curl().multi_init();
    if (!transfer->multi) {
        fail(internet_error::kInternalError);
        return nullptr;
    }
    transfer->agent = connection.agent();
    transfer->host = connection.host();
    transfer->port = connection.port();
    transfer->target = escapeRequestTarget(objectName);
    // Example: "index.html" becomes "/index.html", and an empty name becomes "/".
    if (transfer->target.empty() || transfer->target.front() != '/') transfer->target.insert(0, "/");
    if (acceptType) transfer->accept = latin1FromUtf16(*acceptType);
    transfer->pragmaNoCache = options.pragmaNoCache;
    transfer->httpVersion = httpVersion;
    return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(transfer)));
}

bool HttpRequest::send(std::u16string_view headers) {
    Transfer& t = *m_transfer;
    if (t.sent) {
        fail(internet_error::kIncorrectHandleState);
        return false;
    }
    t.sent = true;
    // A single deadline, starting here, covers every hop and the whole body.
    t.deadline = std::chrono::steady_clock::now() + requestDeadline();
    std::string block = latin1FromUtf16(headers);
    // The block is split at LF and trim removes the CR. A final line without LF is still taken,
    // and blank or nameless lines are dropped.
    for (size_t pos = 0; pos < block.size();) {
        size_t end = block.find('\n', pos);
        if (end == std::string::npos) end = block.size();
        std::string line(trim(std::string_view(block).substr(pos, end - pos)));
        if (!headerName(line).empty()) t.callerLines.push_back(std::move(line));
        pos = end + 1;
    }

    // redirects counts the hops already followed. With kMaxRedirects at 10, the eleventh redirect
    // response fails.
    for (int redirects = 0;; ++redirects) {
        if (!t.startHop()) return false;
        t.pump([&] { return t.headersDone; });
        // The pump ended without a final block: the deadline, a curl error, or a close before the
        // block was complete (result still CURLE_OK).
        if (!t.headersDone) {
            // curl answers a header line beyond its own limit as out of memory.
            bool oversized = t.headerOverflow || t.result == CURLE_OUT_OF_MEMORY;
            fail(oversized || t.result == CURLE_OK ? internet_error::kInvalidServerResponse
                                                   : errorFromCurl(t.result));
            t.stopHop();
            return false;
        }
        std::optional<std::string> location = headerValue(t.block, "Location");
        // A redirect status with no Location, or an empty one, is returned as the final response.
        if (isRedirect(statusOfBlock(t.block)) && location && !location->empty()) {
            // followLocation fails for a non-http scheme, a missing host or a bad port.
            if (redirects == kMaxRedirects || !t.followLocation(*location)) {
                fail(internet_error::kRedirectFailed);
                t.stopHop();
                return false;
            }
            continue;
        }
        // The easy handle stays attached, so queryDataAvailable continues the same hop for the
        // body.
        t.rawHeaders = utf16FromLatin1(t.block);
        return true;
    }
}

const std::u16string& HttpRequest::rawHeaders() const { return m_transfer->rawHeaders; }

bool HttpRequest::queryDataAvailable(size_t& bytes) {
    Transfer& t = *m_transfer;
    bytes = 0;
    // Needs a successful send(). A failed send stopped the hop, leaving easy null.
    if (!t.sent || !t.easy || !t.headersDone) {
        fail(internet_error::kIncorrectHandleState);
        return false;
    }
    // Resumes only once every held byte has been read, so at most kMaxBuffered plus one chunk is
    // ever held.
    if (t.buffered() == 0 && t.paused) {
        t.paused = false;
        curl().easy_pause(t.easy, CURLPAUSE_CONT);
    }
    t.pump([&] { return t.buffered() > 0; });
    bytes = t.buffered();
    // Zero bytes with CURLE_OK means the body ended normally.
    if (bytes > 0 || t.result == CURLE_OK) return true;
    // curl reports a close before the announced length this way. The body then ends as a success
    // with endedEarly set.
    if (t.result == CURLE_PARTIAL_FILE) {
        t.endedEarly = true;
        return true;
    }
    fail(errorFromCurl(t.result));
    return false;
}

size_t HttpRequest::read(void* buffer, size_t length) {
    Transfer& t = *m_transfer;
    // read() never drives the transfer; it copies only what queryDataAvailable already has at
    // hand. A null buffer reads nothing.
    size_t n = std::min(length, t.buffered());
    if (n == 0 || !buffer) return 0;
    std::memcpy(buffer, t.pending.data() + t.pendingPos, n);
    t.pendingPos += n;
    return n;
}

bool HttpRequest::endedEarly() const { return m_transfer->endedEarly; }

}  // namespace bramble::platform::net
