// Preloaded into the Linux program to stand for a machine without FFmpeg's libraries: the player module the program
// carries, which it loads from a memory file under /proc/self/fd, fails to load.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void* dlopen(const char* file, int mode) {
    static void* (*real)(const char*, int);
    if (file && strncmp(file, "/proc/self/fd/", 14) == 0) return NULL;
    if (!real) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    return real(file, mode);
}
