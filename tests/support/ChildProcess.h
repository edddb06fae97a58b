// A program started by a test, with an environment of its own and its output in a file.
// It is killed when the object ends, and when the test program dies first.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    // Whether a program of this name is found on PATH.
    static bool Installed(const std::string& program);

    // environment: "NAME=value" entries set for the child; unset: names removed from it.
    ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const std::vector<std::string>& unset, const std::string& outputPath);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Id() const { return m_pid; }
    // Whether the child has ended (then ExitCode holds its status).
    bool Ended();
    // Sends the signal and returns.
    void Send(int signal);
    // Sends the signal and waits up to timeoutMs for the end; kills it if it does not end.
    void Signal(int signal, int timeoutMs);
    // The exit status: the code of a normal exit, or 128 + the signal that ended it;
    // empty while the child runs.
    std::optional<int> ExitCode() const { return m_exit; }

private:
    void Reap(int status);

    pid_t m_pid = -1;
    std::optional<int> m_exit;
};
