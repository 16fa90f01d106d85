// Preloaded into the Linux program to stand for a machine without FFmpeg's libraries: the player module the program
// carries, which it loads from a memory file under /proc/self/fd on a thread of its own, fails to load. The
// program's own code, loaded the same way on the main thread, loads.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>
#include <unistd.h>

void* dlopen(const char* file, int mode) {
    static void* (*real)(const char*, int);
    if (file && strncmp(file, "/proc/self/fd/", 14) == 0 && gettid() != getpid()) return NULL;
    if (!real) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    return real(file, mode);
}
