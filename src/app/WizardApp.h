#pragma once
// Installs the program's own services (Qt dialogs, the progress window) and
// shows the welcome page; the entry point's work, callable from tests.
class QWidget;

void InstallProgramServices();
// Shows frmStart centred on the wizard's centre point, without waiting for it.
QWidget* ShowWelcomePage();
