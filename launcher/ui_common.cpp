// The twips layout, the wrapped button and the standard boxes.
#include "ui_common.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {
// px() reads this at the moment a widget is placed, so set_layout_font has to run before windows
// are built; existing ones are not laid out again.
int layout_scale = 1000; // per mille of the size the twips were laid out for
}

void set_layout_font(int height, int alphabet_width) {
  // A height of 26 gives 2000 and an alphabet width of 312 gives 1000, so the scale becomes 2000.
  // The 1000 in the maximum stops small fonts from shrinking the layout.
  int by_height = height * 1000 / 13, by_width = alphabet_width * 1000 / (52 * 6);
  layout_scale = std::max({1000, by_height, by_width});
}

// Adding half the divisor rounds to the nearest pixel: 255 twips at scale 1100 are 18.7 pixels and
// give 19.
int px(int twips) { return (twips * layout_scale + 15 * 1000 / 2) / (15 * 1000); }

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
  // The style draws the button without its caption, which is drawn separately below with wrapping.
  option.text.clear();
  p.drawControl(QStyle::CE_PushButton, option);
  QRect area = rect().adjusted(3, 2, -3, -2);
  // A caption that would need more lines than the button holds is set a little smaller.
  QFont font = p.font();
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  // Measuring uses the same area and flags as the drawing. The loop ends at 6 points even if the
  // text is still too high.
  while (font.pointSizeF() > 6 && QFontMetrics(font).boundingRect(area, flags, text()).height() > area.height())
    font.setPointSizeF(font.pointSizeF() - 0.5);
  p.setFont(font);
  p.drawItemText(area, flags, palette(), isEnabled(), text(), QPalette::ButtonText);
}

void show_box(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text) {
  QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

bool ask_yes_no(QWidget *parent, const QString &title, const QString &text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
  // Closing the box or pressing Escape counts as No.
  return box.exec() == QMessageBox::Yes;
}
