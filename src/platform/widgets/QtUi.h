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
    std::optional<FontChoice> ChooseFont(const FontChoice& current) override;
    std::optional<RgbColour> ChooseColour(const RgbColour& current) override;
};

// The names a file dialog shows for a Windows type filter: each description
// as written ("Picture Files (*.BMP;*.DIB)"). The dialog matches the files of
// the chosen type by its patterns, without regard to letter case.
QStringList QtNameFilters(const std::string& windowsFilter);

// The width a window needs for its caption to show whole in its title bar.
int CaptionWidth(const QString& caption);
