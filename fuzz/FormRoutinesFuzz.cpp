// The form-file routines of the authoring library (open, get, set, close) on
// an arbitrary form file and side file in a scratch directory.
#include "qbyutil/qbyutil.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

// Set once by LLVMFuzzerInitialize, then read by each run and by the exit handler.
std::string g_dir;

// Truncating keeps the tail of a longer earlier input out of this run. The stream closes on
// return, so the bytes are in the file before a routine opens it.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // /dev/shm is held in memory, which suits a run that rewrites three files for each input.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = std::string(base) + "/cwfuzz-forms-XXXXXX";
    // mkdtemp overwrites the X's in place, so templ afterwards holds the real name.
    if (!mkdtemp(templ.data()))
        std::abort();
    g_dir = templ;
    // rmdir removes only an empty directory, so the files go first.
    std::atexit([] {
        std::remove((g_dir + "/frmFuzz.frm").c_str());
        std::remove((g_dir + "/frmFuzz.frx").c_str());
        std::remove((g_dir + "/other.frx").c_str());
        rmdir(g_dir.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string className = input.ConsumeRandomLengthString(24);
    const std::string control = input.ConsumeRandomLengthString(24);
    const std::string property = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(40);
    const std::string side = input.ConsumeRandomLengthString(64);
    // Taken last, since it uses up whatever input the shorter strings left.
    const std::string form = input.ConsumeRemainingBytesAsString();
    WriteFile(g_dir + "/frmFuzz.frm", form);
    WriteFile(g_dir + "/frmFuzz.frx", side);
    WriteFile(g_dir + "/other.frx", side);

    // The routines take a Windows path, in which Z: stands for the root of the host's file system.
    const std::string path = "Z:" + g_dir + "/frmFuzz.frm";
    const int32_t handle = FormOpen(path.c_str());
    const char* address = nullptr;
    int32_t length = 0;
    (void)FormLastError(&address, &length);
    if (!handle)
        return 0;
    if (FormGetProperty(handle, className.c_str(), control.c_str(), property.c_str(), &address, &length)) {
        if (length < 0 || (length > 0 && !address))
            std::abort();
        // Copied before any further routine is called, so that the sets below do not depend on how
        // long the memory at address stays valid.
        const std::string got(address, static_cast<size_t>(length));
        // A value set back as it reads leaves the files as they were.
        if (got.find('\0') == std::string::npos) {
            // The value goes back through a second handle, closed before the files are compared,
            // while the first stays open for the sets that follow. A value with a NUL is left out
            // because c_str() would cut it short.
            const int32_t same = FormOpen(path.c_str());
            if (!same || !FormSetProperty(same, className.c_str(), control.c_str(), property.c_str(), got.c_str())
                || !FormClose(same) || ReadFile(g_dir + "/frmFuzz.frm") != form || ReadFile(g_dir + "/frmFuzz.frx") != side)
                std::abort();
        }
        (void)FormSetProperty(handle, className.c_str(), control.c_str(), property.c_str(), got.c_str());
    }
    (void)FormSetProperty(handle, className.c_str(), control.c_str(), property.c_str(), value.c_str());
    (void)FormGetProperty(handle, className.c_str(), control.c_str(), property.c_str(), &address, &length);
    // Only a close that succeeded promises a readable form, so only then must the file open again.
    if (FormClose(handle)) {
        const int32_t again = FormOpen(path.c_str());
        if (!again)
            std::abort();  // what the routines wrote is a form file
        (void)FormClose(again);
    }
    (void)FormLastError(&address, &length);
    return 0;
}
