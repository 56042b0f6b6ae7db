#pragma once
// The title the wizard writes for a new title, as a file for window tests:
// the staged resources and configuration below E:\Pandrel of the test
// drives, the project written by the wizard's Finish (SaveWizardResults) as
// D:\Titles\Shop.PXA and closed. Gives its Windows path; "" and a reason in
// *why when it could not be written.
#include <string>

class OpenTitle;
class TestDrives;

std::string WriteWizardTitleFile(TestDrives& drives, std::string* why = nullptr);

// That title, written and then opened in title as the Title Manager opens it:
// where the window tests start. Gives "" when it worked, else why not.
std::string OpenWizardTitle(TestDrives& drives, OpenTitle& title);
