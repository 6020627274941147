#include "app/font/ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "files/FileReplacement.h"
#include "fontfile/FontFile.h"

namespace fonted::font {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t InputLimit = 64u << 20; // no font source comes near this

std::string systemReason(int code) {
    return std::strerror(code);
}

[[noreturn]] void cannotWrite(const std::string& target, int code) {
    throw ToolError("cannot write " + target + ": " + systemReason(code));
}

// The temporary file of an output, removed unless it has taken the output's
// place.
struct Replacement {
    // Owned by this object alone: a copy would discard the same sibling twice.
    SiblingFile sibling;
    Replacement() = default;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    // Runs on every way out of writeOutputFile, also when cannotWrite throws.
    ~Replacement() { discardSibling(sibling); }
};

// Refuses a path that is not an existing regular file. Throws ToolError.
struct stat regularFile(const std::string& path) {
    struct stat status;
    // stat follows links, so a link to a regular file passes.
    if (stat(path.c_str(), &status) != 0)
        throw ToolError("cannot read " + path + ": " + systemReason(errno));
    if (!S_ISREG(status.st_mode)) throw ToolError("cannot read " + path + ": not a file");
    return status;
}

// Reads up to `limit` bytes from the start of the file, with the system's
// reads straight into the string: room for the whole file at once (up to the
// limit), more only if the file grew since it was looked at. Throws
// ToolError.
std::string readStart(const std::string& path, std::size_t limit) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) throw ToolError("cannot read " + path + ": " + systemReason(errno));
    const auto fail = [&](int code) {
        close(descriptor);
        return ToolError("cannot read " + path + ": " + systemReason(code));
    };
    struct stat status;
    std::size_t expected = 0;
    if (fstat(descriptor, &status) == 0 && status.st_size > 0)
        expected = std::min(static_cast<std::size_t>(status.st_size), limit);
    std::string contents(expected, '\0');
    std::size_t got = 0;
    char more[1 << 14];
    while (got < limit) {
        // Into the string while it has room; past it, a piece at a time.
        const bool inPlace = got < contents.size();
        char* const into = inPlace ? contents.data() + got : more;
        const std::size_t room =
            inPlace ? contents.size() - got : std::min(sizeof more, limit - got);
        const ssize_t n = read(descriptor, into, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fail(errno);
        }
        if (n == 0) break;
        if (!inPlace) contents.append(more, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    close(descriptor);
    contents.resize(got);
    return contents;
}

} // namespace

std::string readInputFile(const std::string& path) {
    const struct stat status = regularFile(path);
    const auto tooLarge = [&] {
        return ToolError("cannot read " + path + ": the file is too large");
    };
    if (static_cast<std::uint64_t>(status.st_size) > InputLimit) throw tooLarge();
    // One byte over the limit is asked for, so a file that grew after the stat is still found too
    // large.
    std::string contents = readStart(path, InputLimit + 1);
    if (contents.size() > InputLimit) throw tooLarge();
    return contents;
}

namespace {

// An output written in full to its temporary file, not yet in its place.
struct PreparedOutput {
    std::string path;
    PathText target;
    Replacement replacement;
};

void prepareOutput(PreparedOutput& output, std::string_view bytes,
                   std::vector<std::string>& notes) {
    const std::string& path = output.path;
    // A link at the path stays; the file it names is replaced.
    PathText& target = output.target;
    if (const int code = followLinks(path, target)) cannotWrite(path, code);
    struct stat status;
    bool exists = stat(target.chars, &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        throw ToolError("cannot write " + path + ": not a file");
    Replacement& replacement = output.replacement;
    if (const int code = createSibling(target.view(), 0666, replacement.sibling))
        cannotWrite(path, code);
    // Looked at again: another process may have replaced it while this one
    // waited for the temporary file.
    exists = stat(target.chars, &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        throw ToolError("cannot write " + path + ": not a file");
    if (exists) {
        if (const int code = copyOwnerAndMode(replacement.sibling, status)) cannotWrite(path, code);
        std::vector<std::string> notKept;
        copyAttributes(replacement.sibling, target.chars, notKept);
        for (const std::string& note : notKept) notes.push_back(path + ": " + note);
    }
    if (const int code =
            writeAllAt(replacement.sibling.descriptor,
                       reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0))
        cannotWrite(path, code);
}

void commitOutput(PreparedOutput& output) {
    if (const int code = commitSibling(output.replacement.sibling, output.target.view()))
        cannotWrite(output.path, code);
}

} // namespace

void writeOutputFile(const std::string& path, std::string_view bytes,
                     std::vector<std::string>& notes) {
    PreparedOutput output;
    output.path = path;
    prepareOutput(output, bytes, notes);
    commitOutput(output);
}

void writeOutputFiles(const std::vector<OutputFile>& files, std::vector<std::string>& notes) {
    // Two outputs that are one file (through a link, say) would wait for
    // each other's temporary file: refused first.
    std::vector<std::pair<PathText, struct stat>> targets;
    for (const OutputFile& file : files) {
        PathText target;
        if (const int code = followLinks(file.path, target)) cannotWrite(file.path, code);
        struct stat status {};
        const bool exists = stat(target.chars, &status) == 0;
        for (const auto& [other, otherStatus] : targets)
            if (other.view() == target.view() ||
                (exists && otherStatus.st_nlink > 0 && otherStatus.st_dev == status.st_dev &&
                 otherStatus.st_ino == status.st_ino))
                throw ToolError("cannot write " + file.path + ": another output is the same file");
        if (!exists) status.st_nlink = 0;
        targets.emplace_back(target, status);
    }
    // Every output is written and on the disk before any takes its place:
    // a full disk or a failing flush leaves every output as it was. Each
    // keeps only its lock open from then on.
    std::vector<std::unique_ptr<PreparedOutput>> prepared;
    for (const OutputFile& file : files) {
        prepared.push_back(std::make_unique<PreparedOutput>());
        PreparedOutput& output = *prepared.back();
        output.path = file.path;
        prepareOutput(output, file.bytes, notes);
        if (const int code = flushSibling(output.replacement.sibling))
            cannotWrite(output.path, code);
    }
    for (const std::unique_ptr<PreparedOutput>& output : prepared) commitOutput(*output);
}

void refuseOutputOverInput(const std::string& input, const std::string& output) {
    struct stat in, out;
    // Device and inode together identify a file, whatever names or links lead to it. An output
    // that does not exist yet fails stat and is accepted.
    if (stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 &&
        in.st_dev == out.st_dev && in.st_ino == out.st_ino)
        throw ToolError("cannot write " + output + ": it is the input file " + input);
}

void readFontAt(const std::string& path, GlyphTable& table, FontHeader& header) {
    loadFontBytes(readFontBytes(path), table, header);
}

std::string readFontBytes(const std::string& path) {
    regularFile(path);
    // Bytes past the furthest a font reaches are no part of it: a longer
    // file is read only that far.
    return readStart(path, static_cast<std::size_t>(FontFileReach));
}

void loadFontBytes(std::string_view contents, GlyphTable& table, FontHeader& header) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(contents.data());
    applyFont(parseFontFile({bytes, contents.size()}), table, header);
}

std::string fontFileBytes(const GlyphTable& table, std::string_view fontName) {
    auto header = std::make_unique<FontHeader>();
    buildFontHeader(*header, fontName, table);
    const std::vector<std::uint8_t> bytes = serialiseFontFile(table, *header);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void writeFontAt(const std::string& path, const GlyphTable& table, std::string_view fontName,
                 std::vector<std::string>& notes) {
    writeOutputFile(path, fontFileBytes(table, fontName), notes);
}

// Only the last extension goes: fonts/my.font.svg gives my.font, while .font stays .font.
std::string baseName(const std::string& path) {
    return fs::path(path).stem().string();
}

} // namespace fonted::font
