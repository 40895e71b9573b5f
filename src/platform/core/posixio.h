#pragma once
#include <QtGlobal>
#ifndef _WIN32
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

// Positioned reads and writes on a file descriptor that go on after signals and short counts.
namespace hl::posixio {

// Reads up to `size` bytes at `offset`: the count read, short at the end of the file or on an error.
inline qint64 readAt(int fd, char* to, qint64 size, qint64 offset) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, to + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

// Writes all `size` bytes at `offset`: `size`, or -1 with errno telling why (ENOSPC when
// the disk took nothing more).
inline qint64 writeAt(int fd, const char* from, qint64 size, qint64 offset) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, from + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return -1;
        done += n;
    }
    return done;
}

} // namespace hl::posixio
#endif
