/*
 * Sends a file's bytes to the XLSX, ODS or delimited text reader, judging by the first bytes and
 * the name's ending.
 */
#include "sheets/ReadSheet.h"

#include "sheets/DelimitedText.h"
#include "sheets/ZipSheets.h"

#include <QFile>
#include <QString>

namespace {

bool EndsWith(const std::string& name, const char* suffix)
{
    return QString::fromStdString(name).endsWith(QString::fromLatin1(suffix), Qt::CaseInsensitive);
}

}  // namespace

Sheet ReadSheetBytes(std::string_view bytes, const std::string& fileName, const std::string& sheetName)
{
    const bool zip = bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
    // The signature or the ending alone is enough, so a renamed XLSX is still read as a package.
    // If the type string is absent, find returns npos, far above 200, and only the ending .ods can
    // then choose ReadOds.
    if (zip || EndsWith(fileName, ".xlsx") || EndsWith(fileName, ".ods")) {
        // The package tells the kind: ODS names its type in "mimetype".
        if (EndsWith(fileName, ".ods") || bytes.find("application/vnd.oasis.opendocument.spreadsheet") < 200)
            return ReadOds(bytes, sheetName);
        return ReadXlsx(bytes, sheetName);
    }
    Sheet sheet = ReadDelimited(bytes, EndsWith(fileName, ".tsv") || EndsWith(fileName, ".tab"));
    return sheet;
}

Sheet ReadSheetFile(const std::string& path, const std::string& sheetName)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        Sheet sheet;
        sheet.Error = "The file " + path + " cannot be read: " + file.errorString().toStdString() + ".";
        return sheet;
    }
    const QByteArray bytes = file.readAll();
    // The view does not own its data, so bytes must live until the call returns.
    return ReadSheetBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), path, sheetName);
}
