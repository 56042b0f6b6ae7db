// The New Page dialog's drawings of the templates: the panes where the page
// composition places them, in their colours, told apart by kind, and crisp
// at 2x; read from the wizard's title as the dialog shows them.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "pagelayout/PageLayout.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewPageDialog.h"
#include "tools/pxauthor/TemplateIcon.h"
#include "tools/pxauthor/TemplateLayout.h"

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Colours as the project stores them (0x00bbggrr), each its own.
constexpr std::int32_t kTextNsr = 0x40C0FF, kTextSr = 0xFFE0E0, kPictureSr = 0x30A030;

// Text pane 1 on the left, picture pane 2 on the right from 60 per cent.
const char* kSideBySide =
    "MasterPane(1);PaneWindow(1,0,0,60,100);PaneWindow(2,60,0,40,100);PaneColors(1,%A1,%B1);"
    "PaneColors(2,%A2,%B2);PaneTopic(2,%2)";

std::vector<TemplatePaneRow> SideBySidePanes()
{
    return {{1, 1, true, kTextNsr, kTextSr, ""}, {2, 2, false, kTextNsr, kPictureSr, ""}};
}

QColor Stored(std::int32_t bgr) { return PaneColor(static_cast<std::uint32_t>(bgr)); }

// What a drawing shows: where each pane is composed and what kind it is.
QString Shape(const TemplateLayout& layout)
{
    QString shape;
    for (const ComposedPane& pane : ComposePage(layout.Plan, {64, 48})) {
        const auto type = layout.PaneTypes.find(pane.number);
        shape += QString("%1:%2,%3,%4,%5:%6;")
                     .arg(pane.number)
                     .arg(pane.place.x())
                     .arg(pane.place.y())
                     .arg(pane.place.width())
                     .arg(pane.place.height())
                     .arg(type == layout.PaneTypes.end() ? 0 : type->second);
    }
    return shape;
}

}  // namespace

class NewPageDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutExpandsTheTemplatesMarkers();
    void drawingPlacesEachPaneAsComposed_data();
    void drawingPlacesEachPaneAsComposed();
    void dialogDrawsEveryTemplateOfTheTitle();

private:
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<OpenTitle> m_title;
};

void NewPageDialogTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    InstallScriptedUi();
    std::string why;
    const std::string file = WriteWizardTitleFile(*m_drives, &why);
    QVERIFY2(!file.empty(), why.c_str());
    m_title = std::make_unique<OpenTitle>();
    QVERIFY(m_title->Open(file).Ok());
}

void NewPageDialogTest::cleanup()
{
    m_title.reset();
    m_drives.reset();
    qunsetenv("XDG_CONFIG_HOME");
    m_config.reset();
}

void NewPageDialogTest::layoutExpandsTheTemplatesMarkers()
{
    struct Case {
        const char* name;
        std::string tag;
        std::vector<TemplatePaneRow> panes;
        std::map<int, int> types;                      // by pane number
        std::map<int, std::optional<std::uint32_t>> nsr;  // by pane number
        std::map<int, std::optional<std::uint32_t>> sr;
    };
    const std::vector<Case> cases = {
        {"colours of each pane, kinds through PaneTopic", kSideBySide, SideBySidePanes(), {{1, 1}, {2, 2}},
         {{1, kTextNsr}, {2, kTextNsr}}, {{1, kTextSr}, {2, kPictureSr}}},
        // The master template pane shows in the master pane, whatever its index.
        {"master pane by Is Master", "MasterPane(2);PaneWindow(2,0,0,50,50);PaneColors(2,%A1,%D1)",
         {{1, 2, true, 0x123456, 0, ""}, {2, 1, false, 0, 0, ""}}, {{2, 2}}, {{2, 0x123456}}, {{2, 0x00ABCDEF}}},
        // A Null colour gives "&H" alone: no colour; a topic named outright is none of the template's panes.
        {"null colour, named topic", "PaneWindow(1,0,0,50,50);PaneWindow(2,50,0,50,50);PaneColors(1,%A1,%B1);PaneTopic(2,Instructions)",
         {{1, 1, false, std::nullopt, std::nullopt, ""}}, {{1, 1}}, {{1, std::nullopt}}, {{1, std::nullopt}}},
        // A marker of a pane the template lacks, and a "%" that is no marker, leave the rest alone.
        {"missing pane, stray percent", "PaneWindow(1,0,0,100,100);PaneColors(1,%A7,%B1);PaneTopic(1,%x)",
         {{1, 1, true, 0, 0xFF, ""}}, {{1, 1}}, {{1, std::nullopt}}, {{1, 0xFF}}},
    };
    for (const Case& c : cases) {
        const TemplateLayout layout = LayoutTemplate(c.tag, c.panes, 0x00ABCDEF);
        QVERIFY2(layout.Plan.problems.empty(), c.name);
        QVERIFY2(layout.PaneTypes == c.types, c.name);
        for (const auto& [number, colour] : c.nsr)
            QVERIFY2(layout.Plan.panes.at(number).nsrColor == colour, c.name);
        for (const auto& [number, colour] : c.sr)
            QVERIFY2(layout.Plan.panes.at(number).srColor == colour, c.name);
    }
}

void NewPageDialogTest::drawingPlacesEachPaneAsComposed_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("1.5x") << 1.5;
    QTest::newRow("2x") << 2.0;
}

void NewPageDialogTest::drawingPlacesEachPaneAsComposed()
{
    QFETCH(qreal, ratio);
    const TemplateLayout layout = LayoutTemplate(kSideBySide, SideBySidePanes(), std::nullopt);
    const QImage icon = DrawTemplateIcon(layout, NewPageDialog::kIconSize, ratio);
    QCOMPARE(icon.devicePixelRatio(), ratio);
    const QSize area = IconPageArea(NewPageDialog::kIconSize, ratio);
    QCOMPARE(icon.size(), area);
    QCOMPARE(area, QSize(qRound(64 * ratio), qRound(48 * ratio)));

    const std::vector<ComposedPane> composed = ComposePage(layout.Plan, area);
    QCOMPARE(composed.size(), std::size_t(2));
    const QRect text = composed[0].place, picture = composed[1].place;
    QCOMPARE(picture.left(), qRound(area.width() * 0.6));
    const int in = 2 * qRound(ratio);
    // The picture pane: its own colour just inside its left edge, the mark in its middle.
    QCOMPARE(icon.pixelColor(picture.left() + in, picture.top() + in), Stored(kPictureSr));
    QCOMPARE(icon.pixelColor(picture.left() + in, picture.bottom() - in), Stored(kPictureSr));
    QCOMPARE(icon.pixelColor(picture.center()), kPictureMarkColor);
    // The text pane ends where the picture pane begins: its band and its scrolling region left of it.
    QCOMPARE(icon.pixelColor(picture.left() - in, text.top() + in), Stored(kTextNsr));
    QCOMPARE(icon.pixelColor(picture.left() - in, text.bottom() - in), Stored(kTextSr));
    QVERIFY(icon.pixelColor(text.center()) != kPictureMarkColor);
    // Its text: some grey lines in the scrolling region.
    int grey = 0;
    for (int y = text.top() + text.height() / 4; y < text.bottom(); ++y)
        grey += icon.pixelColor(text.left() + 4 * qRound(ratio), y) != Stored(kTextSr) ? 1 : 0;
    QVERIFY(grey > 0);
}

void NewPageDialogTest::dialogDrawsEveryTemplateOfTheTitle()
{
    const std::vector<TemplateEntry> templates = m_title->Templates();
    const std::vector<TemplateLayout> layouts = ReadTemplateLayouts(m_title->Project());
    QCOMPARE(layouts.size(), templates.size());
    QVERIFY(templates.size() >= 3);

    MainWindow window(*m_title);
    window.show();
    window.findChild<QAction*>("actNewPage")->trigger();
    NewPageDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<NewPageDialog*>()) && dialog->isVisible());
    auto* list = dialog->findChild<QListWidget*>("lstTemplates");
    QCOMPARE(list->count(), static_cast<int>(templates.size()));
    QCOMPARE(list->iconSize(), NewPageDialog::kIconSize);

    std::vector<QImage> drawn;
    for (int row = 0; row < list->count(); ++row) {
        const QIcon icon = list->item(row)->icon();
        QVERIFY2(!icon.isNull(), qPrintable(list->item(row)->text()));
        const QImage at2x = icon.pixmap(NewPageDialog::kIconSize, 2.0).toImage();
        QCOMPARE(at2x.size(), NewPageDialog::kIconSize * 2);  // drawn at 2x, not scaled up
        QCOMPARE(layouts[row].TemplateId, templates[row].TemplateId);
        QCOMPARE(at2x.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 DrawTemplateIcon(layouts[row], NewPageDialog::kIconSize, 2.0));
        drawn.push_back(at2x);
    }
    // Templates whose panes lie or show differently are drawn differently.
    for (std::size_t a = 0; a < drawn.size(); ++a)
        for (std::size_t b = a + 1; b < drawn.size(); ++b)
            QCOMPARE(drawn[a] == drawn[b], Shape(layouts[a]) == Shape(layouts[b]));

    // The wizard's item template: its picture pane on the right, where the page editor puts it.
    bool sawPicture = false;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const QSize area = IconPageArea(NewPageDialog::kIconSize, 2.0);
        for (const ComposedPane& pane : ComposePage(layouts[i].Plan, area)) {
            if (layouts[i].PaneTypes.count(pane.number) == 0 || layouts[i].PaneTypes.at(pane.number) != 2)
                continue;
            sawPicture = true;
            QCOMPARE(drawn[i].pixelColor(pane.place.center()), kPictureMarkColor);
            QCOMPARE(drawn[i].pixelColor(pane.place.left() + 4, pane.place.top() + 4), pane.srColor);
        }
    }
    QVERIFY(sawPicture);
    dialog->reject();
}

QTEST_MAIN(NewPageDialogTest)
#include "NewPageDialogTest.moc"
