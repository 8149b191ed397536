// Running the game program and coming back when it ends.
#include "game_run.h"

#include "core/exit_status.h"

#include <QCoreApplication>
#include <QEventLoopLocker>
#include <QProcessEnvironment>

#include <cstdio>

namespace {

// Enough for the reason line after whatever the game said before it.
constexpr qsizetype ERRORS_KEPT = 16384;

// The last line of `text` that starts with the game's reason prefix, without it; "" when none.
QString reason_line(const QByteArray &text) {
  const QByteArray prefix(GAME_REASON_PREFIX);
  QString found;
  for (const QByteArray &line : text.split('\n'))
    if (line.startsWith(prefix))
      found = QString::fromUtf8(line.mid(prefix.size())).trimmed();
  return found;
}

} // namespace

QString game_failure_text(int status, bool crashed, const QByteArray &error_output) {
  QString reason = reason_line(error_output);
  if (crashed)
    return QStringLiteral("The game stopped unexpectedly.") +
           (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason);
  if (status == GAME_EXIT_LEFT)
    return QString();
  if (reason.isEmpty()) {
    const char *meaning = game_exit_meaning(status);
    reason = meaning ? QString::fromLatin1(meaning) : QStringLiteral("it ended with status %1").arg(status);
  }
  return QStringLiteral("The game ended with an error:\n\n") + reason;
}

GameRun::GameRun() = default;

GameRun::~GameRun() {
  // At the program's exit the application may be gone, and with it what the locker and the
  // process would tell: both are left to the system.
  if (!QCoreApplication::instance()) {
    (void)keep_running.release();
    (void)process.release();
  }
}

bool GameRun::running() const { return process != nullptr; }

bool GameRun::start(const QString &program, const QStringList &arguments, const QString &folder, QString &why) {
  if (process) {
    why = QStringLiteral("A game is already running.");
    return false;
  }
  auto p = std::make_unique<QProcess>();
  p->setProgram(program);
  p->setArguments(arguments);
  p->setWorkingDirectory(folder);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("GRUBO_NO_MESSAGE_BOX"), QStringLiteral("1"));
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::ForwardedOutputChannel);
  p->setStandardInputFile(QProcess::nullDevice());
  errors.clear();
  QProcess *raw = p.get();
  connect(raw, &QProcess::readyReadStandardError, this, [this, raw] {
    QByteArray more = raw->readAllStandardError();
    fwrite(more.constData(), 1, static_cast<size_t>(more.size()), stderr); // as a terminal would have shown it
    errors += more;
    if (errors.size() > ERRORS_KEPT)
      errors = errors.right(ERRORS_KEPT);
  });
  connect(raw, &QProcess::finished, this, [this](int status, QProcess::ExitStatus how) { finished(status, how); });
  p->start();
  if (!p->waitForStarted()) {
    why = p->errorString();
    return false;
  }
  process = std::move(p);
  keep_running = std::make_unique<QEventLoopLocker>();
  return true;
}

void GameRun::finished(int status, QProcess::ExitStatus how) {
  errors += process->readAllStandardError();
  const QString failure = game_failure_text(status, how == QProcess::CrashExit, errors);
  // The process object goes once this signal has been handled.
  process.release()->deleteLater();
  if (on_ended)
    on_ended(failure);
  keep_running.reset(); // after the window that comes back is open
}

GameRun &game_run() {
  static GameRun run;
  return run;
}
