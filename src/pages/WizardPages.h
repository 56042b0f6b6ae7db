#pragma once
// Makes the title name dialog and the five step pages known to the page
// sequence; the program calls it once at start.
void RegisterWizardPages();
