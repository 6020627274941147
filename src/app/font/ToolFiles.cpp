#include "app/font/ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "fontfile/FontFile.h"

namespace fonted::font {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t InputLimit = 64u << 20; // no font source comes near this

std::string systemReason(int code) {
    return std::strerror(code);
}

// A fresh, empty file next to the target.
struct TemporaryFile {
    std::string path;
    bool armed = false;

    explicit TemporaryFile(const std::string& target) {
        const fs::path directory = fs::path(target).parent_path();
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const std::string name =
                ".FONTED-FONT-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".TMP";
            path = directory.empty() ? name : (directory / name).string();
            const int descriptor =
                open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0) {
                close(descriptor);
                armed = true;
                return;
            }
            if (errno != EEXIST)
                throw ToolError("cannot write " + target + ": " + systemReason(errno));
        }
        throw ToolError("cannot write " + target + ": no temporary name is free");
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (armed) unlink(path.c_str());
    }

    // Puts the finished file in the target's place.
    void moveTo(const std::string& target) {
        if (std::rename(path.c_str(), target.c_str()) != 0)
            throw ToolError("cannot write " + target + ": " + systemReason(errno));
        armed = false;
    }
};

void writeAll(const std::string& path, const std::string& target, std::string_view bytes) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0) throw ToolError("cannot write " + target + ": " + systemReason(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : ENOSPC;
            close(descriptor);
            throw ToolError("cannot write " + target + ": " + systemReason(code));
        }
        done += static_cast<std::size_t>(written);
    }
    if (close(descriptor) != 0 && errno != EINTR)
        throw ToolError("cannot write " + target + ": " + systemReason(errno));
}

// Refuses a path that is not an existing regular file. Throws ToolError.
struct stat regularFile(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        throw ToolError("cannot read " + path + ": " + systemReason(errno));
    if (!S_ISREG(status.st_mode)) throw ToolError("cannot read " + path + ": not a file");
    return status;
}

// Reads up to `limit` bytes from the start of the file. Throws ToolError.
std::string readStart(const std::string& path, std::size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw ToolError("cannot read " + path + ": " + systemReason(errno));
    std::string contents;
    char chunk[1 << 14];
    std::size_t got;
    while (contents.size() < limit &&
           (got = std::fread(chunk, 1, std::min(sizeof chunk, limit - contents.size()), file)) > 0)
        contents.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed) throw ToolError("cannot read " + path + ": " + systemReason(code));
    return contents;
}

} // namespace

std::string readInputFile(const std::string& path) {
    const struct stat status = regularFile(path);
    const auto tooLarge = [&] {
        return ToolError("cannot read " + path + ": the file is too large");
    };
    if (static_cast<std::uint64_t>(status.st_size) > InputLimit) throw tooLarge();
    std::string contents = readStart(path, InputLimit + 1);
    if (contents.size() > InputLimit) throw tooLarge();
    return contents;
}

void writeOutputFile(const std::string& path, std::string_view bytes) {
    TemporaryFile temporary(path);
    writeAll(temporary.path, path, bytes);
    temporary.moveTo(path);
}

void readFontAt(const std::string& path, GlyphTable& table, FontHeader& header) {
    regularFile(path);
    // Bytes past the furthest a font reaches are no part of it: a longer
    // file is read only that far.
    const std::string contents = readStart(path, static_cast<std::size_t>(FontFileReach));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.data());
    applyFont(parseFontFile({bytes, contents.size()}), table, header);
}

void writeFontAt(const std::string& path, const GlyphTable& table, std::string_view fontName) {
    auto header = std::make_unique<FontHeader>();
    buildFontHeader(*header, fontName, table);
    const std::vector<std::uint8_t> bytes = serialiseFontFile(table, *header);
    writeOutputFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::string baseName(const std::string& path) {
    return fs::path(path).stem().string();
}

} // namespace fonted::font
