/*
 * Checks the name, maps it to a host path and lets Qt decode the file, so that callers test for a
 * null image and handle no decoding errors.
 */
#include "pages/PictureFile.h"

#include "platform/FileOps.h"
#include "platform/WinPath.h"

#include <QImageReader>

QImage LoadPicture(const std::string& windowsPath)
{
    if (windowsPath.empty() || !FileExists(windowsPath))
        return {};
    try {
        const QString host = QString::fromStdString(HostFromWindows(windowsPath));
        QImageReader reader(host);
        if (host.endsWith(".dib", Qt::CaseInsensitive))
            reader.setFormat("BMP");
        else
            reader.setDecideFormatFromContent(true);
        // A failed read gives a null image by itself; the catch is for what throws.
        return reader.read();
    } catch (...) {
        return {};
    }
}
