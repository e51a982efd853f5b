/*
 * Gives every fuzz target one scratch folder per process and a writer that replaces a file under
 * it with each run's bytes. The folder is made by mkdtemp on the first scratchDir call and removed
 * by its destructor at normal exit. openHiddenGlContext opens a small invisible GL window for the
 * process, or aborts with a hint, so GL targets never run without a context.
 */
#include "fuzz/FuzzSupport.h"

#include "framework/GlWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Removed when the process ends normally; a crashing run leaves it in /tmp, which is harmless.
struct ScratchDir {
    ScratchDir()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable string
        // whose buffer is passed.
        std::string pattern = (fs::temp_directory_path() / "ovu-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of a destructor at
        // exit.
        fs::remove_all(path, ignored);
    }
    std::string path;
};
}

const std::string& scratchDir()
{
    // A function-local static is built once, on the first call, so every later call returns the
    // same folder.
    static const ScratchDir dir;
    return dir.path;
}

std::string writeScratchFile(const std::string& relative, const uint8_t* data, size_t size)
{
    fs::path full = fs::path(scratchDir()) / relative;
    // Folders in `relative` are created first; trunc keeps a shorter input from leaving the
    // previous run's tail in the file.
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return full.string();
}

void openHiddenGlContext()
{
    GlWindowRequest request;
    request.width = request.height = 64;
    request.title = "ovu fuzz";
    request.visible = false;
    std::string error;
    if (!openGlWindow(request, error)) {
        std::fprintf(stderr, "%s: is DISPLAY set to a running X server with OpenGL 4.3 core?\n", error.c_str());
        std::abort();
    }
}
