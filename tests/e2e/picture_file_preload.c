/* Preloaded into the program by the end-to-end tests, to do what another process or a slow disk
 * could do to a picture file at the worst moment.
 *
 * Name changes: right after the program first looked at the name (stat) or first opened it
 * (open), once:
 *   ZELK_SWAP_PATH   the picture's path, exactly as the program names it
 *   ZELK_SWAP_AFTER  "stat" or "open" (default)
 *   ZELK_SWAP_ACTION "fifo" (the name becomes a FIFO, atomically) or "delete"
 * Once done, it leaves the file ZELK_SWAP_PATH.done, so the test knows it happened. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int swapped;

static void SwapAfter(const char* call, const char* path, int succeeded)
{
    const char* target = getenv("ZELK_SWAP_PATH");
    const char* after = getenv("ZELK_SWAP_AFTER");
    const char* action = getenv("ZELK_SWAP_ACTION");
    if (swapped || !succeeded || !target || !path || strcmp(path, target) != 0)
        return;
    if (strcmp(after ? after : "open", call) != 0)
        return;
    swapped = 1;
    char other[4096];
    snprintf(other, sizeof other, "%s.swap", target);
    if (action && strcmp(action, "fifo") == 0)
    {
        if (mkfifo(other, 0644) != 0 || rename(other, target) != 0)
            return;
    }
    else if (unlink(target) != 0)
    {
        return;
    }
    snprintf(other, sizeof other, "%s.done", target);
    FILE* done = fopen(other, "w");
    if (done)
        fclose(done);
}

/* The next definition of a libc function; __extension__: ISO C has no object-to-function cast. */
#define NEXT(name) (__extension__(__typeof__(&name)) dlsym(RTLD_NEXT, #name))

static mode_t ModeArgument(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
}

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    const int fd = NEXT(open)(path, flags, mode);
    SwapAfter("open", path, fd >= 0);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    const int fd = NEXT(open64)(path, flags, mode);
    SwapAfter("open", path, fd >= 0);
    return fd;
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    const int fd = NEXT(openat)(dir, path, flags, mode);
    SwapAfter("open", path, fd >= 0);
    return fd;
}

int openat64(int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    const int fd = NEXT(openat64)(dir, path, flags, mode);
    SwapAfter("open", path, fd >= 0);
    return fd;
}

int stat(const char* path, struct stat* st)
{
    const int result = NEXT(stat)(path, st);
    SwapAfter("stat", path, result == 0);
    return result;
}

int stat64(const char* path, struct stat64* st)
{
    const int result = NEXT(stat64)(path, st);
    SwapAfter("stat", path, result == 0);
    return result;
}

/* Slow reads: every positioned read of the file ZELK_SLOW_PATH (once the program has it open)
 * first waits ZELK_SLOW_MS milliseconds and appends a line to ZELK_SLOW_LOG, so that a decode
 * takes as long as the test needs, and the test can count how much of it ran. */
static int IsSlowFile(int fd)
{
    const char* slow = getenv("ZELK_SLOW_PATH");
    if (!slow)
        return 0;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = '\0';
    return strcmp(target, slow) == 0;
}

static void SlowDown(int fd)
{
    if (!IsSlowFile(fd))
        return;
    const char* ms = getenv("ZELK_SLOW_MS");
    const long wait = ms ? atol(ms) : 100;
    struct timespec pause = {wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0)
        ;
    const char* log = getenv("ZELK_SLOW_LOG");
    FILE* out = log ? fopen(log, "a") : NULL;
    if (out)
    {
        fputs("read\n", out);
        fclose(out);
    }
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    SlowDown(fd);
    return NEXT(pread)(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    SlowDown(fd);
    return NEXT(pread64)(fd, buffer, count, offset);
}
