/*
 * Opens gdk-pixbuf at run time and gathers the functions the codecs call into one table of
 * pointers. The table is complete or not made at all, since the first missing name throws, so
 * callers need no null checks. One successful load serves the whole process.
 */
#include "image/pixbuf_library.hpp"

#include <dlfcn.h>

#include <string>

#include "image/image_exception.hpp"

namespace ovicraft::image::detail {

namespace {

// The library's name as Debian installs it (its soname), so that no development package is needed.
constexpr const char* LIBRARY = "libgdk_pixbuf-2.0.so.0";

std::string loaderError() {
    // dlerror clears its message when read, so it is called once and the text is copied out.
    const char* text = dlerror();
    return text != nullptr ? text : "unknown error";
}

// Function is deduced from the table's field, so the cast takes that field's exact signature.
// Nothing checks that the name matches the field: a wrong pairing would still compile.
template <class Function>
void lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) {
        throw ImageException(std::string("The picture codecs are not available: ") + LIBRARY + " has no " + name);
    }
}

// Never unloaded: GObject keeps the library's types registered for the life of the process.
PixbufLibrary load() {
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded afterwards.
    void* library = dlopen(LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        throw ImageException(std::string("The picture codecs are not available: ") + loaderError());
    }
    PixbufLibrary functions{};
    lookUp(library, "gdk_pixbuf_loader_new_with_type", functions.loaderNewWithType);
    lookUp(library, "gdk_pixbuf_loader_set_size", functions.loaderSetSize);
    lookUp(library, "gdk_pixbuf_loader_write", functions.loaderWrite);
    lookUp(library, "gdk_pixbuf_loader_close", functions.loaderClose);
    lookUp(library, "gdk_pixbuf_loader_get_pixbuf", functions.loaderGetPixbuf);
    lookUp(library, "gdk_pixbuf_get_width", functions.getWidth);
    lookUp(library, "gdk_pixbuf_get_height", functions.getHeight);
    lookUp(library, "gdk_pixbuf_get_n_channels", functions.getNChannels);
    lookUp(library, "gdk_pixbuf_get_has_alpha", functions.getHasAlpha);
    lookUp(library, "gdk_pixbuf_get_rowstride", functions.getRowstride);
    lookUp(library, "gdk_pixbuf_get_bits_per_sample", functions.getBitsPerSample);
    lookUp(library, "gdk_pixbuf_get_colorspace", functions.getColorspace);
    lookUp(library, "gdk_pixbuf_read_pixels", functions.readPixels);
    lookUp(library, "gdk_pixbuf_new_from_data", functions.newFromData);
    lookUp(library, "gdk_pixbuf_save_to_buffer", functions.saveToBuffer);
    lookUp(library, "gdk_pixbuf_save_to_callback", functions.saveToCallback);
    // dlsym also searches the libraries this one depends on, so the GLib and GObject names need no
    // handle of their own.
    lookUp(library, "g_signal_connect_data", functions.signalConnectData);
    lookUp(library, "g_object_unref", functions.objectUnref);
    lookUp(library, "g_error_free", functions.errorFree);
    lookUp(library, "g_free", functions.free);
    return functions;
}

}  // namespace

const PixbufLibrary& pixbufLibrary() {
    // Concurrent first callers wait for a single load; if it throws, the static stays
    // uninitialised.
    static const PixbufLibrary library = load();
    return library;
}

}  // namespace ovicraft::image::detail
