// SPDX-License-Identifier: MIT
#include "support/run_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace testsupport {

std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ' ') {
            // Empty words are dropped, so leading or doubled spaces add no arguments: "a  b" gives
            // two.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last word has no space after it to push it.
    if (!cur.empty()) out.push_back(cur);
    return out;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& input, bool keepStderr,
                         const std::vector<std::pair<std::string, std::string>>& env, bool stderrToOut) {
    ProcessResult r;
    int in[2], out[2];
    if (pipe(in) != 0) return r;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return r;
    }
    pid_t pid = fork();
    if (pid < 0) return r;
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // stderrToOut wins over keepStderr; with neither set, error output is discarded.
        if (stderrToOut) {
            dup2(out[1], 2);
        } else if (!keepStderr) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
        }
        // A child that kept its own copy of this write end would never see its input end.
        close(in[1]);
        close(out[0]);
        for (const auto& [k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so the first argument must be a path to the program.
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips static destructors, so the child does not run
        // the cleanup in programDir() and delete the parent's folder.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end, the read loop below would never reach end of file.
    close(out[1]);
    // Write all input first: the driver reads its script before it answers much.
    std::signal(SIGPIPE, SIG_IGN);
    size_t off = 0;
    while (off < input.size()) {
        ssize_t n = write(in[1], input.data() + off, input.size() - off);
        // With SIGPIPE ignored, a child that stops reading early ends the loop here instead of
        // killing the test program.
        if (n <= 0) break;
        off += static_cast<size_t>(n);
    }
    close(in[1]);
    char buf[4096];
    while (true) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        r.out.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal keeps the default -1.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

} // namespace testsupport
