/* An optical drive for the benchmarks: a read-only FUSE view of a folder that delivers every read the
 * kernel asks for at a drive's pace, whatever asked for it: read(), the kernel's read-ahead, exec and the
 * page faults of a mapped program or library. Mount it fresh for each run, so that the system's cache of
 * the files starts cold.
 *
 *   drive_model FOLDER MOUNTPOINT RATE SEEK-MS LOG [FUSE OPTIONS...]
 *
 * RATE is in bytes a second (153600 for a 1x CD), SEEK-MS what moving the head costs. There is one head:
 * the file system runs single-threaded, so requests queue behind each other as they do at a drive, and a
 * request that does not start where the previous one ended (in the same file) pays a seek first. A line
 * is logged for each request, stamped with the monotonic clock when it completes:
 *   R <seconds> <offset> <bytes> <seek 0|1> <path inside the folder>
 * The drive's own cache is not modelled: what the kernel asks for twice is read twice, which it seldom
 * does while the pages are still in its cache. */
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static struct {
    char folder[PATH_MAX];
    double rate;
    double seekSeconds;
    FILE* log;
    char headPath[PATH_MAX]; /* the file the head is in; empty before the first read */
    off_t headAt;            /* where the last read ended */
} drive;

static double monotonicSeconds(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void waitSeconds(double seconds) {
    if (seconds <= 0) return;
    struct timespec span = {(time_t)seconds, (long)((seconds - (double)(time_t)seconds) * 1e9)};
    while (nanosleep(&span, &span) != 0 && errno == EINTR) {
    }
}

/* The path under the folder, or an error when it would not fit. */
static int realPath(const char* path, char* out) {
    const int length = snprintf(out, PATH_MAX, "%s%s", drive.folder, path);
    return length < 0 || length >= PATH_MAX ? -ENAMETOOLONG : 0;
}

static void* driveInit(struct fuse_conn_info* conn, struct fuse_config* config) {
    (void)conn;
    /* What the kernel has read stays in its cache across opens, as a real disc's does; a fresh mount
     * starts with none of it. */
    config->kernel_cache = 1;
    config->use_ino = 0;
    return NULL;
}

static int driveGetattr(const char* path, struct stat* facts, struct fuse_file_info* fi) {
    (void)fi;
    char real[PATH_MAX];
    int error = realPath(path, real);
    if (error) return error;
    if (lstat(real, facts) != 0) return -errno;
    facts->st_mode &= ~(mode_t)0222; /* a disc is read-only */
    return 0;
}

static int driveReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                        enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    char real[PATH_MAX];
    int error = realPath(path, real);
    if (error) return error;
    DIR* folder = opendir(real);
    if (!folder) return -errno;
    struct dirent* entry;
    while ((entry = readdir(folder)) != NULL) {
        struct stat facts = {0};
        facts.st_ino = entry->d_ino;
        facts.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &facts, 0, 0)) break;
    }
    closedir(folder);
    return 0;
}

static int driveOpen(const char* path, struct fuse_file_info* fi) {
    if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char real[PATH_MAX];
    int error = realPath(path, real);
    if (error) return error;
    const int fd = open(real, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int driveRead(const char* path, char* buffer, size_t size, off_t offset, struct fuse_file_info* fi) {
    const ssize_t got = pread((int)fi->fh, buffer, size, offset);
    if (got < 0) return -errno;
    const int seek = strcmp(drive.headPath, path) != 0 || drive.headAt != offset;
    waitSeconds((seek ? drive.seekSeconds : 0) + (double)got / drive.rate);
    snprintf(drive.headPath, sizeof drive.headPath, "%s", path);
    drive.headAt = offset + got;
    fprintf(drive.log, "R %.6f %lld %lld %d %s\n", monotonicSeconds(), (long long)offset, (long long)got, seek,
            path + 1);
    fflush(drive.log);
    return (int)got;
}

static int driveRelease(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: drive_model FOLDER MOUNTPOINT RATE SEEK-MS LOG [FUSE OPTIONS...]\n");
        return 2;
    }
    if (!realpath(argv[1], drive.folder)) {
        fprintf(stderr, "drive_model: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    drive.rate = atof(argv[3]);
    drive.seekSeconds = atof(argv[4]) / 1000;
    if (drive.rate <= 0 || drive.seekSeconds < 0) {
        fprintf(stderr, "drive_model: the rate must be positive and the seek time not negative\n");
        return 2;
    }
    drive.log = fopen(argv[5], "w");
    if (!drive.log) {
        fprintf(stderr, "drive_model: %s: %s\n", argv[5], strerror(errno));
        return 1;
    }
    static const struct fuse_operations operations = {
        .init = driveInit,
        .getattr = driveGetattr,
        .readdir = driveReaddir,
        .open = driveOpen,
        .read = driveRead,
        .release = driveRelease,
    };
    /* In the foreground and single-threaded: one head; the caller unmounts it. */
    char* fuseArgs[64] = {argv[0], argv[2], "-f", "-s", "-o", "ro,default_permissions"};
    int count = 6;
    for (int i = 6; i < argc && count < 63; ++i) fuseArgs[count++] = argv[i];
    const int status = fuse_main(count, fuseArgs, &operations, NULL);
    fclose(drive.log);
    return status;
}
