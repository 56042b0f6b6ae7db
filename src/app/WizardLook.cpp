/*
 * Gives windows and controls a common look and the names that assistive tools read. Colours are
 * changed on a copy of the widget's palette that is then set back, so roles not mentioned keep
 * their values. Positions and sizes come in twips and become pixels only when a control is placed.
 */
#include "app/WizardLook.h"

#include "platform/FontNames.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPalette>
#include <QWidget>

#include <cstring>

QFont WizardFont(const char* family, double points, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(HostFontFamilies(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont WizardWindowFont() { return WizardFont("MS Sans Serif", 8.25); }

void ApplyWizardLook(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kDialogFace);
    palette.setColor(QPalette::Button, kDialogFace);
    // Disabled captions stay readable on the grey face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, kGrey);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(WizardWindowFont());
}

void PlaceTwips(QWidget* control, double left, double top, double width, double height)
{
    control->setGeometry(PixelsX(left), PixelsY(top), PixelsX(width), PixelsY(height));
}

// Only empty names are filled, so a name the page has set wins. The search covers nested controls
// but finds only those that already exist. "&Next" becomes "Next"; the text is copied because
// remove() edits in place.
void NameControls(QWidget* window)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->accessibleName().isEmpty() && !button->text().isEmpty())
            button->setAccessibleName(QString(button->text()).remove('&'));
    for (QGroupBox* frame : window->findChildren<QGroupBox*>())
        if (frame->accessibleName().isEmpty())
            frame->setAccessibleName(frame->title());
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Labels draw with WindowText and buttons with ButtonText, so both are set.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}
