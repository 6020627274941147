#pragma once
// Test support: steps run in a child process, where they may give up the
// super-user's rights, change limits or signals, or be killed, without
// touching the test itself. The child's verdict is its exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace fonted::testing {

inline constexpr uid_t Nobody = 65534;

// The exit status of a child that runs `step` and exits with what it returns;
// -1 when the child did not exit normally.
inline int inChild(const std::function<int()>& step) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(step());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The same as a user without any rights of its own (nobody), so that
// permissions bind the step even when the tests run as the super-user.
// Exit status 100 when the rights cannot be given up.
inline int asNobody(const std::function<int()>& step) {
    return inChild([&] {
        if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) return 100;
        return step();
    });
}

// What a shell command writes on its standard output (its standard error
// too), followed by "exit <status>" when it does not succeed.
inline std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return "cannot run " + command;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    const int status = pclose(pipe);
    if (status != 0) output += "exit " + std::to_string(status);
    return output;
}

} // namespace fonted::testing
