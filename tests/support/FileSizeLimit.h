// A disk that fills in the middle of a write, made real: a child process under a file-size
// limit (RLIMIT_FSIZE), where a write beyond the limit fails with EFBIG instead of a signal.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kamre::test {

// Runs body in a forked child in which no file can grow beyond limitBytes, and returns the
// child's exit status (body's result); -1 when the child did not exit normally, -2 when it
// could not be started or limited. body reports through its result only: the child's own
// output would hit the limit as well.
template <typename Body> int exitStatusUnderFileSizeLimit(rlim_t limitBytes, Body body)
{
    const pid_t child = fork();
    if (child < 0) return -2;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(254);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -2;
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 254 ? -2 : WEXITSTATUS(status);
}

} // namespace kamre::test
#endif
