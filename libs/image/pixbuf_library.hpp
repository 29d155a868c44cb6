#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace ovicraft::image::detail {

// The gdk-pixbuf functions the picture codecs call, looked up in the library when a picture is
// first read or written rather than linked into the program: most commands never touch a
// picture, and loading gdk-pixbuf with GLib and GIO made every start of the command line take
// twice as long. The GLib and GObject functions come through gdk-pixbuf, which needs them.
struct PixbufLibrary {
    decltype(&gdk_pixbuf_loader_new_with_type) loaderNewWithType;
    decltype(&gdk_pixbuf_loader_set_size) loaderSetSize;
    decltype(&gdk_pixbuf_loader_write) loaderWrite;
    decltype(&gdk_pixbuf_loader_close) loaderClose;
    decltype(&gdk_pixbuf_loader_get_pixbuf) loaderGetPixbuf;
    decltype(&gdk_pixbuf_get_width) getWidth;
    decltype(&gdk_pixbuf_get_height) getHeight;
    decltype(&gdk_pixbuf_get_n_channels) getNChannels;
    decltype(&gdk_pixbuf_get_has_alpha) getHasAlpha;
    decltype(&gdk_pixbuf_get_rowstride) getRowstride;
    decltype(&gdk_pixbuf_get_bits_per_sample) getBitsPerSample;
    decltype(&gdk_pixbuf_get_colorspace) getColorspace;
    decltype(&gdk_pixbuf_read_pixels) readPixels;
    decltype(&gdk_pixbuf_new_from_data) newFromData;
    decltype(&gdk_pixbuf_save_to_buffer) saveToBuffer;
    decltype(&gdk_pixbuf_save_to_callback) saveToCallback;
    decltype(&g_signal_connect_data) signalConnectData;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_error_free) errorFree;
    decltype(&g_free) free;
};

// The library, loaded on the first call. Fails with ImageException when it cannot be loaded
// (and tries again on the next call).
const PixbufLibrary& pixbufLibrary();

}  // namespace ovicraft::image::detail
