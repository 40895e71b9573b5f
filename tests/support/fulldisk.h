#pragma once
// Runs work as on a full disk: in a child process whose files may not grow past
// `bytes`. Answers the child's exit code (what `work` answered), or -1 when it did not
// end by itself.
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hl::test {

inline int onFullDisk(rlim_t bytes, const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(work());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace hl::test
