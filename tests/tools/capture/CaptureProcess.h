#pragma once
// The capture tool run as a process, as a user or a job scheduler runs it: started in a folder
// with its stderr kept in a file, sent a signal, and waited for with a time limit.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace capturetest {

class CaptureProcess {
public:
    // Starts the capture tool in `folder` with the arguments, its stderr into `stderrFile`.
    CaptureProcess(const std::string& folder, const std::vector<std::string>& arguments, const std::string& stderrFile)
    {
        std::vector<std::string> words = {SARVELIN_CAPTURE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            const int errors = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (chdir(folder.c_str()) != 0 || errors < 0 || dup2(errors, STDERR_FILENO) < 0)
                _exit(127);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~CaptureProcess()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    CaptureProcess(const CaptureProcess&) = delete;
    CaptureProcess& operator=(const CaptureProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int number) const { kill(pid_, number); }

    // Waits up to `limit` for the process to end. Its wait status, or -1 when it is still running.
    int waitFor(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        do {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace capturetest
