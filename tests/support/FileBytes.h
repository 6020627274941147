/*
 * Moves whole files between disk and memory in binary mode, so that line-end bytes come back
 * exactly as they were written.
 */
#pragma once
// Test support: whole files as bytes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fonted::testing {

using FileBytes = std::vector<std::uint8_t>;

inline void writeBytes(const std::filesystem::path& path, const FileBytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline FileBytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty result, just as an empty file does.
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same, as text.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& contents) {
    // The temporary stream is flushed and closed when the statement ends, so the file can be read
    // back at once.
    std::ofstream(path, std::ios::binary) << contents;
}

} // namespace fonted::testing
