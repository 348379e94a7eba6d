/*
 * Runs a program as a child process and hands back its exit code and what it wrote to both output
 * streams. The parent makes two temporary files, forks, waits for the child to end, then rewinds,
 * reads and removes the files. The paths at the end join the build folder with a program name,
 * ready to be passed to run_process.
 */
#include "support/process.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvalen::testing_support {
namespace {

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env,
                          const std::string& working_directory) {
    // Files rather than pipes: no deadlock whatever the child writes.
    char out_name[] = "/tmp/korvalen-out-XXXXXX";
    char err_name[] = "/tmp/korvalen-err-XXXXXX";
    const int out_fd = ::mkstemp(out_name);
    const int err_fd = ::mkstemp(err_name);
    ProcessResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        // The folder changes before the exec, so a relative program path is resolved inside it; a
        // failure here or in the exec ends the child with 127.
        if (!working_directory.empty() && ::chdir(working_directory.c_str()) != 0) {
            ::_exit(127);
        }
        for (const auto& [name, value] : env) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::lseek(out_fd, 0, SEEK_SET);
    ::lseek(err_fd, 0, SEEK_SET);
    // The child shares these file offsets, so without the rewind the reads would begin where its
    // output ended.
    result.out = drain(out_fd);
    result.err = drain(err_fd);
    ::unlink(out_name);
    ::unlink(err_name);
    return result;
}

std::string korvalen_executable() {
    return std::string(KORVALEN_BINARY_DIR) + "/korvalen";
}

std::string korvalen_replay_executable() {
    return std::string(KORVALEN_BINARY_DIR) + "/korvalen-replay";
}

} // namespace korvalen::testing_support
