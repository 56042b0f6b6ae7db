/*
 * Builds a plain window that names one title and tells whether its file is there. The constructor
 * does all the work: it takes the caption from TitleManagerCaption, lays out the labels and the
 * Close button, and tests for the file once, so a file that appears or goes later does not change
 * the text shown.
 */
#include "TitleManagerWindow.h"

#include "platform/FileOps.h"
#include "platform/PathHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TitleManagerCaption(const std::string& titleFile)
{
    if (titleFile.empty())
        return "Pandrel Author - Title Manager";
    std::string base = FileNamePart(titleFile);
    const size_t dot = base.rfind('.');
    // Cuts at the last dot, so Shop.v2.PXA gives "Shop.v2". A name whose one dot comes first, such
    // as .PXA, stays whole, for cutting it would leave an empty caption.
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return QString::fromStdString(base) + " - Pandrel Author";
}

TitleManagerWindow::TitleManagerWindow(const std::string& titleFile, QWidget* parent) : QWidget(parent)
{
    setObjectName("frmTitleManager");
    setWindowTitle(TitleManagerCaption(titleFile));

    auto* heading = new QLabel("Pandrel Author Title Manager", this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);

    const QString title = QString::fromStdString(titleFile);
    m_title = new QLabel(title.isEmpty() ? QString("No title was given.") : "Title: " + title, this);
    m_title->setObjectName("lblTitle");
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setWordWrap(true);

    QString status;
    // With no title the status stays empty, since m_title then already says that none was given.
    if (!titleFile.empty())
        status = FileExists(titleFile) ? "The title's project file is there." : "There is no project file by that name.";
    m_status = new QLabel(status, this);
    m_status->setObjectName("lblStatus");

    auto* close = new QPushButton("&Close", this);
    close->setObjectName("btnClose");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_title);
    layout->addWidget(m_status);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(480, 180);
}
