// Preloaded into discmenu-kit by a test: the kit stops itself (SIGSTOP) just before it renames a file
// to a name ending in $KIT_TEST_STOP_AT_RENAME, so that the test can kill it at that very point, as
// a publisher's Ctrl-\ or a power cut might.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int rename(const char* from, const char* to) {
    const char* ending = getenv("KIT_TEST_STOP_AT_RENAME");
    const size_t length = ending ? strlen(ending) : 0;
    const size_t toLength = strlen(to);
    if (length > 0 && toLength >= length && strcmp(to + toLength - length, ending) == 0) raise(SIGSTOP);
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}
