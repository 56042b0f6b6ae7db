#pragma once
// The "Title Properties" dialog: the title's file and folder, its number of
// pages, its home page and where its compiled title is (or will be).
#include <QDialog>

class OpenTitle;

class TitlePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TitlePropertiesDialog(OpenTitle& title, QWidget* parent = nullptr);
};

// Where the title build puts the compiled title: beside the title's file,
// "<base>.P14".
std::string CompiledTitlePath(const std::string& titleFile);
