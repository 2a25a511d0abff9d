/*
 * Starts the program as a child process with a pipe or a terminal as its input, a pipe for its
 * output and a file for its errors. The waiting methods go through wait_until, which alternates
 * between taking in output and testing a condition. Output piles up in `received`, and next_line
 * moves `lines_read_to` through it, so a line is handed out once. Logs are read again from their
 * files, with a remembered offset for each name. has_exited collects the child once and keeps the
 * result in `exit_code`.
 */
#include "support/engine_process.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/clock.h"

namespace morvane {
namespace {

constexpr int GIVE_UP_MS = 90'000, GLANCE_MS = 2;
constexpr std::size_t QUOTED_BYTES = 3000;
constexpr const char* ERROR_FILE = "standard-error";

struct channel {
    int reading, writing;
};

channel open_pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    return {ends[0], ends[1]};
}

// The test writes to the master side as the keyboard, and the program reads the other side.
// O_NOCTTY keeps it from becoming the test's own controlling terminal.
channel open_terminal() {
    const int keyboard = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keyboard < 0 || unlockpt(keyboard) != 0) throw std::runtime_error("no terminal");
    return {open(ptsname(keyboard), O_RDWR | O_NOCTTY | O_CLOEXEC), keyboard};
}

// The -1 left behind makes a second call harmless; the number may by then belong to another open
// file.
void close_once(int& descriptor) {
    if (descriptor >= 0) close(std::exchange(descriptor, -1));
}

void append_pointers(std::vector<char*>& pointers, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
}

int spawn(const engine_launch& launch, const std::filesystem::path& home,
          const std::filesystem::path& error_file, int input, int output) {
    std::string program = MORVANE_PROGRAM;
    std::vector<char*> arguments = {program.data()}, environment;
    append_pointers(arguments, launch.arguments);
    arguments.push_back(nullptr);
    append_pointers(environment, launch.environment);
    // The test's own variables follow those of the launch, so a lookup that takes the first match
    // finds the launch's value.
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    environment.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, home.c_str());
    // The copies made by dup2 lose the close-on-exec flag, so the program keeps these while the
    // pipe ends themselves close when it starts.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);

    // The program must not owe its survival to a signal that the test ignores.
    sigset_t every_signal;
    sigfillset(&every_signal);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigdefault(&attributes, &every_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int error = posix_spawn(&child, program.c_str(), &actions, &attributes, arguments.data(),
                                  environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + program);
    return child;
}

std::string tail(const std::string& text) {
    return text.substr(text.size() - std::min(text.size(), QUOTED_BYTES));
}

}  // namespace

engine_process::engine_process(const engine_launch& launch)
    : home(launch.directory.empty() ? scratch.path() : launch.directory) {
    // Otherwise writing to a program that has gone would kill the test, instead of failing in
    // send_bytes with a message.
    signal(SIGPIPE, SIG_IGN);
    const channel in = launch.on_terminal ? open_terminal() : open_pipe(), out = open_pipe();
    child = spawn(launch, home, scratch / ERROR_FILE, in.reading, out.writing);
    // The test must not hold on to the child's ends. An open writing end would keep receive from
    // seeing the end of the output after the program has exited.
    close(in.reading);
    close(out.writing);
    input = in.writing;
    output_pipe = out.reading;
}

engine_process::~engine_process() {
    close_input();
    try {
        // Closed input is the request to quit. The exit code is checked here unless it was already
        // collected, and not while another exception unwinds, when the child is just killed. A
        // wait that fails is reported, since a destructor must not throw.
        if (!exit_code && std::uncaught_exceptions() == 0) {
            EXPECT_EQ(wait_for_exit(), 0) << errors();
        }
    } catch (const std::runtime_error& failure) {
        ADD_FAILURE() << failure.what();
    }
    if (!has_exited()) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close_output();
    EXPECT_THAT(errors(), testing::Not(testing::ContainsRegex("Sanitizer|runtime error")));
}

void engine_process::send(std::string_view lines) { send_bytes(std::string(lines) + '\n'); }

void engine_process::send_bytes(std::string_view bytes) {
    if (write(input, bytes.data(), bytes.size()) != std::ssize(bytes))
        throw std::runtime_error("the program takes no input\n" + errors());
}

void engine_process::send_signal(int signal) {
    // Once the child has been collected, its number may be given to another process.
    if (!exit_code) kill(child, signal);
}

void engine_process::close_input() { close_once(input); }

void engine_process::close_output() { close_once(output_pipe); }

std::string engine_process::wait_for_line(std::string_view beginning) {
    std::optional<std::string> line;
    wait_until("a line \"" + std::string(beginning) + '"', [&] {
        while ((line = next_line()))
            if (line->starts_with(beginning)) return true;
        return false;
    });
    return *line;
}

std::string engine_process::wait_for_move() { return wait_for_line("move ").substr(5); }

std::vector<std::string> engine_process::catch_up() {
    send("alive");
    std::vector<std::string> lines;
    wait_until("the answer to \"alive\"", [&] {
        while (const std::optional<std::string> line = next_line()) {
            // On the console it may follow the moves of a search on the same line.
            if (line->find("alive ") != std::string::npos) return true;
            lines.push_back(*line);
        }
        return false;
    });
    return lines;
}

void engine_process::wait_for_log(std::string_view name, std::string_view text) {
    // The offset moves behind the match, so waiting twice for the same text needs it to appear
    // twice.
    std::size_t& read_to = logs_read_to[std::string(name)];
    wait_until('"' + std::string(text) + "\" in " + std::string(name), [&] {
        const std::size_t found = log(name).find(text, read_to);
        if (found != std::string::npos) read_to = found + text.size();
        return found != std::string::npos;
    });
}

void engine_process::skip_log(std::string_view name) {
    logs_read_to[std::string(name)] = log(name).size();
}

int engine_process::wait_for_exit() {
    wait_until("the exit", [&] { return exit_code.has_value(); });
    return *exit_code;
}

std::string engine_process::errors() const { return read_file(scratch / ERROR_FILE); }

void engine_process::wait_until(std::string_view event, const std::function<bool()>& has_happened) {
    const std::int64_t deadline = clock_ms() + GIVE_UP_MS;
    for (;; receive(GLANCE_MS)) {
        // The exit is looked for before the condition. If the program has ended, the rest of its
        // output is drained and the condition gets one last test, so an event just before the exit
        // is not missed.
        const bool is_over = has_exited() || clock_ms() > deadline;
        if (is_over && exit_code)
            while (receive(0)) continue;
        if (has_happened()) return;
        if (is_over)
            throw std::runtime_error("waited in vain for " + std::string(event) + "\n-- output\n" +
                                     tail(received) + "\n-- standard error\n" + errors() +
                                     "\n-- flow.1\n" + tail(log("flow.1")));
    }
}

bool engine_process::receive(int patience_ms) {
    // After close_output the descriptor is -1, which poll ignores, so the call merely waits out
    // its time and returns false.
    pollfd waiting{output_pipe, POLLIN, 0};
    if (poll(&waiting, 1, patience_ms) <= 0) return false;
    char bytes[1 << 16];
    const ssize_t count = read(output_pipe, bytes, sizeof bytes);
    count > 0 ? void(received.append(bytes, count)) : close_output();
    return count > 0;
}

bool engine_process::has_exited() {
    // waitpid can collect a child only once, hence the test of exit_code first. Death by signal 9
    // gives -9.
    if (int status = 0; !exit_code && waitpid(child, &status, WNOHANG) == child)
        exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return exit_code.has_value();
}

std::optional<std::string> engine_process::next_line() {
    // An unfinished line stays unread until its line end arrives in a later receive.
    const std::size_t end = received.find('\n', lines_read_to);
    if (end == std::string::npos) return std::nullopt;
    const std::size_t start = std::exchange(lines_read_to, end + 1);
    return received.substr(start, end - start);
}

}  // namespace morvane
