/*
 * Does the checking that comes before the JSON parser: ReadText turns a path into text of bounded
 * size, and Acceptable scans text once without building a tree. The header's Read chains the two
 * through Parse. A failure returns an empty optional or false, and the reason is stored only if
 * the caller passed an error string.
 */
#include "platform/engine/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
void Set(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
}  // namespace

std::optional<std::string> JsonFile::ReadText(const std::string& path, std::string* error, std::size_t maxBytes) {
    // Opened without blocking, so a FIFO cannot hang us before it is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Set(error, path + ": cannot be opened (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    struct stat st {};
    // Checking the open descriptor rather than the path means the file examined is the same one
    // that is read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Set(error, path + ": not a regular file");
        return std::nullopt;
    }
    // This comes before the reserve below, so a huge file is refused without allocating for it.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        Set(error, path + ": larger than the limit of " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the read error is saved first.
            int err = errno;
            ::close(fd);
            Set(error, path + ": cannot be read (" + std::strerror(err) + ")");
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        // The file may have grown since it was measured.
        if (text.size() > maxBytes) {
            ::close(fd);
            Set(error, path + ": larger than the limit of " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

bool JsonFile::Acceptable(std::string_view text, std::string* error, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A raw NUL is never part of JSON text; the parser would stop at it and drop the rest.
        if (c == '\0') {
            Set(error, "holds a NUL byte at offset " + std::to_string(i));
            return false;
        }
        if (inString) {
            // The escaped character is skipped, so an escaped quote does not end the string and
            // brackets after it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With maxDepth 2, "[[],[]]" peaks at 2 and passes, while "[[[" is refused at its
                // third bracket.
                if (++depth > maxDepth) {
                    Set(error, "nested deeper than " + std::to_string(maxDepth) + " levels");
                    return false;
                }
                break;
            case ']':
            // Bracket kinds are not matched and depth may drop below zero; such text is left for
            // the parser to reject.
            case '}': --depth; break;
            default: break;
        }
    }
    return true;
}

}  // namespace engine
