// Test helper: writes its arguments one a line to the file named by $ARGDUMP_OUT,
// with its working directory first, then exits with $ARGDUMP_EXIT (default 0).
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* out = std::getenv("ARGDUMP_OUT")) {
        if (FILE* f = std::fopen(out, "w")) {
            char cwd[4096];
            std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
            for (int i = 1; i < argc; ++i)
                std::fprintf(f, "%s\n", argv[i]);
            if (const char* d = std::getenv("PANDREL_DRIVES"))
                std::fprintf(f, "drives=%s\n", d);
            std::fclose(f);
        }
    }
    const char* code = std::getenv("ARGDUMP_EXIT");
    return code ? std::atoi(code) : 0;
}
