#pragma once
#include <QtGlobal>
#include <cstddef>

namespace hl {

// A shared, writable mapping of an open file, through which a rewrite of bytes the file
// already holds is a copy in memory instead of a write call. Every process on the machine
// reads and writes a local file through the same pages, so a copy is seen at once by any
// read, as a write is; the file's own writes still grow the file.
//
// Used only where that holds: on Linux, on a local disk file system (a network share shows
// other machines a mapped change late). Elsewhere `attach` leaves it unused and `copy`
// says no, so the caller writes. A copy that faults (the file cut short under us by another
// program, a disk that cannot take a changed page) stops the mapping and says no; the
// caller's write then meets the same condition and reports it.
class FileMapping {
public:
    FileMapping() = default;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping();

    // Maps the file open as `fd` (open for reading and writing) when its file system
    // suits; `size` is what the file holds now.
    void attach(int fd, quint64 size);
    // Gives the mapping up (the file is closed or replaced).
    void detach();
    // The file holds at least `size` bytes now (this handle wrote them, or looked).
    void heldAtLeast(quint64 size);
    // Copies `size` bytes to `offset`: true when done; false when the bytes are not all
    // within what the file holds, the mapping is not in use, or the copy faulted.
    bool copy(quint64 offset, const char* from, size_t size);
    bool inUse() const { return m_base != nullptr; }
    // Whether the last copy faulted (the mapping is given up since); the next attach clears it.
    bool faulted() const { return m_faulted; }

    // Whether mapped copies are used at all in this process (on by default where they
    // suit); tests turn them off to take the plain writes' way.
    static void setEnabled(bool on);

private:
    bool mapTo(quint64 size);
    int m_fd = -1;
    char* m_base = nullptr;
    quint64 m_length = 0;  // of the mapping, at least what the file holds
    quint64 m_held = 0;    // bytes the file is known to hold
    bool m_faulted = false;
};

} // namespace hl
