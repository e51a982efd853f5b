/*
 * TempDir makes a uniquely named folder with mkdtemp and removes the whole tree when it is
 * destroyed. write creates any missing parent folders before it writes. ScopedWorkingDirectory
 * saves the current directory and restores it in its destructor.
 */
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "ovu-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the buffer in place, so pattern afterwards holds the real
    // path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overloads keep both destructors from throwing.
    fs::remove_all(root, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const
{
    fs::path full = fs::path(root) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir)
    : previous(fs::current_path().string())
{
    // This throws if dir does not exist, and the working directory is then left unchanged.
    fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}
