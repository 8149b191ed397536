// Answering modal boxes from a timer that runs inside their own event loops.
#include "box_answerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QPushButton>

BoxAnswerer::BoxAnswerer() {
  // A modal box blocks the test inside the call that opened it, but its own event loop still
  // delivers timer events, so poll can run there and close it.
  connect(&timer, &QTimer::timeout, this, [this] { poll(); });
  timer.start(5);
}

void BoxAnswerer::poll() {
  QWidget *modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible())
    return;
  BoxAnswer a;
  // The answer leaves the queue before the box is handled, so each visible modal window found uses
  // up one, whatever its kind.
  bool have = !answers.empty();
  if (have) {
    a = answers.front();
    answers.pop_front();
  } else {
    unexpected++;
  }
  if (auto *box = qobject_cast<QMessageBox *>(modal)) {
    seen.push_back({box->windowTitle(), box->text(), box->icon(), {}});
    // With no answer queued, or a button the box lacks, it still gets closed: by its default
    // button or else its first.
    QAbstractButton *button = have ? box->button(a.button) : static_cast<QAbstractButton *>(box->defaultButton());
    if (!button && !box->buttons().isEmpty())
      button = box->buttons().first();
    if (button)
      button->click();
  } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
    seen.push_back({input->windowTitle(), input->labelText(), QMessageBox::NoIcon, input->textValue()});
    if (have && a.accept) {
      input->setTextValue(a.input);
      input->accept();
    } else {
      input->reject();
    }
  }
}
