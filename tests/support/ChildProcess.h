// Forked child processes for tests that need a process of their own: one whose files may not
// grow, one whose permissions bind it even when the tests run as root.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kamre::test {

inline constexpr int kChildNotStarted = -2;

// Runs prepare() and then body() in a forked child and returns the child's exit status (body's
// result, 0..253); -1 when the child did not exit normally, kChildNotStarted when it could not
// be started or prepare() failed. body reports through its result only.
template <typename Prepare, typename Body> int exitStatusInChild(Prepare prepare, Body body)
{
    const pid_t child = fork();
    if (child < 0) return kChildNotStarted;
    if (child == 0) {
        if (!prepare()) _exit(254);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return kChildNotStarted;
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 254 ? kChildNotStarted : WEXITSTATUS(status);
}

// The user and group "nobody", whom file permissions bind.
inline constexpr uid_t kUnprivilegedId = 65534;

// Runs body in a child that file permissions bind: a child of root gives up root for the user
// nobody (folders it must enter need to be open to others), any other user stays who it is.
template <typename Body> int exitStatusWithoutRoot(Body body)
{
    return exitStatusInChild(
        [] {
            if (geteuid() != 0) return true;
            return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 &&
                   setuid(kUnprivilegedId) == 0;
        },
        body);
}

} // namespace kamre::test
#endif
