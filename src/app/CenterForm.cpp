#include "CenterForm.h"

#include "FormPlacement.h"
#include "Twips.h"
#include "WizardSettings.h"

void CenterForm(QWidget* window) { CenterFormOn(window, Settings().CenterX, Settings().CenterY); }

void RecordCenter(const QWidget* window)
{
    Settings().CenterX = static_cast<std::int32_t>(RoundHalfEven(FormLeftTwips(window) + FormWidthTwips(window) / 2.0));
    Settings().CenterY = static_cast<std::int32_t>(RoundHalfEven(FormTopTwips(window) + FormHeightTwips(window) / 2.0));
}
