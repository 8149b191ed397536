// Answers the launcher's modal boxes in tests as they open, and records what each one said.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <vector>

struct SeenBox {
  QString title;
  QString text; // a message box's text, or an input box's prompt
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString input_default; // an input box's starting text
};

struct BoxAnswer {
  QMessageBox::StandardButton button = QMessageBox::Ok; // for message boxes
  bool accept = true;                                   // for input boxes
  QString input;                                        // typed into an input box
};

class BoxAnswerer : public QObject {
public:
  BoxAnswerer();
  // Queues the answer for the next box.
  void answer(const BoxAnswer &a) { answers.push_back(a); }
  void ok() { answer({}); }
  std::vector<SeenBox> seen;
  int unexpected = 0; // boxes that came with no answer queued (closed with their default)

private:
  void poll();
  QTimer timer;
  std::deque<BoxAnswer> answers;
};
