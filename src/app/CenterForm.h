#pragma once
class QWidget;

// Centres the window on the wizard's centre point (CenterX, CenterY).
void CenterForm(QWidget* window);
// Records the window's centre as the wizard's centre point (twips, half to even).
void RecordCenter(const QWidget* window);
