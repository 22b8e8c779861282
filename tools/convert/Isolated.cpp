/*
 * Forks, runs the work in the child and turns the way the child ended into a status for the
 * caller.
 */
#include "tools/convert/Isolated.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int runIsolated(const std::function<int()>& work, const std::string& prefix, std::FILE* errors)
{
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return work();
    if (child == 0) {
        const int status = work();
        std::fflush(nullptr);
        // Leaves without the exit handlers and static destructors that belong to the parent, hence
        // the flush just before.
        _exit(status);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            std::fprintf(errors, "%s: lost its conversion process (%s)\n", prefix.c_str(), std::strerror(errno));
            return 1;
        }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    const int fault = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::fprintf(errors, "%s: ended on a fault (%s)\n", prefix.c_str(), strsignal(fault));
    return 1;
}
