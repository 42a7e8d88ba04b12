// SPDX-License-Identifier: MIT
#include "platform/core/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace sky {

namespace {
// Replaces files whole and tidies up around them. writeFileAtomically fills a temporary named
// after the target, the process and a counter, then renames it over the target;
// removeStaleTemporaries later reads the process id back out of such names through temporaryOwner
// to find those whose writer is gone. The two must therefore agree on the name's form.
// freeAsideName stands apart and only picks an unused name, without creating anything. Errors of
// the writer are worded here from errno, so this has to run before another system call changes it.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}
} // namespace

bool writeFileAtomically(const std::string& path, std::string_view data, std::string& why) {
    namespace fs = std::filesystem;
    static std::atomic<unsigned> counter{0};
    // The temporary sits beside the target because a rename cannot cross file systems. Process
    // 4321 writing save.json first uses save.json.tmp-4321-0; the atomic counter keeps threads of
    // one process off each other's files.
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = errnoText(("cannot create " + tmp).c_str());
        return false;
    }
    // Takes the reason as finished text, since the close and unlink in here may change errno. It
    // is for failures up to the rename, while the temporary still exists under its own name.
    auto fail = [&](const std::string& reason) {
        why = reason;
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        // A signal that comes before anything is written is no error, so the same piece is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(errnoText(("cannot write " + tmp).c_str()));
        // write may take only part of the data; the next round goes on from the first byte not
        // taken.
        off += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename, or a power cut could leave the new name on a
    // file without its contents.
    if (::fsync(fd) != 0) return fail(errnoText(("cannot flush " + tmp).c_str()));
    int closed = ::close(fd);
    // Marks the descriptor as gone even when close failed, so that fail does not close a number
    // another thread may have been given since.
    fd = -1;
    if (closed != 0) return fail(errnoText(("cannot close " + tmp).c_str()));
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(errnoText(("cannot replace " + path).c_str()));
    // The new name lives in the folder: flush it too, or a power cut may bring the old back.
    fs::path folder = fs::path(path).parent_path();
    // A bare name such as save.json has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) {
        why = errnoText(("cannot open the folder " + folder.string()).c_str());
        return false;
    }
    bool synced = ::fsync(dfd) == 0;
    if (!synced) why = errnoText(("cannot flush the folder " + folder.string()).c_str());
    ::close(dfd);
    return synced;
}

std::string freeAsideName(const std::string& path) {
    namespace fs = std::filesystem;
    std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string name = base;
    std::error_code ec;
    // The time counts whole seconds, so two files set aside within one second collide and the
    // later gets -1, then -2. A name also counts as taken when only its -wal companion exists.
    for (int i = 1; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++i)
        name = base + "-" + std::to_string(i);
    return name;
}

namespace {
// The pid in a name NAME.tmp-PID-N, or -1 when the name is not of that form.
long temporaryOwner(const std::string& name) {
    // The last ".tmp-" counts, so a target whose own name contains that text still parses. Nothing
    // before it means there is no NAME, and the file is not ours.
    size_t at = name.rfind(".tmp-");
    if (at == std::string::npos || at == 0) return -1;
    std::string_view rest = std::string_view(name).substr(at + 5);
    size_t dash = rest.find('-');
    // Both numbers must be present, and the pid has at most nine digits, so the sum below cannot
    // overflow even a 32-bit long.
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || dash + 1 == rest.size()) return -1;
    long pid = 0;
    // For save.json.tmp-4321-7 the rest is "4321-7" with the dash at 4: the digits before it build
    // 4321, those after it are only checked to be digits.
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i == dash) continue;
        if (rest[i] < '0' || rest[i] > '9') return -1;
        if (i < dash) pid = pid * 10 + (rest[i] - '0');
    }
    // Zero is refused because kill with pid 0 addresses the caller's whole process group, not one
    // process.
    return pid > 0 ? pid : -1;
}
} // namespace

std::vector<std::string> removeStaleTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    // A folder that is missing or cannot be read sets ec and ends the loop, so the answer is then
    // just what was removed so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        std::string name = it->path().filename().string();
        long pid = temporaryOwner(name);
        if (pid < 0) continue;
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means that it
        // does but belongs to another user, so its file stays.
        bool alive = pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (alive) continue;
        std::error_code gone;
        // A file that cannot be removed is passed over and left out of the answer.
        if (fs::remove(it->path(), gone)) removed.push_back(it->path().string());
    }
    return removed;
}

} // namespace sky
