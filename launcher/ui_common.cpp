// The twips layout, the wrapped button and the standard boxes.
#include "ui_common.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
int layout_font_height = 13; // the height the twips were laid out for
}

void set_layout_font_height(int pixels) { layout_font_height = pixels < 13 ? 13 : pixels; }

int px(int twips) { return (twips * layout_font_height + 15 * 13 / 2) / (15 * 13); }

void place(QWidget *w, int left, int top, int width, int height) {
  w->setGeometry(px(left), px(top), px(width), px(height));
}

void fix_window(QWidget *w, int width, int height) {
  w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                    Qt::MSWindowsFixedSizeDialogHint);
  w->setFixedSize(px(width), px(height));
}

WrapButton::WrapButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void WrapButton::paintEvent(QPaintEvent *) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  QRect area = rect().adjusted(4, 2, -4, -2);
  p.drawItemText(area, Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(), text(), QPalette::ButtonText);
}

void show_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}
