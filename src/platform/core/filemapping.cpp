#include "platform/core/filemapping.h"
#include <algorithm>
#include <atomic>
#include <cstring>

#ifdef Q_OS_LINUX
#include <csetjmp>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <sys/vfs.h>
#endif

namespace hl {

namespace {
std::atomic<bool> g_enabled{true};
}

void FileMapping::setEnabled(bool on) { g_enabled = on; }

#ifdef Q_OS_LINUX

namespace {

// The copy under way in this thread: where a fault inside the mapping jumps back to.
struct CopyUnderWay {
    sigjmp_buf back;
    const char* from;
    const char* to;
};
thread_local CopyUnderWay* t_copy __attribute__((tls_model("initial-exec"))) = nullptr;

struct sigaction g_before {};
std::once_flag g_installed;

void onBusError(int signal, siginfo_t* info, void* context) {
    // A fault of a memory access, or a signal that a program sent (kill): only a fault can
    // be a copy's.
    const bool fault = info->si_code > 0;
    const CopyUnderWay* c = t_copy;
    const char* at = static_cast<const char*>(info->si_addr);
    if (fault && c && at >= c->from && at < c->to) siglongjmp(const_cast<CopyUnderWay*>(c)->back, 1);
    // Not a copy of ours: handled as it would have been without us. (The handler's two
    // forms share their place: SIG_DFL and SIG_IGN are told by value, whatever the flags.)
    if (g_before.sa_handler == SIG_IGN && !fault) return;  // ignored, as it was
    if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
        if (g_before.sa_flags & SA_SIGINFO) g_before.sa_sigaction(signal, info, context);
        else g_before.sa_handler(signal);
        return;
    }
    // The program ends, as it would have: a fault comes again on return, a signal sent is
    // sent again.
    ::signal(signal, SIG_DFL);
    if (!fault) ::raise(signal);
}

void installHandler() {
    struct sigaction a {};
    a.sa_sigaction = onBusError;
    // Not blocked while handled: the jump back leaves the signal mask as it was.
    a.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGBUS, &a, &g_before);
}

// File systems that serve every process on this machine the same pages of a file.
bool localDisk(int fd) {
    struct statfs s {};
    if (::fstatfs(fd, &s) != 0) return false;
    switch (quint64(s.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
        return true;
    default:
        return false;  // network shares, FUSE, overlays and the rest: plain writes
    }
}

} // namespace

FileMapping::~FileMapping() { detach(); }

void FileMapping::attach(int fd, quint64 size) {
    detach();
    m_faulted = false;
    if (!g_enabled || fd < 0 || !localDisk(fd)) return;
    std::call_once(g_installed, installHandler);
    m_fd = fd;
    m_held = size;
    mapTo(size);
}

void FileMapping::detach() {
    if (m_base) ::munmap(m_base, size_t(m_length));
    m_base = nullptr;
    m_length = 0;
    m_held = 0;
    m_fd = -1;
}

bool FileMapping::mapTo(quint64 size) {
    if (m_base) ::munmap(m_base, size_t(m_length));
    m_base = nullptr;
    // Room for the file to grow before the next mapping (the pages past its end are never
    // touched).
    const quint64 length = (std::max<quint64>(size * 2, quint64(64) << 20) + 0xFFFFF) & ~quint64(0xFFFFF);
    void* p = ::mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (p == MAP_FAILED) {
        m_fd = -1;
        m_length = 0;
        return false;
    }
    ::madvise(p, size_t(length), MADV_DONTFORK);  // a program started from here does not share it
    m_base = static_cast<char*>(p);
    m_length = length;
    return true;
}

void FileMapping::heldAtLeast(quint64 size) {
    if (m_base) m_held = std::max(m_held, size);
}

bool FileMapping::copy(quint64 offset, const char* from, size_t size) {
    if (!m_base || offset + size > m_held) return false;
    if (offset + size > m_length && !mapTo(m_held)) return false;
    CopyUnderWay c;
    c.from = m_base;
    c.to = m_base + m_length;
    t_copy = &c;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (sigsetjmp(c.back, 0) != 0) {
        // The page could not be had (the file is shorter than it was, or the disk could not
        // take the change): the caller writes instead, and hears why.
        t_copy = nullptr;
        detach();
        m_faulted = true;
        return false;
    }
    std::memcpy(m_base + offset, from, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copy = nullptr;
    return true;
}

#else

FileMapping::~FileMapping() = default;
void FileMapping::attach(int, quint64) {}
void FileMapping::detach() {}
bool FileMapping::mapTo(quint64) { return false; }
void FileMapping::heldAtLeast(quint64) {}
bool FileMapping::copy(quint64, const char*, size_t) { return false; }

#endif

} // namespace hl
