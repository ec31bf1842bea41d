/* Preloaded into tallendo-init to make the folder behave like a USB stick's
 * FAT file system, so the fallbacks that place the book run for real.
 *
 * TALLENDO_SHIM_FAIL lists what fails, any of:
 *   link    link() and linkat() fail with EPERM, as on FAT
 *   rename  renameat2() fails with EINVAL, as without RENAME_NOREPLACE
 *   write   write(), pwrite() and pwrite64() to a file (fd > 2) fail with
 *           ENOSPC, a full stick
 * TALLENDO_SHIM_KILL names the call ("write", "pwrite64", "rename") at whose
 * first use on a file the tool is killed before the call is made: a power cut
 * or the user at that moment.
 * TALLENDO_SHIM_LOG names a file that gets one line per call made to fail,
 * and "kill CALL" for the kill.
 * TALLENDO_SHIM_LATE_BOOK names a file moved onto the link target at the
 * first refused link: another program putting a book there meanwhile. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int failing(const char* what) {
    const char* list = getenv("TALLENDO_SHIM_FAIL");
    return list != NULL && strstr(list, what) != NULL;
}

static void note(const char* call) {
    const char* log = getenv("TALLENDO_SHIM_LOG");
    if (log == NULL) return;
    FILE* f = fopen(log, "a");
    if (f == NULL) return;
    fprintf(f, "%s\n", call);
    fclose(f);
}

/* The next definition of `name` after this library: the C library's own. */
static void* real_call(const char* name) {
    void* fn = dlsym(RTLD_NEXT, name);
    if (fn == NULL) abort();
    return fn;
}

static void kill_if_asked(const char* call) {
    const char* at = getenv("TALLENDO_SHIM_KILL");
    if (at == NULL || strcmp(at, call) != 0) return;
    char line[32];
    snprintf(line, sizeof line, "kill %s", call);
    note(line);
    raise(SIGKILL);
}

static int real_rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (real == NULL) *(void**)&real = real_call("rename");
    return real(from, to);
}

int rename(const char* from, const char* to) {
    kill_if_asked("rename");
    return real_rename(from, to);
}

static int refuse_link(const char* call, const char* target) {
    const char* late = getenv("TALLENDO_SHIM_LATE_BOOK");
    if (late != NULL && real_rename(late, target) != 0) abort();
    if (late != NULL) unsetenv("TALLENDO_SHIM_LATE_BOOK");
    note(call);
    errno = EPERM;
    return -1;
}

int link(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (failing("link")) return refuse_link("link", to);
    if (real == NULL) *(void**)&real = real_call("link");
    return real(from, to);
}

int linkat(int fromdir, const char* from, int todir, const char* to, int flags) {
    static int (*real)(int, const char*, int, const char*, int);
    if (failing("link")) return refuse_link("linkat", to);
    if (real == NULL) *(void**)&real = real_call("linkat");
    return real(fromdir, from, todir, to, flags);
}

int renameat2(int fromdir, const char* from, int todir, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (failing("rename")) {
        note("renameat2");
        errno = EINVAL;
        return -1;
    }
    if (real == NULL) *(void**)&real = real_call("renameat2");
    return real(fromdir, from, todir, to, flags);
}

/* A file written on a full stick, or at the moment of the kill; 0 otherwise. */
static int refuse_write(int fd, const char* call) {
    if (fd <= 2) return 0;
    kill_if_asked(call);
    if (!failing("write")) return 0;
    note(call);
    errno = ENOSPC;
    return 1;
}

ssize_t write(int fd, const void* buf, size_t size) {
    static ssize_t (*real)(int, const void*, size_t);
    if (refuse_write(fd, "write")) return -1;
    if (real == NULL) *(void**)&real = real_call("write");
    return real(fd, buf, size);
}

ssize_t pwrite(int fd, const void* buf, size_t size, off_t at) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (refuse_write(fd, "pwrite")) return -1;
    if (real == NULL) *(void**)&real = real_call("pwrite");
    return real(fd, buf, size, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t size, off64_t at) {
    static ssize_t (*real)(int, const void*, size_t, off64_t);
    if (refuse_write(fd, "pwrite64")) return -1;
    if (real == NULL) *(void**)&real = real_call("pwrite64");
    return real(fd, buf, size, at);
}
