// Title > Import Products... on the wizard's title: the sheet chosen through
// the file dialog, its mapping shown on the first rows before anything is
// written, then the import as one edit and its report in the window; with
// SCREENSHOT_DIR set, the window is saved there at both steps.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/ImportProductsDialog.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class ImportProductsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheMappingFirstThenImportsWithAReport();
};

namespace {

void Shoot(QWidget& window, const char* name)
{
    const QByteArray dir = qgetenv("SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(window.grab().save(QString::fromLocal8Bit(dir) + "/" + name));
}

}  // namespace

void ImportProductsDialogTest::showsTheMappingFirstThenImportsWithAReport()
{
    TestDrives drives;
    ScriptedUi& ui = InstallScriptedUi();
    std::string why;
    const std::string file = WriteWizardTitleFile(drives, &why);
    QVERIFY2(!file.empty(), why.c_str());
    std::string csv = "Product No;Title;Description;Details;Category\n";
    for (int i = 1; i <= 25; ++i)
        csv += "P" + std::to_string(i) + ";Product " + std::to_string(i) + ";The description of " + std::to_string(i) +
               ";Price: " + std::to_string(i) + ".00;" + (i % 2 ? "Pots" : "Kettles") + "\n";
    csv += "P26;;no title;;Pots\n";
    drives.write('E', "Sheets/shop.csv", csv);
    OpenTitle title;
    QVERIFY(title.Open(file).Ok());
    const std::size_t pagesBefore = title.Pages().size();

    ImportProductsDialog dialog(title);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ui.QueueFile(std::string("E:\\Sheets\\shop.csv"));
    auto* browse = dialog.findChild<QPushButton*>("cmdBrowse");
    QVERIFY(browse);
    QTest::mouseClick(browse, Qt::LeftButton);
    QTRY_COMPARE(dialog.Preview()->rowCount(), 20);
    dialog.KeyChoice()->setCurrentText("Product No");
    QCOMPARE(dialog.Preview()->horizontalHeaderItem(1)->text(), QString("Key"));
    QCOMPARE(dialog.Preview()->item(0, 0)->text(), QString("2"));
    QCOMPARE(dialog.Preview()->item(0, 2)->text(), QString("Product 1"));
    QCOMPARE(dialog.Preview()->item(19, 1)->text(), QString("P20"));
    // Nothing is written while the mapping is shown.
    QCOMPARE(title.Pages().size(), pagesBefore);
    QVERIFY(dialog.ImportButton()->isEnabled());
    Shoot(dialog, "import-mapping.png");

    QTest::mouseClick(dialog.ImportButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.ReportView()->toPlainText().isEmpty());
    QCOMPARE(dialog.ReportView()->toPlainText(),
             QString("Row 27 (key P26) refused: the title is empty.\nPages added: 25, updated: 0, unchanged: 0, refused: 1.\n"));
    QCOMPARE(title.Pages().size(), pagesBefore + 25);
    Shoot(dialog, "import-report.png");
    // One edit: one undo takes every page back.
    QVERIFY(title.Undo().Ok());
    QCOMPARE(title.Pages().size(), pagesBefore);
}

QTEST_MAIN(ImportProductsDialogTest)
#include "ImportProductsDialogTest.moc"
