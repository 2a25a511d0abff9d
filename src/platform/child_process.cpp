/*
 * Starts a program with its standard streams on pipes, watches it and ends it. A fourth pipe
 * carries the errno of a failed start back to the parent, so launch returns only once exec has
 * succeeded or failed. The child stays unreaped until its object is destroyed, which is what keeps
 * its id valid for has_ended and for the kill in the destructor.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace morvane {
namespace {

struct pipe_ends {
    os_handle reading, writing;

    pipe_ends() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        reading = os_handle(ends[0]);
        writing = os_handle(ends[1]);
    }
};

std::vector<std::string> environment_with(const std::vector<std::string>& variables) {
    std::vector<std::string> all = variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view inherited = *entry;
        // The name keeps its '=', so a given "PATHS=x" does not replace an inherited "PATH=/bin".
        // An entry without '=' yields npos + 1 = 0, an empty name, and is dropped as soon as any
        // variable is given.
        const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
        const auto replaces = [&](const std::string& given) { return given.starts_with(name); };
        if (std::ranges::none_of(variables, replaces)) all.emplace_back(inherited);
    }
    return all;
}

// The pointers lead into the strings themselves, so `texts` must stay alive and unchanged until
// execve has used them.
std::vector<char*> null_terminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Leaves the child unreaped, so that its id stays taken.
bool child_has_ended(process_id child) {
    siginfo_t change{};
    // With WNOHANG, waitid also returns 0 when the child is still running; only a nonzero si_pid
    // tells the two apart.
    return waitid(P_PID, child, &change, WEXITED | WNOHANG | WNOWAIT) == 0 && change.si_pid != 0;
}

}  // namespace

process_id own_process_id() { return getpid(); }

std::filesystem::path own_executable() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

bool process_has_ended(process_id process) {
    const int error = errno;
    const os_handle watched(static_cast<int>(syscall(SYS_pidfd_open, process, 0)));
    pollfd end{watched.get(), POLLIN, 0};
    // A pidfd becomes readable when the process ends, and the timeout of 0 makes this a mere look.
    // Without one, a child that ended but was not reaped still answers kill, so it is asked about
    // first; for others only ESRCH counts, since EPERM means that the process exists.
    const bool ended = watched
                           ? poll(&end, 1, 0) == 1
                           : child_has_ended(process) || (kill(process, 0) != 0 && errno == ESRCH);
    errno = error;
    return ended;
}

std::unique_ptr<child_process> child_process::launch(const launch_request& request) {
    // Between fork and exec nothing may be allocated.
    std::vector<std::string> arguments = request.arguments;
    arguments.insert(arguments.begin(), request.executable);
    std::vector<std::string> environment = environment_with(request.variables);
    const std::vector<char*> argv = null_terminated(arguments), envp = null_terminated(environment);
    pipe_ends input, output, error, failure;
    if (!input.reading || !output.reading || !error.reading || !failure.reading) return nullptr;

    const pid_t parent = getpid(), started = fork();
    if (started < 0) return nullptr;
    if (started == 0) {
        // Had the parent died before prctl took effect, the death signal would never come, so the
        // parent's id is compared with the one taken before the fork. The copies made by dup2 lack
        // the close-on-exec flag and survive into the new program.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent &&
            dup2(input.reading.get(), STDIN_FILENO) >= 0 &&
            dup2(output.writing.get(), STDOUT_FILENO) >= 0 &&
            dup2(error.writing.get(), STDERR_FILENO) >= 0 && chdir(request.directory.c_str()) == 0)
            execve(argv[0], argv.data(), envp.data());
        const int reason = errno;
        [[maybe_unused]] const auto written = write(failure.writing.get(), &reason, sizeof reason);
        // Unlike exit, this does not flush the stdio buffers copied from the parent, whose
        // contents would come out twice.
        _exit(1);
    }

    std::unique_ptr<child_process> process(new child_process);
    process->child = started;
    process->streams[0] = std::move(input.writing);
    process->streams[1] = std::move(output.reading);
    process->streams[2] = std::move(error.reading);

    // A successful exec closes the pipe with nothing in it.
    failure.writing = {};
    int reason = 0;
    if (TEMP_FAILURE_RETRY(read(failure.reading.get(), &reason, sizeof reason)) == 0)
        return process;
    // The destructor reaps the child and may change errno on the way, so the reason is stored
    // after it.
    process.reset();
    errno = reason;
    return nullptr;
}

child_process::~child_process() {
    if (!has_ended()) kill(child, SIGKILL);
    TEMP_FAILURE_RETRY(waitpid(child, nullptr, 0));
}

bool child_process::write_input(std::string_view text) const {
    // A broken pipe must be a result, not a signal.
    sigset_t broken_pipe, before;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, &before);
    const bool written =
        TEMP_FAILURE_RETRY(write(input().get(), text.data(), text.size())) == std::ssize(text);
    const timespec at_once{};
    // The blocked SIGPIPE is still pending after a failed write. It is taken here without waiting,
    // or restoring the mask would deliver it.
    if (!written) sigtimedwait(&broken_pipe, nullptr, &at_once);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return written;
}

bool child_process::has_ended() const { return process_has_ended(child); }

}  // namespace morvane
