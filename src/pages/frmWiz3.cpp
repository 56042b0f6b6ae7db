/*
 * Builds the wizard page that sets whether the player has a menu bar and a button bar, and along
 * which edge the button bar lies. The constructor makes the controls, connects their signals and
 * then loads the saved choices, so loading runs the same handlers as a click. Each handler writes
 * its choice to the shared Settings() at once. The four previews lie on top of each other in one
 * rectangle, and choosing a position raises the matching one.
 */
#include "app/WizardRecord.h"
#include "pages/frmWiz3.h"

#include "pages/PageControls.h"
#include "app/PageRules.h"
#include "platform/ui/UiService.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const StepPage::Definition kDefinition{
    "frmWiz3",
    3,
    "Fine-tune the user interface",
    {"btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
    PageId::Wiz2,
    PageId::Wiz4,
};


// The preview of each button bar position: six blank buttons along one edge.
struct PreviewLayout {
    double width, height;                 // of each button, twips
    std::array<std::pair<int, int>, 6> places;  // (left, top) in the area, first to last
};
// The row number is also the index in the position list, in kEdges and in m_pctPreview, and it is
// the value stored as ButtonLocation, so a new order here needs the same order there. Along the
// top, buttons of 615 start 660 apart, which leaves a gap of 45. The bottom row runs from right to
// left and the left column from the lowest button up.
const PreviewLayout kPreviews[4] = {
    {615, 255, {{{60, 60}, {720, 60}, {1380, 60}, {2040, 60}, {2700, 60}, {3360, 60}}}},              // top
    {615, 255, {{{3360, 2040}, {2700, 2040}, {2040, 2040}, {1380, 2040}, {720, 2040}, {60, 2040}}}},  // bottom
    {615, 315, {{{60, 1920}, {60, 1560}, {60, 1200}, {60, 840}, {60, 480}, {60, 120}}}},              // left
    {615, 315, {{{3360, 120}, {3360, 480}, {3360, 840}, {3360, 1200}, {3360, 1560}, {3360, 1920}}}},  // right
};

// The preview areas, in twips in the content area; colour value &H00000040&.
constexpr double kPreviewLeft = 3675;
constexpr double kPreviewTop = 180;
constexpr double kPreviewWidth = 4095;
constexpr double kPreviewHeight = 2415;
// The value holds red in its lowest byte, so &H40& is red 0x40 with no green or blue.
const QColor kPreviewBackground{0x40, 0x00, 0x00};

QWidget* AddPreview(QWidget* parent, int index)
{
    auto* area = new QWidget(parent);
    area->setObjectName(QString("pctPreview_%1").arg(index));
    static const char* const kEdges[] = {"top", "bottom", "left", "right"};
    area->setAccessibleName(QString("Button bar preview, %1").arg(kEdges[index]));
    area->setAccessibleDescription(QString("Six buttons along the %1 edge of the player's window").arg(kEdges[index]));
    PlaceTwips(area, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, kPreviewBackground);
    area->setPalette(palette);
    // A plain child widget paints no background by itself. Without the fill, the previews
    // underneath would show through the raised one.
    area->setAutoFillBackground(true);
    const PreviewLayout& layout = kPreviews[index];
    for (int i = 0; i < 6; ++i) {
        // Numbers run on across the areas: button 3 of area 2 is 2 * 6 + 3, Command1_15.
        const QByteArray name = "Command1_" + QByteArray::number(index * 6 + i);
        QPushButton* button = AddButton(area, name.constData(), "", layout.places[i].first, layout.places[i].second,
                                        layout.width, layout.height);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QString("Preview button %1").arg(i + 1));
    }
    return area;
}

}  // namespace

frmWiz3::frmWiz3() : StepPage(kDefinition)
{
    QWidget* area = contentArea();
    m_chkMenu = AddCheckBox(area, "chkMenu", "Include a menu bar.", 480, 240, 2700, 300);
    m_chkMenu->setChecked(true);
    m_chkButtonBar = AddCheckBox(area, "chkButtonBar", "Include a button bar", 480, 600, 2700, 300);
    m_chkButtonBar->setChecked(true);

    m_lblBBP = AddLabel(area, "lblBBP", "Button Bar Position:", 480, 1200, 2400, 255);
    m_cbPosition = new QComboBox(area);
    m_cbPosition->setObjectName("cbPosition");
    m_cbPosition->setAccessibleName("Button Bar Position");
    for (const char* position : kButtonPositions)  // only these; nothing typed
        m_cbPosition->addItem(position);
    PlaceTwips(m_cbPosition, 480, 1470, 1800, 360);
    // The list finds items by their first letter; with Alt held a letter is
    // an access key (Alt+B is Back on the other pages), never a choice.
    m_cbPosition->installEventFilter(this);

    for (int i = 0; i < 4; ++i)
        m_pctPreview[i] = AddPreview(area, i);
    m_pctPreview[0]->raise();

    // Connected only after the list is filled: the first addItem makes entry 0 current, and a
    // connected handler would then store 0 over the saved ButtonLocation before it is read below.
    connect(m_chkMenu, &QCheckBox::toggled, this, [this] { chkMenu_Click(); });
    connect(m_chkButtonBar, &QCheckBox::toggled, this, [this] { chkButtonBar_Click(); });
    connect(m_cbPosition, &QComboBox::currentIndexChanged, this, [this] { cbPosition_Click(); });

    const WizardSettings& s = Settings();
    // Both boxes start checked, so a saved "no menu bar" is judged while the button bar still
    // counts as on.
    m_chkMenu->setChecked(s.HasMenus);
    if (!s.HasButtons)
        m_chkButtonBar->setChecked(false);
    ChoosePosition(ButtonLocationAfterPage(s.HasButtons, s.ButtonLocation));
}

bool frmWiz3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cbPosition && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier))
        return true;
    return StepPage::eventFilter(watched, event);
}

void frmWiz3::chkMenu_Click()
{
    // Putting the box back sends toggled again, so this handler runs a second time inside itself.
    // The state is read from the box afterwards, so the corrected value is what gets stored.
    if (BothBarsOff(m_chkMenu->isChecked(), m_chkButtonBar->isChecked())) {
        MsgBox(kNoBarsText, kNoBarsCaption, MsgButtons::OK, MsgIcon::None);
        m_chkMenu->setChecked(true);
    }
    Settings().HasMenus = m_chkMenu->isChecked();
}

void frmWiz3::chkButtonBar_Click()
{
    if (BothBarsOff(m_chkMenu->isChecked(), m_chkButtonBar->isChecked())) {
        MsgBox(kNoBarsText, kNoBarsCaption, MsgButtons::OK, MsgIcon::None);
        m_chkButtonBar->setChecked(true);
    }
    const bool on = m_chkButtonBar->isChecked();
    Settings().HasButtons = on;
    // Hiding the position controls leaves ButtonLocation as it was, so the earlier position is
    // back when the bar is switched on again.
    m_lblBBP->setVisible(on);
    m_cbPosition->setVisible(on);
    for (QWidget* preview : m_pctPreview)
        preview->setVisible(on);
    if (on && m_cbPosition->currentIndex() >= 0)
        m_pctPreview[m_cbPosition->currentIndex()]->raise();
}

void frmWiz3::cbPosition_Click()
{
    const int index = m_cbPosition->currentIndex();
    // The index is -1 when the list has no current item, and must not reach the array.
    if (index < 0)
        return;
    m_pctPreview[index]->raise();
    Settings().ButtonLocation = static_cast<std::uint8_t>(index);
}

void frmWiz3::ChoosePosition(int index)
{
    // Qt reports an index change only when the index differs. Entry 0 is already current after
    // filling, so choosing 0 must call the handler directly, while choosing 2 reaches it through
    // the signal.
    if (m_cbPosition->currentIndex() == index)
        cbPosition_Click();
    else
        m_cbPosition->setCurrentIndex(index);
}
