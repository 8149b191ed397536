// Shared pieces of the launcher's windows: the twips layout, wrapped buttons, message boxes.
#pragma once

#include <QMessageBox>
#include <QPushButton>
#include <QString>

// The application title, used by boxes without a title of their own.
inline const QString APP_TITLE = QStringLiteral("Grubo! Launcher");

// The layouts are given in twips, 15 to a pixel for a font 13 pixels high whose letters are 6
// pixels wide on average. A larger or wider desktop font scales every window by the larger of the
// two ratios, so captions keep the room they were laid out with. `alphabet_width`: the width of
// the 52 letters a-z and A-Z written in a row.
void set_layout_font(int height, int alphabet_width);
int px(int twips);
void place(QWidget *w, int left, int top, int width, int height);
// A window that cannot be resized or minimised, `width` x `height` twips inside.
void fix_window(QWidget *w, int width, int height);

// A push button whose caption wraps onto more lines when the button is too narrow for it.
class WrapButton : public QPushButton {
public:
  WrapButton(const QString &text, QWidget *parent);

protected:
  void paintEvent(QPaintEvent *event) override;
};

// Standard boxes with an OK button, or Yes and No (true for Yes).
void show_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text);
bool ask_yes_no(QWidget *parent, const QString &title, const QString &text);
