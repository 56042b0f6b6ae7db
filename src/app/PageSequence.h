#pragma once
// Moving between the wizard's pages. Every page opens centred on the centre
// of the page left before it (CenterX, CenterY); pages are built afresh on
// each visit and the page left is closed, so exactly one page is open.
#include "app/PageRegistry.h"

#include <functional>

class QWidget;

// Builds the page and shows it without waiting for it; it centres itself
// when it loads. nullptr when the page cannot be built.
QWidget* ShowPage(PageId id);

// Next or Back: records the centre of the page, keeps the values it takes
// only when left (store), shows the target and closes the page. When the
// target cannot be built the page stays open and false is given.
bool LeavePage(QWidget* page, PageId target, const std::function<void()>& store = {});

// Cancel on a page: records its centre, then asks modally whether to quit.
// True when the user chose "Exit" (the program has been ended).
bool CancelWizard(QWidget* page);

// The exit confirmation above parent, without recording a centre (the title
// name dialog's Cancel). True when the user chose "Exit".
bool ConfirmExit(QWidget* parent);

// The title name dialog, modal above the welcome page. True when it set
// TitleFile; false when it was closed, or the user chose to quit.
bool AskTitleName(QWidget* parent);
