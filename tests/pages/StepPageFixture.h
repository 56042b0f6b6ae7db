#pragma once
// Window tests of one step page: the settings of a new title on drive E:
// (a temporary directory), the real pages registered, a scripted UI service,
// and ending the program recorded instead of done. Header only.
#include "app/WizardRecord.h"
#include "app/PageSequence.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "platform/ui/Twips.h"
#include "pages/WizardPages.h"
#include "settings/WizardSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

struct StepPageFixture {
    std::unique_ptr<TestDrives> drives;
    ScriptedUi* ui = nullptr;
    std::vector<int> ended;

    // Called from each test's init().
    void setUp()
    {
        RegisterWizardPages();
        drives = std::make_unique<TestDrives>("E");
        drives->mkdirs('E', "Pandrel/Wizards/Catalog");
        Settings() = WizardSettings{};
        Settings().AuthorRootDir = "E:\\Pandrel";
        Settings().ResourcesDir = "E:\\Pandrel\\Resources\\";
        Settings().WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
        Settings().TitleFile = "E:\\Titles\\Shop.PXA";
        Settings().IsNewTitle = true;
        SetNewTitleChoices(Settings());
        Settings().CenterX = static_cast<std::int32_t>(RoundHalfEven(ScreenWidthTwips() / 2));
        Settings().CenterY = static_cast<std::int32_t>(RoundHalfEven(ScreenHeightTwips() / 2));
        ChangeDriveAndDir(Settings().WizardDir);
        ui = &InstallScriptedUi();
        ended.clear();
        SetEndProgramHandler([this](int status) { ended.push_back(status); });
    }
    // Called from each test's cleanup().
    void tearDown()
    {
        // Deleting a page deletes the windows it owns (a list's popup) too.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        drives.reset();
    }
    // The host path of a file below E:, for writing fixtures.
    std::string host(const std::string& relative) const { return drives->host('E') + "/" + relative; }
};

// The one visible wizard page with this name, or nullptr.
inline QWidget* VisiblePage(const char* objectName)
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == objectName) {
            if (found)
                return nullptr;
            found = w;
        }
    return found;
}

// A named child that must exist (QVERIFY in the caller when it may not).
template <typename T>
T* Child(const QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// Clicks a check box or option button on its indicator (Qt takes clicks only
// on the indicator and the caption, not on the blank rest of the control).
inline void ClickBox(QAbstractButton* box)
{
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

inline void Click(QWidget* page, const char* buttonName)
{
    auto* b = Child<QPushButton>(page, buttonName);
    QVERIFY2(b, buttonName);
    QTest::mouseClick(b, Qt::LeftButton);
}
