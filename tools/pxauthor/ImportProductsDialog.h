#pragma once
// Title > Import Products...: a product sheet chosen, its mapping to the
// template's pages shown on its first 20 rows before anything is written,
// then the import as one edit and its report.
#include "authoring/ProductImport.h"

#include <QDialog>

class MainWindow;
class OpenTitle;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class ImportProductsDialog : public QDialog {
public:
    ImportProductsDialog(OpenTitle& title, QWidget* parent = nullptr);

    // Reads the sheet (a Windows path) and shows its mapping.
    void LoadSheet(const QString& file);
    // Imports with the shown mapping; true when the import was made.
    bool Import();

    QTableWidget* Preview() const { return m_preview; }
    QPlainTextEdit* ReportView() const { return m_report; }
    QPushButton* ImportButton() const { return m_import; }
    QComboBox* KeyChoice() const { return m_key; }

private:
    void Browse();
    void ShowMapping();
    std::int32_t TemplateId() const;

    OpenTitle& m_title;
    Sheet m_sheet;
    QString m_file;
    ImportMap m_map;
    QLineEdit* m_path;
    QComboBox* m_template;
    QComboBox* m_key;
    QCheckBox* m_removeGone;
    QLabel* m_problems;
    QTableWidget* m_preview;
    QPlainTextEdit* m_report;
    QPushButton* m_import;
};

// Adds Import Products... to the window's Title menu.
void AddImportProductsAction(MainWindow& window, OpenTitle& title);
