#include "pages/PageControls.h"

#include "app/WizardLook.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

template <typename Control>
Control* Placed(Control* control, const char* name, double left, double top, double width, double height)
{
    control->setObjectName(name);
    PlaceTwips(control, left, top, width, height);
    return control;
}

}  // namespace

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, double left, double top, double width,
                 double height)
{
    auto* label = Placed(new QLabel(QString::fromUtf8(text), parent), name, left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                       double height)
{
    auto* button = Placed(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, width, height);
    button->setAutoDefault(false);  // Enter stays with the page's Next
    return button;
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                       double height)
{
    return Placed(new QCheckBox(QString::fromUtf8(caption), parent), name, left, top, width, height);
}

QRadioButton* AddOption(QWidget* parent, const char* name, const char* caption, double left, double top, double width,
                        double height)
{
    return Placed(new QRadioButton(QString::fromUtf8(caption), parent), name, left, top, width, height);
}
