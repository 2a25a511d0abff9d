// The real program, running in a scratch directory and driven over pipes as an interface drives it.
//
// Every wait is for an event. One that does not come within a generous time throws, with all that
// the program has said, and so fails the test.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_directory.h"

namespace morvane {

struct engine_launch {
    std::vector<std::string> arguments = {"-ht", "4"};
    std::vector<std::string> environment = {};  // "NAME=value", beside the test's own
    std::filesystem::path directory = {};       // to run in; a fresh one when empty
    bool on_terminal = false;                   // standard input is a terminal, not a pipe
};

class engine_process {
public:
    explicit engine_process(const engine_launch& launch = {});

    // A program that is still running must quit cleanly, and none may have upset a sanitizer.
    ~engine_process();

    engine_process(const engine_process&) = delete;
    engine_process& operator=(const engine_process&) = delete;

    int pid() const { return child; }

    // One or more lines; the last line end is added.
    void send(std::string_view lines);
    void send_bytes(std::string_view bytes);
    void send_signal(int signal);
    void close_input();
    void close_output();

    // Reads on to the next line that begins so, and returns it without its line end.
    std::string wait_for_line(std::string_view beginning);

    // The coordinates of the next "move" line.
    std::string wait_for_move();

    // Returns once all that was sent has been executed, with the lines that were not yet read.
    std::vector<std::string> catch_up();

    // Waits until the text appears in a log, behind the place where the last such wait ended.
    void wait_for_log(std::string_view name, std::string_view text);

    // Makes wait_for_log pass over what the log holds now.
    void skip_log(std::string_view name);

    // The exit code, or minus the signal that killed the program.
    int wait_for_exit();

    std::string log(std::string_view name) const { return read_file(home / name); }
    const std::string& output() const { return received; }  // as far as it has been read
    std::string errors() const;                             // standard error

private:
    // Takes in output until `has_happened`. Throws when the time or the program ends first.
    void wait_until(std::string_view event, const std::function<bool()>& has_happened);
    bool receive(int patience_ms);
    bool has_exited();
    std::optional<std::string> next_line();

    scratch_directory scratch;
    std::filesystem::path home;
    int child = 0, input = -1, output_pipe = -1;
    std::optional<int> exit_code;
    std::string received;
    std::size_t lines_read_to = 0;
    std::map<std::string, std::size_t, std::less<>> logs_read_to;
};

}  // namespace morvane
