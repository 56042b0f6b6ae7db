/*
 * Paints one pane as either its picture or its note on the background, and keeps a button in the
 * lower right corner. Image, note and background are fixed by the constructor; a click on the
 * button is only passed on as ChangeRequested, so the change itself is the receiver's work.
 */
#include "PicturePane.h"

#include "pagelayout/PageLayout.h"

#include <QPainter>
#include <QPushButton>

PicturePane::PicturePane(int number, QImage image, const QString& note, const QColor& background, bool writable,
                         QWidget* parent)
    : QWidget(parent), m_image(std::move(image)), m_note(note), m_background(background)
{
    setObjectName(QString("picPane%1").arg(number));
    m_change = new QPushButton("Change &Picture...", this);
    m_change->setObjectName(QString("cmdChangePicture%1").arg(number));
    m_change->setAccessibleName(QString("Change the picture of pane %1").arg(number));
    m_change->setToolTip("Change Picture...");
    m_change->setEnabled(writable);
    connect(m_change, &QPushButton::clicked, this, &PicturePane::ChangeRequested);
}

void PicturePane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!m_image.isNull()) {
        painter.drawImage(PicturePlace(m_image.size(), size()), m_image);
        return;
    }
    painter.setPen(palette().color(QPalette::PlaceholderText));
    // The note's area ends above the button: it gives up the button's height at the bottom besides
    // the 8 pixels kept clear on each side.
    painter.drawText(rect().adjusted(8, 8, -8, -8 - m_change->height()), Qt::AlignCenter | Qt::TextWordWrap, m_note);
}

void PicturePane::resizeEvent(QResizeEvent*)
{
    // In a pane too narrow for its caption the button keeps only its dots, and says the rest as its tip.
    m_change->setText("Change &Picture...");
    // The hint follows the current text, so the full caption is set before measuring; a pane made
    // wide again gets it back. A hint of 120 needs a pane of 128, 4 pixels clear on each side.
    QSize button = m_change->sizeHint();
    if (button.width() + 8 > width()) {
        m_change->setText("...");
        button = m_change->sizeHint();
    }
    m_change->setGeometry(width() - button.width() - 4, height() - button.height() - 4, button.width(), button.height());
}
