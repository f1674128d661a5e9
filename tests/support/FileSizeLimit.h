// A disk that fills in the middle of a write, made real: a child process under a file-size
// limit (RLIMIT_FSIZE) with the program's own signal set-up, where a write beyond the limit
// fails with EFBIG instead of a signal.
#pragma once

#include "ChildProcess.h"
#include "files/WholeFile.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>

namespace kamre::test {

// Runs body in a forked child in which no file can grow beyond limitBytes, and returns the
// child's exit status (body's result); -1 when the child did not exit normally, -2 when it
// could not be started or limited. body reports through its result only: the child's own
// output would hit the limit as well.
template <typename Body> int exitStatusUnderFileSizeLimit(rlim_t limitBytes, Body body)
{
    return exitStatusInChild(
        [limitBytes] {
            kamre::ignoreFileSizeSignal();
            const rlimit limit{limitBytes, limitBytes};
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
}

} // namespace kamre::test
#endif
