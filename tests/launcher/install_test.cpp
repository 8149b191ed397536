// Installing for every user into a scratch prefix: the desktop entry validates, and the installed
// launcher seeds a fresh user folder and hosts a real game there under Xvfb.
#include "core/version.h"
#include "places.h"
#include "process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <thread>

namespace {

// The window's size, from xdotool.
QSize window_size(const XServer &x, const std::string &window) {
  QString out = QString::fromStdString(run_tool({"xdotool", "getwindowgeometry", window}, x));
  QRegularExpressionMatch m = QRegularExpression("Geometry: (\\d+)x(\\d+)").match(out);
  return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

// Clicks the point of the window that lies at these twips of its layout of `layout` twips, so
// the click lands on the same control whatever the desktop font scales the window to.
void click_at_twips(const XServer &x, const std::string &window, QPoint at, QSize layout) {
  QSize size = window_size(x, window);
  int px = at.x() * size.width() / layout.width(), py = at.y() * size.height() / layout.height();
  run_tool({"xdotool", "mousemove", "--sync", "--window", window, std::to_string(px), std::to_string(py)}, x);
  run_tool({"xdotool", "click", "1"}, x);
}

// Processes whose program file is `program`; the game is started detached, so it is no child.
QList<pid_t> processes_of(const QString &program) {
  QList<pid_t> found;
  QString wanted = QFileInfo(program).canonicalFilePath();
  for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
    bool number = false;
    pid_t pid = entry.toInt(&number);
    if (number && QFileInfo("/proc/" + entry + "/exe").canonicalFilePath() == wanted)
      found << pid;
  }
  return found;
}

bool port_open(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool open = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  close(s);
  return open;
}

bool alive(pid_t pid) { return kill(pid, 0) == 0; }

// Whether process `pid` itself holds a socket listening on `port` (any IPv4 address): some other
// program on the port does not count.
bool listens_on(pid_t pid, int port) {
  QFile table("/proc/net/tcp");
  if (!table.open(QIODevice::ReadOnly))
    return false;
  QSet<QString> inodes;
  const QString local_port = QString(":%1").arg(port, 4, 16, QChar('0')).toUpper();
  for (const QByteArray &line : table.readAll().split('\n')) {
    QStringList f = QString::fromLatin1(line).simplified().split(' ');
    // sl local_address rem_address st ... inode; state 0A is LISTEN.
    if (f.size() > 9 && f[1].endsWith(local_port) && f[3] == "0A")
      inodes << f[9];
  }
  QDir fds(QString("/proc/%1/fd").arg(pid));
  for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
    QRegularExpressionMatch m = QRegularExpression("socket:\\[(\\d+)\\]").match(target);
    if (m.hasMatch() && inodes.contains(m.captured(1)))
      return true;
  }
  return false;
}

// Ends what the test started, however it ends: the game, the launcher, the X server.
struct Started {
  XServer x;
  Child launcher;
  pid_t game = -1;
  ~Started() {
    if (game > 0 && alive(game))
      kill(game, SIGKILL);
    kill_child(launcher);
    stop_xvfb(x);
  }
};

} // namespace

class InstallTest : public QObject {
  Q_OBJECT

private slots:
  void installed_launcher_seeds_a_user_folder_and_hosts_a_game() {
    QTemporaryDir dir;
    QString prefix = dir.path() + "/prefix", xdg = dir.path() + "/xdg";
    Child install = spawn_child({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix.toStdString()},
                                SpawnOptions{"", {}, false, false});
    QCOMPARE(wait_child(install, 120000), 0);

    QString shared = prefix + "/lib/grubo";
    // The user's folder is seeded from this installed copy, and its game hosts.
    QVERIFY(turn_upnp_off((shared + "/Grubo!.cfg").toStdString()));
    QString entry = prefix + "/share/applications/grubo-launcher.desktop";
    Child validate = spawn_child({"desktop-file-validate", entry.toStdString()}, SpawnOptions{"", {}, false, false});
    QCOMPARE(wait_child(validate, 30000), 0);
    drain(validate);
    QCOMPARE(QString::fromStdString(validate.out + validate.err), QString());
    QFile entry_file(entry);
    QVERIFY(entry_file.open(QIODevice::ReadOnly));
    QVERIFY(entry_file.readAll().contains("\nExec=\"" + shared.toUtf8() + "/launcher\"\n"));
    for (const char *size : {"48x48", "64x64", "128x128", "256x256"})
      QVERIFY(QFileInfo::exists(prefix + "/share/icons/hicolor/" + size + "/apps/grubo-launcher.png"));
    QVERIFY(QFileInfo::exists(shared + "/system-install.txt"));
    QVERIFY(QFileInfo::exists(shared + "/data/worm.bmp"));

    // Another program on the game port (a game left running) would make this test meaningless.
    for (int waited = 0; waited < 30000 && port_open(2778); waited += 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QVERIFY2(!port_open(2778), "the game port is taken by another program");

    Started started;
    started.x = start_xvfb();
    const XServer &x = started.x;
    QVERIFY(x.pid > 0);
    // Started through the command on the PATH, from another working directory.
    SpawnOptions options;
    options.cwd = dir.path().toStdString();
    options.env = {"DISPLAY=" + x.name(), "XDG_DATA_HOME=" + xdg.toStdString()};
    Child &launcher = started.launcher;
    const QString user = xdg + "/grubo";
    QList<pid_t> games;
    // Now and then a program started on a busy machine cannot open a brand-new Xvfb's display.
    for (int attempt = 0; attempt < 2; attempt++) {
      kill_child(started.launcher);
      started.launcher = spawn_child({(prefix + "/" GRUBO_BIN_DIR "/grubo-launcher").toStdString()}, options);
      std::string menu = find_window(x, "Grubo! Launcher", 20000);
      drain(launcher);
      // A launcher that could not: started once more.
      if (menu.empty() && launcher.err.find("could not connect to display") != std::string::npos && attempt == 0)
        continue;
      QVERIFY2(!menu.empty(), (launcher.out + launcher.err).c_str());

      // The user's folder: the three files copied, the player file with the account's name and
      // a look of its own, the levels and sounds reachable.
      for (const char *cfg : {"Grubo!.cfg", "Player.cfg", "data/grubo!.cfg"}) {
        QFile a(shared + "/" + cfg), b(user + "/" + cfg);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QList<QByteArray> shipped = a.readAll().split('\n'), seeded = b.readAll().split('\n');
        QCOMPARE(seeded.size(), shipped.size());
        for (qsizetype i = 0; i < shipped.size(); i++) {
          if (QByteArray(cfg) == "Player.cfg" && shipped[i].startsWith("Team")) {
            QVERIFY2(QRegularExpression("^Team=([0-9]|1[0-9])\r$").match(QString::fromLatin1(seeded[i])).hasMatch(),
                     seeded[i].constData());
          } else if (QByteArray(cfg) == "Player.cfg" && shipped[i].startsWith("PlayerName=")) {
            QString name = new_player_for_this_account().name;
            QCOMPARE(seeded[i], name.isEmpty() ? shipped[i] : "PlayerName=" + name.toLatin1() + "\r");
          } else {
            QCOMPARE(seeded[i], shipped[i]);
          }
        }
      }
      QVERIFY(QFileInfo::exists(user + "/lev/Default/level.cfg"));
      QVERIFY(QDir(user + "/sound").entryList(QDir::Files).size() > 0);

      // "Host a new game of Grubo!", the address box's OK, then "Go!".
      click_at_twips(x, menu, {967, 2287}, {3495, 4815});
      std::string address_box = find_window(x, "Your IP address", 10000);
      QVERIFY(!address_box.empty());
      run_tool({"xdotool", "windowfocus", "--sync", address_box}, x);
      run_tool({"xdotool", "key", "Return"}, x);
      std::string new_game = find_window(x, "New Game", 10000);
      QVERIFY(!new_game.empty());
      click_at_twips(x, new_game, {1207, 4387}, {4695, 4635});
      for (int waited = 0; waited < 10000 && !QFileInfo::exists(user + "/w-backup.cfg"); waited += 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      QVERIFY(QFileInfo::exists(user + "/w-backup.cfg"));

      // The game hosts: it runs in the user's folder and listens on the game port.
      for (int waited = 0; waited < 10000 && games.isEmpty(); waited += 100) {
        games = processes_of(shared + "/Grubo!");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      drain(launcher);
      // A game that could not: the whole host flow once more.
      if (games.isEmpty() && launcher.out.find("Error setting video mode") != std::string::npos && attempt == 0)
        continue;
      QVERIFY2(games.size() == 1, ("no game running; its output: " + launcher.out + launcher.err).c_str());
      break;
    }
    pid_t game = started.game = games.first();
    // The launcher waits for the game with no window of its own showing.
    drain(launcher);
    QVERIFY2(wait_child(launcher, 0) < 0, (launcher.out + launcher.err).c_str());
    QCOMPARE(run_tool({"xdotool", "search", "--onlyvisible", "--name", "^(Grubo! Launcher|New Game)$"}, x),
             std::string());
    QCOMPARE(QFileInfo(QString("/proc/%1/cwd").arg(game)).canonicalFilePath(), QFileInfo(user).canonicalFilePath());
    bool listening = false;
    for (int waited = 0; waited < 30000 && !listening && alive(game); waited += 100) {
      listening = listens_on(game, 2778);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The game writes to the launcher's output, which it inherited.
    drain(launcher);
    QVERIFY2(listening, (launcher.out + launcher.err).c_str());
    // F1 starts the match, which loads the level and the sounds through the user's folder.
    std::string window = find_window(x, GRUBO_WINDOW_TITLE, 10000);
    QVERIFY(!window.empty());
    press_key(x, window, "F1");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    drain(launcher);
    QVERIFY2(alive(game), ("the game ended after F1: " + launcher.out + launcher.err).c_str());
    press_key(x, window, "Escape");
    for (int waited = 0; waited < 10000 && alive(game); waited += 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The game left well: the main menu is back, with nothing to say.
    QVERIFY(!alive(game));
    QVERIFY(!find_window(x, "Grubo! Launcher", 10000).empty());
    QCOMPARE(wait_child(launcher, 0), -1);
  }
};

QTEST_GUILESS_MAIN(InstallTest)
#include "install_test.moc"
