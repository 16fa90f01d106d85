// Preloaded into the Linux program to stand for machines that hinder loading the modules it carries, which it loads
// from files under /proc/self/fd:
//   DISCMENU_MODULE_DELAY=<seconds>  the module's loading takes that long (a slow disc); "hang": it never ends
//   DISCMENU_REFUSE=memfd            memory files are refused (EACCES), as under vm.memfd_noexec=2
//   DISCMENU_REFUSE=memfd,tmpfile    unnamed private files (O_TMPFILE) are refused too
//   DISCMENU_HINDER=program          the hindrances meet the program's own code, not the player module
// The program's code is loaded on the main thread before anything else runs, the player module on a thread of its
// own: that is how the shim tells them apart. Each hindrance it puts in the way is said on standard error, so a test
// can tell it really met the program.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int hindered(void) {
    const char* which = getenv("DISCMENU_HINDER");
    const int program = which && strcmp(which, "program") == 0;
    return (gettid() == getpid()) == program;
}

static int refused(const char* what) {
    const char* list = getenv("DISCMENU_REFUSE");
    if (!list || !strstr(list, what) || !hindered()) return 0;
    fprintf(stderr, "module_load_shim: refused %s\n", what);
    return 1;
}

void* dlopen(const char* file, int mode) {
    static void* (*real)(const char*, int);
    if (!real) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    const char* delay = getenv("DISCMENU_MODULE_DELAY");
    if (delay && file && strncmp(file, "/proc/self/fd/", 14) == 0 && hindered()) {
        fprintf(stderr, "module_load_shim: delaying the module's loading\n");
        if (strcmp(delay, "hang") == 0)
            for (;;) pause();
        sleep((unsigned)atoi(delay));
    }
    return real(file, mode);
}

int memfd_create(const char* name, unsigned int flags) {
    static int (*real)(const char*, unsigned int);
    if (!real) real = (int (*)(const char*, unsigned int))dlsym(RTLD_NEXT, "memfd_create");
    if (refused("memfd")) {
        errno = EACCES;
        return -1;
    }
    return real(name, flags);
}

static int openWith(const char* symbol, const char* path, int flags, mode_t mode) {
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
    if ((flags & O_TMPFILE) == O_TMPFILE && refused("tmpfile")) {
        errno = EACCES;
        return -1;
    }
    return real(path, flags, mode);
}

static mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWith("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openWith("open64", path, flags, mode);
}
