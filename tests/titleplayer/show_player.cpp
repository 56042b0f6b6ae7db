// show_player STATE [fixture]: the title player in one state, for
// screenshots under Xvfb. The title is the sample title the wizard builds
// (or, with "fixture", the test title with a browse sequence and keywords).
// States: home, hotspot (the cover's first hot spot with the focus), item1,
// item2, next, back, index, keyword, find, matches, order (two items, one of
// them twice), noprint (the order form of a player without Print), leftbar,
// maximised (Item1), zoom (Item1 at 150%), context (the page's context
// menu on Item1), nomenu (a player without a menu bar, its context menu),
// print (writes page.pdf into the current directory and shows Item1).
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "rtf/RtfTextDocument.h"
#include "platform/ui/ScriptedUi.h"
#include "settings/WizardSettings.h"
#include "support/TestDrives.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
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
    if (state == "leftbar" || state == "noprint" || state == "nomenu") {
        drives.mkdirs('E', "Titles");
        PlayerChoices c;
        if (state == "leftbar") {
            c.buttonLocation = 2;
            c.search = false;
            c.browse = false;
        }
        c.printing = state != "noprint";
        c.menus = state != "nomenu";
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
    if (state == "item1" || state == "order" || state == "noprint" || state == "print" || state == "maximised" ||
        state == "zoom" || state == "context" || state == "nomenu")
        w->Jump("Item1");
    else if (state == "hotspot")
        later(300, [w] {
            if (auto* spot = w->findChild<QAbstractButton*>("pane1Spot1"))
                spot->setFocus(Qt::TabFocusReason);
        });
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
    if (state == "order" || state == "noprint") {
        w->AddToOrder();
        w->Jump("Item2");
        w->AddToOrder();
        w->AddToOrder();
        later(200, [w] { w->ShowOrderForm(); });
    }
    if (state == "maximised")
        later(100, [w] { w->showMaximized(); });
    if (state == "zoom")
        for (int i = 0; i < 4; ++i)
            w->ZoomIn();
    if (state == "context" || state == "nomenu")
        later(500, [w] {
            QWidget* text = w->findChild<QWidget*>("pane2Text");
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(40, 40), text->mapToGlobal(QPoint(40, 40)));
            QApplication::sendEvent(text, &event);
        });
    if (state == "print")
        w->PrintPage();
    return app.exec();
}
