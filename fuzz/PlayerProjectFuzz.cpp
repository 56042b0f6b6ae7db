// The player compiler's readers on arbitrary bytes: the project file, and a
// form with its side file, and the layout compiled from them.
#include "tools/vb32/FormLayout.h"
#include "tools/vb32/ProjectFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string project = input.ConsumeRandomLengthString(512);
    const std::string side = input.ConsumeRandomLengthString(128);
    const std::string form = input.ConsumeRemainingBytesAsString();

    std::vector<Finding> findings;
    const PlayerProject read = ReadProjectFile(project, "Fuzz.VBP", findings);
    for (const Finding& finding : findings)
        (void)FormatFinding(finding);

    const SideFileReader readSide = [&](const std::string&) -> std::optional<std::string> { return side; };
    std::vector<CheckedForm> forms;
    if (auto checked = CheckForm("frmFuzz.frm", form, readSide, findings))
        forms.push_back(std::move(*checked));
    (void)CompileLayout(read, forms);
    return 0;
}
