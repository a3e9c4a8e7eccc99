// Media graphs over GStreamer: filesrc ! decodebin, each decoded audio pad
// linked to "audioconvert ! audioresample ! <sink>". The bus keeps only the
// messages the owner needs (end of stream, errors, async-done); its sync
// handler wakes the owner. A silent graph measures its sound through such a
// pipeline (into a fake sink, as fast as it decodes) and then lets it go:
// from there on it is a clock. The search for the audio output opens sinks
// on a thread that may be left behind, blocked in an audio library.
#include "platform/audio/media_graph.h"

#include <gst/gst.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::media {

namespace {

std::once_flag g_initOnce;
bool g_initialized = false;
std::string g_initError;

}  // namespace

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool initialize(std::string* error) {
    std::call_once(g_initOnce, [] {
        GError* err = nullptr;
        g_initialized = gst_init_check(nullptr, nullptr, &err);
        if (!g_initialized) g_initError = err && err->message ? err->message : "GStreamer did not start";
        if (err) g_error_free(err);
    });
    if (!g_initialized && error) *error = g_initError;
    return g_initialized;
}

namespace {

// Standard error pointed at /dev/null for a scope (other threads' lines
// meanwhile go there too).
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

bool isAudioOutput(GstElementFactory* factory) {
    const gchar* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    const gchar* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    return klass && std::strstr(klass, "Sink") && std::strstr(klass, "Audio") && name &&
           !g_str_has_prefix(name, "auto") && !g_str_has_prefix(name, "fake");
}

}  // namespace

namespace {

// One search for the audio output, shared by its thread and the caller that
// waits for it (who may leave it behind).
struct OutputSearch {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::string trying;  // the sink being opened
    std::string found;
};

// A search left behind while a sink's open had not returned; guarded by
// g_searchMutex. Later calls answer from it while it has not finished.
std::mutex g_searchMutex;
std::shared_ptr<OutputSearch> g_hungSearch;

// On the search's own thread: opens the audio sinks, highest rank first,
// until one opens. Touches nothing but `search` and GStreamer.
void searchOutputs(OutputSearch& search) {
    GList* factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_SINK, GST_RANK_MARGINAL);
    factories = g_list_sort(factories, gst_plugin_feature_rank_compare_func);
    std::string found;
    for (GList* f = factories; f && found.empty(); f = f->next) {
        auto* factory = GST_ELEMENT_FACTORY(f->data);
        if (!isAudioOutput(factory)) continue;
        const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
        {
            std::lock_guard<std::mutex> lock(search.mutex);
            search.trying = name;
        }
        GstElement* sink = gst_element_factory_create(factory, nullptr);
        if (!sink) continue;
        gst_object_ref_sink(sink);
        if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) found = name;
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
    gst_plugin_feature_list_free(factories);
    std::lock_guard<std::mutex> lock(search.mutex);
    search.found = found;
    search.done = true;
    search.finished.notify_all();
}

std::string hungText(const std::string& sink, std::chrono::milliseconds bound) {
    return "the audio sink \"" + sink + "\" did not open within " + std::to_string(bound.count()) +
           " ms (its audio library is blocked)";
}

}  // namespace

bool audioOutputSearchHangs() {
    std::lock_guard<std::mutex> one(g_searchMutex);
    if (!g_hungSearch) return false;
    std::lock_guard<std::mutex> lock(g_hungSearch->mutex);
    return !g_hungSearch->done;
}

AudioOutput findAudioOutput(std::chrono::milliseconds bound) {
    if (!initialize()) return {};
    std::lock_guard<std::mutex> one(g_searchMutex);
    if (g_hungSearch) {
        std::lock_guard<std::mutex> lock(g_hungSearch->mutex);
        if (!g_hungSearch->done)
            return {std::string(), "the audio sink \"" + g_hungSearch->trying +
                                       "\" has not returned from its open since an earlier search (its audio "
                                       "library is blocked)"};
    }
    g_hungSearch.reset();
    auto search = std::make_shared<OutputSearch>();
    QuietStderr quiet;
    try {
        std::thread([search] { searchOutputs(*search); }).detach();
    } catch (const std::system_error& e) {
        return {std::string(), std::string("the audio outputs cannot be searched: ") + e.what()};
    }
    std::unique_lock<std::mutex> lock(search->mutex);
    if (search->finished.wait_for(lock, bound, [&] { return search->done; })) return {search->found, std::string()};
    // Left to itself: it may return some day, or never.
    g_hungSearch = search;
    return {std::string(), hungText(search->trying, bound)};
}

struct MediaGraph::Impl {
    GstElement* pipeline = nullptr;
    GstElement* sinkBin = nullptr;
    GstBus* bus = nullptr;
    std::string soundFont;
    bool audioLinked = false;  // guarded by the streaming threads' order (pad-added runs before no-more-pads)
    std::atomic<bool> opened{false};  // from here events go to `events`, not to the bus
    std::atomic<bool> measuring{false};  // a silent graph decodes through: its end stays on the bus
    std::mutex notifyMutex;
    std::function<void()> notify;
    std::deque<std::pair<GraphEvent, std::string>> events;

    // A silent graph: no pipeline once measured, only the clock.
    bool silent = false;
    std::function<std::int64_t()> clock;
    std::int64_t lengthNs = 0;
    std::int64_t positionNs = 0;  // where the sound stands while it does not run
    std::int64_t runSince = 0;    // the clock when it last started running (or was sought running)
    bool running = false;
    bool endGiven = false;        // the end of stream of this run-through was taken

    std::int64_t now() const { return clock ? clock() : steadyNanoseconds(); }
    std::int64_t position() const {
        if (!running) return positionNs;
        return std::min(lengthNs, positionNs + std::max<std::int64_t>(0, now() - runSince));
    }
    std::int64_t due() const { return runSince + std::max<std::int64_t>(0, lengthNs - positionNs); }

    void releasePipeline() {
        if (pipeline) gst_element_set_state(pipeline, GST_STATE_NULL);
        if (bus) {
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
        }
        if (pipeline) gst_object_unref(pipeline);
        bus = nullptr;
        pipeline = nullptr;
    }

    ~Impl() { releasePipeline(); }
};

namespace {

std::string errorText(GstMessage* msg) {
    GError* err = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(msg, &err, &debug);
    std::string text = err && err->message ? err->message : "unknown error";
    if (err) g_error_free(err);
    g_free(debug);
    return text;
}

// Runs on the thread that posts the message. While the graph opens, errors
// and async-done stay on the bus for open() to wait on; afterwards end of
// stream and errors are queued for the owner, who is woken, and everything
// else is dropped.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* msg, gpointer data) {
    auto* impl = static_cast<MediaGraph::Impl*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(msg);
    if (!impl->opened.load()) {
        if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_ASYNC_DONE) return GST_BUS_PASS;
        if (type == GST_MESSAGE_EOS && impl->measuring.load()) return GST_BUS_PASS;
    } else if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        std::lock_guard<std::mutex> lock(impl->notifyMutex);
        if (type == GST_MESSAGE_EOS)
            impl->events.emplace_back(GraphEvent::EndOfStream, std::string());
        else
            impl->events.emplace_back(GraphEvent::Error, errorText(msg));
        if (impl->notify) impl->notify();
    }
    gst_message_unref(msg);  // a dropped message is the handler's to release
    return GST_BUS_DROP;
}

// An audio output's sink writes to the device every latency-time (10 ms by
// default: a hundred wake-ups a second for each sound). Sound effects and
// music need no such promptness: a segment of 40 ms in a 200 ms buffer
// starts a sound as soon and wakes the server a quarter as often.
constexpr gint64 kSinkLatencyUs = 40000;
constexpr gint64 kSinkBufferUs = 200000;

void onElementAdded(GstBin*, GstBin*, GstElement* element, gpointer data) {
    auto* impl = static_cast<MediaGraph::Impl*>(data);
    // (The audio sinks' base type is known once a plugin that has one loaded.)
    const GType audioSink = g_type_from_name("GstAudioBaseSink");
    if (audioSink && g_type_is_a(G_OBJECT_TYPE(element), audioSink))
        g_object_set(element, "buffer-time", kSinkBufferUs, "latency-time", kSinkLatencyUs, nullptr);
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory || impl->soundFont.empty()) return;
    if (g_strcmp0(GST_OBJECT_NAME(factory), "fluiddec") == 0)
        g_object_set(element, "soundfont", impl->soundFont.c_str(), nullptr);
}

void postError(GstElement* pipeline, const char* text) {
    GError* err = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, text);
    gst_element_post_message(pipeline, gst_message_new_error(GST_OBJECT(pipeline), err, text));
    g_error_free(err);
}

void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* impl = static_cast<MediaGraph::Impl*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    bool audio = false;
    if (caps && gst_caps_get_size(caps) > 0) {
        const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
        audio = g_str_has_prefix(name, "audio/");
    }
    if (caps) gst_caps_unref(caps);

    GstPad* target = nullptr;
    if (audio && !impl->audioLinked) {
        target = gst_element_get_static_pad(impl->sinkBin, "sink");
        impl->audioLinked = true;
    } else {
        // Streams beyond the first audio one are discarded.
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        if (!sink) return;
        gst_bin_add(GST_BIN(impl->pipeline), sink);
        gst_element_sync_state_with_parent(sink);
        target = gst_element_get_static_pad(sink, "sink");
    }
    if (target) {
        if (gst_pad_link(pad, target) != GST_PAD_LINK_OK) postError(impl->pipeline, "cannot link the decoded stream");
        gst_object_unref(target);
    }
}

void onNoMorePads(GstElement*, gpointer data) {
    auto* impl = static_cast<MediaGraph::Impl*>(data);
    if (!impl->audioLinked) postError(impl->pipeline, "the file holds no audio stream");
}

}  // namespace

namespace {

// The length of the sound of a prerolled graph, in nanoseconds: its
// duration, or, where the decoders cannot tell it beforehand, the position
// at which it ends when decoded through at once. -1 (with the reason) when
// it cannot be had within `limit` of decoding.
std::int64_t measureLength(MediaGraph::Impl& impl, std::chrono::milliseconds limit, std::string* why) {
    gint64 length = -1;
    if (gst_element_query_duration(impl.pipeline, GST_FORMAT_TIME, &length) && length > 0) return length;
    impl.measuring = true;
    if (gst_element_set_state(impl.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *why = "the sound cannot be decoded";
        return -1;
    }
    GstMessage* msg = gst_bus_timed_pop_filtered(impl.bus, static_cast<GstClockTime>(limit.count()) * GST_MSECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
    if (!msg) {
        *why = "the sound's length could not be found";
        return -1;
    }
    const bool failed = GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR;
    if (failed) *why = errorText(msg);
    gst_message_unref(msg);
    if (failed) return -1;
    if (!gst_element_query_position(impl.pipeline, GST_FORMAT_TIME, &length) || length < 0) length = 0;
    return length;
}

}  // namespace

std::unique_ptr<MediaGraph> MediaGraph::open(const std::string& path, const GraphOptions& options,
                                             std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<MediaGraph> {
        if (error) *error = why;
        return nullptr;
    };
    std::string why;
    if (!initialize(&why)) return fail(why);
    if (path.empty()) return fail("no file name");
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) return fail("no such file");

    auto impl = std::make_unique<Impl>();
    impl->soundFont = options.soundFont;
    impl->silent = options.silent;
    impl->clock = options.clock;
    impl->pipeline = gst_pipeline_new(nullptr);
    GstElement* src = gst_element_factory_make("filesrc", nullptr);
    GstElement* decode = gst_element_factory_make("decodebin", nullptr);
    GError* perr = nullptr;
    // A silent graph's decoded sound is only counted, as fast as it comes.
    const std::string chain =
        options.silent ? std::string("fakesink sync=false") : "audioconvert ! audioresample ! " + options.sink;
    impl->sinkBin = gst_parse_bin_from_description(chain.c_str(), TRUE, &perr);
    if (!impl->pipeline || !src || !decode || !impl->sinkBin) {
        std::string text = perr && perr->message ? perr->message : "missing GStreamer elements";
        if (perr) g_error_free(perr);
        if (src) gst_object_unref(src);
        if (decode) gst_object_unref(decode);
        if (impl->sinkBin) gst_object_unref(impl->sinkBin);
        return fail("cannot build the graph: " + text);
    }
    if (perr) g_error_free(perr);  // a warning on a parsed chain that still built

    g_object_set(src, "location", path.c_str(), nullptr);
    if (options.silent) {
        // A silent graph only needs the sound's length: MIDI is measured on
        // its parsed events, with no synthesizer (and no sound font) loaded.
        GstCaps* stopAt = gst_caps_from_string("audio/x-raw; audio/x-midi-event");
        g_object_set(decode, "caps", stopAt, nullptr);
        gst_caps_unref(stopAt);
    }
    gst_bin_add_many(GST_BIN(impl->pipeline), src, decode, impl->sinkBin, nullptr);
    // A silent graph reads its file through a queue, which makes the
    // decoders take the data as it is pushed to them. Left to pull it, the
    // MIDI parser reads, parses and pushes the whole file on a thread of its
    // own as soon as decodebin sets it going, and decodebin blocks a final
    // stream's pad for exposing only after that: now and then the parser's
    // first event finds its pad unlinked. The graph then never prerolls (the
    // error is dropped while the parser is being plugged, and the open waits
    // its whole timeout) or fails with "Internal data stream error". Pushed
    // to, the parser waits for the end of the file, which comes on the
    // thread that plugs it, after the plugging.
    GstElement* feed = nullptr;
    if (options.silent && (feed = gst_element_factory_make("queue", nullptr))) {
        gst_bin_add(GST_BIN(impl->pipeline), feed);
        if (!gst_element_link_many(src, feed, decode, nullptr)) return fail("cannot link the file source");
    } else if (!gst_element_link(src, decode)) {
        return fail("cannot link the file source");
    }
    g_signal_connect(impl->pipeline, "deep-element-added", G_CALLBACK(onElementAdded), impl.get());
    g_signal_connect(decode, "pad-added", G_CALLBACK(onPadAdded), impl.get());
    g_signal_connect(decode, "no-more-pads", G_CALLBACK(onNoMorePads), impl.get());

    impl->bus = gst_element_get_bus(impl->pipeline);
    gst_bus_set_sync_handler(impl->bus, onBusMessage, impl.get(), nullptr);

    const GstStateChangeReturn started = gst_element_set_state(impl->pipeline, GST_STATE_PAUSED);
    if (started == GST_STATE_CHANGE_FAILURE) {
        std::string text = "the graph cannot start";
        if (GstMessage* msg = gst_bus_pop_filtered(impl->bus, GST_MESSAGE_ERROR)) {
            text = errorText(msg);
            gst_message_unref(msg);
        }
        return fail(text);
    }
    if (started != GST_STATE_CHANGE_ASYNC && !options.silent) {
        impl->opened = true;
        return std::unique_ptr<MediaGraph>(new MediaGraph(std::move(impl)));
    }
    const GstClockTime timeout = static_cast<GstClockTime>(options.openTimeout.count()) * GST_MSECOND;
    GstMessage* msg = started != GST_STATE_CHANGE_ASYNC
                          ? nullptr
                          : gst_bus_timed_pop_filtered(impl->bus, timeout,
                                                       static_cast<GstMessageType>(GST_MESSAGE_ERROR |
                                                                                   GST_MESSAGE_ASYNC_DONE));
    if (msg) {
        const bool failed = GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR;
        std::string text = failed ? errorText(msg) : std::string();
        gst_message_unref(msg);
        if (failed) return fail(text);
    }
    if (options.silent) {
        std::string why;
        const std::int64_t length = measureLength(*impl, options.openTimeout, &why);
        impl->releasePipeline();
        if (length < 0) return fail(why);
        impl->lengthNs = length;
        impl->opened = true;
        return std::unique_ptr<MediaGraph>(new MediaGraph(std::move(impl)));
    }
    // Ready, or still preparing after the wait (a large sound font on a busy
    // machine): such a graph becomes ready by itself, and a later failure
    // arrives as an event. Errors posted meanwhile become events too.
    impl->opened = true;
    while (GstMessage* left = gst_bus_pop(impl->bus)) {
        if (GST_MESSAGE_TYPE(left) == GST_MESSAGE_ERROR) {
            std::lock_guard<std::mutex> lock(impl->notifyMutex);
            impl->events.emplace_back(GraphEvent::Error, errorText(left));
        }
        gst_message_unref(left);
    }
    return std::unique_ptr<MediaGraph>(new MediaGraph(std::move(impl)));
}

MediaGraph::MediaGraph(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MediaGraph::~MediaGraph() {
    {
        std::lock_guard<std::mutex> lock(impl_->notifyMutex);
        impl_->notify = nullptr;
    }
    impl_.reset();
}

bool MediaGraph::run() {
    Impl& d = *impl_;
    if (d.silent) {
        if (!d.running) {
            d.running = true;
            d.runSince = d.now();
        }
        return true;
    }
    return gst_element_set_state(d.pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool MediaGraph::pause() {
    Impl& d = *impl_;
    if (d.silent) {
        d.positionNs = d.position();
        d.running = false;
        return true;
    }
    return gst_element_set_state(d.pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool MediaGraph::stop() {
    if (!pause()) return false;
    return seek(0);
}

bool MediaGraph::seek(std::int64_t positionNs, int waitMs) {
    Impl& d = *impl_;
    if (positionNs < 0) positionNs = 0;
    if (d.silent) {
        d.positionNs = std::min(positionNs, d.lengthNs);
        d.runSince = d.now();
        d.endGiven = false;
        return true;
    }
    const bool ok = gst_element_seek_simple(d.pipeline, GST_FORMAT_TIME,
                                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                            positionNs);
    if (ok && waitMs > 0)
        gst_element_get_state(d.pipeline, nullptr, nullptr, static_cast<GstClockTime>(waitMs) * GST_MSECOND);
    return ok;
}

std::int64_t MediaGraph::durationNs() const {
    if (impl_->silent) return impl_->lengthNs;
    gint64 d = -1;
    if (!gst_element_query_duration(impl_->pipeline, GST_FORMAT_TIME, &d)) return -1;
    return d;
}

GraphState MediaGraph::state() const {
    if (impl_->silent) return impl_->running ? GraphState::Running : GraphState::Paused;
    GstState current = GST_STATE_NULL, pending = GST_STATE_VOID_PENDING;
    GstStateChangeReturn r = gst_element_get_state(impl_->pipeline, &current, &pending, 0);
    if (r == GST_STATE_CHANGE_ASYNC) return GraphState::Changing;
    switch (current) {
    case GST_STATE_PLAYING: return GraphState::Running;
    case GST_STATE_PAUSED: return GraphState::Paused;
    default: return GraphState::Stopped;
    }
}

std::optional<std::int64_t> MediaGraph::nextEventDue() const {
    const Impl& d = *impl_;
    if (!d.silent || !d.running || d.endGiven) return std::nullopt;
    return d.due();
}

bool MediaGraph::isSilent() const { return impl_->silent; }

void MediaGraph::setEventNotify(std::function<void()> notify) {
    std::lock_guard<std::mutex> lock(impl_->notifyMutex);
    impl_->notify = std::move(notify);
}

std::vector<GraphEvent> MediaGraph::takeEvents(std::vector<std::string>* errors) {
    std::vector<GraphEvent> out;
    Impl& d = *impl_;
    if (d.silent && d.running && !d.endGiven && d.now() >= d.due()) {
        // The end of this run-through: the graph stays running at the end,
        // as a playing graph does.
        d.endGiven = true;
        d.positionNs = d.lengthNs;
        d.runSince = d.now();
        out.push_back(GraphEvent::EndOfStream);
    }
    std::lock_guard<std::mutex> lock(impl_->notifyMutex);
    for (auto& [event, text] : impl_->events) {
        out.push_back(event);
        if (event == GraphEvent::Error && errors) errors->push_back(text);
    }
    impl_->events.clear();
    return out;
}

}  // namespace platform::media
