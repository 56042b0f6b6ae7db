/*
 * Builds the parts the wizard's pages share: the button row with its hint, and the step markers
 * with title and rule. Positions are worked out in twips as constants, each derived from its
 * neighbours, and turned into pixels when a control is placed. Text is the exception: its width is
 * measured in pixels with the actual font, so labels are sized from their words. The controls are
 * created as children of the page, which therefore owns them; the returned pointers are only for
 * access.
 */
#include "app/StepFrame.h"

#include "platform/ui/Twips.h"
#include "app/WizardLook.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

// Twips of the frame on a page of 8130 x 5130.
constexpr double kMargin = 120;
constexpr double kButtonWidth = 855;
constexpr double kButtonHeight = 350;
// The row is laid out from the bottom right: top 5130 - 120 - 350 = 4660, Cancel at 8130 - 120 -
// 855 = 7155, Next at 6180 and Back at 5325.
constexpr double kButtonTop = 5130 - kMargin - kButtonHeight;
constexpr double kCancelLeft = kPageWidth - kMargin - kButtonWidth;
constexpr double kNextLeft = kCancelLeft - kMargin - kButtonWidth;
constexpr double kBackLeft = kNextLeft - kButtonWidth;  // Back and Next stand together
// The hint fills the strip between the content area and the buttons: 4320 + 330 = 4650, just short
// of the row at 4660.
constexpr double kHintTop = kStepContentBottom;
constexpr double kHintHeight = 330;

constexpr double kBarWidth = 1215;
constexpr double kBarHeight = 90;
constexpr double kBarTop = 120;
constexpr double kBarPitch = kBarWidth + 240;
// Centres five bars with four gaps of 240: (8130 - 6075 - 960) / 2 = 547.5. The 240 here must
// match the gap in kBarPitch, or the row is no longer centred.
constexpr double kBarsLeft = (kPageWidth - 5 * kBarWidth - 4 * 240) / 2;
constexpr double kNumberTop = kBarTop + kBarHeight + 15;
constexpr double kNumberHeight = 810;
// Number and title stack below the bar: numbers start at 225, the title at 1035 and ends at 1335,
// which leaves it clear of the rule at 1380.
constexpr double kTitleTop = kNumberTop + kNumberHeight;
constexpr double kTitleHeight = 300;
constexpr double kRuleTop = 1380;

class StepBar : public QWidget {
public:
    StepBar(QWidget* parent, bool filled) : QWidget(parent), m_filled(filled) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Filled to the edges, so that a bar (or a line) one pixel high still
        // covers a device pixel at any scale.
        if (m_filled) {
            p.fillRect(rect(), kDarkRed);
            return;
        }
        p.setPen(QPen(kDarkRed, 1));
        // A one-pixel pen is centred on its path, so the rectangle is drawn half a pixel inside
        // the widget; on the edge itself, half of the line would be cut off.
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    bool m_filled;
};

QPushButton* AddButton(QWidget* page, const char* name, const char* caption, double left)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), page);
    button->setObjectName(name);
    PlaceTwips(button, left, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

const char* LookName(StepLook look)
{
    switch (look) {
    case StepLook::Done: return "done";
    case StepLook::Current: return "current";
    case StepLook::Later: return "later";
    }
    return "";
}

}  // namespace

QWidget* AddStepBar(QWidget* parent, const char* objectName, bool filled, double left, double top, double width,
                    double height)
{
    auto* bar = new StepBar(parent, filled);
    bar->setObjectName(objectName);
    PlaceTwips(bar, left, top, width, height);
    return bar;
}

// Without a backName no Back button is made and b.back stays nullptr, so callers must test it
// before use.
WizardButtons AddWizardButtons(QWidget* page, const WizardButtonNames& names)
{
    WizardButtons b;
    if (names.backName)
        b.back = AddButton(page, names.backName, names.backCaption, kBackLeft);
    b.next = AddButton(page, names.nextName, names.nextCaption, kNextLeft);
    b.cancel = AddButton(page, names.cancelName, names.cancelCaption, kCancelLeft);
    b.next->setDefault(true);

    // The word ends at the right edge of the button row; the hint stands
    // just before it, one blank apart.
    const QFont font = WizardFont("MS Sans Serif", 12);
    const QFontMetrics fm(font);
    const int right = PixelsX(kPageWidth - kMargin);
    const int top = PixelsY(kHintTop);
    // The twip height is only a minimum: a font taller than 330 twips on this screen makes the
    // labels grow so that the text is not clipped.
    const int height = std::max(PixelsY(kHintHeight), fm.height() + 2);
    const QString hint = QString::fromUtf8(names.hint);
    const QString word = QString::fromUtf8(names.hintWord);
    const int wordWidth = fm.horizontalAdvance(word) + 2;
    const int hintWidth = fm.horizontalAdvance(hint) + 2;

    b.hintWord = new QLabel(word, page);
    b.hintWord->setObjectName("lblHintWord");
    b.hintWord->setFont(font);
    SetTextColor(b.hintWord, kDarkRed);
    b.hintWord->setGeometry(right - wordWidth, top, wordWidth, height);

    b.hint = new QLabel(hint, page);
    b.hint->setObjectName("lblHint");
    b.hint->setFont(font);
    b.hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Placed from the right edge inwards: the width of the word, one blank, then the hint's own
    // width. A longer hint therefore grows to the left and the word stays where it is.
    b.hint->setGeometry(right - wordWidth - fm.horizontalAdvance(' ') - hintWidth, top, hintWidth, height);
    b.hintWord->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return b;
}

StepLook StepLookFor(int step, int currentStep)
{
    if (step < currentStep)
        return StepLook::Done;
    return step == currentStep ? StepLook::Current : StepLook::Later;
}

void AddStepMarkers(QWidget* page, int currentStep, const char* title)
{
    const QFont numberFont = WizardFont("Arial", 36, true);
    for (int step = 1; step <= 5; ++step) {
        const StepLook look = StepLookFor(step, currentStep);
        // Steps count from 1, so step 1 stands at 547.5 and step 3 at 547.5 + 2 * 1455 = 3457.5.
        const double left = kBarsLeft + (step - 1) * kBarPitch;
        const QByteArray n = QByteArray::number(step);

        QWidget* bar = AddStepBar(page, ("shpStep" + n).constData(), look == StepLook::Done, left, kBarTop, kBarWidth,
                                  kBarHeight);
        // Keeps the state readable from outside the widget, because the bar itself knows only
        // filled or outlined and so looks the same for a current and a later step.
        bar->setProperty("stepLook", LookName(look));
        // What the colours say, for a screen reader.
        bar->setAccessibleName(QString("Step %1").arg(step));
        bar->setAccessibleDescription(QString("Step %1 of 5, %2")
                                          .arg(step)
                                          .arg(look == StepLook::Done      ? "done"
                                               : look == StepLook::Current ? "current"
                                                                           : "not done yet"));

        auto* number = new QLabel(QString::number(step), page);
        number->setObjectName("lblStep" + n);
        number->setAccessibleName(QString("Step %1").arg(step));
        number->setFont(numberFont);
        number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        SetTextColor(number, look == StepLook::Done ? kGrey : look == StepLook::Current ? kDarkRed : kWhite);
        PlaceTwips(number, left, kNumberTop, kBarWidth, kNumberHeight);
    }

    // The title is centred under the current marker and kept on the page.
    auto* stepTitle = new QLabel(QString::fromUtf8(title), page);
    stepTitle->setObjectName("lblStepTitle");
    stepTitle->setFont(WizardFont("Arial", 11.25, true, true));
    const int width = QFontMetrics(stepTitle->font()).horizontalAdvance(stepTitle->text()) + 4;
    const int pageWidth = PixelsX(kPageWidth);
    const int margin = PixelsX(kMargin);
    const int centre = PixelsX(kBarsLeft + (currentStep - 1) * kBarPitch + kBarWidth / 2);
    // Near the ends a long title would leave the page: under step 1 the centre is 1155 twips, so a
    // title 2400 wide would start at -45 and is moved to the margin at 120. The inner max keeps
    // the upper bound from falling below the lower one, which std::clamp requires, when the title
    // is wider than the page; such a title starts at the margin.
    const int left = std::clamp(centre - width / 2, margin, std::max(margin, pageWidth - margin - width));
    stepTitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    stepTitle->setGeometry(left, PixelsY(kTitleTop), width, PixelsY(kTitleHeight));

    auto* rule = new QFrame(page);
    rule->setObjectName("linRule");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    PlaceTwips(rule, 0, kRuleTop, kPageWidth, 30);
}
