/*
 * Builds, wholly in its constructor, a window that names the title being worked on and offers a
 * Close button. It keeps no timer and no tie to the wizard, so whoever shows it must also notice
 * the wizard's end and open the title again.
 */
#include "tools/pxauthor/WizardWaitWindow.h"

#include "tools/pxauthor/TitleManagerWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WizardWaitWindow::WizardWaitWindow(const std::string& titleFile, QWidget* parent) : QWidget(parent)
{
    setObjectName("frmWizardRunning");
    setWindowTitle(TitleManagerCaption(titleFile));
    auto* text = new QLabel("The Catalog Wizard is working on the title " + QString::fromStdString(titleFile) +
                                ".\n\nThe title opens here again when the wizard hands it back or ends.",
                            this);
    text->setObjectName("lblWizardRunning");
    text->setWordWrap(true);
    // Lets the author mark and copy the title's path out of the message.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAccessibleName("The Catalog Wizard is working on the title");
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("btnClose");
    close->setAccessibleName("Close");
    close->setAccessibleDescription("Ends the Title Manager; the wizard goes on");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Made without a parent: addLayout below puts it under the window's layout, which then owns
    // it.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addStretch();
    layout->addLayout(buttons);
    close->setFocus();
}
