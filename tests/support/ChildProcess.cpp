/*
 * Starts a program by fork and exec, signals it and collects its exit status. The arguments and
 * environment are put together before the fork; the child then only redirects its streams and
 * becomes the program. The status can be fetched from the system just once, so whichever of Ended,
 * Signal and the destructor gets it stores it through Reap, and a stored status stops further
 * signals.
 */
#include "tests/support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

bool ChildProcess::Installed(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The last folder sets start to size + 1, which ends the loop: for "/usr/bin:/bin", 13
    // characters, start goes 0, 9, 14.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        if (access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                           const std::vector<std::string>& unset, const std::string& outputPath)
{
    // The caller's entries go in first; an inherited variable follows only if its name is neither
    // among them nor in unset.
    std::vector<std::string> entries = environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& wanted : environment)
            replaced = replaced || wanted.substr(0, wanted.find('=')) == name;
        for (const std::string& removed : unset)
            replaced = replaced || removed == name;
        if (!replaced)
            entries.push_back(text);
    }
    // These arrays point into the strings of arguments and entries, which must stay unchanged
    // until exec; exec finds their ends by the null pointers.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : entries)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal will come; the changed parent id
        // shows it.
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDONLY);
        const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        if (output >= 0) {
            dup2(output, 1);
            dup2(output, 2);
        }
        // The program is looked up on this process's PATH, not the one in envp. The call returns
        // only on failure, and _exit then skips the exit handlers and stream buffers copied from
        // the parent.
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    if (Started() && !Ended()) {
        kill(m_pid, SIGKILL);
        int status = 0;
        if (waitpid(m_pid, &status, 0) == m_pid)
            Reap(status);
    }
}

// A child ended by SIGKILL, signal 9, gives 137.
void ChildProcess::Reap(int status)
{
    if (WIFEXITED(status))
        m_exit = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_exit = 128 + WTERMSIG(status);
}

bool ChildProcess::Ended()
{
    // Must come first: once the status is collected, another waitpid would fail and the child
    // would seem to run on.
    if (m_exit)
        return true;
    if (!Started())
        return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    Reap(status);
    return true;
}

void ChildProcess::Send(int signal)
{
    // Until it is waited for, an ended child keeps its id, so the signal cannot reach another
    // process that was given the same number.
    if (!Ended())
        kill(m_pid, signal);
}

void ChildProcess::Signal(int signal, int timeoutMs)
{
    if (Ended())
        return;
    kill(m_pid, signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Ended())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught or ignored, so the wait without a time limit can follow.
    kill(m_pid, SIGKILL);
    int status = 0;
    if (waitpid(m_pid, &status, 0) == m_pid)
        Reap(status);
}
