/* A slow disc for the benchmarks, without privileges: loaded with LD_PRELOAD, it makes every read of
 * a file under a chosen folder wait as an optical drive would, and logs each read.
 *
 *   SLOW_DISC_PREFIX   files whose real path starts with this are on the disc (required)
 *   SLOW_DISC_RATE     bytes per second the drive delivers (default 153600: 1x CD)
 *   SLOW_DISC_SEEK_MS  what moving the head costs, in milliseconds (default 100)
 *   SLOW_DISC_LOG      where each read is logged (optional)
 *
 * The drive is one head shared by every thread and file of the process: a read that does not start
 * where the previous one ended is a seek and pays its penalty first, and reads queue behind each
 * other. As the system's page cache does, the shim remembers which 4 KiB pages of a file the drive
 * has delivered: reading them again costs nothing more than waiting for them to arrive, and only the
 * pages the drive has not been asked for are read from it. posix_fadvise's WILLNEED asks the drive
 * for pages without waiting for them. A log line is written for each stretch the drive reads, stamped
 * with when it completes:
 *   R <monotonic seconds> <offset> <bytes> <seek 0|1> <path>
 * and at a normal exit one line per file with its totals:
 *   T <bytes> <reads> <seeks> <path>
 * Per-read lines let a driver count what was read before a moment it saw from outside, also when it
 * ends the program with a signal. Memory-mapped files (the program and its libraries) come through the
 * kernel's page faults, which no preloaded library sees; they are not slowed here. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#define MAX_TRACKED_FDS 4096
#define MAX_FILES 64
#define COMMA ,

#define PAGE_BYTES 4096LL

struct DiscFile {
    char path[PATH_MAX];
    long long bytes, reads, seeks;
    double* arrival;       /* per page: monotonic seconds when the drive has it in the cache; 0 when never asked for */
    long long pages, size; /* as the file was when it was opened */
};

static struct {
    int ready;
    char prefix[PATH_MAX];
    size_t prefixLength;
    double rate;
    double seekSeconds;
    int logFd;
    pthread_mutex_t lock;
    double headFreeAt; /* monotonic seconds when the drive has finished what it was asked */
    int headFile;      /* -1 before the first read */
    long long headOffset;
    struct DiscFile files[MAX_FILES];
    int fileCount;
    signed char fdFile[MAX_TRACKED_FDS]; /* index into files + 1; 0 when the descriptor is not on the disc */
} disc = {.logFd = -1, .lock = PTHREAD_MUTEX_INITIALIZER, .headFile = -1};

static int (*realOpen)(const char*, int, ...);
static int (*realOpenat)(int, const char*, int, ...);
static ssize_t (*realRead)(int, void*, size_t);
static ssize_t (*realPread)(int, void*, size_t, off_t);
static ssize_t (*realReadv)(int, const struct iovec*, int);
static int (*realFadvise)(int, off_t, off_t, int);
static int (*realClose)(int);

static double monotonicSeconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void sleepUntil(double when) {
    for (;;) {
        const double left = when - monotonicSeconds();
        if (left <= 0) return;
        struct timespec t = {(time_t)left, (long)((left - (double)(time_t)left) * 1e9)};
        nanosleep(&t, NULL);
    }
}

static double numberFromEnvironment(const char* name, double fallback) {
    const char* text = getenv(name);
    if (!text || !*text) return fallback;
    char* end = NULL;
    const double value = strtod(text, &end);
    return end && *end == '\0' && value >= 0 ? value : fallback;
}

__attribute__((constructor)) static void startShim(void) {
    static int started;
    if (__atomic_exchange_n(&started, 1, __ATOMIC_ACQ_REL)) return;
    realOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    realOpenat = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
    realRead = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    realPread = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    realReadv = (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "readv");
    realFadvise = (int (*)(int, off_t, off_t, int))dlsym(RTLD_NEXT, "posix_fadvise");
    realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
    const char* prefix = getenv("SLOW_DISC_PREFIX");
    if (!prefix || !*prefix || strlen(prefix) >= sizeof disc.prefix) return;
    if (!realpath(prefix, disc.prefix)) snprintf(disc.prefix, sizeof disc.prefix, "%s", prefix);
    disc.prefixLength = strlen(disc.prefix);
    disc.rate = numberFromEnvironment("SLOW_DISC_RATE", 153600);
    if (disc.rate < 1) disc.rate = 1;
    disc.seekSeconds = numberFromEnvironment("SLOW_DISC_SEEK_MS", 100) / 1000;
    const char* log = getenv("SLOW_DISC_LOG");
    if (log && *log) disc.logFd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    disc.ready = 1;
}

__attribute__((destructor)) static void endShim(void) {
    if (!disc.ready || disc.logFd < 0) return;
    pthread_mutex_lock(&disc.lock);
    for (int i = 0; i < disc.fileCount; ++i) {
        char line[PATH_MAX + 96];
        const int n = snprintf(line, sizeof line, "T %lld %lld %lld %s\n", disc.files[i].bytes, disc.files[i].reads,
                               disc.files[i].seeks, disc.files[i].path);
        if (n > 0) (void)!write(disc.logFd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    }
    pthread_mutex_unlock(&disc.lock);
}

/* Notes a newly opened descriptor as on the disc when its real path is under the prefix. */
static void track(int fd) {
    if (!disc.ready || fd < 0 || fd >= MAX_TRACKED_FDS) return;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';
    pthread_mutex_lock(&disc.lock);
    disc.fdFile[fd] = 0;
    if (strncmp(path, disc.prefix, disc.prefixLength) == 0 &&
        (path[disc.prefixLength] == '/' || path[disc.prefixLength] == '\0')) {
        int index = 0;
        while (index < disc.fileCount && strcmp(disc.files[index].path, path) != 0) ++index;
        if (index == disc.fileCount && disc.fileCount < MAX_FILES) {
            struct DiscFile* f = &disc.files[index];
            snprintf(f->path, sizeof f->path, "%s", path);
            struct stat status;
            if (fstat(fd, &status) == 0 && status.st_size > 0) {
                f->size = status.st_size;
                f->pages = (status.st_size + PAGE_BYTES - 1) / PAGE_BYTES;
                f->arrival = calloc((size_t)f->pages, sizeof *f->arrival);
                if (!f->arrival) f->pages = 0;
            }
            ++disc.fileCount;
        }
        if (index < disc.fileCount) disc.fdFile[fd] = (signed char)(index + 1);
    }
    pthread_mutex_unlock(&disc.lock);
}

static int onDisc(int fd) { return disc.ready && fd >= 0 && fd < MAX_TRACKED_FDS && disc.fdFile[fd] != 0; }

/* Asks the drive for the pages of `bytes` at `offset` that it has not been asked for yet, and returns when all of
 * them are in the cache. Pages beyond what the file held when it was opened are never counted as cached. */
static double driveFetch(int fd, long long offset, long long bytes) {
    double ready = 0;
    pthread_mutex_lock(&disc.lock);
    const int file = disc.fdFile[fd] - 1;
    if (file < 0 || bytes <= 0) {
        pthread_mutex_unlock(&disc.lock);
        return ready;
    }
    struct DiscFile* f = &disc.files[file];
    const long long end = offset + bytes;
    long long firstNew = -1, lastNew = -1;
    for (long long page = offset / PAGE_BYTES; page * PAGE_BYTES < end; ++page) {
        if (page < f->pages && f->arrival[page] > 0) {
            if (f->arrival[page] > ready) ready = f->arrival[page];
        } else {
            if (firstNew < 0) firstNew = page;
            lastNew = page;
        }
    }
    if (firstNew < 0) {
        pthread_mutex_unlock(&disc.lock);
        return ready;
    }
    /* The drive reads whole pages, as the system asks it to: one stretch from the first page not yet asked for to
     * the last, ending at the file's end; cached pages inside it are read again. */
    const long long from = firstNew * PAGE_BYTES;
    long long to = (lastNew + 1) * PAGE_BYTES;
    if (to > f->size) to = end > f->size ? end : f->size;
    const int seek = disc.headFile != file || disc.headOffset != from;
    double start = monotonicSeconds();
    if (disc.headFreeAt > start) start = disc.headFreeAt;
    const double done = start + (seek ? disc.seekSeconds : 0) + (double)(to - from) / disc.rate;
    disc.headFreeAt = done;
    disc.headFile = file;
    disc.headOffset = to;
    for (long long page = firstNew; page <= lastNew && page < f->pages; ++page)
        if (f->arrival[page] == 0) f->arrival[page] = done;
    if (done > ready) ready = done;
    f->bytes += to - from;
    f->reads += 1;
    f->seeks += seek;
    pthread_mutex_unlock(&disc.lock);

    if (disc.logFd >= 0) {
        char line[PATH_MAX + 96];
        const int n = snprintf(line, sizeof line, "R %.6f %lld %lld %d %s\n", done, from, to - from, seek, f->path);
        if (n > 0) (void)!write(disc.logFd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    }
    return ready;
}

/* Makes the caller wait as long as the drive would take to deliver `bytes` at `offset`. */
static void driveRead(int fd, long long offset, ssize_t bytes) {
    if (bytes > 0) sleepUntil(driveFetch(fd, offset, bytes));
}

static int openWith(int dirFd, const char* path, int flags, mode_t mode) {
    if (!realOpenat) startShim();
    const int fd = realOpenat(dirFd, path, flags, mode);
    track(fd);
    return fd;
}

static mode_t modeFrom(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}

/* open, open64, openat and openat64 all end in openWith; the mode is there only when a file may be made. */
#define OPEN_WRAPPER(name, dirParameter, dirFd)               \
    int name(dirParameter const char* path, int flags, ...) { \
        va_list args;                                         \
        va_start(args, flags);                                \
        const mode_t mode = modeFrom(flags, args);            \
        va_end(args);                                         \
        return openWith(dirFd, path, flags, mode);            \
    }
OPEN_WRAPPER(open, , AT_FDCWD)
OPEN_WRAPPER(open64, , AT_FDCWD)
OPEN_WRAPPER(openat, int dirFd COMMA, dirFd)
OPEN_WRAPPER(openat64, int dirFd COMMA, dirFd)
/* What the compiler calls for open() with _FORTIFY_SOURCE. */
int __open_2(const char* path, int flags) { return openWith(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return openWith(AT_FDCWD, path, flags, 0); }
int __openat_2(int dirFd, const char* path, int flags) { return openWith(dirFd, path, flags, 0); }

ssize_t read(int fd, void* buffer, size_t size) {
    if (!realRead) startShim();
    if (!onDisc(fd)) return realRead(fd, buffer, size);
    const long long offset = lseek(fd, 0, SEEK_CUR);
    const ssize_t got = realRead(fd, buffer, size);
    driveRead(fd, offset, got);
    return got;
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    if (!realPread) startShim();
    const ssize_t got = realPread(fd, buffer, size, offset);
    if (onDisc(fd)) driveRead(fd, offset, got);
    return got;
}
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) { return pread(fd, buffer, size, offset); }

ssize_t readv(int fd, const struct iovec* parts, int count) {
    if (!realReadv) startShim();
    if (!onDisc(fd)) return realReadv(fd, parts, count);
    const long long offset = lseek(fd, 0, SEEK_CUR);
    const ssize_t got = realReadv(fd, parts, count);
    driveRead(fd, offset, got);
    return got;
}

/* The drive starts on the pages at once; the caller does not wait for them. Length 0 means to the file's end. */
int posix_fadvise(int fd, off_t offset, off_t length, int advice) {
    if (!realFadvise) startShim();
    const int result = realFadvise(fd, offset, length, advice);
    if (result == 0 && advice == POSIX_FADV_WILLNEED && onDisc(fd)) {
        struct stat status;
        if (fstat(fd, &status) == 0) {
            const long long end = length == 0 || offset + length > status.st_size ? status.st_size : offset + length;
            driveFetch(fd, offset, end - offset);
        }
    }
    return result;
}
int posix_fadvise64(int fd, off_t offset, off_t length, int advice) {
    return posix_fadvise(fd, offset, length, advice);
}

int close(int fd) {
    if (!realClose) startShim();
    if (disc.ready && fd >= 0 && fd < MAX_TRACKED_FDS) disc.fdFile[fd] = 0;
    return realClose(fd);
}
