/*
 * Builds labels, buttons, check boxes and options for a page, each through Placed, which names and
 * positions them in one step. ShowPath and ShownPath are a pair: the first stores the whole path
 * in a property of the label, the second reads it back, so shortening the text on screen does not
 * lose the path.
 */
#include "pages/PageControls.h"

#include "app/WizardLook.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// A template, so that the caller gets its own control type back and needs no cast.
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

void ShowPath(QLabel* label, const QString& path)
{
    label->setProperty("path", path);
    label->setToolTip(path);
    const QFontMetrics fm(label->font());
    // The label must have its final size and font by now, as both decide where the text is cut.
    const int width = label->contentsRect().width();
    if (fm.horizontalAdvance(path) <= width) {
        label->setText(path);
        return;
    }
    // lastIndexOf gives -1 when nothing is found, so a bare name has cut 0 and no folder line.
    // "C:\Docs\a.hlp" has cut 8, which splits it into "C:\Docs\" and "a.hlp".
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf(':')) + 1;
    const QString folder = fm.elidedText(path.left(cut), Qt::ElideMiddle, width);
    const QString name = fm.elidedText(path.mid(cut), Qt::ElideLeft, width);
    label->setText(folder.isEmpty() ? name : folder + "\n" + name);
}

QString ShownPath(const QLabel* label) { return label->property("path").toString(); }
