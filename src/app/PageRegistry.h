#pragma once
// The pages of the wizard by name, and how each is built. The welcome page
// is the wizard control's own; the title name dialog and the step pages are
// registered by the pages library when the program starts
// (RegisterWizardPages), because the wizard control cannot depend on it.
#include <functional>

class QWidget;

enum class PageId { Start, TitleName, Wiz1, Wiz2, Wiz3, Wiz4, Wiz5 };

// Builds a fresh window of the page; parent is the window it opens above
// (the welcome page for the title name dialog), nullptr for the pages.
using PageFactory = std::function<QWidget*(QWidget* parent)>;

// Replaces any earlier factory of the page.
void RegisterPage(PageId id, PageFactory factory);
// Forgets every registered factory (tests).
void ClearPageRegistry();
// A new window of the page, or nullptr when no factory is registered.
// The welcome page is always available.
QWidget* CreatePage(PageId id, QWidget* parent = nullptr);
