// Benchmark: the time from a jump to the page shown, on a generated title of
// 16,000 pages. Prints the figures and fails above 100 ms.
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "platform/ui/ScriptedUi.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <cstdio>
#include <random>

// Both benchmarks generate a large title on a test drive, open it in a player and time what a
// reader waits for: a page after a jump, and the results of Find. Each makes its own drive and
// player, so neither depends on the other having run. The figures are printed before the limits
// are checked, so a run that is too slow still shows them, and a sanitizer build checks the
// results but not the times.
class PlayerBench : public QObject {
    Q_OBJECT
private slots:
    void aJumpShowsItsPageWithin100Ms()
    {
        constexpr int kPages = 16000;
        TestDrives drives("E");
        drives.mkdirs('E', "Titles");
        InstallScriptedUi();
        const std::string layout = MakeSamplePlayer("E:\\Titles\\Large.PXA");
        QVERIFY(!layout.empty());
        QElapsedTimer build;
        build.start();
        WriteLargeTitle(drives.host('E') + "/Titles/Large.P14", kPages);
        std::printf("generated a title of %d pages in %lld ms\n", kPages, static_cast<long long>(build.elapsed()));
        PlayerServices services;
        services.splashMilliseconds = 0;
        TitlePlayer player(services);
        QCOMPARE(player.Start(layout, "E:\\Titles\\Large"), 0);
        CatPX* w = player.Window();
        // Timing starts only once the window is on the screen, as a hidden window would not be
        // painted and the jumps would look faster than they are.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The fixed seed makes runs of the same build jump to the same pages, so their figures can
        // be compared.
        std::mt19937 random(16000);
        std::uniform_int_distribution<int> page(1, kPages);
        std::vector<double> times;
        for (int n = 0; n < 60; ++n) {
            const std::string target = "Page" + std::to_string(page(random));
            QElapsedTimer clock;
            clock.start();
            QVERIFY(w->Jump(target));
            w->repaint();  // laid out and painted, not only composed
            QApplication::processEvents();
            // The clock is read before the checks below, so their cost is not part of the jump.
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            QCOMPARE(w->CurrentPage(), target);
            // Dropping the four letters of "Page" leaves the number: Page123 has to show the text
            // "Item 123".
            QVERIFY(w->findChild<QTextBrowser*>("pane1Text")->toPlainText().contains(QString::fromStdString("Item " + target.substr(4))));
        }
        // Browsing from the last page back and on.
        QVERIFY(w->Jump("Page16000"));
        QElapsedTimer clock;
        clock.start();
        // One step back from the last page. Its time is printed but has no limit of its own.
        w->BrowsePrevious();
        w->repaint();
        const double browse = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QCOMPARE(w->CurrentPage(), std::string("Page15999"));
        // Sorted, the 60 times give the median at index 30, the 90th percentile at index 54 and
        // the worst at the end.
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        const double worst = times.back();
        std::printf("jump to page shown, %zu jumps: median %.2f ms, 90th percentile %.2f ms, worst %.2f ms; browse %.2f ms\n",
                    times.size(), median, times[times.size() * 9 / 10], worst, browse);
#ifdef CW_SANITIZED_BUILD
        // A sanitizer build runs several times slower: there the jumps are
        // checked for what they show, and the time is the optimized build's.
        std::printf("time limit not applied in a sanitizer build\n");
#else
        // The limit is on the slowest jump, not on the median, so a single slow page fails the
        // run.
        QVERIFY2(worst < 100.0, "a jump took 100 ms or more");
#endif
    }

    // Find on the same title: a word of every page (16,000 hits), its first
    // results, all of them, and the longest time the window went without
    // handling its events meanwhile.
    void findListsACommonWordAndStaysResponsive()
    {
        // An unset variable, or one that is no number, reads as 0 and gives the usual 16,000
        // pages.
        const int kPages = qEnvironmentVariableIntValue("CW_FIND_PAGES") > 0 ? qEnvironmentVariableIntValue("CW_FIND_PAGES") : 16000;
        TestDrives drives("E");
        drives.mkdirs('E', "Titles");
        InstallScriptedUi();
        const std::string layout = MakeSamplePlayer("E:\\Titles\\Large.PXA");
        QVERIFY(!layout.empty());
        WriteLargeTitle(drives.host('E') + "/Titles/Large.P14", kPages);
        PlayerServices services;
        services.splashMilliseconds = 0;
        TitlePlayer player(services);
        QCOMPARE(player.Start(layout, "E:\\Titles\\Large"), 0);
        CatPX* w = player.Window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        double first = 0, all = 0, longestGap = 0;
        int listed = 0;
        QString count;
        ModalWatch watch("frmFind", [&](QWidget* d) {
            auto* text = d->findChild<QLineEdit*>("txtFind");
            auto* list = d->findChild<QListWidget*>("lstResults");
            auto* label = d->findChild<QLabel*>("lblCount");
            QTest::keyClicks(text, "catalog");
            QElapsedTimer beat;
            QTimer heartbeat;
            // The timer ticks only when the event loop runs, so the time between two ticks shows
            // how long the window was busy. It is local to this callback and gone before the
            // variables it writes to.
            QObject::connect(&heartbeat, &QTimer::timeout, [&] {
                longestGap = std::max(longestGap, static_cast<double>(beat.nsecsElapsed()) / 1e6);
                beat.restart();
            });
            QElapsedTimer clock;
            clock.start();
            beat.start();
            heartbeat.start(5);
            QTest::keyClick(text, Qt::Key_Return);
            first = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            // No tick can arrive while the key is being handled, so that stretch is counted by
            // hand.
            longestGap = std::max(longestGap, first);   // the events waited for the key's handling too
            listed = list->count();
            // This wait runs the event loop, which lets the search go on and the heartbeat tick,
            // until the label no longer says it is searching or two minutes have passed.
            QTRY_VERIFY_WITH_TIMEOUT(!label->text().contains("searching"), 120000);
            all = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            heartbeat.stop();
            count = label->text();
            QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        });
        w->FindText();
        QVERIFY(watch.fired());
        std::printf("Find \"catalog\" on %d pages: first %d results in %.0f ms, all in %.0f ms (%s); the window "
                    "went at most %.0f ms without handling its events\n",
                    kPages, listed, first, all, count.toUtf8().constData(), longestGap);
        // Every page holds the word, so the final count must equal the number of pages, whatever
        // size was chosen.
        QCOMPARE(count, QString("%1 topics found").arg(kPages));
        QVERIFY(listed > 0);
#ifndef CW_SANITIZED_BUILD
        // The first results and the longest gap have limits; the time for all of the results is
        // only printed.
        QVERIFY2(first < 1000.0, "the first results took a second or more");
        QVERIFY2(longestGap < 1000.0, "the window went a second or more without handling its events");
#endif
    }
};

QTEST_MAIN(PlayerBench)
#include "PlayerBench.moc"
