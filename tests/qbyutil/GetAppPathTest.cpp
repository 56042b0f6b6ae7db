// Registered programs: GetAppPath and the installation's registration file.
#include "qbyutil/ProgramRegistry.h"
#include "qbyutil/qbyutil.h"

#include "support/TestDrives.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Looks programs up through GetAppPath and compares the three things it hands back: the result,
// the address and the length. The fixture steers each lookup through PANDREL_REGISTRY, which names
// a registration file on a test drive or a file that does not exist; with the variable unset, the
// staged tree's own registration answers. The variable has to be set or cleared before the lookup,
// and later lookups in the same process follow the change.
struct Found {
    int32_t result;
    const char* address;
    int32_t length;
};

Found Look(const char* name)
{
    // The start values are ones no answer gives, so a null address and a length of 0 after a
    // failed lookup prove that the call wrote them.
    Found f{0, reinterpret_cast<const char*>(1), -1};
    f.result = GetAppPath(name, &f.address, &f.length);
    return f;
}

class Registry : public ::testing::Test {
protected:
    // The environment outlives a test, so it is cleared here even when an ASSERT ended the test
    // early.
    void TearDown() override { ::unsetenv("PANDREL_REGISTRY"); }
    void UseRegistration(const std::string& text)
    {
        drives.write('E', "Pandrel/Pandrel.reg", text);
        ::setenv("PANDREL_REGISTRY", (drives.host('E') + "/Pandrel/Pandrel.reg").c_str(), 1);
    }
    TestDrives drives;
};

}  // namespace

TEST_F(Registry, TheStagedTreeRegistersTheBundledCompiler)
{
    ::unsetenv("PANDREL_REGISTRY");
    for (const char* name : {"vb32.exe", "VB32.EXE"}) {
        SCOPED_TRACE(name);
        const Found f = Look(name);
        ASSERT_EQ(f.result, 1);
        ASSERT_NE(f.address, nullptr);
        // The length counts one character more than the path: its terminating zero.
        EXPECT_EQ(f.length, static_cast<int32_t>(std::strlen(f.address)) + 1);
        EXPECT_EQ(f.address[f.length - 1], '\0');
        const std::string path(f.address);
        EXPECT_EQ(path, WindowsFromHost(StageRoot() + "/Tools/vb32.exe"));
        EXPECT_EQ(::access(HostFromWindows(path).c_str(), X_OK), 0);
    }
}

TEST_F(Registry, AnUnregisteredProgramGivesNoAddress)
{
    ::unsetenv("PANDREL_REGISTRY");
    const Found f = Look("PXNothing.exe");
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.address, nullptr);
    EXPECT_EQ(f.length, 0);
    EXPECT_EQ(Look(nullptr).result, 0);
}

TEST_F(Registry, EntriesAreRelativeToTheFileOrAbsolute)
{
    // Blanks around name and value, quotes around a path and the case of the name must not matter.
    // A value with a leading backslash keeps only the drive of the registration file:
    // \Bin\rooted.exe becomes E:\Bin\rooted.exe.
    UseRegistration("; comment\r\n[Programs]\r\n  Vb32.Exe = Tools\\vb32.exe \r\nother.exe=\"D:\\Some Where\\other.exe\"\r\n"
                    "rooted.exe=\\Bin\\rooted.exe\r\nempty.exe=\r\n");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"vb32.exe", "E:\\Pandrel\\Tools\\vb32.exe"},
        {"OTHER.EXE", "D:\\Some Where\\other.exe"},
        {"rooted.exe", "E:\\Bin\\rooted.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found f = Look(c.name);
        ASSERT_EQ(f.result, 1);
        // Building the string from the length takes in the terminating zero, hence the one added
        // to the expected text: 17 characters of E:\Bin\rooted.exe give a length of 18.
        EXPECT_EQ(std::string(f.address, static_cast<size_t>(f.length)), std::string(c.expected) + '\0');
    }
    // An entry without a value counts as not registered.
    EXPECT_EQ(Look("empty.exe").result, 0);
    EXPECT_EQ(Look("comment").result, 0);
}

TEST_F(Registry, NoRegistrationFileMeansNothingIsRegistered)
{
    ::setenv("PANDREL_REGISTRY", (drives.host('E') + "/missing.reg").c_str(), 1);
    EXPECT_EQ(Look("vb32.exe").result, 0);
}
