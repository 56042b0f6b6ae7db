/*
 * Turns the bytes of an XLSX or ODS workbook into a Sheet of text cells, or into a Sheet that
 * carries only an error. Both readers unpack parts through Package, walk the XML forward once and
 * hold merged ranges back until the cells are in, when FillMerges spreads their values. The XLSX
 * reader loads shared strings and number formats before the sheet, because cells refer to them by
 * index; the ODS reader finds everything in one part. TextRuns and OdsCellText start on an
 * element's start tag and consume its end tag, and the callers' depth counts rely on that. Neither
 * Package nor the XML readers copy their input, so those bytes must outlive them.
 */
#include "sheets/ZipSheets.h"

#include "sheets/NumberFormat.h"

#include <QString>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

// Bounds against packages made to exhaust memory: a part's unpacked size,
// a sheet's rows and columns as spreadsheets have them.
constexpr zip_uint64_t kMaxPartBytes = 512ull * 1024 * 1024;
constexpr std::size_t kMaxRows = 1048576;
constexpr std::size_t kMaxColumns = 16384;

// Read-only view of a ZIP held in memory. Copying is deleted because the destructor discards the
// one archive handle. Check IsOpen before calling Part, which passes the handle on unchecked.
class Package {
public:
    explicit Package(std::string_view bytes)
    {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves ownership of the buffer with the caller: libzip reads from it later,
        // whenever a part is unpacked, so it has to stay valid as long as this object.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
            // A successful open takes over the source, and discarding the archive then releases
            // it. Only after a failed open is it still ours to free.
            if (!m_zip)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    bool IsOpen() const { return m_zip != nullptr; }

    // The part's bytes; nothing when it is not there or cannot be read.
    std::optional<std::string> Part(const std::string& name)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // The size is checked before anything is allocated, so an oversized part costs no memory.
        // A part whose size the archive does not state is refused too, since the buffer is sized
        // from it.
        if (zip_stat(m_zip, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kMaxPartBytes)
            return std::nullopt;
        zip_file_t* file = zip_fopen(m_zip, name.c_str(), 0);
        if (!file)
            return std::nullopt;
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        // A short read counts as a failure, so callers get the whole part or nothing. An empty
        // part skips the read and comes back as an empty string, which is distinct from nothing.
        if (got < 0 || static_cast<zip_uint64_t>(got) != st.size)
            return std::nullopt;
        return bytes;
    }

private:
    zip_t* m_zip = nullptr;
};

// The reader works directly on the string's memory. Pass a string that outlives the reader and is
// not changed meanwhile, never a temporary.
QXmlStreamReader ReaderOf(const std::string& bytes)
{
    return QXmlStreamReader(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

Sheet Refused(const std::string& reason)
{
    Sheet s;
    s.Error = reason;
    return s;
}

// A merged range, 0-based and inclusive.
struct Merge {
    std::size_t Row0 = 0, Column0 = 0, Row1 = 0, Column1 = 0;
};

// Grows the table just far enough to hold the cell, so rows differ in length and a missing cell
// means an empty one. Positions past the limits are dropped silently, which lets callers pass
// unchecked coordinates.
void SetCell(std::vector<SheetRow>& rows, std::size_t row, std::size_t column, std::string text)
{
    if (row >= kMaxRows || column >= kMaxColumns)
        return;
    if (rows.size() <= row)
        rows.resize(row + 1);
    if (rows[row].size() <= column)
        rows[row].resize(column + 1);
    rows[row][column] = std::move(text);
}

// Copies each range's top-left value over the rest of the range, replacing what the covered cells
// held. Run it after all cells are in, since it reads that value from the table. A range with an
// empty first cell, or one reaching past the limits, is left alone.
void FillMerges(std::vector<SheetRow>& rows, const std::vector<Merge>& merges)
{
    for (const Merge& m : merges) {
        if (m.Row0 >= rows.size() || m.Row1 >= kMaxRows || m.Column1 >= kMaxColumns)
            continue;
        // Held as a copy because SetCell may reallocate the very row it comes from.
        const std::string value = CellOf(rows[m.Row0], m.Column0);
        if (value.empty())
            continue;
        // Large merges are bounded by the rows the sheet has.
        for (std::size_t r = m.Row0; r <= m.Row1 && r < rows.size(); ++r)
            for (std::size_t c = m.Column0; c <= m.Column1; ++c)
                if (r != m.Row0 || c != m.Column0)
                    SetCell(rows, r, c, value);
    }
}

// "BC12" -> row 11, column 54; nothing for a reference that is not one.
std::optional<std::pair<std::size_t, std::size_t>> CellReference(const QString& ref)
{
    std::size_t column = 0;
    std::size_t row = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Letters are digits 1 to 26 with no zero: B gives 2, then C gives 2 * 26 + 3 = 55, which
        // is index 54 after the final subtraction. The last column accepted is XFD, 16384.
        column = column * 26 + static_cast<std::size_t>(ref[i].toUpper().unicode() - 'A' + 1);
        // Testing inside the loop stops a long run of letters before the number can overflow; the
        // row digits below are tested the same way.
        if (column > kMaxColumns)
            return std::nullopt;
    }
    if (i == 0 || i == ref.size())
        return std::nullopt;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit())
            return std::nullopt;
        row = row * 10 + static_cast<std::size_t>(ref[i].unicode() - '0');
        if (row > kMaxRows)
            return std::nullopt;
    }
    // Rows count from 1 in a reference, so row 0 is refused here; otherwise the subtraction below
    // would wrap around.
    if (row == 0)
        return std::nullopt;
    return std::make_pair(row - 1, column - 1);
}

// The text of an element and of its descendants named <t> (runs of shared
// strings and inline strings; phonetic runs left out).
std::string TextRuns(QXmlStreamReader& xml)
{
    QString text;
    // The caller has already read the start tag, so the count begins at 1 and reaches 0 at the
    // matching end tag. Input that breaks off ends the loop early with the text gathered so far.
    int depth = 1;
    bool inT = false;
    // Counts the open phonetic elements. While it is above zero a <t> is not opened for reading,
    // so the reading aid does not mix into the text.
    int skip = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
                ++skip;
            else if (xml.name() == u"t" && skip == 0)
                inT = true;
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
                --skip;
            else if (xml.name() == u"t")
                inT = false;
        } else if (xml.isCharacters() && inT) {
            text += xml.text();
        }
    }
    return text.toStdString();
}

// The package's relationships file: Id -> Target.
std::map<QString, QString> Relationships(const std::string& bytes)
{
    // A repeated Id keeps its last Target.
    std::map<QString, QString> targets;
    QXmlStreamReader xml = ReaderOf(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship")
            targets[xml.attributes().value("Id").toString()] = xml.attributes().value("Target").toString();
    }
    return targets;
}

// An attribute by its local name, whatever prefix the file gives its namespace.
QStringView Attribute(const QXmlStreamAttributes& attributes, QStringView localName)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == localName)
            return a.value();
    return {};
}

}  // namespace

Sheet ReadXlsx(std::string_view bytes, const std::string& sheetName)
{
    Package package(bytes);
    if (!package.IsOpen())
        return Refused("The file is not an XLSX workbook (it is not a ZIP package).");
    const std::optional<std::string> workbook = package.Part("xl/workbook.xml");
    if (!workbook)
        return Refused("The file is not an XLSX workbook (it has no xl/workbook.xml).");

    // The sheets by name, and the calendar.
    std::vector<std::pair<std::string, QString>> sheets;  // name, relationship ID
    bool date1904 = false;
    {
        QXmlStreamReader xml = ReaderOf(*workbook);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"sheet") {
                QString id;
                // Matched by local name because the attribute is namespaced and its prefix may
                // vary. The sheet's own sheetId has another local name and is not picked up.
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id")
                        id = a.value().toString();
                sheets.emplace_back(xml.attributes().value("name").toString().toStdString(), id);
            } else if (xml.name() == u"workbookPr") {
                const auto value = xml.attributes().value("date1904");
                date1904 = value == u"1" || value == u"true";
            }
        }
    }
    if (sheets.empty())
        return Refused("The workbook has no sheet.");
    auto chosen = sheets.begin();
    if (!sheetName.empty()) {
        // Names are compared without regard to case, and the first match wins.
        chosen = std::find_if(sheets.begin(), sheets.end(), [&](const auto& s) {
            return QString::fromStdString(s.first).compare(QString::fromStdString(sheetName), Qt::CaseInsensitive) == 0;
        });
        if (chosen == sheets.end()) {
            std::string names;
            for (const auto& s : sheets)
                names += (names.empty() ? "\"" : ", \"") + s.first + "\"";
            return Refused("The workbook has no sheet \"" + sheetName + "\" (it has " + names + ").");
        }
    }
    // The fallback when the relationships part is absent or does not list the sheet's ID.
    std::string sheetPart = "xl/worksheets/sheet1.xml";
    if (const auto rels = package.Part("xl/_rels/workbook.xml.rels")) {
        const auto targets = Relationships(*rels);
        const auto found = targets.find(chosen->second);
        if (found != targets.end()) {
            QString target = found->second;
            // Targets are relative to xl/ unless they begin with a slash, and part names in the
            // ZIP have no leading slash. Both "worksheets/sheet2.xml" and
            // "/xl/worksheets/sheet2.xml" become "xl/worksheets/sheet2.xml".
            sheetPart = target.startsWith('/') ? target.mid(1).toStdString() : "xl/" + target.toStdString();
        }
    }
    const std::optional<std::string> sheetXml = package.Part(sheetPart);
    if (!sheetXml)
        return Refused("The workbook's sheet \"" + chosen->first + "\" cannot be read (" + sheetPart + ").");

    // Cells refer to these by position, so each <si> adds an entry even when its text is empty;
    // leaving one out would shift all later strings. Without the part the list stays empty.
    std::vector<std::string> shared;
    if (const auto strings = package.Part("xl/sharedStrings.xml")) {
        QXmlStreamReader xml = ReaderOf(*strings);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                shared.push_back(TextRuns(xml));
        }
    }
    // The number format of each cell style.
    std::vector<std::string> styleFormats;
    if (const auto styles = package.Part("xl/styles.xml")) {
        std::map<int, std::string> custom;
        QXmlStreamReader xml = ReaderOf(*styles);
        // Only the <xf> entries inside cellXfs are numbered by a cell's s attribute. Other lists
        // in the part use the same element name, and counting those would shift the styles.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == u"numFmt")
                    custom[xml.attributes().value("numFmtId").toInt()] = xml.attributes().value("formatCode").toString().toStdString();
                else if (xml.name() == u"cellXfs")
                    inCellXfs = true;
                else if (xml.name() == u"xf" && inCellXfs) {
                    const int id = xml.attributes().value("numFmtId").toInt();
                    const auto c = custom.find(id);
                    // A format defined in the workbook takes precedence over the built-in one of
                    // the same number. It is looked up as the <xf> is read, so it has to come
                    // earlier in the part.
                    styleFormats.push_back(c != custom.end() ? c->second : BuiltInNumberFormat(id));
                }
            } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
    }

    Sheet sheet;
    sheet.Encoding = "XLSX";
    std::vector<Merge> merges;
    QXmlStreamReader xml = ReaderOf(*sheetXml);
    // One past the current row once a <row> has been seen. Row r="5" sets it to 4, makes room for
    // five rows, then moves it to 5: its cells fall back to index 4, and a following row without a
    // number takes index 5.
    std::size_t nextRow = 0;
    std::size_t nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const std::size_t r = xml.attributes().value("r").toULongLong(&ok);
            nextRow = ok && r > 0 ? r - 1 : nextRow;
            nextColumn = 0;
            // Rows without any value are created too, because FillMerges stops at the last
            // existing row and a merge may reach down over blank ones.
            if (nextRow < kMaxRows && sheet.Rows.size() <= nextRow)
                sheet.Rows.resize(nextRow + 1);
            ++nextRow;
        } else if (xml.name() == u"c") {
            std::size_t row = nextRow == 0 ? 0 : nextRow - 1;
            std::size_t column = nextColumn;
            // The cell's own reference wins. One that is missing or malformed leaves the position
            // counted from the cell before it.
            if (const auto ref = CellReference(xml.attributes().value("r").toString())) {
                row = ref->first;
                column = ref->second;
            }
            nextColumn = column + 1;
            const QString type = xml.attributes().value("t").toString();
            // A cell without a style reads as 0 and so takes the first format.
            const int style = xml.attributes().value("s").toInt();
            std::string value;
            std::string inlineText;
            bool hasInline = false;
            int depth = 1;
            // Runs to the cell's end tag. The <v> and <is> branches consume their own end tags, so
            // only other elements, such as a formula, raise the depth; their text is ignored.
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
                    } else if (xml.name() == u"is") {
                        inlineText = TextRuns(xml);
                        hasInline = true;
                    } else {
                        ++depth;
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            std::string shown;
            if (type == u"s") {
                bool ok = false;
                const unsigned long index = QString::fromStdString(value).toULong(&ok);
                // An index that is no number or is out of range leaves the cell empty and does not
                // fail the sheet.
                if (ok && index < shared.size())
                    shown = shared[index];
            } else if (type == u"inlineStr" || hasInline) {
                // Inline text is also taken when the type does not announce it, unless the type is
                // the shared string one handled above.
                shown = inlineText;
            } else if (type == u"b") {
                shown = value == "1" ? "TRUE" : value.empty() ? "" : "FALSE";
            } else if (type == u"str" || type == u"e" || type == u"d") {
                // Formula strings, error codes and ISO dates are already text and are shown as
                // stored.
                shown = value;
            } else if (!value.empty()) {
                bool ok = false;
                const double number = QString::fromStdString(value).toDouble(&ok);
                const std::string code =
                    style >= 0 && static_cast<std::size_t>(style) < styleFormats.size() ? styleFormats[static_cast<std::size_t>(style)] : "";
                // Plain numbers, dates among them, go through the cell's format with the
                // workbook's calendar. A style outside the list means an empty format code, and a
                // value that does not parse is shown unchanged.
                shown = ok ? FormatNumber(number, code, date1904) : value;
            }
            if (!shown.empty())
                SetCell(sheet.Rows, row, column, std::move(shown));
        } else if (xml.name() == u"mergeCell") {
            const QStringList ends = xml.attributes().value("ref").toString().split(':');
            if (ends.size() == 2) {
                const auto a = CellReference(ends[0]);
                const auto b = CellReference(ends[1]);
                // A reversed range is dropped, which keeps the first corner at the top left as
                // FillMerges expects. "B2:C3" is stored as rows 1 to 2 and columns 1 to 2.
                if (a && b && a->first <= b->first && a->second <= b->second)
                    merges.push_back({a->first, a->second, b->first, b->second});
            }
        }
    }
    // XML that merely breaks off keeps the rows read so far; any other error refuses the whole
    // sheet.
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return Refused("The workbook's sheet \"" + chosen->first + "\" is damaged: " + xml.errorString().toStdString() + ".");
    // Must come before the trimming below: a row that gets its only text from a merge would
    // otherwise be cut off.
    FillMerges(sheet.Rows, merges);
    // Rows left empty at the end (formatted but blank) are not rows of the table.
    while (!sheet.Rows.empty() &&
           std::all_of(sheet.Rows.back().begin(), sheet.Rows.back().end(), [](const std::string& c) { return c.empty(); }))
        sheet.Rows.pop_back();
    return sheet;
}

namespace {

// The text of an ODS cell: its paragraphs, one a line, with their spaces,
// tabs and line breaks.
std::string OdsCellText(QXmlStreamReader& xml)
{
    QString text;
    int paragraphs = 0;
    int depth = 1;
    bool inAnnotation = false;
    int annotationDepth = 0;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (name == u"annotation") {
                inAnnotation = true;
                // Taken after the increment, so the end tag has to be compared before the
                // decrement. Everything in between, paragraphs included, stays out of the text.
                annotationDepth = depth;
            } else if (inAnnotation) {
                continue;
            } else if (name == u"p") {
                // The break goes before each paragraph but the first, so "a" and "b" give two
                // lines with no trailing break.
                if (paragraphs++ > 0)
                    text += '\n';
            } else if (name == u"s") {
                // A missing count reads as 0 and becomes one space. The upper bound keeps a huge
                // count from filling memory.
                const int count = std::clamp(Attribute(xml.attributes(), u"c").toInt(), 1, 1000);
                text += QString(count, ' ');
            } else if (name == u"tab") {
                text += '\t';
            } else if (name == u"line-break") {
                text += '\n';
            }
        } else if (xml.isEndElement()) {
            if (inAnnotation && depth == annotationDepth)
                inAnnotation = false;
            --depth;
        } else if (xml.isCharacters() && !inAnnotation && paragraphs > 0) {
            text += xml.text();
        }
    }
    return text.toStdString();
}

}  // namespace

Sheet ReadOds(std::string_view bytes, const std::string& sheetName)
{
    Package package(bytes);
    if (!package.IsOpen())
        return Refused("The file is not an ODS spreadsheet (it is not a ZIP package).");
    const std::optional<std::string> content = package.Part("content.xml");
    if (!content)
        return Refused("The file is not an ODS spreadsheet (it has no content.xml).");

    Sheet sheet;
    sheet.Encoding = "ODS";
    std::vector<std::string> names;
    bool reading = false;
    bool done = false;
    std::vector<Merge> merges;
    std::size_t row = 0;
    QXmlStreamReader xml = ReaderOf(*content);
    while (!xml.atEnd() && !done) {
        xml.readNext();
        // Ends the walk at the chosen table's end tag, so later tables are not parsed at all.
        if (xml.isEndElement() && xml.name() == u"table" && reading)
            done = true;
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == u"table") {
            const std::string tableName = Attribute(xml.attributes(), u"name").toString().toStdString();
            names.push_back(tableName);
            // The name was added just before, so a size of 1 means this is the first table.
            reading = sheetName.empty() ? names.size() == 1
                                        : QString::fromStdString(tableName).compare(QString::fromStdString(sheetName),
                                                                                   Qt::CaseInsensitive) == 0;
            // Skipped whole, so rows of other tables never reach the code below; only the name is
            // kept, for the message at the end.
            if (!reading)
                xml.skipCurrentElement();
            continue;
        }
        if (!reading)
            continue;
        // Rows are recognised at whatever depth they occur in the table, so those wrapped in row
        // groups or header rows count as well.
        if (name == u"table-row") {
            const std::size_t repeat = std::clamp<qulonglong>(Attribute(xml.attributes(), u"number-rows-repeated").toULongLong(), 1, kMaxRows);
            // The row's cells, then the row repeated; a blank row repeated
            // (the sheet's unused end) adds nothing unless content follows.
            SheetRow cells;
            std::size_t column = 0;
            std::vector<Merge> rowMerges;
            int depth = 1;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                // Skipped elements and OdsCellText consume their own end tags, so the end tag seen
                // here is the row's.
                if (xml.isEndElement()) {
                    --depth;
                    continue;
                }
                if (!xml.isStartElement())
                    continue;
                const auto cellName = xml.name();
                // Covered cells are read like the others because they take up columns; passing
                // over them would shift the rest of the row to the left.
                if (cellName != u"table-cell" && cellName != u"covered-table-cell") {
                    xml.skipCurrentElement();
                    continue;
                }
                // Taken before OdsCellText moves the reader past the cell.
                const auto attrs = xml.attributes();
                const std::size_t cellRepeat =
                    std::clamp<qulonglong>(Attribute(attrs, u"number-columns-repeated").toULongLong(), 1, kMaxColumns);
                const std::size_t spanColumns =
                    std::clamp<qulonglong>(Attribute(attrs, u"number-columns-spanned").toULongLong(), 1, kMaxColumns);
                const std::size_t spanRows = std::clamp<qulonglong>(Attribute(attrs, u"number-rows-spanned").toULongLong(), 1, kMaxRows);
                std::string text = OdsCellText(xml);
                if (text.empty() && cellName == u"table-cell") {
                    // A value without a paragraph shows as its value.
                    const QString value = Attribute(attrs, u"string-value").toString();
                    text = value.toStdString();
                }
                // Only text is stored, while empty cells just advance the column. The row thus
                // stays empty unless some cell has text, which is what the blank test below relies
                // on.
                if (!text.empty()) {
                    for (std::size_t i = 0; i < cellRepeat && column + i < kMaxColumns; ++i) {
                        if (cells.size() <= column + i)
                            cells.resize(column + i + 1);
                        cells[column + i] = text;
                    }
                }
                // Rows are relative to this row until it is finished. In row 4, a cell at column 2
                // spanning 3 columns and 2 rows is noted as rows 0 to 1, columns 2 to 4, and
                // becomes rows 4 to 5.
                if (spanColumns > 1 || spanRows > 1)
                    rowMerges.push_back({0, column, spanRows - 1, column + spanColumns - 1});
                column = std::min(column + cellRepeat, kMaxColumns);
            }
            const bool blank = cells.empty();
            for (Merge m : rowMerges) {
                m.Row0 += row;
                m.Row1 += row;
                merges.push_back(m);
            }
            if (!blank) {
                // SetCell is called to make the table long enough; the assignment then puts the
                // full row in place. Three blank rows followed by one with text store nothing
                // until the fourth, which creates the three empty ones above it.
                for (std::size_t i = 0; i < repeat && row + i < kMaxRows; ++i)
                    SetCell(sheet.Rows, row + i, 0, cells[0]), sheet.Rows[row + i] = cells;
            }
            row = std::min(row + repeat, kMaxRows);
        }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return Refused("The spreadsheet is damaged: " + xml.errorString().toStdString() + ".");
    // Reached without a match only. A chosen table that breaks off still has reading set and is
    // returned as far as it goes.
    if (!reading && !done) {
        if (names.empty())
            return Refused("The spreadsheet has no sheet.");
        std::string list;
        for (const auto& n : names)
            list += (list.empty() ? "\"" : ", \"") + n + "\"";
        return Refused("The spreadsheet has no sheet \"" + sheetName + "\" (it has " + list + ").");
    }
    // No trimming follows, because blank rows at the end were never added.
    FillMerges(sheet.Rows, merges);
    return sheet;
}
