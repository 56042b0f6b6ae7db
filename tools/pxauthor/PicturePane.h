#pragma once
// A picture pane of the page editor: the pane's picture drawn as the player
// draws it (as large as fits, keeping its proportions, on the pane's
// background), or a note saying why there is none, and a Change Picture...
// button in its corner.
#include <QImage>
#include <QWidget>

class QPushButton;

class PicturePane : public QWidget {
    Q_OBJECT
public:
    // note: shown instead of the picture when image is null.
    PicturePane(int number, QImage image, const QString& note, const QColor& background, bool writable, QWidget* parent);
    const QImage& Image() const { return m_image; }
    QString Note() const { return m_note; }
    QPushButton* ChangeButton() const { return m_change; }

signals:
    void ChangeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_image;
    QString m_note;
    QColor m_background;
    QPushButton* m_change;
};
