#include "app/font/ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "console/Console.h"
#include "console/ProgramEnd.h"
#include "console/RecordFile.h"
#include "fontfile/FontFile.h"

namespace fonted::font {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t InputLimit = 64u << 20; // no font source comes near this

std::string systemReason(int code) {
    return std::strerror(code);
}

// The report of a fatal error of the file layer, as the tool words it.
std::string fileLayerReason(const ProgramEnd& end) {
    return "file error " + std::to_string(end.errorNumber) + " at place " +
           std::to_string(end.place);
}

// A fresh, empty file next to the target, named in capitals so that the
// file layer (which upper-cases the last component of a name) reaches it
// as it is.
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

// The scratch state the file layer works in.
struct FileLayer {
    std::unique_ptr<Console> console = std::make_unique<Console>();
    std::unique_ptr<RecordFiles> files = std::make_unique<RecordFiles>();
};

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void readThroughFileLayer(const std::string& name, const std::string& shownName, GlyphTable& table,
                          FontHeader& header) {
    FileLayer layer;
    try {
        readFontFile(*layer.console, *layer.files, name, table, header);
    } catch (const ProgramEnd& end) {
        throw ToolError("cannot read " + shownName + ": " + fileLayerReason(end));
    }
}

} // namespace

std::string readInputFile(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        throw ToolError("cannot read " + path + ": " + systemReason(errno));
    if (!S_ISREG(status.st_mode)) throw ToolError("cannot read " + path + ": not a file");
    if (static_cast<std::uint64_t>(status.st_size) > InputLimit)
        throw ToolError("cannot read " + path + ": the file is too large");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw ToolError("cannot read " + path + ": " + systemReason(errno));
    std::string contents;
    char chunk[1 << 14];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        contents.append(chunk, got);
        if (contents.size() > InputLimit) {
            std::fclose(file);
            throw ToolError("cannot read " + path + ": the file is too large");
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed) throw ToolError("cannot read " + path + ": " + systemReason(code));
    return contents;
}

void writeOutputFile(const std::string& path, std::string_view bytes) {
    TemporaryFile temporary(path);
    writeAll(temporary.path, path, bytes);
    temporary.moveTo(path);
}

void readFontAt(const std::string& path, GlyphTable& table, FontHeader& header) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        throw ToolError("cannot read " + path + ": " + systemReason(errno));
    if (!S_ISREG(status.st_mode)) throw ToolError("cannot read " + path + ": not a file");

    // The file layer upper-cases the file's own name. When that reaches
    // this very file, read it in place; otherwise read a copy under a name
    // the file layer keeps as it is.
    auto files = std::make_unique<RecordFiles>();
    const PathText resolved = resolveRecordFileName(*files, path);
    if (sameFile(path, std::string(resolved.view()))) {
        readThroughFileLayer(path, path, table, header);
        return;
    }
    const std::string contents = readInputFile(path);
    std::string pattern = (fs::temp_directory_path() / "fonted-font-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw ToolError("cannot read " + path + ": no temporary directory: " + systemReason(errno));
    const std::string copy = pattern + "/FONT";
    struct Cleanup {
        const std::string& directory;
        const std::string& file;
        ~Cleanup() {
            unlink(file.c_str());
            rmdir(directory.c_str());
        }
    } cleanup{pattern, copy};
    std::FILE* out = std::fopen(copy.c_str(), "wb");
    if (out == nullptr) throw ToolError("cannot read " + path + ": " + systemReason(errno));
    const bool written = std::fwrite(contents.data(), 1, contents.size(), out) == contents.size();
    if (std::fclose(out) != 0 || !written)
        throw ToolError("cannot read " + path + ": the temporary copy failed");
    readThroughFileLayer(copy, path, table, header);
}

void writeFontAt(const std::string& path, const GlyphTable& table, std::string_view fontName) {
    auto header = std::make_unique<FontHeader>();
    buildFontHeader(*header, fontName, table);
    TemporaryFile temporary(path);
    {
        FileLayer layer;
        try {
            writeFontFile(*layer.console, *layer.files, temporary.path, table, *header);
        } catch (const ProgramEnd& end) {
            throw ToolError("cannot write " + path + ": " + fileLayerReason(end));
        }
    }
    temporary.moveTo(path);
}

std::string baseName(const std::string& path) {
    return fs::path(path).stem().string();
}

} // namespace fonted::font
