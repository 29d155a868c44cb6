// GLib locks with futexes of its own, which ThreadSanitizer cannot see, and GIO runs TLS
// handshakes (GnuTLS, with the libraries it reads certificates with) on GLib's thread pool: a GCancellable cancelled from another thread,
// or a TLS connection handed between pool threads, looks like a race inside those
// libraries. Reports whose stacks pass through them are dropped; races between this
// project's own frames are still reported.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "race:libglib-2.0.so\n"
           "race:libgio-2.0.so\n"
           "race:libgiognutls.so\n"
           "race:libgnutls.so\n"
           "race:libtasn1.so\n"
           "race:libp11-kit.so\n"
           "race:libnettle.so\n"
           "race:libhogweed.so\n";
}
#endif
