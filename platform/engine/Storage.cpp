/*
 * Wraps file operations so that most failures come back as a result instead of an exception.
 * Writing goes through a temporary file that replaces the target only once it is complete. Two
 * helpers deal with what failures leave behind: one moves an unreadable file aside, the other
 * deletes temporaries that never reached their rename.
 */
#include "platform/engine/Storage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"

namespace fs = std::filesystem;

namespace engine {

const std::string& Storage::PersistentDataPath() { return Engine::Current().Config().dataDir; }

std::string Storage::Combine(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

bool Storage::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Storage::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec;
}

// An empty file gives an empty string, whereas one that cannot be opened gives nothing.
std::optional<std::string> Storage::ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

void Storage::WriteAllText(const std::string& path, const std::string& text) {
    fs::path target(path);
    // The temporary must sit beside the target because rename cannot replace a file across file
    // systems. A bare file name has no parent path, so the current folder is used.
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    // mkstemp overwrites the six X characters in place and needs a writable, null-terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) throw std::runtime_error("Cannot write " + path + ": " + std::strerror(errno));
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may accept only part of the data, so the loop advances by the count returned and
        // retries when a signal interrupts it.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved first, since close and unlink may change it before the message is
            // built.
            int err = errno;
            ::close(fd);
            ::unlink(name.data());
            throw std::runtime_error("Cannot write " + path + ": " + std::strerror(err));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that the target's name does not come to refer to
    // content still unwritten after a crash. mkstemp creates the file for its owner only; 0644
    // lets others read it.
    if (::fsync(fd) != 0 || ::fchmod(fd, 0644) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(name.data());
        throw std::runtime_error("Cannot write " + path + ": " + std::strerror(err));
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(name.data());
        throw std::runtime_error("Cannot write " + path + ": " + std::strerror(err));
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(name.data());
        throw std::runtime_error("Cannot write " + path + ": " + std::strerror(err));
    }
}

bool Storage::TryWriteAllText(const std::string& path, const std::string& text) {
    try {
        WriteAllText(path, text);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return false;
    }
}

bool Storage::Remove(const std::string& path) {
    std::error_code ec;
    // A file that was not there also gives false.
    return fs::remove(path, ec);
}

bool Storage::Rename(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

std::optional<std::string> Storage::KeepAside(const std::string& path) {
    auto stamp = std::to_string(static_cast<long long>(Time::UtcNowSeconds()));
    std::string target = path + ".unreadable-" + stamp;
    // Rename would replace an existing file, so a free name is sought first: a second file kept in
    // the same second gets "-1", the next "-2".
    for (int n = 1; Exists(target); ++n) target = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    if (!Rename(path, target)) return std::nullopt;
    return target;
}

// Matches by name alone and cannot tell an abandoned temporary from one in use, so call it while
// no write to this path is running. For "prefs.json" the prefix has 16 characters, so only names
// of 22 are considered.
int Storage::RemoveStaleTemporaries(const std::string& path) {
    fs::path target(path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string prefix = "." + target.filename().string() + ".tmp-";
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // mkstemp's suffix is exactly six characters.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        std::error_code rm;
        if (it->is_regular_file(rm) && fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

long long Storage::FileSize(const std::string& path) {
    std::error_code ec;
    auto s = fs::file_size(path, ec);
    // Any failure to get the size gives -1, not just a missing file.
    return ec ? -1 : static_cast<long long>(s);
}

}  // namespace engine
