// The game program while it runs: the launcher waits with no window open and comes back when
// the game ends, saying why when it ended with an error (the reason line the game writes on
// standard error, else what its exit status means).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QEventLoopLocker;

// The text the launcher shows for a game that ended with `status` (or `crashed`) after writing
// `error_output` on standard error; "" for a game that ended well.
QString game_failure_text(int status, bool crashed, const QByteArray &error_output);

class GameRun : public QObject {
public:
  GameRun();
  ~GameRun() override;
  // Starts `program` in `folder` with `arguments`, directly, never through a shell, with
  // GRUBO_NO_MESSAGE_BOX set (the launcher says the reason itself); its standard output goes
  // where the launcher's does. False, with the system's reason in `why`, when it did not start.
  bool start(const QString &program, const QStringList &arguments, const QString &folder, QString &why);
  bool running() const;
  // Called once the game has ended, with game_failure_text's text. Until it returns the
  // launcher does not end, though no window of it is open.
  std::function<void(const QString &failure)> on_ended;

private:
  void finished(int status, QProcess::ExitStatus how);
  std::unique_ptr<QProcess> process;
  std::unique_ptr<QEventLoopLocker> keep_running;
  QByteArray errors; // the end of the game's standard error
};

// The launcher's one game run.
GameRun &game_run();
