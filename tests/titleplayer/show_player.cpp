// show_player STATE [fixture]: the title player in one state, for
// screenshots under Xvfb. The title is the sample title the wizard builds
// (or, with "fixture", the test title with a browse sequence and keywords).
// States: home, item1, item2, next, back, index, keyword, find, matches,
// order, leftbar, print (writes page.pdf into the current directory and
// shows Item1).
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "rtf/RtfTextDocument.h"
#include "platform/ui/ScriptedUi.h"
#include "settings/WizardSettings.h"
#include "support/TestDrives.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string state = argc > 1 ? argv[1] : "home";
    const bool fixture = argc > 2 && std::string(argv[2]) == "fixture";
    const QString pdf = QDir::current().absoluteFilePath("page.pdf");
    TestDrives drives("ED");
    InstallScriptedUi();
    QTextDocument doc;
    LoadRtfIntoDocument(SampleOrderInstructions(), doc);
    QTextCursor phone = doc.find("By Phone:");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    phone.mergeCharFormat(bold);
    std::string why;
    std::string layout = BuildWizardSampleTitle(drives, DocumentToRtf(doc), &why);
    if (layout.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    if (fixture)
        WriteSampleTitle(drives.host('D') + "/Titles/Shop.P14");
    if (state == "leftbar") {
        drives.mkdirs('E', "Titles");
        PlayerChoices c;
        c.buttonLocation = 2;
        c.search = false;
        c.browse = false;
        layout = MakeSamplePlayer("E:\\Titles\\Left.PXA", c);
    }
    PlayerServices services = DesktopPlayerServices();
    services.splashMilliseconds = 0;
    services.placesFile.clear();  // each screenshot starts at the compiled size
    services.printDialog = [pdf](QPrinter& printer, QWidget*, bool) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    TitlePlayer player(services);
    if (const int status = player.Start(layout, "D:\\Titles\\Shop"))
        return status;
    CatPX* w = player.Window();
    w->move(40, 40);
    auto later = [w](int ms, std::function<void()> f) { QTimer::singleShot(ms, w, std::move(f)); };
    auto typeInFind = [](const QString& words, bool go) {
        QTimer::singleShot(300, [words, go] {
            QWidget* d = QApplication::activeModalWidget();
            if (!d)
                return;
            d->findChild<QLineEdit*>("txtFind")->setText(words);
            d->findChild<QPushButton*>("cmdSearch")->click();
            if (go)
                d->findChild<QPushButton*>("cmdGo")->click();
        });
    };
    if (state == "item1" || state == "order" || state == "print")
        w->Jump("Item1");
    else if (state == "item2")
        w->Jump("Item2");
    else if (state == "next") {
        w->BrowseNext();
        w->BrowseNext();
    } else if (state == "back") {
        w->Jump("Item1");
        w->Jump("Item2");
        w->GoBack();
    } else if (state == "index" || state == "keyword")
        later(200, [w] { w->KeywordIndex(); });
    else if (state == "find") {
        later(200, [w] { w->FindText(); });
        typeInFind("kettle", false);
    } else if (state == "matches") {
        later(200, [w] { w->FindText(); });
        typeInFind("lambswool", true);
    }
    if (state == "order") {
        w->AddToOrder();
        later(200, [w] { w->ShowOrderForm(); });
    }
    if (state == "print")
        w->PrintPage();
    return app.exec();
}
