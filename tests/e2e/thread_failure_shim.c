// Preloaded into the Linux program to stand for a machine that has no thread to spare at one chosen moment, as under
// a tight `ulimit -v`: the start of one std::thread fails with EAGAIN. DISCMENU_FAIL_THREAD names the part of the
// program that starts it, as it appears in the type of what the thread runs (PlaybackHost, PlayerModuleLoader,
// QuitSignals), and DISCMENU_FAIL_THREAD_AT which of that part's threads fails, counting from 1 (the first when unset).
// It says on standard error which thread it failed, so a test can tell that the failure really happened: a shim that
// no longer recognises the thread would otherwise let the program run undisturbed and the test pass for nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// The name of the type a std::thread runs, or NULL for a thread started otherwise. std::thread hands its start
// routine, which lives in libstdc++, its state: a polymorphic object whose type names the callable. Under the
// Itanium C++ ABI the type's type_info sits just before the object's table of virtual functions, and its name is
// the type_info's second word.
static const char* threadType(void* (*routine)(void*), void* arg) {
    Dl_info info;
    if (!arg || !dladdr((void*)routine, &info) || !info.dli_fname || !strstr(info.dli_fname, "libstdc++")) return NULL;
    void* const* table = *(void* const* const*)arg;
    const void* const* typeInfo = (const void* const*)table[-1];
    return (const char*)typeInfo[1];
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*), void* arg) {
    static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static int seen;
    if (!real)
        real = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
    const char* part = getenv("DISCMENU_FAIL_THREAD");
    const char* type = part ? threadType(routine, arg) : NULL;
    if (type && strstr(type, part)) {
        const char* at = getenv("DISCMENU_FAIL_THREAD_AT");
        if (__atomic_add_fetch(&seen, 1, __ATOMIC_SEQ_CST) == (at ? atoi(at) : 1)) {
            fprintf(stderr, "thread_failure_shim: failed the start of %s\n", type);
            return EAGAIN;
        }
    }
    return real(thread, attr, routine, arg);
}
