/* A GStreamer plugin for the tests: "heldaudiosink", an audio sink ranked
 * above every other whose open does not return, as an audio library blocked
 * on a lock left by a process that died. It returns (failing) only once the
 * test calls held_audio_sink_release(); a process that never calls it stays
 * blocked for good. When HELD_SINK_MARK names a file, the sink creates it as
 * its open begins, so that a test knows where the process stands. */
#define PACKAGE "bramble-tests"
#include <gst/gst.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

typedef struct {
    GstElement parent;
} HeldAudioSink;

typedef struct {
    GstElementClass parent_class;
} HeldAudioSinkClass;

G_DEFINE_TYPE(HeldAudioSink, held_audio_sink, GST_TYPE_ELEMENT)

static GMutex held_lock;
static GCond held_cond;
static gboolean held_released = FALSE;

/* Lets every open under way return (failing), and every later one at once. */
void held_audio_sink_release(void) {
    g_mutex_lock(&held_lock);
    held_released = TRUE;
    g_cond_broadcast(&held_cond);
    g_mutex_unlock(&held_lock);
}

static GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS_ANY);

static GstFlowReturn held_chain(GstPad* pad, GstObject* parent, GstBuffer* buffer) {
    (void)pad;
    (void)parent;
    gst_buffer_unref(buffer);
    return GST_FLOW_OK;
}

static GstStateChangeReturn held_change_state(GstElement* element, GstStateChange transition) {
    if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
        const char* mark = getenv("HELD_SINK_MARK");
        if (mark && *mark) {
            int fd = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0) close(fd);
        }
        g_mutex_lock(&held_lock);
        while (!held_released) g_cond_wait(&held_cond, &held_lock);
        g_mutex_unlock(&held_lock);
        return GST_STATE_CHANGE_FAILURE;
    }
    return GST_ELEMENT_CLASS(held_audio_sink_parent_class)->change_state(element, transition);
}

static void held_audio_sink_class_init(HeldAudioSinkClass* klass) {
    GstElementClass* element_class = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element_class, &sink_template);
    gst_element_class_set_static_metadata(element_class, "Held audio sink", "Sink/Audio",
                                          "An audio sink whose open is held", "tests");
    element_class->change_state = held_change_state;
}

static void held_audio_sink_init(HeldAudioSink* self) {
    GstPad* pad = gst_pad_new_from_static_template(&sink_template, "sink");
    gst_pad_set_chain_function(pad, held_chain);
    gst_element_add_pad(GST_ELEMENT(self), pad);
}

static gboolean plugin_init(GstPlugin* plugin) {
    return gst_element_register(plugin, "heldaudiosink", GST_RANK_PRIMARY + 100, held_audio_sink_get_type());
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, heldsink, "An audio sink whose open is held",
                  plugin_init, "1.0", "LGPL", "bramble-tests", "https://localhost/")
