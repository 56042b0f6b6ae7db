#pragma once
// A bordered picture area that shows its picture as large as fits, keeping
// its proportions, centred; the rest of the area stays blank.
#include <QLabel>
#include <QPixmap>

class PictureBox : public QLabel {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    // A null picture empties the area.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QPixmap m_picture;
};
