/*
 * Keeps the picture as given and rebuilds the scaled copy from it on every new picture and every
 * resize, so repeated resizing never degrades it.
 */
#include "platform/widgets/PictureBox.h"

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void PictureBox::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    fit();
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void PictureBox::fit()
{
    if (m_picture.isNull() || contentsRect().isEmpty()) {
        clear();
        return;
    }
    // Scaled in device pixels, then tagged with the ratio: at 1.5 a 200-wide area takes up to 300
    // pixels, shown 200 wide.
    const qreal ratio = devicePixelRatioF();
    const QSize room = contentsRect().size() * ratio;
    // Smooth when shrinking; a small picture grows in whole pixels, as drawn.
    const bool shrinking = m_picture.width() > room.width() || m_picture.height() > room.height();
    QPixmap shown = m_picture.scaled(room, Qt::KeepAspectRatio,
                                     shrinking ? Qt::SmoothTransformation : Qt::FastTransformation);
    shown.setDevicePixelRatio(ratio);
    setPixmap(shown);
}
