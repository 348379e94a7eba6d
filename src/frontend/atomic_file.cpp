#include "frontend/atomic_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvalen {
namespace {

bool write_all(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

enum class TemporaryWrite { NotOpened, Failed, Written };

// A full disk may only show up at fsync or close, so both count as part of the write.
TemporaryWrite write_temporary(const std::filesystem::path& temporary, std::string_view contents) {
    // The name is ours: a leftover of a save that died is cleared first. What cannot be cleared
    // (a folder) makes the exclusive create fail rather than be written through.
    ::unlink(temporary.c_str());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return TemporaryWrite::NotOpened;
    }
    bool ok = write_all(fd, contents) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    return ok ? TemporaryWrite::Written : TemporaryWrite::Failed;
}

// Makes the rename itself survive a crash. Folders that cannot be opened or flushed (some file
// systems refuse) leave the rename done but possibly not yet on disk; that is still either the
// old or the new file, so only a real I/O error is reported.
std::optional<std::string> sync_folder(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> reason;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        reason = std::strerror(errno);
    }
    ::close(fd);
    return reason;
}

} // namespace

std::optional<std::string> replace_file_atomically(const std::filesystem::path& target,
                                                   const std::filesystem::path& temporary,
                                                   std::string_view contents) {
    const TemporaryWrite written = write_temporary(temporary, contents);
    if (written != TemporaryWrite::Written) {
        // When the create failed, whatever has that name is not ours to remove.
        if (written == TemporaryWrite::Failed) {
            ::unlink(temporary.c_str());
        }
        return "write failed";
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return reason;
    }
    return sync_folder(target);
}

} // namespace korvalen
