// The form-file parser on arbitrary bytes: a file it takes writes back byte
// for byte, and stays a form file after its properties are read and set.
#include "forms/FormFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string property = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(40);
    const std::string side = input.ConsumeRandomLengthString(64);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    (void)IsFormLiteral(value);
    if (const auto reference = ParseSideFileReference(value)) {
        (void)ReadSideRecord(side, reference->offset);
        (void)FormatSideFileReference(reference->fileName, reference->offset);
    }
    (void)UnquoteFormString(value);
    (void)ReadSideRecord(side, 0);
    if (ReadSideRecord(MakeSideRecord(value), 0) != value)
        std::abort();

    FormParseError error;
    auto doc = ParseFormFile(bytes, &error);
    if (!doc)
        return 0;
    if (FormFileBytes(*doc) != bytes)
        std::abort();  // every byte as it was
    (void)SideFileNameFor(*doc, "frmFuzz.frm");
    for (size_t b = 0; b < doc->blocks.size(); ++b) {
        const FormBlock block = doc->blocks[b];
        if (FindFormBlock(*doc, block.className, block.name) < 0)
            std::abort();
    }
    const int block = static_cast<int>(doc->blocks.size() - 1);
    const std::string literal = IsFormLiteral(value) ? value : "\"x\"";
    if (const auto line = FindFormProperty(*doc, block, property))
        ReplaceFormValue(*doc, *line, literal);
    else if (IsFormPropertyName(property))
        AddFormProperty(*doc, block, property, literal);
    if (!ParseFormFile(FormFileBytes(*doc)))
        std::abort();  // an edit keeps a form file
    return 0;
}
