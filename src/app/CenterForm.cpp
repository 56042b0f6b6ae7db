#include "app/WizardRecord.h"
#include "app/CenterForm.h"

#include "platform/widgets/FormPlacement.h"
#include "platform/ui/Twips.h"
#include "settings/WizardSettings.h"

#include <QWidget>

void CenterForm(QWidget* window)
{
    // The window's size includes its frame, which is known once the native
    // window exists (a window manager may still add to it when it maps the window).
    window->winId();
    CenterFormOn(window, Settings().CenterX, Settings().CenterY);
}

void RecordCenter(const QWidget* window)
{
    Settings().CenterX = static_cast<std::int32_t>(RoundHalfEven(FormLeftTwips(window) + FormWidthTwips(window) / 2.0));
    Settings().CenterY = static_cast<std::int32_t>(RoundHalfEven(FormTopTwips(window) + FormHeightTwips(window) / 2.0));
}
