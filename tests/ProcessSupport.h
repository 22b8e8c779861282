#pragma once
// Programs of the tree run as child processes by tests that must signal them or watch them while
// they run: started in a working folder with variables added to the environment, waited for
// within a time, and killed if still running when the test ends, so that none outlives its test.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace processtest {

class Child {
public:
    // The environment's variables come before the test's own, so they win.
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::filesystem::path& folder)
    {
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : variables)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        // posix_spawn starts the child in the parent's working folder.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        std::filesystem::current_path(previous);
    }
    ~Child()
    {
        if (running()) {
            kill(pid_, SIGKILL);
            waitFor(std::chrono::seconds(10));
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return started() && status_ == -1; }
    void signal(int number) const
    {
        if (running())
            kill(pid_, number);
    }

    // The exit status (128 + the signal for a child a signal ended), or -1 when it is still
    // running after the time.
    int waitFor(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (running()) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            else if (std::chrono::steady_clock::now() >= end)
                break;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace processtest
