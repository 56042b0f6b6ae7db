/*
 * Keeps the single settings record, created on the first call.
 */
#include "app/WizardRecord.h"

WizardSettings& Settings()
{
    static WizardSettings settings;
    return settings;
}
