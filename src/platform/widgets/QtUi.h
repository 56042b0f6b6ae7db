#pragma once
// The UI service of the running program: real Qt message boxes and file dialogs.
#include "platform/ui/UiService.h"

#include <QStringList>

class QtUi : public UiService {
public:
    MsgResult ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
    std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
    void Beep() override;
    void SetBusyCursor(bool busy) override;
};

// A Qt name filter list for a Windows type filter, matching without regard to
// letter case ("*.BMP" becomes "*.[bB][mM][pP]").
QStringList QtNameFilters(const std::string& windowsFilter);
