// The bridge between RTF and QTextDocument on arbitrary text, there and back.
#include "rtf/RtfTextDocument.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QTextDocument document;
    (void)LoadRtfIntoDocument(text, document);
    const std::string rtf = DocumentToRtf(document);
    QTextDocument reloaded;
    if (!LoadRtfIntoDocument(rtf, reloaded))
        std::abort();  // what the bridge writes is RTF
    return 0;
}
