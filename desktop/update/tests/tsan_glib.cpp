// GLib locks with futexes of its own, which ThreadSanitizer cannot see: a GCancellable
// cancelled from another thread (a stop request while a transfer waits) looks like a race
// inside GLib. Reports whose stack passes through GLib are dropped; races in this project's
// code are still reported.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() { return "race:libglib-2.0.so\n"; }
#endif
