#pragma once
// The progress display of the running program: frmProgress, loaded by
// OpenProgress and unloaded by CloseProgress (or by the operation itself).
#include "platform/ui/Progress.h"

#include <QPointer>

class frmProgress;

class ProgressWindow : public ProgressDisplay {
public:
    ~ProgressWindow() override;
    void Show() override;
    void MakeTopmost() override;
    void SetActionText(const std::string& text) override;
    void SetBarVisible(bool visible) override;
    void SetMaximum(double maximum) override;
    double Maximum() const override { return m_max; }
    void SetValue(double value) override;
    double Value() const override { return m_value; }
    void Close() override;
    bool IsShown() const override;

    // The window while it is loaded, else nullptr.
    frmProgress* window() const;

private:
    void ShowBar();

    QPointer<frmProgress> m_window;
    // The bar counts in whole steps; the display keeps the fractional numbers.
    double m_max = 100;
    double m_value = 0;
};
